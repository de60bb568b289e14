/*
 * Shows the rows of one registry kind in a read-only grid under a selection box, and carries out
 * the record commands on them. Open_Window binds the KindList to the context's database, runs it
 * with every row and may start following changes; the owning form_ManageList calls the cmd_*
 * methods on whichever list is active. Add, open and delete go through m_context.recordEditor,
 * then re-run the list and move back to the affected record by ID. Search, narrowing and print
 * open dialogs through optional context callbacks, which answer through Find_Proc and Select_Proc.
 * Every database error from the list, its model or the sync passes to reportError.
 */
#include "datafile/ListWindow.h"

#include "datafile/DataFileContext.h"
#include "datafile/FileView.h"
#include "datafile/core/ListExport.h"
#include "datafile/ListGrid.h"
#include "datafile/ManageListWindow.h"
#include "datafile/Pictures.h"
#include "datafile/core/Registry.h"
#include "platform/Twips.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "platform/core/Platform.h"
#include "shell/DialogParts.h"
#include "shell/core/Config.h"
#include "shell/DbErrors.h"
#include "shell/Messages.h"
#include "shell/Windows.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QTableView>
#include <QTimer>

namespace mv::datafile {
namespace {

// The selection box's height in twips, and so where the grid starts; at 96 dpi it is about 21
// pixels.
constexpr int kGridTopTwips = 320;

} // namespace

form_List_Window::form_List_Window(const DataFileContext& context, form_ManageList* owner, QWidget* parent)
    : QWidget(parent), m_context(context), m_owner(owner), m_list(QStringLiteral("dat_List"))
{
    setObjectName(QStringLiteral("form_List_Window"));
    setWindowIcon(pictures::listWindow());

    // The grid first in the focus chain: it is what an activated list window gives the focus to.
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("dbg_List"));
    // The grid gets its model before the sync is made, since the sync connects to the grid's
    // selection model.
    setUpListGrid(*m_grid, m_list.model());

    m_selection = new QLineEdit(this);
    m_selection->setObjectName(QStringLiteral("txt_Selection"));
    // Read-only, and focusable only by a click, so keyboard focus stays with the grid.
    shell::readOnlyBox(m_selection, QPalette::Window, Qt::ClickFocus);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // A 1 ms single shot: the focus is given back only after the activation in progress has been
    // handled.
    m_timer->setInterval(1);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &form_List_Window::Timer1_Timer);

    // The sync is parented to the grid, so m_sync is never deleted here directly.
    m_sync = new ListGridSync(*m_grid, m_list.model(), [this](const db::Error& e) { reportError(e); });
    // Failures of the model's lazy reads are reported like any other database error.
    connect(&m_list.model(), &db::RecordModel::readFailed, this, &form_List_Window::reportError);
    // A double click opens the record only when the kind is editable.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (canEdit())
            cmd_Update_Click();
    });
}

form_List_Window::~form_List_Window()
{
    // The grid (and the sync it owns) goes before the model it shows.
    delete m_grid;
    // The sync went with the grid as its child, so both pointers are nulled; syncGridToSource
    // checks m_sync.
    m_grid = nullptr;
    m_sync = nullptr;
}

void form_List_Window::Open_Window(const QString& sObjID)
{
    m_list.bind(sObjID, m_context.database);
    setWindowTitle(m_list.id());
    shell::Set_Window_Tag(this, m_list.id() + QStringLiteral("List"));
    m_selection->setText(kAllData);
    // A failing first run is reported, but the columns and the grid are still set up.
    if (const ListRun run = m_list.showAll(); !run)
        reportError(run.error());

    sizeListColumns(*m_grid, m_list.model());
    // The grid's current cell is aligned with wherever the first run left the source.
    syncGridToSource(m_list.model().currentRow());
    // Change following is set up only when the context supplies watchChanges.
    if (m_context.watchChanges)
        followChanges(*this, m_list, *m_grid, m_context.watchChanges(m_context.database));
}

// ---- state ------------------------------------------------------------------------------

bool form_List_Window::canEdit() const
{
    const RecordEditor& editor = m_context.recordEditor;
    // Editing needs an availability callback, and that callback must accept the kind's parent.
    return editor.available && editor.available(m_list.parent());
}

