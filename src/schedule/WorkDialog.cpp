/*
 * Runs the task editor, a window over one TaskEdit (m_edit) that holds the task, its checklist
 * items, its documents and the chosen link texts; the widgets only show and collect them. A caller
 * builds it on the schedule database, calls Add_Proc or Update_Proc (operation 1 for templates, 0
 * for tasks) and runs it modal, then reads iRetValue, which is -1 when something was saved. ＯＫ,
 * 更新, 終了 and the close box all save through input(), TaskEdit::takeInput and TaskEdit::save: a
 * refusal points the user to a field, and a failed write is reported and keeps the window open.
 * linkTaskEditor wires this editor and the template window into a ScheduleContext.
 */
#include "schedule/WorkDialog.h"

#include "calendar/CalendarDialog.h"
#include "schedule/CheckListDialog.h"
#include "schedule/RegularScheduleDialog.h"
#include "schedule/SchedulePictures.h"
#include "schedule/ScheduleWindow.h"
#include "schedule/SpinButton.h"
#include "schedule/StoreMessages.h"
#include "schedule/TemplateDialog.h"

#include "db/Dates.h"
#include "platform/core/Platform.h"
#include "schedule/core/TaskTexts.h"
#include "shell/core/Config.h"
#include "shell/DbErrors.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/TextLimit.h"
#include "shell/core/Utilities.h"
#include "shell/Windows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mv::schedule {
namespace {

// Captions of the four link rows. Index i is also the link slot used by the cmdObj handlers,
// m_edit.selectedObj, linkFlag and linkId.
const QString kLinkCaptions[4] = {QStringLiteral("対象"), QStringLiteral("関連１"), QStringLiteral("関連２"),
                                  QStringLiteral("取引先")};
// Indexed like kCheckListCaptions and m_checkListButtons: cmdCheckList_Click(i) branches on
// kCheckListTags[i].
const QString kCheckListTags[6] = {QStringLiteral("Update"), QStringLiteral("Add"), QStringLiteral("Delete"),
                                   QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Check")};
const QString kCheckListCaptions[6] = {QStringLiteral("編集"), QStringLiteral("追加"), QStringLiteral("削除"),
                                       QStringLiteral("上へ"), QStringLiteral("下へ"), QStringLiteral("チェック")};
// Record kinds passed to the data file's refer and open: the person in charge is picked and opened
// as an employee, and template selection lists task templates.
const QString kEmployee = QStringLiteral("従業員");
const QString kTemplateKind = QStringLiteral("作業テンプレート");
constexpr int kHourMaximum = 23;   // the hour boxes' tag
constexpr int kMinuteMaximum = 59; // the minute boxes' tag
constexpr int kHourStep = 1;       // the hour spin buttons' tag
// Upper limit of the notice-minutes box, matching the range in its label.
constexpr int kNoticeMaximum = 360;
constexpr int kNameLength = 100;   // 内容, the link and charge names
constexpr int kPlaceLength = 50;

// Indices into m_editActions, in menu order; editCommand receives them as plain ints.
enum EditCommand { Cut, Copy, Paste, Delete };

QLineEdit* textBox(const QString& name, int maxLength = 0)
{
    return shell::textBox(name, maxLength);
}

// A right-aligned box as wide as maxLength+1 zeros plus padding, with its maximum stored as text
// in the Tag property. For example, the hour box has maxLength 2 and Tag "23".
QLineEdit* numberBox(const QString& name, int maxLength, int maximum)
{
    QLineEdit* box = textBox(name, maxLength);
    box->setProperty("Tag", QString::number(maximum));
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(maxLength + 1, QChar(u'0'))) + 12);
    return box;
}

QPushButton* button(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(true); // Enter presses the focused button
    return b;
}

QLabel* label(const QString& name, const QString& text)
{
    auto* l = new QLabel(text);
    l->setObjectName(name);
    return l;
}

int rounded(const QString& text)
{
    // The box's number as a whole number; 0 when it holds none.
    std::int16_t value = 0;
    QString ignored;
    // A result of 0 from Check_Numeric gives 0; otherwise the value it parsed into the 16-bit
    // integer is used.
    return shell::Check_Numeric(text, value, ignored) == 0 ? 0 : value;
}

} // namespace

