#include "datafile/ListGrid.h"

#include "db/Condition.h"
#include "db/RecordSource.h"
#include "db/Result.h"
#include "shell/Messages.h"

#include "platform/Twips.h"
#include "db/RecordModel.h"

#include <QHeaderView>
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
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
    grid.verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid.verticalHeader()->setMinimumWidth(platform::twipsX(grid, 300));
}

void sizeListColumns(QTableView& grid, const db::RecordModel& model)
{
    QHeaderView* header = grid.horizontalHeader();
    for (int c = 0; c < model.columnCount(); ++c)
        header->resizeSection(c, platform::twipsX(grid, model.headerData(c, Qt::Horizontal, db::RecordModel::WidthTwipsRole).toInt()));
}

ListGridSync::ListGridSync(QTableView& grid, db::RecordModel& model, std::function<void(const db::Error&)> onError)
    : QObject(&grid), m_grid(grid), m_model(model), m_onError(std::move(onError))
{
    connect(&m_model, &db::RecordModel::currentRowChanged, this, &ListGridSync::syncGridToSource);
    connect(m_grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_syncing || !current.isValid() || current.row() == m_model.currentRow())
                    return;
                const auto stood = db::attempt([&] { m_model.setCurrentRow(current.row()); });
                if (!stood && m_onError)
                    m_onError(stood.error());
            });
}

void ListGridSync::syncGridToSource(int row)
{
    m_syncing = true;
    QItemSelectionModel* selection = m_grid.selectionModel();
    if (row >= 0 && row < m_model.rowCount()) {
        const int column = std::max(selection->currentIndex().column(), 0);
        const QModelIndex index = m_model.index(row, std::min(column, m_model.columnCount() - 1));
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_grid.scrollTo(index);
    } else {
        selection->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
}

void ListGridSync::selectRow(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    m_syncing = true;
    QItemSelectionModel* selection = m_grid.selectionModel();
    const int column = std::min(std::max(selection->currentIndex().column(), 0), m_model.columnCount() - 1);
    const QModelIndex index = m_model.index(row, column);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid.scrollTo(index);
    m_syncing = false;
}

bool findInList(QWidget* owner, db::RecordSource& data, std::int16_t action, const db::Condition& condition,
                const std::function<void(const db::Error&)>& onError)
{
    if (!data.isOpen() || data.isEmpty()) {
        shell::xMsg_No_Data(QStringLiteral("検索"), owner);
        return false;
    }
    const int remembered = data.position();
    const auto found = db::attempt([&] {
        if (action == 1 ? data.findFirst(condition) : data.findNext(condition))
            return true;
        if (remembered >= 0 && data.position() != remembered)
            data.moveTo(remembered);
        return false;
    });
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
