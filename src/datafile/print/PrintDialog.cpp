/*
 * Runs the print-format dialog, where the user chooses printer or preview and one of up to six
 * reports, and OK turns those choices into a report request. Open_Dialog_List and Open_Dialog_Edit
 * record the caller (kind, family, mode, data source and its database). Initialize_Proc then
 * refills the report buttons only when the kind or the mode differs from what was last shown.
 * cmd_OK_Click builds the request with buildRequest, asks for the printer when printing, keeps the
 * request in m_pending and starts Timer1. Timer1_Timer runs the request after the dialog has
 * hidden. One instance serves the whole run through printInstance, and closing it only hides it.
 */
#include "PrintDialog.h"

#include "datafile/core/Family.h"
#include "datafile/ListWindow.h"
#include "platform/Twips.h"
#include "db/RecordSource.h"
#include "platform/core/Platform.h"
#include "platform/PrintDialogs.h"
#include "report/Layout.h"
#include "shell/DialogParts.h"
#include "shell/DbErrors.h"
#include "shell/Messages.h"
#include "shell/Windows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace mv::datafile {

const QString& form_Print_Dialog::explanation()
{
    // Built once on first call, the four paragraphs joined by newlines; every later call returns
    // the same string.
    static const QString text = QStringList{
        QStringLiteral("・一覧表から印刷したい情報を選択するには､該当する行をクリック後、[ＯＫ]を実行してください。"
                       "複数選択する場合は[Ctrl]を押しながら行をクリックしてください。"
                       "選択しなければ表示されている全ての情報が印刷されます。"),
        QStringLiteral("・詳細リスト、一覧リストを印刷する場合はプリンタにＡ４用紙をセットしてください。"),
        QStringLiteral("・葉書に宛名を印刷する場合はプリンタに葉書用紙をセットしてください。"),
        QStringLiteral("・用紙サイズは［プリンタの設定］ボタンで変更してください。")}.join(u'\n');
    return text;
}