form_Work_Dialog::form_Work_Dialog(const db::DatabaseHandle& schedule, DataFileAccess dataFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_dataFile(std::move(dataFile))
{
    setObjectName(QStringLiteral("form_Work_Dialog"));
    shell::centreWhenFirstShown(this);
    setWindowTitle(QStringLiteral("作業の編集"));
    // The widgets are built before the menus, because buildMenus puts the menu bar into the layout
    // that buildWindow installs with layout().
    buildWindow();
    buildMenus();
    // Run only once every button exists.
    shell::noDefaultButton(this);

    // Load: the record source on the work schedule, the two lists, the input modes.
    m_datWork.setDatabase(schedule);
    // The list views are set up after buildWindow created them; they stay empty until Add_Proc or
    // Update_Proc fills them.
    CheckList_View_Initialize();
    Document_View_Initialize();
    Set_IMEMode();
}

form_Work_Dialog::~form_Work_Dialog() = default;

// ---- building ------------------------------------------------------------------------------

void form_Work_Dialog::buildWindow()
{
    // Header: the task's name, ID and state, and the template and reset buttons.
    auto* header = new QGridLayout;
    header->setHorizontalSpacing(6);
    m_workName = new QPlainTextEdit;
    m_workName->setObjectName(QStringLiteral("txtWorkName"));
    m_workName->setTabChangesFocus(true);
    shell::TextLimit::attach(m_workName, kNameLength);
    // Tall enough for two lines of text plus the frame.
    m_workName->setFixedHeight(m_workName->fontMetrics().lineSpacing() * 2 + 14);
    // ID and state are shown but cannot be edited. The ID box is sized for ten digits, and the
    // state box for its longest name, 取り消し.
    m_workId = shell::lockedBox(QStringLiteral("txtWorkID"));
    m_workId->setFixedWidth(m_workId->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    m_status = shell::lockedBox(QStringLiteral("txtStatus"));
    m_status->setFixedWidth(m_status->fontMetrics().horizontalAdvance(QStringLiteral("取り消し")) + 16);
    m_templateSel = button(QStringLiteral("cmdTemplateSel"), QStringLiteral("ﾃﾝﾌﾟﾚｰﾄ選択"));
    m_template = button(QStringLiteral("cmdTemplate"), QStringLiteral("ﾃﾝﾌﾟﾚｰﾄ登録"));
    m_resetStat = button(QStringLiteral("cmdResetStat"), QStringLiteral("状態のﾘｾｯﾄ"));
    header->addWidget(label(QStringLiteral("lblWorkName"), QStringLiteral("作業")), 0, 0, Qt::AlignTop);
    // The name box spans both header rows in column 1, the only column that stretches.
    header->addWidget(m_workName, 0, 1, 2, 1);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(label(QStringLiteral("lblWorkID"), QStringLiteral("ＩＤ")));
    idRow->addWidget(m_workId);
    idRow->addSpacing(8);
    idRow->addWidget(label(QStringLiteral("lblStatus"), QStringLiteral("状態")));
    idRow->addWidget(m_status);
    idRow->addStretch();
    header->addLayout(idRow, 0, 2);
    auto* headerButtons = new QHBoxLayout;
    headerButtons->addWidget(m_templateSel);
    headerButtons->addWidget(m_template);
    headerButtons->addWidget(m_resetStat);
    headerButtons->addStretch();
    header->addLayout(headerButtons, 1, 2);
    header->setColumnStretch(1, 1);
    connect(m_templateSel, &QPushButton::clicked, this, &form_Work_Dialog::cmdTemplateSel_Click);
    connect(m_template, &QPushButton::clicked, this, &form_Work_Dialog::cmdTemplate_Click);
    connect(m_resetStat, &QPushButton::clicked, this, &form_Work_Dialog::cmdResetStat_Click);

    // The tabs on the left, the checklist and the person in charge on the right.
    m_tabs = shell::tabControl(QStringLiteral("SSTab1"));
    m_tabs->addTab(buildSettingsPage(), QStringLiteral("設定"));
    m_tabs->addTab(buildDocumentsPage(), QStringLiteral("ドキュメント"));
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("txtMemo"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars
    m_memo->setTabChangesFocus(true);
    auto* memoPage = new QWidget;
    memoPage->setObjectName(QStringLiteral("pageMemo"));
    auto* memoLayout = new QVBoxLayout(memoPage);
    memoLayout->addWidget(label(QStringLiteral("lblMemo"), QStringLiteral("メモ")));
    memoLayout->addWidget(m_memo, 1);
    m_tabs->addTab(memoPage, QStringLiteral("メモ"));

    auto* right = new QVBoxLayout;
    right->addWidget(buildCheckListPane(), 1);
    auto* charge = new QGroupBox(QStringLiteral("担当"));
    charge->setObjectName(QStringLiteral("frmCharge"));
    m_chargeName = textBox(QStringLiteral("txtChargeName"), kNameLength);
    m_chargeSel = button(QStringLiteral("cmdChargeSel"), QStringLiteral("選択"));
    m_chargeView = button(QStringLiteral("cmdChargeView"), QStringLiteral("開く"));
    auto* chargeRow = new QHBoxLayout(charge);
    chargeRow->addWidget(m_chargeName, 1);
    chargeRow->addWidget(m_chargeSel);
    chargeRow->addWidget(m_chargeView);
    right->addWidget(charge);
    connect(m_chargeSel, &QPushButton::clicked, this, &form_Work_Dialog::cmdChargeSel_Click);
    connect(m_chargeView, &QPushButton::clicked, this, &form_Work_Dialog::cmdChargeView_Click);

    auto* body = new QHBoxLayout;
    body->addWidget(m_tabs, 3);
    // The tabs and the right-hand column share the spare width in the ratio 3 to 2.
    body->addLayout(right, 2);

    // Bottom: the note on a regular schedule and the buttons.
    m_comment = label(QStringLiteral("lblComment"), QString());
    m_comment->setFrameShape(QFrame::Panel);
    m_comment->setFrameShadow(QFrame::Sunken);
    // Sized for the regular-schedule note, so the bottom row keeps its width when showTask or
    // cmdRegular_Click sets or clears the note.
    m_comment->setMinimumWidth(m_comment->fontMetrics().horizontalAdvance(
                                   QStringLiteral("この作業は定期的にｽｹｼﾞｭｰﾙされています")) + 16);
    m_ok = button(QStringLiteral("cmdOK"), QStringLiteral("ＯＫ"));
    m_cancel = button(QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"));
    m_update = button(QStringLiteral("cmdUpdate"), QStringLiteral("更新"));
    m_regular = button(QStringLiteral("cmdRegular"), QStringLiteral("定期ｽｹｼﾞｭｰﾙ"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_comment, 1);
    bottom->addSpacing(12);
    for (QPushButton* b : {m_ok, m_cancel, m_update, m_regular}) {
        b->setMinimumWidth(96);
        bottom->addWidget(b);
    }
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, &form_Work_Dialog::cmdCancel_Click);
    connect(m_update, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(m_regular, &QPushButton::clicked, this, &form_Work_Dialog::cmdRegular_Click);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);

    // Tab in reading order: the header, the page shown, the checklist, the person in
    // charge, the buttons at the bottom.
    std::vector<QWidget*> chain{m_workName, m_templateSel, m_template, m_resetStat,
                                m_objNames[0], m_objSel[0], m_objView[0], m_objNames[1], m_objSel[1], m_objView[1],
                                m_objNames[2], m_objSel[2], m_objView[2], m_objNames[3], m_objSel[3], m_objView[3],
                                m_hour[0], m_minute[0], m_allDay[0], m_notice, m_noticeMinutes,
                                m_setDate[1], m_calendar[1], m_hour[1], m_minute[1], m_allDay[1], m_place};
    // The document panel supplies its own focus chain, placed after the settings page's fields and
    // before the memo.
    const std::vector<QWidget*> documents = m_documents->tabChain();
    chain.insert(chain.end(), documents.begin(), documents.end());
    chain.insert(chain.end(), {m_memo, m_checkList, m_checkListButtons[0], m_checkListButtons[1],
                               m_checkListButtons[2], m_checkListButtons[3], m_checkListButtons[4],
                               m_checkListButtons[5], m_chargeName, m_chargeSel, m_chargeView, m_ok, m_cancel,
                               m_update, m_regular});
    shell::tabOrder(chain);
}

QWidget* form_Work_Dialog::buildSettingsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageSettings"));
    auto* layout = new QVBoxLayout(page);

    auto* links = new QGridLayout;
    links->setHorizontalSpacing(6);
    // Four link rows, each with a label, a name box and the 選択 and 開く buttons; every button passes
    // its row's index.
    for (int i = 0; i < 4; ++i) {
        m_objLabels[i] = label(QStringLiteral("lblObj(%1)").arg(i), kLinkCaptions[i]);
        m_objNames[i] = textBox(QStringLiteral("txtObjName(%1)").arg(i), kNameLength);
        m_objSel[i] = button(QStringLiteral("cmdObjSel(%1)").arg(i), QStringLiteral("選択"));
        m_objView[i] = button(QStringLiteral("cmdObjView(%1)").arg(i), QStringLiteral("開く"));
        links->addWidget(m_objLabels[i], i, 0);
        links->addWidget(m_objNames[i], i, 1);
        links->addWidget(m_objSel[i], i, 2);
        links->addWidget(m_objView[i], i, 3);
        connect(m_objSel[i], &QPushButton::clicked, this, [this, i] { cmdObjSel_Click(i); });
        connect(m_objView[i], &QPushButton::clicked, this, [this, i] { cmdObjView_Click(i); });
    }
    links->setColumnStretch(1, 1);
    layout->addLayout(links);

    layout->addWidget(buildPlannedFrame(0));
    layout->addWidget(buildPlannedFrame(1));

    auto* actual = new QHBoxLayout;
    // Actual start and completion are display only; showTask fills them when the task's state has
    // them.
    const QString actualCaptions[2] = {QStringLiteral("着手実績日時"), QStringLiteral("完了実績日時")};
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QGroupBox(actualCaptions[i]);
        frame->setObjectName(QStringLiteral("Frame1(%1)").arg(i));
        m_comDate[i] = shell::lockedBox(QStringLiteral("txtComDate(%1)").arg(i));
        m_comDate[i]->setMinimumWidth(
            m_comDate[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00(水)00:00")) + 16);
        auto* row = new QHBoxLayout(frame);
        row->addWidget(m_comDate[i]);
        actual->addWidget(frame);
    }
    layout->addLayout(actual);

    auto* placeRow = new QHBoxLayout;
    m_place = textBox(QStringLiteral("txtPlace"), kPlaceLength);
    placeRow->addWidget(label(QStringLiteral("lblPlace"), QStringLiteral("場所")));
    placeRow->addWidget(m_place, 1);
    layout->addLayout(placeRow);
    layout->addStretch(1);
    return page;
}

QGroupBox* form_Work_Dialog::buildPlannedFrame(int i)
{
    // Index 0 is the planned start and 1 the planned completion; m_setDate, m_calendar, m_hour,
    // m_minute, the spin buttons and m_allDay are all indexed this way.
    auto* frame = new QGroupBox(i == 0 ? QStringLiteral("着手予定日時") : QStringLiteral("完了予定日時"));
    frame->setObjectName(QStringLiteral("frmSetDate(%1)").arg(i));
    m_dateFrames[i] = frame;

    m_setDate[i] = textBox(QStringLiteral("txtSetDate(%1)").arg(i));
    m_setDate[i]->setFixedWidth(m_setDate[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00(水)")) + 16);
    m_calendar[i] = button(QStringLiteral("cmdSetCalender(%1)").arg(i), QStringLiteral("C"));
    // A square button whose width equals its height.
    m_calendar[i]->setFixedWidth(m_calendar[i]->sizeHint().height());
    connect(m_calendar[i], &QPushButton::clicked, this, [this, i] { cmdSetCalender_Click(i); });
    if (i == 0) {
        // The planned start is the day the task was given: locked, no calendar.
        shell::lockBox(m_setDate[0]);
        // The start's calendar button still exists and is connected; cmdSetCalender_Click ignores
        // index 0 anyway.
        m_calendar[0]->hide();
    }
    m_hour[i] = numberBox(QStringLiteral("txtSetTimehh(%1)").arg(i), 2, kHourMaximum);
    m_hourSpin[i] = new SpinButton;
    m_hourSpin[i]->setObjectName(QStringLiteral("spbTimehh(%1)").arg(i));
    // Only the hour spin button carries its step in Tag; the minute step comes from the settings
    // at each click.
    m_hourSpin[i]->setProperty("Tag", QString::number(kHourStep));
    m_hourLabel[i] = label(QStringLiteral("lblTimehh(%1)").arg(i), QStringLiteral("時"));
    m_minute[i] = numberBox(QStringLiteral("txtSetTimenn(%1)").arg(i), 2, kMinuteMaximum);
    m_minuteSpin[i] = new SpinButton;
    m_minuteSpin[i]->setObjectName(QStringLiteral("spbTimenn(%1)").arg(i));
    m_minuteLabel[i] = label(QStringLiteral("lblTimenn(%1)").arg(i), QStringLiteral("分"));
    m_allDay[i] = new QCheckBox(QStringLiteral("終日"));
    m_allDay[i]->setObjectName(QStringLiteral("chkDate(%1)").arg(i));
    // Hour arrows move by 1 within 0 to 23, wrapping at both ends through spin and
    // Spin_Value_Proc.
    connect(m_hourSpin[i], &SpinButton::up, this, [this, i] { spin(m_hour[i], kHourMaximum, kHourStep, kHourStep); });
    connect(m_hourSpin[i], &SpinButton::down, this,
            [this, i] { spin(m_hour[i], kHourMaximum, -kHourStep, kHourStep); });
    // The minute step is read at each click: the options may have changed it.
    connect(m_minuteSpin[i], &SpinButton::up, this, [this, i] {
        // Example with step 5: from 55, up wraps to 00, and from 00, down wraps to 55 (59 - 5 +
        // 1).
        const int step = shell::settings().data.SpbMinite;
        spin(m_minute[i], kMinuteMaximum, step, step);
    });
    connect(m_minuteSpin[i], &SpinButton::down, this, [this, i] {
        const int step = shell::settings().data.SpbMinite;
        spin(m_minute[i], kMinuteMaximum, -step, step);
    });
    connect(m_allDay[i], &QCheckBox::clicked, this, [this, i] { chkDate_Click(i); });

    auto* grid = new QVBoxLayout(frame);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(m_setDate[i]);
    row->addWidget(m_calendar[i]);
    row->addSpacing(10);
    row->addWidget(m_hour[i]);
    row->addWidget(m_hourSpin[i]);
    row->addWidget(m_hourLabel[i]);
    row->addSpacing(6);
    row->addWidget(m_minute[i]);
    row->addWidget(m_minuteSpin[i]);
    row->addWidget(m_minuteLabel[i]);
    row->addSpacing(12);
    row->addWidget(m_allDay[i]);
    row->addStretch(1);
    grid->addLayout(row);

    // The notice row is made only with frame 0; buildWindow's tab chain, applyAllDay(0) and
    // applyNotice rely on these members, so frame 0 must be built first.
    if (i == 0) {
        m_notice = new QCheckBox(QStringLiteral("着手時刻を知らせる"));
        m_notice->setObjectName(QStringLiteral("chkMsgNotice"));
        m_noticeState = shell::lockedBox(QStringLiteral("txtMsgNotice"));
        m_noticeState->setFixedWidth(m_noticeState->fontMetrics().horizontalAdvance(QStringLiteral("通知済み")) + 16);
        m_noticeMinutes = numberBox(QStringLiteral("txtNoticeMinites"), 3, kNoticeMaximum);
        m_noticeSpin = new SpinButton;
        m_noticeSpin->setObjectName(QStringLiteral("spbNoticeMinites"));
        m_noticeLabel = label(QStringLiteral("lblNoticeMinites"), QStringLiteral("分前に通知する <０～３６０>"));
        connect(m_notice, &QCheckBox::clicked, this, &form_Work_Dialog::chkMsgNotice_Click);
        // Notice minutes move by 1 within 0 to 360.
        connect(m_noticeSpin, &SpinButton::up, this, [this] { spin(m_noticeMinutes, kNoticeMaximum, 1, 1); });
        connect(m_noticeSpin, &SpinButton::down, this, [this] { spin(m_noticeMinutes, kNoticeMaximum, -1, 1); });
        auto* notice = new QHBoxLayout;
        notice->setSpacing(2);
        notice->addWidget(m_notice);
        notice->addSpacing(6);
        notice->addWidget(m_noticeState);
        notice->addSpacing(6);
        notice->addWidget(m_noticeMinutes);
        notice->addWidget(m_noticeSpin);
        notice->addWidget(m_noticeLabel);
        notice->addStretch(1);
        grid->addLayout(notice);
    }
    return frame;
}

QWidget* form_Work_Dialog::buildDocumentsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageDocuments"));
    auto* layout = new QVBoxLayout(page);
    // The panel owns the document list and its buttons, and it reads and changes the documents
    // only through these callbacks, so the documents themselves stay in m_edit.
    m_documents = new attachments::DocumentPanel({.list = QStringLiteral("lvwDocument"),
                                           .buttons = QStringLiteral("cmdDocument(%1)"),
                                           .updateCaption = QStringLiteral("編集"),
                                           .contentTwips = 2000,
                                           .pathTwips = 4000},
                                          {.rows = [this] { return attachments::rowsOf(m_edit.documents); },
                                           .add = [this](const QString& content, const QString& path) {
                                               return m_edit.addDocument(content, path);
                                           },
                                           .change = [this](const QString& key, const QString& content,
                                                            const QString& path) { m_edit.changeDocument(key, content, path); },
                                           .remove = [this](const QString& key) { m_edit.removeDocument(key); }});
    layout->addWidget(m_documents, 1);
    return page;
}

QGroupBox* form_Work_Dialog::buildCheckListPane()
{
    auto* pane = new QGroupBox(QStringLiteral("チェックリスト"));
    pane->setObjectName(QStringLiteral("frmCheckList"));
    auto* layout = new QVBoxLayout(pane);
    m_checkList = new QTreeWidget;
    m_checkList->setObjectName(QStringLiteral("lvwCheckList"));
    layout->addWidget(m_checkList, 1);
    auto* buttons = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        m_checkListButtons[i] = button(QStringLiteral("cmdCheckList(%1)").arg(i), kCheckListCaptions[i]);
        m_checkListButtons[i]->setProperty("Tag", kCheckListTags[i]);
        connect(m_checkListButtons[i], &QPushButton::clicked, this, [this, i] { cmdCheckList_Click(i); });
        // Two rows of three buttons: i / 3 gives the row and i % 3 the column.
        buttons->addWidget(m_checkListButtons[i], i / 3, i % 3);
    }
    layout->addLayout(buttons);
    // A double click runs command 0, 編集, on the clicked row.
    connect(m_checkList, &QTreeWidget::itemDoubleClicked, this, [this] { cmdCheckList_Click(0); });
    return pane;
}

void form_Work_Dialog::buildMenus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    QMenu* file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnu_File"));
    QAction* end = file->addAction(QStringLiteral("終了(&X)"));
    end->setObjectName(QStringLiteral("mnu_End"));
    // 終了 runs ＯＫ: it saves, and it closes the window only when the save passed.
    connect(end, &QAction::triggered, this, [this] { cmdOK_Click(); });

    m_editMenu = bar->addMenu(QStringLiteral("編集(&E)"));
    m_editMenu->setObjectName(QStringLiteral("mnu_Edit"));
    const std::pair<const char*, QString> items[4] = {{"mnu_Cut", QStringLiteral("切り取り(&T)")},
                                                      {"mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)")},
                                                      {"mnu_Paste", QStringLiteral("貼り付け(&P)")},
                                                      {"mnu_Delete", QStringLiteral("削除(&L)")}};
    const QKeySequence keys[4] = {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_C),
                                  QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence()};
    for (int i = 0; i < 4; ++i) {
        QAction* action = m_editMenu->addAction(items[i].second);
        action->setObjectName(QString::fromLatin1(items[i].first));
        // The keys stay with the text boxes, which cut, copy and paste on their own.
        action->setShortcut(keys[i]);
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, [this, i] { editCommand(i); });
        m_editActions[i] = action;
    }
    // The items are enabled afresh each time the menu opens, from the focused widget and the
    // clipboard.
    connect(m_editMenu, &QMenu::aboutToShow, this, &form_Work_Dialog::editMenuOpening);
    layout()->setMenuBar(bar);
}

