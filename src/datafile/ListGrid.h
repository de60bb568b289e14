#pragma once
// The grid of a record list, shared by the list windows and the selection dialog: a
// read-only table over the lazy list model, with row selectors and the column widths of
// the registry, whose current row walks together with its record source.

#include "db/Error.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QTableView;
class QWidget;

namespace mv::db {
class Condition;
class RecordModel;
class RecordSource;
}

namespace mv::db {
class ChangeWatcher;
}

namespace mv::datafile {

class KindList;

// Shows `model` in `grid` as a list: no editing, whole rows selected (several with the
// row selectors), headers left-aligned, row heights from the font.
void setUpListGrid(QTableView& grid, db::RecordModel& model);

// Gives each column the width in twips its ColumnSpec names, scaled to the grid's screen.
void sizeListColumns(QTableView& grid, const db::RecordModel& model);

// The search both record lists answer: find the first (action 1) or the next row that
// meets `condition`; true when one was found (it is the source's current row). Without
// rows: "検索するデータがありません。"; without a match the row stays where it was and
// "データは見つかりませんでした。" is shown; an engine error goes to `onError`.
bool findInList(QWidget* owner, db::RecordSource& data, std::int16_t action, const db::Condition& condition,
                const std::function<void(const db::Error&)>& onError);

// Reads `list` again for a change another desk made, keeping the place: the current row
// and the selected rows (by record ID), the current column and the scroll position. Only
// when the database answers: a refresh that cannot read leaves the list as it was and says
// nothing (false).
bool refreshKeepingPlace(KindList& list, QTableView& grid);
// Makes `owner` (a list window, a selection dialog) follow its database's changes through
// `watcher` (nothing when empty), with refreshKeepingPlace().
void followChanges(QWidget& owner, KindList& list, QTableView& grid, std::shared_ptr<db::ChangeWatcher> watcher);

// Keeps the grid and its data source together: a click moves the source, a move of the
// source (a find, a re-run) moves the grid's current row without selecting it. A move
// the source refuses is handed to `onError`.
class ListGridSync : public QObject {
    Q_OBJECT
public:
    ListGridSync(QTableView& grid, db::RecordModel& model, std::function<void(const db::Error&)> onError);

    // Puts the grid's current cell on `row` (none when out of range), keeping its column.
    void syncGridToSource(int row);
    // Selects `row` whole, alone, as the current row, and scrolls to it: a found record
    // shows as plainly as a clicked one.
    void selectRow(int row);

private:
    QTableView& m_grid;
    db::RecordModel& m_model;
    std::function<void(const db::Error&)> m_onError;
    bool m_syncing = false;
};

} // namespace mv::datafile
