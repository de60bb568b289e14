/*
 * Sets up the read-only grid of a record list and keeps it in step with its data. setUpListGrid
 * and sizeListColumns configure a QTableView over a RecordModel. ListGridSync links the view's
 * current row and the model's current row in both directions, and its m_syncing flag stops a move
 * it makes itself from coming back as a user move. refreshKeepingPlace re-runs a KindList and then
 * restores the current record, the selected rows (matched by their column-0 value), the column and
 * both scroll offsets. followChanges runs that refresh on each change a ChangeWatcher reports, and
 * findInList runs findFirst or findNext and goes back to the earlier position when nothing
 * matches.
 */
#include "datafile/ListGrid.h"

#include "datafile/core/Registry.h"
#include "db/ChangeWatcher.h"
#include "db/Condition.h"
#include "db/Database.h"
#include "db/RecordSource.h"
#include "db/Result.h"
#include "shell/FollowChanges.h"
#include "shell/Messages.h"

#include "platform/Twips.h"
#include "db/RecordModel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTableView>

#include <algorithm>

namespace mv::datafile {

void setUpListGrid(QTableView& grid, db::RecordModel& model)
{
    grid.setModel(&model);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid.setAlternatingRowColors(false);
    grid.setWordWrap(false);
    grid.setTabKeyNavigation(false);
    grid.horizontalHeader()->setHighlightSections(false);
    grid.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid.verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Row height is the font height plus 6 pixels, so a 16-pixel font gives 22-pixel rows.
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
    grid.verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The row-selector column is at least 300 twips wide, converted for the grid's screen.
    grid.verticalHeader()->setMinimumWidth(platform::twipsX(grid, 300));
}

void sizeListColumns(QTableView& grid, const db::RecordModel& model)
{
    QHeaderView* header = grid.horizontalHeader();
    // Each column's width comes from the model's WidthTwipsRole header data; a header without an
    // int there gives a width of 0.
    for (int c = 0; c < model.columnCount(); ++c)
        header->resizeSection(c, platform::twipsX(grid, model.headerData(c, Qt::Horizontal, db::RecordModel::WidthTwipsRole).toInt()));
}

// The grid is the QObject parent, so the sync is destroyed with the grid.
ListGridSync::ListGridSync(QTableView& grid, db::RecordModel& model, std::function<void(const db::Error&)> onError)
    : QObject(&grid), m_grid(grid), m_model(model), m_onError(std::move(onError))
{
    // A move of the model's current row (a find, a re-run) drives the grid through
    // syncGridToSource.
    connect(&m_model, &db::RecordModel::currentRowChanged, this, &ListGridSync::syncGridToSource);
    connect(m_grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // This skips moves the sync makes itself, an invalid index, and the row that is
                // already current; the last check stops a loop between the two signals.
                if (m_syncing || !current.isValid() || current.row() == m_model.currentRow())
                    return;
                // The model's setCurrentRow runs inside db::attempt, so a refused move reaches
                // m_onError instead of propagating.
                const auto stood = db::attempt([&] { m_model.setCurrentRow(current.row()); });
                if (!stood && m_onError)
                    m_onError(stood.error());
            });
}