void form_Work_Dialog::CheckList_View_Initialize()
{
    m_checkList->setColumnCount(1);
    m_checkList->setHeaderLabels({QStringLiteral("チェック項目")});
    m_checkList->setRootIsDecorated(false);
    m_checkList->setIconSize(QSize(16, 16));
    m_checkList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_checkList->setMinimumWidth(200); // 3000 twips
    m_checkList->clear();
}

void form_Work_Dialog::Document_View_Initialize()
{
    m_documents->showList();
}

void form_Work_Dialog::Set_IMEMode()
{
    using namespace shell::ime;
    // Text fields for Japanese names and notes take hiragana input; the date, time and minute
    // boxes take half-width alphanumerics.
    shell::Apply_IME_Modes({{m_workName, Hiragana}, {m_objNames[0], Hiragana}, {m_objNames[1], Hiragana},
                            {m_objNames[2], Hiragana}, {m_objNames[3], Hiragana}, {m_place, Hiragana},
                            {m_memo, Hiragana}, {m_chargeName, Hiragana}, {m_setDate[0], HalfAlnum},
                            {m_setDate[1], HalfAlnum}, {m_hour[0], HalfAlnum}, {m_hour[1], HalfAlnum},
                            {m_minute[0], HalfAlnum}, {m_minute[1], HalfAlnum}, {m_noticeMinutes, HalfAlnum}});
}

