/*
 * Writes the model's list to a CSV file in two phases. It first reads every row of the model's
 * source in chunks, reporting progress with a total of 0. It then writes a header of column
 * captions and each row's display text through a CsvWriter that is committed only at the end.
 * Cancelling in either phase, or an engine error while reading, returns without a committed file.
 */
#include "datafile/core/ListExport.h"

#include "db/RecordModel.h"
#include "shell/core/CsvWriter.h"

namespace mv::datafile {
namespace {

// Rows asked for per fetchMore; 12,000 rows take three calls (5000, 5000, 2000) before allFetched
// holds.
constexpr int kReadChunk = 5000;
constexpr int kReportEvery = 2000;

} // namespace

CsvExport exportListCsv(db::RecordModel& model, const QString& path,
                        const std::function<bool(int done, int total)>& progress)
{
    CsvExport result;
    auto cancelled = [&](int done, int total) { return progress && !progress(done, total); };

    // Every row of the list's statement, read into the list as the grid would read it.
    db::RecordSource& source = model.source();
    try {
        while (source.isOpen() && !source.allFetched()) {
            // A fetch that yields nothing ends the loop even if allFetched never turns true, so it
            // cannot spin.
            if (source.fetchMore(kReadChunk) == 0)
                break;
            if (cancelled(source.fetchedCount(), 0))
                return {CsvExport::Status::Cancelled, 0, {}};
        }
    } catch (const db::Exception& e) {
        return {CsvExport::Status::Failed, 0,
                QStringLiteral("データの読み込みでエラーが発生しました。\r\n") + e.error().description};
    }

    shell::CsvWriter writer(path);
    if (auto failure = writer.open())
        return {CsvExport::Status::Failed, 0, *failure};
    const int columns = model.columnCount();
    const int rows = model.rowCount();
    QStringList fields;
    fields.reserve(columns);
    for (int c = 0; c < columns; ++c)
        fields << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    writer.writeRow(fields);
    for (int r = 0; r < rows; ++r) {
        fields.clear();
        for (int c = 0; c < columns; ++c)
            fields << model.displayText(r, c);
        writer.writeRow(fields);
        // With 4,500 rows, progress is reported at 2000, 4000 and 4500, the last row always being
        // reported.
        if (((r + 1) % kReportEvery == 0 || r + 1 == rows) && cancelled(r + 1, rows)) {
            writer.cancel();
            return {CsvExport::Status::Cancelled, 0, {}};
        }
    }
    if (auto failure = writer.commit())
        return {CsvExport::Status::Failed, 0, *failure};
    result.rows = rows;
    return result;
}

} // namespace mv::datafile