void ListGridSync::syncGridToSource(int row)
{
    // While set, the selection model's currentRowChanged that setCurrentIndex raises is ignored by
    // the lambda above.
    m_syncing = true;
    QItemSelectionModel* selection = m_grid.selectionModel();
    if (row >= 0 && row < m_model.rowCount()) {
        // The column of the current cell is kept; with no current cell (-1) column 0 is used.
        const int column = std::max(selection->currentIndex().column(), 0);
        // The column is clamped to the last one, so column 5 in a 3-column model becomes 2.
        const QModelIndex index = m_model.index(row, std::min(column, m_model.columnCount() - 1));
        // NoUpdate moves the current cell without touching the selection.
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_grid.scrollTo(index);
    } else {
        // A row outside the model clears the current cell.
        selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
}

void ListGridSync::selectRow(int row)
{
    // An out-of-range row is ignored and nothing changes.
    if (row < 0 || row >= m_model.rowCount())
        return;
    m_syncing = true;
    QItemSelectionModel* selection = m_grid.selectionModel();
    const int column = std::min(std::max(selection->currentIndex().column(), 0), m_model.columnCount() - 1);
    const QModelIndex index = m_model.index(row, column);
    // ClearAndSelect with Rows leaves exactly this one whole row selected.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid.scrollTo(index);
    m_syncing = false;
}

bool refreshKeepingPlace(KindList& list, QTableView& grid)
{
    db::RecordSource& data = list.data();
    db::RecordModel& model = list.model();
    if (!data.isOpen())
        return false;
    // The database is probed with "SELECT 1" first; an error or a false answer returns false
    // before the list or the view is touched.
    const auto answers = db::attempt([&] { return data.databaseHandle().open().exists(QStringLiteral("SELECT 1")); });
    if (!answers || !*answers)
        return false;

    // The current record's ID is its column-0 value; a null value gives an empty ID, and nothing
    // is moved to later.
    const QVariant current = data.hasCurrent() ? data.value(0) : QVariant();
    const QString currentId = current.isValid() && !current.isNull() ? current.toString() : QString();
    const int column = std::max(grid.currentIndex().column(), 0);
    // Selected rows are remembered by their column-0 values, not by row numbers, because the
    // re-run can shift rows.
    QSet<QString> selected;
    for (const QModelIndex& row : grid.selectionModel()->selectedRows())
        selected.insert(model.data(model.index(row.row(), 0), db::RecordModel::ValueRole).toString());
    const int vertical = grid.verticalScrollBar()->value();
    const int horizontal = grid.horizontalScrollBar()->value();
    // rowAt gives -1 when the viewport's last pixel lies below the last row.
    const int bottom = grid.rowAt(grid.viewport()->height() - 1);
    // One past the largest row the view used: top 40, bottom 60 and current 10 give 61 rows to
    // fetch; with all three at -1 it is 0.
    const int needed = std::max({bottom, grid.rowAt(0), grid.currentIndex().row()}) + 1;

    if (!list.requery().ok())
        return false;
    // The rows the view showed are read again before it is put back where it stood.
    while (model.rowCount() < needed && model.canFetchMore({}))
        model.fetchMore({});
    // The current cell is put back only when the old record is found again after the re-run.
    if (!currentId.isEmpty() && list.hasRows()) {
        if (const auto found = list.moveToId(currentId); found && *found) {
            const int row = model.currentRow();
            grid.selectionModel()->setCurrentIndex(model.index(row, std::min(column, model.columnCount() - 1)),
                                                   QItemSelectionModel::NoUpdate);
        }
    }
    // Rows are matched again by ID over the fetched rows only; a selected record now beyond them
    // stays unselected.
    if (!selected.isEmpty()) {
        QItemSelection selection;
        for (int r = 0; r < model.rowCount(); ++r)
            if (selected.contains(model.data(model.index(r, 0), db::RecordModel::ValueRole).toString()))
                selection.select(model.index(r, 0), model.index(r, model.columnCount() - 1));
        grid.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The layout is redone first so the scroll bars' ranges cover the new rows before the old
    // values are set.
    grid.doItemsLayout();
    grid.verticalScrollBar()->setValue(vertical);
    grid.horizontalScrollBar()->setValue(horizontal);
    return true;
}

void followChanges(QWidget& owner, KindList& list, QTableView& grid, std::shared_ptr<db::ChangeWatcher> watcher)
{
    // Without a watcher the list simply does not follow changes.
    if (!watcher)
        return;
    // A list reads views over several tables: any change of its database may show in it.
    new shell::ChangeFollower(owner, std::move(watcher), {}, [&list, &grid] { refreshKeepingPlace(list, grid); });
}

bool findInList(QWidget* owner, db::RecordSource& data, std::int16_t action, const db::Condition& condition,
                const std::function<void(const db::Error&)>& onError)
{
    // A closed or empty source shows the no-data message and returns false without searching.
    if (!data.isOpen() || data.isEmpty()) {
        shell::xMsg_No_Data(QStringLiteral("検索"), owner);
        return false;
    }
    // The position before the search, so a failed search can return there.
    const int remembered = data.position();
    const auto found = db::attempt([&] {
        // Action 1 means findFirst; any other value means findNext.
        if (action == 1 ? data.findFirst(condition) : data.findNext(condition))
            return true;
        // The source goes back only when there was a valid position and the search moved off it.
        if (remembered >= 0 && data.position() != remembered)
            data.moveTo(remembered);
        return false;
    });
    // An engine error goes only to onError; the not-found message is shown only for a clean miss.
    if (!found) {
        onError(found.error());
        return false;
    }
    if (*found)
        return true;
    shell::xMsg_Not_Found(owner);
    return false;
}

} // namespace mv::datafile