void form_Work_Dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show puts the focus in the name box; later shows leave the focus where it
    // was.
    if (!m_placed) {
        m_placed = true;
        m_workName->setFocus();
    }
}

// ---- opening -------------------------------------------------------------------------------

void form_Work_Dialog::Add_Proc(int iOperation, const QDate& dDate)
{
    // TaskEdit builds the new task for dDate; the header, buttons and both lists are then redrawn
    // from it.
    m_edit.Add_Proc(iOperation, dDate);
    showTask();
    setButtons();
    showCheckLists();
    showDocuments();
}

void form_Work_Dialog::Update_Proc(int iOperation, const Work& InWork)
{
    // Loading may partly fail: whatever was loaded is shown first, and the errors are reported
    // over the filled window.
    const StoreResult loaded = m_edit.Update_Proc(iOperation, InWork, m_datWork);
    showTask();
    setButtons();
    showCheckLists();
    showDocuments();
    showStoreErrors(loaded, this);
}

void form_Work_Dialog::showTask()
{
    const Work& w = m_edit.task;
    shell::TextLimit::of(m_workName)->setTextUnchecked(w.内容);
    // The ID is written only for an existing task; for a new one the box is left untouched.
    if (m_edit.mode == TaskEdit::Mode::Existing)
        m_workId->setText(QString::number(w.ID));
    m_status->setText(Get_Status_Name(w.状態フラグ));
    for (int slot = 0; slot < 4; ++slot)
        m_objNames[slot]->setText(m_edit.selectedObj[slot]);
    m_chargeName->setText(m_edit.selectedCharge);
    m_place->setText(w.場所);
    m_memo->setPlainText(shell::memoShown(w.メモ));

    // Index 0 is the start and 1 the completion, in the order of the frames.
    const QDate dates[2] = {w.着手予定_日付, w.完了予定_日付};
    const QTime times[2] = {w.着手予定_時刻, w.完了予定_時刻};
    const qint16 allDay[2] = {w.着手予定_フラグ, w.完了予定_フラグ};
    for (int i = 0; i < 2; ++i) {
        m_setDate[i]->setText(Format_Full_Date(dates[i]));
        m_hour[i]->setText(Format_Hour(times[i]));
        m_minute[i]->setText(Format_Minute(times[i]));
        // Flag value 1 means all day; applyAllDay then hides or shows the time fields to match.
        m_allDay[i]->setChecked(allDay[i] == 1);
        applyAllDay(i);
    }
    // Actual start is shown for tasks in progress or completed, actual completion only for
    // completed ones.
    if (w.状態フラグ == state::InProgress || w.状態フラグ == state::Completed)
        m_comDate[0]->setText(Format_Full_Date(w.着手実績_日付) + Format_Time(w.着手実績_時刻));
    if (w.状態フラグ == state::Completed)
        m_comDate[1]->setText(Format_Full_Date(w.完了実績_日付) + Format_Time(w.完了実績_時刻));

    // The minutes are set before applyNotice, which shows them only when the notice box is ticked
    // and the start is not all day.
    m_notice->setChecked(w.着手通知_フラグ == 1);
    m_noticeMinutes->setText(QString::number(w.着手通知_分設定));
    applyNotice();
    m_comment->setText(w.定期_フラグ == 1 ? QStringLiteral("この作業は定期的にｽｹｼﾞｭｰﾙされています") : QString());
}

