#pragma once
// A list as CSV: the rows the list window shows (its narrowing applied), every one of
// them, not only those the grid has read so far; a header row of the column captions;
// each cell as the grid shows it (dates "yyyy/m/d").

#include <QString>

#include <functional>

namespace mv::db {
class RecordModel;
}

namespace mv::datafile {

struct CsvExport {
    enum class Status { Written, Cancelled, Failed };
    Status status = Status::Written;
    int rows = 0;    // data rows written
    QString message; // why it failed
};

// `progress(done, total)` is called now and then; total is 0 while the rows are still
// being read. It returns false to cancel (nothing is written then).
CsvExport exportListCsv(db::RecordModel& model, const QString& path,
                        const std::function<bool(int done, int total)>& progress = {});

} // namespace mv::datafile