int form_List_Window::firstSelectedRow() const
{
    const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
    // The first index in the selection model's order, which with extended selection is not
    // necessarily the topmost row.
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString form_List_Window::currentId() const
{
    // The ID is the current record's column-0 value; no current record or a null value gives an
    // empty string.
    const QVariant id = m_list.data().hasCurrent() ? m_list.data().value(0) : QVariant();
    return id.isValid() && !id.isNull() ? id.toString() : QString();
}

bool form_List_Window::requery()
{
    const db::Result<void> read = m_list.requery();
    if (!read)
        reportError(read.error());
    return read.ok();
}

bool form_List_Window::moveToId(const QString& id)
{
    // An empty ID or an empty list returns false without asking the database.
    if (id.isEmpty() || !m_list.hasRows())
        return false;
    const db::Result<bool> found = m_list.moveToId(id);
    if (!found) {
        reportError(found.error());
        return false;
    }
    return *found;
}

void form_List_Window::syncGridToSource(int row)
{
    if (m_sync)
        m_sync->syncGridToSource(row);
}

bool form_List_Window::stillThere(const QString& id)
{
    // The record's existence is checked again in the database, since another window may have
    // deleted it.
    const db::Result<bool> check = Record_Exists(m_list.data().databaseHandle(), m_list.parent(), id);
    if (!check) {
        reportError(check.error());
        return false;
    }
    if (*check)
        return true;
    // Deleted from another window since the list was read: say so, and show the list as it is now.
    shell::xMsg_Not_Found(this);
    // After the message the list is re-run so the deleted row disappears.
    requery();
    return false;
}

void form_List_Window::reportError(const db::Error& error)
{
    shell::Report_DB_Error(error, m_list.id(), this);
}

// ---- record commands --------------------------------------------------------------------

void form_List_Window::cmd_Add_Click()
{
    if (!canEdit())
        return;
    QString dataID;
    // The editor writes the new record's ID into dataID.
    const std::int16_t result =
        m_context.recordEditor.add(m_context.database, m_list.id(), m_list.parent(), m_list.cls(), dataID);
    // Only a result of -1 leads to re-reading the list; any other result leaves it as it is.
    if (result != -1)
        return;
    // A record the list's filter leaves out is simply not found; the list then stands
    // wherever the re-run put it.
    if (requery())
        moveToId(dataID);
}

void form_List_Window::cmd_Update_Click()
{
    if (!canEdit())
        return;
    if (!m_list.hasRows()) {
        shell::xMsg_No_Data(QStringLiteral("編集"), this);
        return;
    }
    const int row = firstSelectedRow();
    if (row < 0) {
        shell::xMsg_No_Row_Selected(QStringLiteral("編集"), this);
        return;
    }
    // The source is moved onto the selected row first, so that currentId reads that row's ID.
    if (const db::Result<void> stood = m_list.standOn(row); !stood) {
        reportError(stood.error());
        return;
    }
    const QString id = currentId();
    if (!stillThere(id))
        return;
    const std::int16_t result =
        m_context.recordEditor.update(m_context.database, m_list.id(), m_list.parent(), m_list.cls(), id);
    if (result == -1 && requery())
        moveToId(id);
}

void form_List_Window::cmd_Delete_Click()
{
    if (!canEdit())
        return;
    if (!m_list.hasRows()) {
        shell::xMsg_No_Data(QStringLiteral("削除"), this);
        return;
    }
    const int row = firstSelectedRow();
    if (row < 0) {
        shell::xMsg_No_Row_Selected(QStringLiteral("削除"), this);
        return;
    }
    // Gets the row's ID and the ID of the row after it, so after the delete the list can stand on
    // its neighbour.
    const auto ids = m_list.idAndNext(row);
    if (!ids) {
        reportError(ids.error());
        return;
    }
    const auto& [id, nextId] = *ids;
    if (!stillThere(id))
        return;
    const std::int16_t result =
        m_context.recordEditor.remove(m_context.database, m_list.id(), m_list.parent(), m_list.cls(), id);
    // Nothing more happens when the editor did not return -1 or when the re-run failed (the
    // failure is already reported).
    if (result != -1 || !requery())
        return;
    // An empty nextId means the deleted row was the last one, so the list moves to the new last
    // row.
    if (!nextId.isEmpty()) {
        moveToId(nextId);
    } else if (m_list.hasRows()) {
        if (const db::Result<void> last = m_list.moveLast(); !last)
            reportError(last.error());
    }
}

void form_List_Window::cmd_Query_Click()
{
    // Each dialog is opened through an optional context callback; without one the command does
    // nothing.
    if (const auto& open = m_context.openSearch)
        open(*this);
}

void form_List_Window::cmd_Select_Click()
{
    if (const auto& open = m_context.openNarrowing)
        open(*this);
}

void form_List_Window::cmd_Print_Click()
{
    if (const auto& open = m_context.openPrint)
        open(*this);
}

void form_List_Window::saveAsCsv()
{
    auto chosen = platform::fileDialogs().saveFile(this, QStringLiteral("CSV形式で保存"), m_list.id() + QStringLiteral(".csv"),
                                                   QStringLiteral("CSVﾌｧｲﾙ (*.csv)"));
    // A cancelled file dialog gives no value and nothing is written.
    if (!chosen)
        return;
    QString path = *chosen;
    // A name without a suffix gets ".csv", so "report" becomes "report.csv" while "a.txt" is kept
    // as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");

    // Shown only when the export takes a while; its cancel leaves no file behind.
    QProgressDialog progress(QStringLiteral("CSV形式で保存しています..."), QStringLiteral("キャンセル"), 0, 0, this);
    progress.setObjectName(QStringLiteral("dlg_Csv_Progress"));
    progress.setWindowTitle(shell::kApplicationTitle);
    progress.setWindowModality(Qt::WindowModal);
    // Shown only after 500 ms; with automatic reset and close off, it stays until close() below.
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // The callback sets the range to the total; a 0..0 range shows a busy bar. It processes events
    // so that Cancel can be clicked, and returning false asks the export to stop.
    const CsvExport result = exportListCsv(m_list.model(), path, [&progress](int done, int total) {
        if (progress.maximum() != total)
            progress.setMaximum(total);
        progress.setValue(total == 0 ? 0 : done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();

    // Cancelled returns silently; Failed shows the export's message; Written shows the row count
    // and the path.
    switch (result.status) {
    case CsvExport::Status::Cancelled:
        return;
    case CsvExport::Status::Failed:
        shell::Show_Message(QStringLiteral("CSV形式で保存できませんでした。\r\n") + result.message, shell::Icon::Exclamation,
                            shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    case CsvExport::Status::Written:
        shell::Show_Message(QString::number(result.rows) + QStringLiteral("件のデータをCSV形式で保存しました。\r\n") + path,
                            shell::Icon::None, shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    }
}

void form_List_Window::cmd_Copy_Click()
{
    QWidget* focus = focusWidget();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // With the selection box focused, only its selected text is copied.
    if (focus == m_selection) {
        clipboard->clear();
        clipboard->setText(m_selection->selectedText());
        return;
    }
    // The grid counts as focused when it or any of its descendants (such as an open editor) has
    // the focus.
    if (focus == m_grid || (focus && m_grid->isAncestorOf(focus))) {
        const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
        // With no whole row selected, the current cell's display text is copied, or an empty
        // string when there is no current cell.
        if (rows.isEmpty()) {
            const QModelIndex cell = m_grid->currentIndex();
            clipboard->clear();
            clipboard->setText(cell.isValid() ? m_list.model().displayText(cell.row(), cell.column()) : QString());
            return;
        }
        if (!m_list.hasRows())
            return;
        QString text;
        const int columns = m_list.model().columnCount();
        // Every cell is followed by a tab, the last one too, and each row ends in CRLF: two rows
        // of a, b, c give "a\tb\tc\t\r\n" twice.
        for (const QModelIndex& row : rows) {
            for (int c = 0; c < columns; ++c) {
                text += m_list.model().displayText(row.row(), c);
                text += u'\t';
            }
            text += QStringLiteral("\r\n");
        }
        clipboard->clear();
        clipboard->setText(text);
        return;
    }
    // With focus anywhere else, the context's beep is used, or the application's when the context
    // has none.
    if (const auto& beep = m_context.beep)
        beep();
    else
        QApplication::beep();
}

// ---- search and narrowing callbacks -----------------------------------------------------

void form_List_Window::Find_Proc(std::int16_t iQry_Action, const db::Condition& sQry_Condition)
{
    // A found row becomes the only selected row, so it shows the same way a clicked one does.
    if (findInList(this, m_list.data(), iQry_Action, sQry_Condition, [this](const db::Error& e) { reportError(e); })
        && m_sync)
        m_sync->selectRow(m_list.model().currentRow());
}

void form_List_Window::Select_Proc(std::int16_t iQry_Action, const db::Condition& sQry_Condition,
                                   const QString& sQry_Text)
{
    Q_UNUSED(iQry_Action);
    // The narrowed run's error is reported, but the description text below is set whether or not
    // the run succeeded.
    if (const ListRun run = m_list.narrow(sQry_Condition); !run)
        reportError(run.error());
    m_selection->setText(sQry_Text);
}

// ---- life of the window -----------------------------------------------------------------

void form_List_Window::Form_Activate()
{
    // The owner switches the commands on according to this kind.
    if (m_owner)
        m_owner->Set_ButtonMenue_2(m_list.id());
    // The focus is restored by Timer1_Timer once the activation has been handled.
    m_timer->start();
}

void form_List_Window::Form_Deactivate()
{
    if (m_owner)
        m_owner->Set_ButtonMenue_1();
}

void form_List_Window::Timer1_Timer()
{
    m_timer->stop();
    // The widget that last had focus inside this window gets it back; failing that, the grid.
    if (QWidget* last = focusWidget())
        last->setFocus(Qt::OtherFocusReason);
    else
        m_grid->setFocus(Qt::OtherFocusReason);
}

void form_List_Window::closeEvent(QCloseEvent* event)
{
    // The owner collapses this kind's node in the tree, if the tree is open, and turns the list
    // commands off.
    if (m_owner) {
        if (form_FileView* tree = m_owner->fileView())
            tree->Node_Expand_False(m_list.id());
        m_owner->Set_ButtonMenue_1();
    }
    m_timer->stop();
    // Closed means unloaded: the next click on the kind's node makes a new window, even
    // before this one is deleted.
    shell::Set_Window_Tag(this, QString());
    // The window always accepts its close.
    event->accept();
}

void form_List_Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Layout is skipped while minimised, when the size is not the real one.
    if (!isMinimized())
        layoutControls();
}

void form_List_Window::layoutControls()
{
    const int top = platform::twipsToPixels(kGridTopTwips, logicalDpiY());
    m_selection->setGeometry(0, 0, width(), top);
    // The grid fills the rest; its height never goes below zero.
    m_grid->setGeometry(0, top, width(), std::max(0, height() - top));
}

} // namespace mv::datafile