void form_Work_Dialog::setButtons()
{
    // Operation 1 is template mode, in which template selection, registration and 定期ｽｹｼﾞｭｰﾙ are
    // all off. Otherwise selection is only for a new task, and registration and regular schedules
    // only for an existing one.
    const bool isTemplate = m_edit.operation == 1;
    const bool existing = m_edit.mode == TaskEdit::Mode::Existing;
    m_templateSel->setEnabled(!isTemplate && !existing);
    m_template->setEnabled(!isTemplate && existing);
    m_regular->setEnabled(!isTemplate && existing);
    // Here m_resetEnabled is only cleared: for a template, a new task, a task not yet started or a
    // regular master it becomes false; otherwise it keeps its value.
    if (isTemplate || !existing) {
        m_resetEnabled = false;
    } else if (m_edit.task.状態フラグ == state::NotStarted || m_edit.task.状態フラグ == state::RegularMaster) {
        m_resetEnabled = false;
    }
    m_resetStat->setEnabled(m_resetEnabled);
}

void form_Work_Dialog::applyAllDay(int i)
{
    const bool allDay = m_allDay[i]->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_hour[i], m_minute[i], m_hourSpin[i], m_minuteSpin[i],
                                                      m_hourLabel[i], m_minuteLabel[i]})
        w->setVisible(!allDay);
    // Only the start frame has the notice row, so frame 1 is done here.
    if (i != 0)
        return;
    // An all-day start hides the whole notice row, checkbox included. Otherwise applyNotice
    // decides the inner parts and the checkbox is shown again.
    if (allDay) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_notice, m_noticeState, m_noticeMinutes, m_noticeLabel,
                                                          m_noticeSpin})
            w->hide();
    } else {
        applyNotice();
        m_notice->show();
    }
}

void form_Work_Dialog::applyNotice()
{
    // With an all-day start the row stays hidden, as applyAllDay left it.
    if (m_allDay[0]->isChecked())
        return;
    const bool on = m_notice->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_noticeState, m_noticeMinutes, m_noticeLabel, m_noticeSpin})
        w->setVisible(on);
    // 着手通知_状態コード 1 shows 通知済み; any other value shows 未通知.
    if (on)
        m_noticeState->setText(m_edit.task.着手通知_状態コード == 1 ? QStringLiteral("通知済み") : QStringLiteral("未通知"));
}

void form_Work_Dialog::chkDate_Click(int index)
{
    applyAllDay(index);
}

void form_Work_Dialog::chkMsgNotice_Click()
{
    applyNotice();
    // Unticking resets the state to not notified, so ticking the box again shows 未通知.
    if (!m_notice->isChecked())
        m_edit.task.着手通知_状態コード = 0;
}

void form_Work_Dialog::spin(QLineEdit* box, int maximum, int step, int unit)
{
    // The box's text is parsed (0 when it is not a number), moved by Spin_Value_Proc and written
    // back as two digits.
    box->setText(Spin_Value_Proc(rounded(box->text()), maximum, step, unit));
}

void form_Work_Dialog::cmdSetCalender_Click(int index)
{
    // Only the completion date can be picked; the start date is locked.
    if (index != 1)
        return;
    QDate picked;
    // The calendar opens on today, not on the date in the box; a non-zero result leaves the date
    // as it was.
    if (calendar::Open_Calender_Modal(platform::clock().today(), picked) != 0)
        return;
    m_setDate[1]->setText(Format_Full_Date(picked));
    // The picked date goes into the task at once as well as into the box.
    m_edit.task.完了予定_日付 = picked;
}