form_Print_Dialog::form_Print_Dialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("form_Print_Dialog"));
    setWindowTitle(QStringLiteral("印刷の形式"));

    Frame1 = new QGroupBox(QStringLiteral("印刷先"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* devices = new QHBoxLayout(Frame1);
    const QString deviceCaptions[2] = {QStringLiteral("プリンタに出力"), QStringLiteral("プレビューを表示")};
    for (int i = 0; i < 2; ++i) {
        opt_Device[std::size_t(i)] = new QRadioButton(deviceCaptions[i], Frame1);
        opt_Device[std::size_t(i)]->setObjectName(QStringLiteral("opt_Device(%1)").arg(i));
        devices->addWidget(opt_Device[std::size_t(i)]);
        // m_destination follows the button index: 0 is the printer and 1 is the preview, as
        // cmd_OK_Click and Timer1_Timer read it.
        connect(opt_Device[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { m_destination = i; });
    }
    devices->addStretch();

    Frame2 = new QGroupBox(QStringLiteral("印刷種別"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* reports = new QVBoxLayout(Frame2);
    // Six buttons are made hidden; Initialize_Proc shows one for each of the first six report
    // choices and stores the choice's tag in the "Tag" property.
    for (int i = 0; i < 6; ++i) {
        opt_Reports[std::size_t(i)] = new QRadioButton(Frame2);
        opt_Reports[std::size_t(i)]->setObjectName(QStringLiteral("opt_Reports(%1)").arg(i));
        opt_Reports[std::size_t(i)]->hide();
        reports->addWidget(opt_Reports[std::size_t(i)]);
        connect(opt_Reports[std::size_t(i)], &QRadioButton::clicked, this, [this, i] {
            m_reportIndex = i;
            // Each report click re-decides whether the postcode-frame box can be ticked.
            Show_Postcard_Choice();
        });
    }
    // Official postcards carry the red postcode boxes; plain paper needs them drawn. Offered
    // where the postcard is chosen and kept for the run like the other choices.
    chk_Postcode_Frame = new QCheckBox(QStringLiteral("郵便番号の枠を印刷する（普通紙）"), Frame2);
    chk_Postcode_Frame->setObjectName(QStringLiteral("chk_Postcode_Frame"));
    reports->addWidget(chk_Postcode_Frame);
    reports->addStretch();

    Frame3 = new QGroupBox(QStringLiteral("説明"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto* comment = new QVBoxLayout(Frame3);
    txt_Comment = new QPlainTextEdit(Frame3);
    txt_Comment->setObjectName(QStringLiteral("txt_Comment"));
    shell::readOnlyBox(txt_Comment, QPalette::Window, Qt::NoFocus);
    QFont fixed(report::mapFontFamily(QStringLiteral("ＭＳ ゴシック")));
    fixed.setPointSize(9);
    txt_Comment->setFont(fixed);
    QPalette grey = txt_Comment->palette();
    grey.setColor(QPalette::Text, QColor(0x40, 0x40, 0x40));
    txt_Comment->setPalette(grey);
    txt_Comment->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    comment->addWidget(txt_Comment);

    cmd_OK = new QPushButton(QStringLiteral("ＯＫ"), this);
    cmd_OK->setObjectName(QStringLiteral("cmd_OK"));
    cmd_OK->setDefault(true);
    cmd_Cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cmd_Set_Printer = new QPushButton(QStringLiteral("ﾌﾟﾘﾝﾀの設定"), this);
    cmd_Set_Printer->setObjectName(QStringLiteral("cmd_Set_Printer"));
    // Only OK is the default button; the other two are auto-default, so Enter presses whichever of
    // them has focus.
    for (QPushButton* b : {cmd_Cancel, cmd_Set_Printer})
        b->setAutoDefault(true);
    connect(cmd_OK, &QPushButton::clicked, this, &form_Print_Dialog::cmd_OK_Click);
    connect(cmd_Cancel, &QPushButton::clicked, this, &form_Print_Dialog::cmd_Cancel_Click);
    connect(cmd_Set_Printer, &QPushButton::clicked, this, &form_Print_Dialog::cmd_Set_Printer_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single-shot, 500 ms: OK starts it once, and Timer1_Timer also stops it before running.
    Timer1->setInterval(500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &form_Print_Dialog::Timer1_Timer);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmd_Set_Printer);
    buttons->addStretch();
    buttons->addWidget(cmd_OK);
    buttons->addWidget(cmd_Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addWidget(Frame3, 1);
    layout->addLayout(buttons);

    const QFontMetrics m(txt_Comment->font());
    // Tall enough for nine lines of the explanation; the width fits 34 wide kana of the comment
    // font, but never less than 420 pixels.
    txt_Comment->setMinimumHeight(m.lineSpacing() * 9);
    setMinimumWidth(std::max(m.horizontalAdvance(QString(34, QChar(0x3042))), 420));

    // The tab order runs through every report button, including hidden ones.
    std::vector<QWidget*> order{opt_Device[0], opt_Device[1]};
    order.insert(order.end(), opt_Reports.begin(), opt_Reports.end());
    order.insert(order.end(), {chk_Postcode_Frame, cmd_OK, cmd_Cancel, cmd_Set_Printer});
    shell::tabOrder(order);
}

form_Print_Dialog::~form_Print_Dialog() = default;

void form_Print_Dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placed only on the first show; later shows leave the dialog where it was.
    if (m_placed)
        return;
    // Near the top right corner, where it leaves the list free.
    m_placed = true;
    // This rectangle is only a fallback for when the dialog has no screen.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 1024);
    // The offset is 300 twips, that is 300/1440 inch, from the right and top edges: at 96 dpi this
    // is 20 pixels.
    move(screen.left() + screen.width() - frameGeometry().width() - platform::twipsToPixels(300, logicalDpiX()), screen.top() + platform::twipsToPixels(300, logicalDpiY()));
}

void form_Print_Dialog::Open_Dialog_List(const QString& sObjID, Family sObjParent, const QString& sObjClass,
                                         db::RecordSource* oData, QTableView* oDBG, bool bNarrowed)
{
    // The database handle is taken from oData and stays empty when there is no data source.
    m_caller = print::PrintCaller{sObjID, sObjParent, sObjClass, print::Mode::List, QString(), oData, bNarrowed,
                                  oData ? oData->databaseHandle() : db::DatabaseHandle()};
    m_grid = oDBG;
    Initialize_Proc();
    // The list mode keeps the dialog on top; m_onTop = -1 tells Hide_Proc to undo this.
    shell::Set_TopMost(this);
    m_onTop = -1;
}

void form_Print_Dialog::Open_Dialog_Edit(const QString& sObjID, Family sObjParent, const QString& sObjClass,
                                         db::RecordSource* oData, const QString& sDataID)
{
    m_caller = print::PrintCaller{sObjID, sObjParent, sObjClass, print::Mode::Edit, sDataID, oData, false,
                                  oData ? oData->databaseHandle() : db::DatabaseHandle()};
    m_grid = nullptr;
    Initialize_Proc();
    // The edit mode runs modal, so it is never made topmost and Hide_Proc has nothing to undo.
    m_onTop = 0;
}

void form_Print_Dialog::Initialize_Proc()
{
    shell::Set_Window_Tag(this, QStringLiteral("Print_Dialog"));
    // Same kind and mode as last time: the device and report the user chose stay, and only the
    // postcode box's enabled state is refreshed.
    if (m_caller.objectId == m_shownKind && m_shownMode == m_caller.mode) {
        Show_Postcard_Choice();
        return; // the user's choices for this kind and mode stay
    }
    m_shownKind = m_caller.objectId;
    m_shownMode = m_caller.mode;
    opt_Device[0]->setChecked(true);
    m_destination = 0;
    // The report choices come from the kind's family and the mode; any choice past the sixth has
    // no button.
    m_reports = print::reportsFor(m_caller.objectId, m_caller.family, m_caller.mode);
    for (QRadioButton* b : opt_Reports)
        b->hide();
    for (std::size_t i = 0; i < m_reports.size() && i < opt_Reports.size(); ++i) {
        opt_Reports[i]->setText(m_reports[i].caption);
        opt_Reports[i]->setProperty("Tag", m_reports[i].tag);
        opt_Reports[i]->show();
    }
    if (!m_reports.empty())
        opt_Reports[0]->setChecked(true);
    // Index 0 is set even when there are no choices; cmd_OK_Click then does nothing, because 0 is
    // out of range.
    m_reportIndex = 0;
    Show_Postcard_Choice();
    txt_Comment->setPlainText(explanation());
    adjustSize();
}

bool form_Print_Dialog::postcardChosen() const
{
    // A postcard report is one whose tag ends in "_Letter", such as "Kokyaku_Letter" or
    // "Company_Letter".
    return m_reportIndex >= 0 && std::size_t(m_reportIndex) < m_reports.size()
        && m_reports[std::size_t(m_reportIndex)].tag.endsWith(QStringLiteral("_Letter"));
}

void form_Print_Dialog::Show_Postcard_Choice()
{
    chk_Postcode_Frame->setEnabled(postcardChosen());
}

// Empty in the edit mode (no grid) or without a selection model. The rows are sorted ascending, so
// the single-row rule takes the topmost selected row whatever order the clicks were in.
QList<int> form_Print_Dialog::selectedRows() const
{
    QList<int> rows;
    if (!m_grid || !m_grid->selectionModel())
        return rows;
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void form_Print_Dialog::cmd_OK_Click()
{
    // No valid report is chosen: OK does nothing and the dialog stays open.
    if (m_reportIndex < 0 || std::size_t(m_reportIndex) >= m_reports.size())
        return;
    const print::ReportChoice& chosen = m_reports[std::size_t(m_reportIndex)];
    const print::BuiltRequest built = print::buildRequest(chosen.tag, m_caller, selectedRows());
    // Each failure shows its message and returns with the dialog still open, so the user can
    // change the selection or the report.
    switch (built.failure) {
    case print::BuiltRequest::Failure::None: break;
    case print::BuiltRequest::Failure::NoPrintData: shell::xMsg_No_Print_Data(this); return;
    case print::BuiltRequest::Failure::NoRowSelected: shell::xMsg_No_Row_Selected(QStringLiteral("印刷"), this); return;
    case print::BuiltRequest::Failure::Database: shell::Report_DB_Error(built.error, m_caller.objectId, this); return;
    }
    // Only the many-rows rule asks for this, once it has read the selected rows.
    if (built.clearSelection && m_grid && m_grid->selectionModel())
        m_grid->selectionModel()->clearSelection();
    m_pending = built.request;
    // The box may still be ticked while disabled from an earlier postcard, so the postcard test is
    // repeated here.
    m_pending->postcodeBoxes = postcardChosen() && chk_Postcode_Frame->isChecked();
    m_title = chosen.caption;
    m_copies = 1;
    // Printing asks for the printer and the number of copies. A cancel drops the request and hides
    // the dialog, so the timer is never started.
    if (m_destination == 0) {
        const std::optional<int> copies = platform::printDialogs().choosePrinter(this);
        if (!copies) {
            m_pending.reset();
            Hide_Proc();
            return;
        }
        m_copies = *copies;
    }
    // Started before the dialog hides; the report runs 500 ms later, with the dialog out of the
    // way.
    Timer1->start();
    Hide_Proc();
}

void form_Print_Dialog::Timer1_Timer()
{
    Timer1->stop();
    if (!m_pending)
        return;
    // Copied and cleared first, so a second timeout finds nothing to run.
    const report::Request request = *m_pending;
    m_pending.reset();
    // The instance made by printInstance has no parent, so it passes null here.
    const auto error = report::run(request, m_destination == 0 ? report::Destination::Printer : report::Destination::Preview,
                                   m_copies, m_title, parentWidget());
    if (error)
        platform::messages().show(parentWidget(), QStringLiteral("エラーメッセージ"),
                                  QStringLiteral("レポートエンンジンでエラーが発生しました。") + QStringLiteral("\r\n")
                                      + QStringLiteral("メッセージ：") + error->text,
                                  platform::MessageBoxes::Icon::Critical, platform::MessageBoxes::Buttons::Ok);
}

void form_Print_Dialog::cmd_Set_Printer_Click()
{
    platform::printDialogs().setUpPrinter(this); // a cancel changes nothing
}

void form_Print_Dialog::cmd_Cancel_Click()
{
    Hide_Proc();
}

// Esc goes through reject and, like ｷｬﾝｾﾙ, only hides the dialog.
void form_Print_Dialog::reject()
{
    Hide_Proc();
}

void form_Print_Dialog::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window alive, so the instance and its choices survive a close
    // from the title bar.
    event->ignore();
    Hide_Proc();
}

void form_Print_Dialog::Hide_Proc()
{
    // Only the list mode made the dialog topmost, so only then is that undone.
    if (m_onTop == -1) {
        shell::Set_NoTopMost(this);
        m_onTop = 0;
    }
    // Clears the tag that Initialize_Proc set; Print_Record tests that tag through Is_Window_Open.
    shell::Set_Window_Tag(this, QString());
    hide();
}

namespace {

// Loaded on first use and then only hidden, so it keeps its choices for the run.
QPointer<form_Print_Dialog>& printInstance()
{
    // The QPointer becomes null if the dialog is ever destroyed; a fresh one is then made on the
    // next use.
    static QPointer<form_Print_Dialog> instance;
    if (!instance)
        instance = new form_Print_Dialog();
    return instance;
}

} // namespace

void Open_List_Print(form_List_Window& list)
{
    form_Print_Dialog* dialog = printInstance();
    // Each press re-binds the one dialog to this list. The choices are kept when the list shows
    // the same kind as before.
    dialog->show();
    dialog->Open_Dialog_List(list.kindId(), list.kindParent(), list.kindClass(), &list.dataSource(),
                             list.grid(), !list.narrowing().isEmpty());
    dialog->raise();
}

void Print_Record(QWidget* owner, const QString& sObjID, Family sObjParent, const QString& sObjClass,
                  db::RecordSource& data, const QString& sDataID)
{
    // While the dialog is bound to a list or another record, a record print is refused instead of
    // taking the dialog over.
    if (shell::Is_Window_Open(QStringLiteral("Print_Dialog"))) {
        shell::xMsg_Already_Running(QStringLiteral("印刷"), owner);
        return;
    }
    form_Print_Dialog* dialog = printInstance();
    dialog->Open_Dialog_Edit(sObjID, sObjParent, sObjClass, &data, sDataID);
    // Blocks until the dialog hides; the report itself runs afterwards from Timer1.
    platform::runModal(*dialog);
}

} // namespace mv::datafile
