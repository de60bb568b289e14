/*
 * Builds the record-picking dialog. A KindList of one data kind fills a grid, and a ListGridSync
 * keeps the grid's selection on the record source's current row. Open_Dialog must run before the
 * dialog is shown: it binds the list, sets the texts and lists every record. ＯＫ stores the current
 * row in the iRef_ and sRef_ fields, and Cancel, Esc and a close all end through cmd_OK_Click or
 * cmd_Cancel_Click. 検索 and 絞り込み call the context's referSearch link, whose search dialog calls
 * back Find_Proc or Select_Proc.
 */
#include "datafile/ReferDialog.h"

#include "datafile/DataFileContext.h"
#include "datafile/ListGrid.h"
#include "datafile/core/Registry.h"
#include "platform/Twips.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "shell/DialogParts.h"
#include "shell/DbErrors.h"
#include "shell/Messages.h"
#include "shell/core/Utilities.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace mv::datafile {

// The flags ask for a fixed-size window with only a title bar.
form_Refer_Dialog::form_Refer_Dialog(const DataFileContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context),
      m_list(QStringLiteral("dat_Refer"))
{
    shell::centreWhenFirstShown(this);
    setObjectName(QStringLiteral("form_Refer_Dialog"));
    setWindowTitle(QStringLiteral("選択ダイアログ"));

    // Read failures while the grid pages through the model are reported like query failures, under
    // the kind's name.
    connect(&m_list.model(), &db::RecordModel::readFailed, this, &form_Refer_Dialog::reportError);

    m_selection = new QLineEdit;
    m_selection->setObjectName(QStringLiteral("txt_Selection"));
    // Shows the current narrowing text; it cannot be edited.
    shell::readOnlyBox(m_selection, QPalette::Window, Qt::ClickFocus);

    m_grid = new QTableView;
    m_grid->setObjectName(QStringLiteral("dbg_Refer"));
    setUpListGrid(*m_grid, m_list.model());
    // The grid owns the sync, so the pointer is only borrowed; grid errors go through the same
    // report.
    m_sync = new ListGridSync(*m_grid, m_list.model(), [this](const db::Error& e) { reportError(e); });
    // Choosing a row is what ＯＫ does with the current row.
    shell::chooseOnEnterOrDoubleClick(m_grid, [this] { cmd_OK_Click(); });

    m_frame = new QGroupBox(QStringLiteral("説明"));
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_help = new QPlainTextEdit;
    m_help->setObjectName(QStringLiteral("txt_Setumei"));
    shell::readOnlyBox(m_help, QPalette::Window, Qt::ClickFocus);
    m_help->setFrameShape(QFrame::NoFrame);
    m_help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two text lines plus 10 pixels of padding, so the help never scrolls.
    m_help->setFixedHeight(m_help->fontMetrics().lineSpacing() * 2 + 10);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(8, 4, 8, 6);
    frameLayout->addWidget(m_help);

    m_ok = shell::plainButton(QStringLiteral("cmd_OK"), QStringLiteral("ＯＫ"));
    m_cancel = shell::plainButton(QStringLiteral("cmd_Cancel"), QStringLiteral("キャンセル"));
    m_query = shell::plainButton(QStringLiteral("cmd_Query"), QStringLiteral("検索"));
    m_select = shell::plainButton(QStringLiteral("cmd_Select"), QStringLiteral("絞り込み"));
    connect(m_ok, &QPushButton::clicked, this, &form_Refer_Dialog::cmd_OK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &form_Refer_Dialog::cmd_Cancel_Click);
    connect(m_query, &QPushButton::clicked, this, &form_Refer_Dialog::cmd_Query_Click);
    connect(m_select, &QPushButton::clicked, this, &form_Refer_Dialog::cmd_Select_Click);
    // 1200 twips, converted for the screen this dialog is on, so all four buttons are the same
    // width.
    const int buttonWidth = platform::twipsX(*this, 1200);
    for (QPushButton* b : {m_ok, m_cancel, m_query, m_select})
        b->setFixedWidth(buttonWidth);

    auto* buttons = new QGridLayout;
    buttons->setSpacing(6);
    buttons->addWidget(m_query, 0, 0);
    buttons->addWidget(m_ok, 0, 1);
    buttons->addWidget(m_select, 1, 0);
    buttons->addWidget(m_cancel, 1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->addWidget(m_frame, 1);
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(m_selection);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // The size is fixed at 10800 by 6600 twips; the layout stretches the grid to fill what
    // remains.
    setFixedSize(platform::windowTwips(*this, 10800, 6600));
    // Tab in reading order: the list, then the buttons row by row.
    shell::tabOrder({m_grid, m_query, m_ok, m_select, m_cancel});
    m_grid->setFocus();
    // Search and narrowing stay off until Open_Dialog knows whether the context has a search link;
    // narrowing also stays hidden until the kind's family is known to offer it.
    m_query->setEnabled(false);
    m_select->setEnabled(false);
    m_select->setVisible(false);
}

// Members such as m_list are destroyed before the QDialog destructor deletes the child widgets, so
// without this delete the grid would outlive the model it shows.
form_Refer_Dialog::~form_Refer_Dialog()
{
    // The grid (and the sync it owns) goes before the model it shows.
    delete m_grid;
    m_grid = nullptr;
}

void form_Refer_Dialog::Open_Dialog(const QString& sObjID, const db::DatabaseHandle& sDBPath)
{
    // Binding must come first: every later step reads the kind's name, family and model from
    // m_list.
    m_list.bind(sObjID, sDBPath);
    setWindowTitle(m_list.id() + QStringLiteral("の選択"));
    m_help->setPlainText(QStringLiteral("選択したい") + m_list.id() + QStringLiteral("の") + m_list.id()
                         + QStringLiteral("ＩＤまたは行をクリックして[ＯＫ]をクリックしてください。"));
    m_selection->setText(kAllData);
    // Narrowing is shown only for families whose narrowing catalogue has at least one item.
    m_select->setVisible(!familyInfo(m_list.parent()).narrowingItems.isEmpty());
    // The search dialog comes through its link; without one the commands stay off.
    const bool searchable = bool(m_context.referSearch);
    m_query->setEnabled(searchable);
    m_select->setEnabled(searchable);
    // A failed listing is reported, but the dialog still opens, and the columns are still sized on
    // whatever the model holds.
    if (const ListRun run = m_list.showAll(); !run)
        reportError(run.error());
    sizeListColumns(*m_grid, m_list.model());
    m_sync->syncGridToSource(m_list.model().currentRow());
    // Change watching is optional; with no watcher, the list shows what was read at open.
    if (m_context.watchChanges)
        followChanges(*this, m_list, *m_grid, m_context.watchChanges(sDBPath));
}

void form_Refer_Dialog::reportError(const db::Error& error)
{
    shell::Report_DB_Error(error, m_list.id(), this);
}

void form_Refer_Dialog::cmd_OK_Click()
{
    // The grid's current row and the source's walk together, selected or not.
    if (!m_list.data().isOpen() || !m_list.data().hasCurrent()) {
        // With no open source or no current row, ＯＫ acts as Cancel: iRef_Action stays 0 and the
        // result is Rejected.
        iRef_Action = 0;
        done(QDialog::Rejected);
        return;
    }
    iRef_Action = -1;
    // Column 0 is read as a 64-bit integer and narrowed to the 32-bit result field.
    iRef_Object1 = static_cast<std::int32_t>(m_list.data().value(0).toLongLong());
    // Columns past the end are left empty. A two-column list, for example, gives sRef_Object1 from
    // column 1 and an empty sRef_Object2.
    sRef_Object1 = m_list.data().columnCount() > 1 ? shell::Null_To_Str(m_list.data().value(1)) : QString();
    sRef_Object2 = m_list.data().columnCount() > 2 ? shell::Null_To_Str(m_list.data().value(2)) : QString();
    done(QDialog::Accepted);
}

void form_Refer_Dialog::cmd_Cancel_Click()
{
    iRef_Action = 0;
    done(QDialog::Rejected);
}

void form_Refer_Dialog::cmd_Query_Click()
{
    if (const auto& run = m_context.referSearch)
        run(*this, 1);
}

void form_Refer_Dialog::cmd_Select_Click()
{
    if (const auto& run = m_context.referSearch)
        run(*this, 2);
}

void form_Refer_Dialog::Find_Proc(std::int16_t iQry_Action, const db::Condition& sQry_Condition)
{
    // The grid is moved only when findInList reports a found row, so a failed or empty search
    // leaves the selection where it was.
    if (findInList(this, m_list.data(), iQry_Action, sQry_Condition, [this](const db::Error& e) { reportError(e); })
        && m_sync)
        m_sync->selectRow(m_list.model().currentRow());
}

void form_Refer_Dialog::Select_Proc(std::int16_t iQry_Action, const db::Condition& sQry_Condition,
                                    const QString& sQry_Text)
{
    // Narrowing re-runs the whole list whatever the action; only the condition and its text are
    // used.
    Q_UNUSED(iQry_Action);
    if (const ListRun run = m_list.narrow(sQry_Condition); !run)
        reportError(run.error());
    // The text is shown even when the narrowed run failed and was reported.
    m_selection->setText(sQry_Text);
}

// Esc goes through QDialog::reject, so it also resets iRef_Action to 0.
void form_Refer_Dialog::reject()
{
    // キャンセル answers Esc.
    cmd_Cancel_Click();
}

// After done() has hidden the dialog, a later close event is only accepted. While the dialog is
// shown, a close records the current row, or cancels when there is none.
void form_Refer_Dialog::closeEvent(QCloseEvent* event)
{
    // Closed from the system menu or the task manager while shown: as ＯＫ.
    if (isVisible())
        cmd_OK_Click();
    event->accept();
}

} // namespace mv::datafile