void form_Work_Dialog::cmdRegular_Click()
{
    Work& task = m_edit.task;
    // The rule dialog gets the task with its current checklist items and documents. A linked task
    // opens its rule by 定期_ID; an unlinked one starts a new rule.
    form_RegularSchedule_Dialog dialog(m_datWork.databaseHandle(), this);
    if (task.定期_フラグ == 1)
        dialog.Update_Proc(task, m_edit.checkLists, m_edit.documents, task.定期_ID);
    else
        dialog.Add_Proc(task, m_edit.checkLists, m_edit.documents);
    platform::runModal(dialog);
    // sRegularID is text; toInt gives 0 when it is empty or not a number.
    const qint32 regularId = dialog.sRegularID().toInt();
    // Result 0 links the task to the returned rule. Result 1 unlinks it only when no ＩＤ came back.
    // Result 2 unlinks it, or closes the editor when the task is a regular master.
    switch (dialog.iRetValue) {
    case 0:
        // Nothing changes when the task already points at the same rule.
        if (task.定期_フラグ == 0 || regularId != task.定期_ID) {
            task.定期_フラグ = 1;
            task.定期_ID = regularId;
            // Only the link is written at once; the other edits wait for ＯＫ or 更新.
            if (task.Status == kStatusOld)
                showStoreErrors(Write_Regular_Link(task.ID, task.定期_フラグ, task.定期_ID, m_datWork), this);
        }
        break;
    case 1:
        if (regularId == 0) {
            task.定期_フラグ = 0;
            task.定期_ID = 0;
        }
        break;
    case 2:
        // m_closing lets closeEvent accept without saving. done is called directly, not reject, so
        // iRetValue stays as it stood.
        if (task.状態フラグ == state::RegularMaster) {
            m_closing = true;
            done(QDialog::Rejected); // the master it showed is gone
            return;
        }
        task.定期_フラグ = 0;
        task.定期_ID = 0;
        break;
    }
    // The note is redrawn from the flag whatever the outcome.
    m_comment->setText(task.定期_フラグ == 1 ? QStringLiteral("この作業は定期的にｽｹｼﾞｭｰﾙされています") : QString());
}

