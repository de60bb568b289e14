#pragma once
// What the print dialog hands the report engine: the reports offered per kind and mode,
// and the print request built for a chosen report — layout file, selection formula and
// formula definitions — from the caller's record source and the grid's selected rows.
// Logic only; the dialog shows the messages.

#include "datafile/core/Family.h"
#include "db/Error.h"
#include "report/Report.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace mv::db {
class RecordSource;
}

namespace mv::datafile::print {

// 1: opened from an edit window (the record in hand); 2: from a list window.
enum class Mode : std::int16_t { Edit = 1, List = 2 };

struct ReportChoice {
    QString caption;
    QString tag; // Kokyaku_Detail_1, Kokyaku_List, ...
};

// The reports offered for a kind of `family` and the mode, in order (at most six).
std::vector<ReportChoice> reportsFor(const QString& objectId, Family family, Mode mode);

// Str(v): the decimal text of a number with a leading blank when it is not negative.
QString Str(qint64 value);

// Longer or-chains than this travel as a list of IDs, not as formula text.
inline constexpr int maxFormulaTerms = 200;

struct PrintCaller {
    QString objectId;
    Family family = Family::None; // the kind's table family
    QString objectClass;
    Mode mode = Mode::Edit;
    QString dataId;                   // mode 1: the record's ID
    db::RecordSource* data = nullptr; // mode 1: the edit window's source; mode 2: the list's
    bool narrowed = false;            // mode 2: the list shows only what a narrowing left
    db::DatabaseHandle database;      // the data file the records are read from
};

struct BuiltRequest {
    enum class Failure { None, NoPrintData, NoRowSelected, Database };
    Failure failure = Failure::None;
    db::Error error;             // Database
    report::Request request;     // None
    bool clearSelection = false; // the many-rows rule took the grid's selected rows
};

// Builds the request for `tag`. `selectedRows` are the grid's selected rows (mode 2), in
// the order they were selected. The data file is the one of the settings; the report
// paths are those of the initialisation files.
BuiltRequest buildRequest(const QString& tag, const PrintCaller& caller, const QList<int>& selectedRows);

} // namespace mv::datafile::print