void form_Work_Dialog::warn(const QString& text)
{
    shell::Show_Message(text, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
}

// ---- links ---------------------------------------------------------------------------------

void form_Work_Dialog::cmdChargeSel_Click()
{
    // Without a refer function in DataFileAccess the button does nothing.
    if (!m_dataFile.refer)
        return;
    const std::optional<PickedRecord> picked =
        m_dataFile.refer(this, kEmployee, m_dataFile.database);
    if (!picked)
        return;
    // TaskEdit takes the picked ID, name and second name and builds the display text; the box then
    // shows selectedCharge.
    m_edit.chooseCharge(picked->id, picked->name, picked->second);
    m_chargeName->setText(m_edit.selectedCharge);
}

void form_Work_Dialog::cmdChargeView_Click()
{
    // 開く works only while the box still shows the name chosen from the database and the task is
    // marked as linked (担当_フラグ 1); an edited name counts as typed text.
    if (m_chargeName->text() != m_edit.selectedCharge || m_edit.task.担当_フラグ != 1) {
        warn(QStringLiteral("担当データはデータベースから選択されていないため、［詳細］は実行できません。"));
        return;
    }
    if (!m_dataFile.open)
        return;
    // Only when the opened record was saved does the shown name follow its new name and second
    // name.
    const OpenedRecord opened = m_dataFile.open(kEmployee, m_edit.task.担当_ID, false);
    if (!opened.saved)
        return;
    m_edit.renameCharge(Add_Next_Name(opened.name, opened.next));
    m_chargeName->setText(m_edit.selectedCharge);
}

void form_Work_Dialog::cmdObjSel_Click(int index)
{
    std::optional<PickedRecord> picked;
    // When the box's text names a kind the data file knows, a record of that kind is picked
    // through refer. Otherwise the general object selection opens, titled after the row's caption.
    if (const auto kind = TaskEdit::kindOf(m_objNames[index]->text(), m_dataFile.isKind)) {
        if (m_dataFile.refer) {
            picked = m_dataFile.refer(this, *kind, m_dataFile.database);
            if (picked)
                picked->kind = *kind;
        }
    } else if (m_dataFile.selectObject) {
        picked = m_dataFile.selectObject(this, m_objLabels[index]->text() + QStringLiteral("の選択"));
    }
    if (!picked)
        return;
    // chooseLink may rewrite any of the four texts, so all of them are passed in and written back.
    std::array<QString, 4> boxes;
    for (int i = 0; i < 4; ++i)
        boxes[i] = m_objNames[i]->text();
    const db::Result<void> linked =
        m_edit.chooseLink(index, picked->kind, picked->id, picked->name, picked->second, boxes, m_dataFile.read);
    for (int i = 0; i < 4; ++i)
        m_objNames[i]->setText(boxes[i]);
    // The boxes were already updated; a read error from the data file is then reported with the
    // picked kind as its word.
    if (!linked)
        shell::Report_DB_Error(linked.error(), picked->kind, this);
}

void form_Work_Dialog::cmdObjView_Click(int index)
{
    const QString text = m_objNames[index]->text();
    const auto kind = TaskEdit::kindOf(text, m_dataFile.isKind);
    Work& w = m_edit.task;
    // The placeholder record (ID 1) stands for "none" and has nothing to open.
    if (!kind || text != m_edit.selectedObj[index] || linkFlag(w, index) != 1 || linkId(w, index) == 1) {
        // Also refused is the placeholder link (ID 1) and any text that differs from the one
        // chosen.
        warn(m_objLabels[index]->text() + QStringLiteral("データはデータベースから選択されていないため、［開く］は実行できません。"));
        return;
    }
    if (!m_dataFile.open)
        return;
    const OpenedRecord opened = m_dataFile.open(*kind, linkId(w, index), true);
    if (!opened.saved)
        return;
    // Make_Object_Name prefixes the kind ("kind： name"), and Add_Next_Name appends " （second）"
    // when the record has a second name.
    m_edit.renameLink(index, Add_Next_Name(Make_Object_Name(*kind, opened.name), opened.next));
    m_objNames[index]->setText(m_edit.selectedObj[index]);
}

// ---- state and templates -------------------------------------------------------------------

void form_Work_Dialog::cmdResetStat_Click()
{
    if (shell::Show_Message(QStringLiteral("作業を未着手状態にします。よろしいですか？"), shell::Icon::None,
                            shell::Buttons::YesNo, shell::kApplicationTitle, this)
        != shell::Answer::Yes)
        return;
    // After the question, only the fields are redrawn from m_edit.
    m_edit.resetState();
    showTask();
}

void form_Work_Dialog::cmdTemplateSel_Click()
{
    if (!m_dataFile.refer)
        return;
    // Templates are listed from the work schedule itself, not from the data file.
    const std::optional<PickedRecord> picked =
        m_dataFile.refer(this, kTemplateKind, m_datWork.databaseHandle());
    if (!picked)
        return;
    const StoreResult chosen = m_edit.chooseTemplate(picked->id, m_datWork);
    // A failure with no engine error means the template row was not found. With errors, the fields
    // are still redrawn and the errors shown afterwards.
    if (!chosen && chosen.errors().empty()) {
        shell::xMsg_Not_Found(this); // deleted since the list was read
        return;
    }
    showTask();
    showCheckLists();
    showDocuments();
    showStoreErrors(chosen, this);
}

void form_Work_Dialog::cmdTemplate_Click()
{
    StoreResult looked;
    // Errors while looking for a matching template stop the registration before anything is asked.
    const std::optional<qint32> same = m_edit.findTemplate(m_datWork, looked);
    if (!showStoreErrors(looked, this))
        return;
    // When a match exists, the user may overwrite it (the default answer is No); same, empty when
    // there is no match, goes to registerTemplate.
    if (same
        && shell::Show_Message(QStringLiteral("すでに同じ作業が登録されています。このまま登録しますか？\r\n"
                                              "「はい」を応答すると上書きで登録します。"),
                               shell::Icon::None, shell::Buttons::YesNoDefaultNo, shell::kMessageTitle, this)
            != shell::Answer::Yes)
        return;
    if (!showStoreErrors(m_edit.registerTemplate(m_datWork, same), this))
        return;
    shell::Show_Message(QStringLiteral("テンプレートを登録しました。"), shell::Icon::None, shell::Buttons::Ok,
                        shell::kMessageTitle, this);
}

// ---- lists ---------------------------------------------------------------------------------

bool form_Work_Dialog::hasRowToEdit(bool empty, const QString& key, const QString& emptyText, const QString& action)
{
    // An empty list is checked before the selection, so with no items the emptyText warning shows
    // even if a key were set.
    if (empty) {
        warn(emptyText);
        return false;
    }
    if (key.isEmpty()) {
        shell::xMsg_No_Row_Selected(action, this);
        return false;
    }
    return true;
}

bool form_Work_Dialog::confirmDelete(const QString& content)
{
    return shell::Show_Message(QStringLiteral("「") + content + QStringLiteral("」を削除してもよろしいですか？"),
                               shell::Icon::None, shell::Buttons::YesNo, shell::kMessageTitle, this)
        == shell::Answer::Yes;
}

QString form_Work_Dialog::selectedCheckListKey() const
{
    return shell::selectedKey(m_checkList);
}

QString form_Work_Dialog::selectedDocumentKey() const
{
    return m_documents->selectedKey();
}

void form_Work_Dialog::showCheckLists()
{
    m_checkList->clear();
    for (const CheckList& item : m_edit.checkLists) {
        auto* row = new QTreeWidgetItem(m_checkList, {item.内容});
        row->setData(0, Qt::UserRole, item.Key);
        row->setIcon(0, pictures::checkListItem(item.チェック == 1));
    }
}

void form_Work_Dialog::showDocuments()
{
    m_documents->showList();
}

void form_Work_Dialog::reselect(QTreeWidget* list, const QString& key)
{
    shell::selectKey(list, key);
    list->setFocus();
}

void form_Work_Dialog::cmdCheckList_Click(int index)
{
    const QString& tag = kCheckListTags[index];
    const QString key = selectedCheckListKey();
    // Every command except 追加 needs items and a selected row.
    if (tag != u"Add"
        && !hasRowToEdit(m_edit.checkLists.isEmpty(), key, QStringLiteral("編集するチェック項目がありません。"),
                         QStringLiteral("編集")))
        return;
    // item may be null only for 追加, which does not use it.
    const CheckList* item = m_edit.checkLists.find(key);

    if (tag == u"Update" || tag == u"Add") {
        form_CheckList_Dialog dialog(this);
        // 編集 starts the dialog with the item's text; 追加 starts it empty.
        if (tag == u"Update")
            dialog.txtContent->setText(item->内容);
        platform::runModal(dialog);
        // After an add, the new item's key is selected; after a cancelled dialog, the old
        // selection is restored.
        QString reselectKey = key;
        if (dialog.iRetValue == -1) {
            if (tag == u"Update")
                m_edit.changeCheckList(key, dialog.txtContent->text());
            else
                reselectKey = m_edit.addCheckList(dialog.txtContent->text());
            showCheckLists();
        }
        reselect(m_checkList, reselectKey);
    } else if (tag == u"Delete") {
        if (!confirmDelete(item->内容))
            return;
        m_edit.removeCheckList(key);
        showCheckLists();
    } else if (tag == u"Up" || tag == u"Down") {
        // With a single item, Up and Down do nothing, not even a redraw.
        if (m_edit.checkLists.size() == 1)
            return;
        m_edit.moveCheckList(key, tag == u"Up");
        showCheckLists();
        reselect(m_checkList, key);
    } else if (tag == u"Check") {
        // The list is redrawn so that the icon follows the new tick, and the same row is selected
        // again.
        m_edit.toggleCheckList(key);
        showCheckLists();
        reselect(m_checkList, key);
    }
}

void form_Work_Dialog::cmdDocument_Click(int index)
{
    m_documents->runCommand(index);
}

// ---- checks, saving and closing ------------------------------------------------------------

TaskInput form_Work_Dialog::input() const
{
    // A plain snapshot of the widgets' texts and ticks; takeInput checks and converts it.
    TaskInput in;
    in.workName = m_workName->toPlainText();
    in.memo = m_memo->toPlainText();
    in.place = m_place->text();
    in.chargeName = m_chargeName->text();
    for (int i = 0; i < 4; ++i)
        in.objNames[i] = m_objNames[i]->text();
    for (int i = 0; i < 2; ++i) {
        in.dates[i] = m_setDate[i]->text();
        in.hours[i] = m_hour[i]->text();
        in.minutes[i] = m_minute[i]->text();
        in.allDay[i] = m_allDay[i]->isChecked();
    }
    in.notice = m_notice->isChecked();
    in.noticeMinutes = m_noticeMinutes->text();
    return in;
}

bool form_Work_Dialog::save()
{
    // takeInput checks the snapshot against today's date; a refusal carries its kind, its text and
    // the object name of the field to focus.
    if (const std::optional<InputRefusal> refusal = m_edit.takeInput(input(), platform::clock().today())) {
        switch (refusal->kind) {
        case InputRefusal::Kind::NotSpecified: shell::xMsg_Not_Specified(refusal->text, this); break;
        case InputRefusal::Kind::InputError: shell::xMsg_Input_Error(refusal->text, this); break;
        case InputRefusal::Kind::Plain: warn(refusal->text); break;
        }
        // The field is found by object name among the dialog's children; a name that matches none
        // only skips the focusing.
        if (auto* box = findChild<QWidget*>(refusal->focus)) {
            // A field on a page not shown is brought forward first.
            for (int page = 0; page < m_tabs->count(); ++page) {
                if (m_tabs->widget(page)->isAncestorOf(box))
                    m_tabs->setCurrentIndex(page);
            }
            box->setFocus();
        }
        return false;
    }
    // A failed write is reported and nothing of it is stored; the window stays open.
    const StoreResult saved = m_edit.save(m_datWork);
    // Another desk's change is handled separately: m_keepOpen tells closeEvent not to close, and
    // changedElsewhere offers a reload.
    if (const StoreError* error = saved.first(); error && error->error.isChangedElsewhere()) {
        m_keepOpen = true;
        changedElsewhere();
        return false;
    }
    // Any other errors are shown, and the result says whether the save worked.
    return showStoreErrors(saved, this);
}

void form_Work_Dialog::changedElsewhere()
{
    // Nothing was written. Going on editing keeps the user's input (to copy out, then
    // reload or cancel); reloading shows the task as the other desk left it.
    if (!shell::Ask_Reload_Changed(this))
        return;
    const qint32 id = m_edit.task.ID;
    // The task is read again by its ＩＤ; a failed query, a missing row or a failed read all end the
    // editor through reject.
    const QueryResult found = Query_Work_By_Id(m_datWork, id);
    Work stored;
    if (found.failed() || !found.found() || !Read_Work_Proc(stored, m_datWork)) {
        if (found.failed())
            showStoreErrors(found.result(), this);
        else
            shell::xMsg_Not_Found(this);
        // Deleted elsewhere: nothing left to edit.
        reject();
        return;
    }
    // Update_Proc reloads everything; savedFlag is carried across it so that an earlier 更新 still
    // counts when the window closes.
    const qint16 saved = m_edit.savedFlag;
    Update_Proc(m_edit.operation, stored);
    m_edit.savedFlag = saved;
}

bool form_Work_Dialog::cmdOK_Click()
{
    if (!save())
        return false;
    iRetValue = -1;
    // m_closing makes closeEvent accept the close that done triggers, without saving a second
    // time.
    m_closing = true;
    done(QDialog::Accepted);
    return true;
}

void form_Work_Dialog::cmdCancel_Click()
{
    reject();
}

void form_Work_Dialog::reject()
{
    // キャンセル and Esc: unsaved edits are dropped; a 更新 during the display still counts.
    iRetValue = m_edit.savedFlag;
    m_closing = true;
    QDialog::reject();
}

bool form_Work_Dialog::cmdUpdate_Click()
{
    if (!save())
        return false;
    // After a save, the task is read back and every field and list is redrawn; the window stays
    // open.
    const StoreResult reloaded = m_edit.reloadAfterSave(m_datWork);
    showTask();
    setButtons();
    showCheckLists();
    showDocuments();
    showStoreErrors(reloaded, this);
    return true;
}

void form_Work_Dialog::closeEvent(QCloseEvent* event)
{
    // The close box runs ＯＫ; when the input is refused the window closes all the same,
    // unsaved, with the result of a freshly loaded window. The program may always close it.
    if (m_closing || !event->spontaneous() || !isVisible()) {
        event->accept();
        return;
    }
    // Cleared first because save sets it only when another desk changed the task.
    m_keepOpen = false;
    if (save()) {
        iRetValue = -1;
    } else if (m_keepOpen) {
        // Refused over another desk's change: the user goes on editing (or has reloaded).
        event->ignore();
        return;
    } else {
        // Refused input closes the window with 0, whatever savedFlag held.
        iRetValue = 0;
    }
    m_closing = true;
    event->accept();
    // done is called directly so that iRetValue keeps the value set above; reject would replace it
    // with savedFlag.
    QDialog::done(iRetValue == -1 ? QDialog::Accepted : QDialog::Rejected);
}

// ---- edit menu -----------------------------------------------------------------------------

void form_Work_Dialog::editMenuOpening()
{
    // All items start disabled. Paste follows the clipboard alone, while cut, copy and delete need
    // a line or text box in focus.
    for (QAction* action : m_editActions)
        action->setEnabled(false);
    QWidget* focus = focusWidget();
    const bool textBox = qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus);
    m_editActions[Paste]->setEnabled(!QApplication::clipboard()->text().isEmpty());
    m_editActions[Cut]->setEnabled(textBox);
    m_editActions[Copy]->setEnabled(textBox);
    m_editActions[Delete]->setEnabled(textBox);
}

void form_Work_Dialog::editCommand(int command)
{
    QWidget* focus = focusWidget();
    QClipboard* clipboard = QApplication::clipboard();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        // A read-only line box allows only copying.
        if (line->isReadOnly() && command != Copy)
            return;
        switch (command) {
        case Cut:
            // The clipboard is cleared before it is set, so cutting or copying with no selection
            // leaves it holding empty text.
            clipboard->clear();
            clipboard->setText(line->selectedText());
            if (line->hasSelectedText())
                line->del();
            break;
        case Copy: clipboard->clear(); clipboard->setText(line->selectedText()); break;
        case Paste: line->insert(clipboard->text()); break;
        case Delete:
            if (line->hasSelectedText())
                line->del();
            break;
        }
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) {
        // Through the box's own commands, so that a length limit cuts what is pasted.
        QTextCursor cursor = text->textCursor();
        // QTextCursor returns line breaks as paragraph separators; each becomes CR LF on the
        // clipboard.
        const QString selected = cursor.selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        switch (command) {
        case Cut: clipboard->clear(); clipboard->setText(selected); cursor.removeSelectedText(); break;
        case Copy: clipboard->clear(); clipboard->setText(selected); break;
        case Paste: text->insertPlainText(clipboard->text()); break;
        case Delete: cursor.removeSelectedText(); break;
        }
    }
}

// ---- the schedule's links ------------------------------------------------------------------

void linkTaskEditor(ScheduleContext& context)
{
    // The lambdas keep a pointer to context, not a copy, so context must outlive every call of
    // addTask, openTask and showTemplates, and they read its database and dataFile at the time of
    // each call.
    const ScheduleContext* c = &context;
    const auto edit = [c](QWidget* parent, const std::function<void(form_Work_Dialog&)>& start) {
        form_Work_Dialog editor(c->database, c->dataFile, parent);
        start(editor);
        platform::runModal(editor);
        // iRetValue is -1 when the editor saved; sIfcWorkID gives the new task's ＩＤ after an add.
        return TaskEditorResult{editor.iRetValue, editor.sIfcWorkID()};
    };
    context.addTask = [edit](QWidget* parent, const QDate& date) {
        // Operation 0 opens an ordinary task, not a template.
        return edit(parent, [&date](form_Work_Dialog& editor) { editor.Add_Proc(0, date); });
    };
    context.openTask = [edit](QWidget* parent, const Work& task) {
        return edit(parent, [&task](form_Work_Dialog& editor) { editor.Update_Proc(0, task); });
    };
    context.showTemplates = [c](QWidget* parent) { showTemplateDialog(c->database, c->dataFile, parent); };
}

} // namespace mv::schedule
