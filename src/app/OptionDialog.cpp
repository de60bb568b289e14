/*
 * Edits the options held in settings().data across three tabs: the work schedule's default times,
 * spin step, start notice and retention days; the data file's five default categories and five
 * ranks with their descriptions; and up to 30 associations of an application with a file
 * extension. The constructor builds the controls, then reads the configuration; when it cannot,
 * the dialog is closed at load and runOptionDialog never shows it, otherwise Set_Control_Data
 * fills the controls. Associations are edited in the m_apps copy and redrawn from it. OK or the
 * close box runs confirm, which validates, writes into the settings and then to the file; Cancel
 * stores nothing.
 */
#include "app/OptionDialog.h"

#include "db/DayFraction.h"
#include "shell/DialogParts.h"

#include "platform/core/Platform.h"
#include "platform/Twips.h"
#include "shell/core/Config.h"
#include "shell/LoadConfig.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/core/Utilities.h"
#include "shell/Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mv::app {

// Built from the shell's dialog parts, over the settings the shell keeps.
using namespace shell;
namespace {

// The limit applies both when associations are loaded and when one is added.
constexpr int kMaxApps = 30;
// Role under which each list row's column 0 holds the key of its App, so a row can be matched to
// its entry after the list is redrawn.
constexpr int kKeyRole = Qt::UserRole;

// Builds control-array style names: indexed("lblSetTime", 1) gives "lblSetTime(1)".
QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// Two-digit hour and minute, as the schedule writes them.
QString formatHour(const QTime& time) { return time.toString(QStringLiteral("HH")); }
// Both are zero-padded: 9:05 gives "09" and "05".
QString formatMinute(const QTime& time) { return time.toString(QStringLiteral("mm")); }

} // namespace

form_Option_Dialog::form_Option_Dialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_Option_Dialog"));
    setWindowTitle(QStringLiteral("オプション設定"));
    setModal(true);

    noDefaultButton(this);
    m_tabs = tabControl(QStringLiteral("SSTab1"));

    // ﾜｰｸｽｹｼﾞｭｰﾙ
    auto* schPage = new QWidget;
    auto* schLayout = new QVBoxLayout(schPage);
    auto* timeFrame = new QGroupBox(QStringLiteral("時刻のデフォルト"));
    auto* timeGrid = new QGridLayout(timeFrame);
    const QString timeCaptions[2] = {QStringLiteral("着手予定時刻："), QStringLiteral("完了予定時刻：")};
    // Row 0 is the start time and row 1 the completion time. The hour and minute boxes sit inside
    // m_picture[i] so one call hides both with their unit labels when the all-day box is ticked.
    // Each box's "tag" property holds its upper bound, 23 or 59, which readDefaultTime reads back.
    for (int i = 0; i < 2; ++i) {
        m_lblSetTime[i] = new QLabel(timeCaptions[i]);
        m_lblSetTime[i]->setObjectName(indexed("lblSetTime", i));
        m_picture[i] = new QWidget;
        m_picture[i]->setObjectName(indexed("Picture1", i));
        auto* box = new QHBoxLayout(m_picture[i]);
        box->setContentsMargins(0, 0, 0, 0);
        m_hh[i] = textBox(indexed("txtSetTimehh", i), 2, 32);
        m_hh[i]->setProperty("tag", QStringLiteral("23"));
        m_nn[i] = textBox(indexed("txtSetTimenn", i), 2, 32);
        m_nn[i]->setProperty("tag", QStringLiteral("59"));
        box->addWidget(m_hh[i]);
        box->addWidget(new QLabel(QStringLiteral("時")));
        box->addWidget(m_nn[i]);
        box->addWidget(new QLabel(QStringLiteral("分")));
        m_timeFlag[i] = new QCheckBox(QStringLiteral("終日"));
        m_timeFlag[i]->setObjectName(indexed("chkTimeFlag", i));
        // i is captured by value so each check box drives its own row.
        connect(m_timeFlag[i], &QCheckBox::toggled, this, [this, i] { applyTimeVisibility(i); });
        timeGrid->addWidget(m_lblSetTime[i], i, 0);
        timeGrid->addWidget(m_picture[i], i, 1);
        timeGrid->addWidget(m_timeFlag[i], i, 2);
    }
    m_lblSpbMinute = new QLabel(QStringLiteral("時刻設定スピンボタンの増分値："));
    m_lblSpbMinute->setObjectName(QStringLiteral("lblSpbMinute"));
    m_spbMinite = textBox(QStringLiteral("txtSpbMinite"), 0, 40);
    timeGrid->addWidget(m_lblSpbMinute, 2, 0);
    auto* spbRow = new QHBoxLayout;
    spbRow->addWidget(m_spbMinite);
    spbRow->addWidget(new QLabel(QStringLiteral("分<１～５９>")));
    spbRow->addStretch();
    timeGrid->addLayout(spbRow, 2, 1, 1, 2);
    timeGrid->setColumnStretch(3, 1);
    schLayout->addWidget(timeFrame);

    const char16_t* optionCaptions[3] = {u"作業の着手時刻を知らせる", u"着手通知時にアラームを鳴らす",
                                         u"起動時に過去の定期作業を未着手状態にする"};
    for (int i = 0; i < 3; ++i) {
        m_schOption[i] = new QCheckBox(QString::fromUtf16(optionCaptions[i]));
        m_schOption[i]->setObjectName(indexed("chkSchOption", i));
    }
    // clicked fires only on a user's click, not on setChecked, so Set_Control_Data calls
    // applyNoticeVisibility itself after loading.
    connect(m_schOption[0], &QCheckBox::clicked, this, &form_Option_Dialog::applyNoticeVisibility);
    auto* noticeFrame = new QGroupBox(QStringLiteral("着手通知のデフォルト"));
    auto* noticeGrid = new QGridLayout(noticeFrame);
    m_noticeMinites = textBox(QStringLiteral("txtNoticeMinites"), 0, 40);
    m_lblNoticeMinites = new QLabel(QStringLiteral("分前に通知する <０～３６０>"));
    m_lblNoticeMinites->setObjectName(QStringLiteral("lblNoticeMinites"));
    // The minutes and the alarm are indented under the notice check box by the narrow column 0.
    noticeGrid->addWidget(m_schOption[0], 0, 0, 1, 3);
    noticeGrid->addWidget(m_noticeMinites, 1, 1);
    noticeGrid->addWidget(m_lblNoticeMinites, 1, 2);
    noticeGrid->addWidget(m_schOption[1], 2, 1, 1, 2);
    noticeGrid->setColumnMinimumWidth(0, 16);
    noticeGrid->setColumnStretch(2, 1);
    schLayout->addWidget(noticeFrame);

    auto* keepFrame = new QGroupBox(QStringLiteral("スケジューリングのデフォルト"));
    auto* keepGrid = new QGridLayout(keepFrame);
    m_lblSchSaveDates = new QLabel(QStringLiteral("スケジュールの保存日数："));
    m_lblSchSaveDates->setObjectName(QStringLiteral("lblSchSaveDates"));
    m_schSaveDates = textBox(QStringLiteral("txtSchSaveDates"), 0, 40);
    keepGrid->addWidget(m_schOption[2], 0, 0, 1, 3);
    keepGrid->addWidget(m_lblSchSaveDates, 1, 0);
    keepGrid->addWidget(m_schSaveDates, 1, 1);
    keepGrid->addWidget(new QLabel(QStringLiteral("<０～３６５､０は翌日に消去>")), 1, 2);
    keepGrid->setColumnStretch(2, 1);
    schLayout->addWidget(keepFrame);
    m_schSetumei = descriptionBox(QStringLiteral("txt_Sch_Setumei"), 2);
    schLayout->addWidget(descriptionFrame(m_schSetumei));
    schLayout->addStretch();
    m_tabs->addTab(schPage, QStringLiteral("ﾜｰｸｽｹｼﾞｭｰﾙ"));

    // ﾃﾞｰﾀﾌｧｲﾙ (the caption ends in a space)
    auto* dataPage = new QWidget;
    auto* dataLayout = new QVBoxLayout(dataPage);
    auto* kubunnFrame = new QGroupBox(QStringLiteral("顧客情報の区分"));
    auto* kubunnGrid = new QGridLayout(kubunnFrame);
    auto* lankFrame = new QGroupBox(QStringLiteral("顧客情報のランク"));
    auto* lankGrid = new QGridLayout(lankFrame);
    lankGrid->addWidget(new QLabel(QStringLiteral("ランク")), 1, 0);
    lankGrid->addWidget(new QLabel(QStringLiteral("説明")), 2, 0);
    // Categories form one row numbered 1 to 5. In the rank grid, row 0 holds the numbers, row 1
    // the ranks and row 2 their descriptions, with column 0 kept for the row captions, hence
    // column i + 1.
    for (int i = 0; i < 5; ++i) {
        auto* number = new QLabel(QString::number(i + 1));
        number->setAlignment(Qt::AlignCenter);
        kubunnGrid->addWidget(number, 0, i);
        m_kubunn[i] = textBox(indexed("txt_Def_Kubunn", i), 8);
        kubunnGrid->addWidget(m_kubunn[i], 1, i);

        auto* column = new QLabel(QString::number(i + 1));
        column->setAlignment(Qt::AlignCenter);
        lankGrid->addWidget(column, 0, i + 1);
        m_lank[i] = textBox(indexed("txt_Def_Lank", i), 2);
        m_lankComment[i] = textBox(indexed("txt_Def_Lank_Comment", i), 10);
        lankGrid->addWidget(m_lank[i], 1, i + 1);
        lankGrid->addWidget(m_lankComment[i], 2, i + 1);
    }
    dataLayout->addWidget(kubunnFrame);
    dataLayout->addWidget(lankFrame);
    m_data1Setumei = descriptionBox(QStringLiteral("txt_Data1_Setumei"), 3);
    dataLayout->addWidget(descriptionFrame(m_data1Setumei));
    dataLayout->addStretch();
    m_tabs->addTab(dataPage, QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ "));

    // ｱﾌﾟﾘｹｰｼｮﾝ登録
    auto* appPage = new QWidget;
    auto* appLayout = new QVBoxLayout(appPage);
    auto* appFrame = new QGroupBox(QStringLiteral("アプリケーションの設定"));
    auto* appBox = new QHBoxLayout(appFrame);
    m_lvwApp = new QTreeWidget;
    m_lvwApp->setObjectName(QStringLiteral("lvwApp"));
    m_lvwApp->setRootIsDecorated(false);
    m_lvwApp->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvwApp->setAllColumnsShowFocus(true);
    // Double-clicking a row acts as the Update button.
    connect(m_lvwApp, &QTreeWidget::itemDoubleClicked, this, [this] { runAppButton(QStringLiteral("Update")); });
    appBox->addWidget(m_lvwApp);
    auto* appButtons = new QVBoxLayout;
    const struct {
        const char* tag;
        QStyle::StandardPixmap icon;
        const char16_t* tip;
    } buttonDefs[3] = {{"Update", QStyle::SP_FileDialogDetailedView, u"変更"},
                       {"Add", QStyle::SP_FileDialogNewFolder, u"追加"},
                       {"Delete", QStyle::SP_TrashIcon, u"削除"}};
    // The tag, stored as a property and captured by the handler, picks the branch taken in
    // runAppButton.
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton;
        button->setObjectName(indexed("cmdApp", i));
        const QString tag = QLatin1String(buttonDefs[i].tag);
        button->setProperty("tag", tag);
        button->setIcon(style()->standardIcon(buttonDefs[i].icon));
        button->setToolTip(QString::fromUtf16(buttonDefs[i].tip));
        connect(button, &QPushButton::clicked, this, [this, tag] { runAppButton(tag); });
        appButtons->addWidget(button);
    }
    appButtons->addStretch();
    appBox->addLayout(appButtons);
    appLayout->addWidget(appFrame);
    m_docSetumei = descriptionBox(QStringLiteral("txt_Doc_Setumei"), 3);
    appLayout->addWidget(descriptionFrame(m_docSetumei));
    appLayout->addStretch();
    m_tabs->addTab(appPage, QStringLiteral("ｱﾌﾟﾘｹｰｼｮﾝ登録"));

    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* buttons = okCancelRow(ok, cancel);
    // Reading order where it differs from the order of creation: the notice minutes
    // come between their check box and the alarm; ranks row by row.
    tabOrder({m_spbMinite, m_schOption[0], m_noticeMinites, m_schOption[1], m_schOption[2], m_schSaveDates});
    tabOrder({m_kubunn[4], m_lank[0], m_lank[1], m_lank[2], m_lank[3], m_lank[4], m_lankComment[0], m_lankComment[1],
              m_lankComment[2], m_lankComment[3], m_lankComment[4]});
    // Chains the category boxes 0 to 4; the call above continues from the last one into the rank
    // rows.
    for (int i = 0; i < 4; ++i)
        tabOrder({m_kubunn[i], m_kubunn[i + 1]});
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &form_Option_Dialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    // Load.
    Init_Control();
    m_lvwApp->setColumnCount(3);
    m_lvwApp->setHeaderLabels({QStringLiteral("アプリケーション"), QStringLiteral("拡張子"), QStringLiteral("ファイル")});
    m_lvwApp->setColumnWidth(0, platform::twipsX(*m_lvwApp, 2000));
    m_lvwApp->setColumnWidth(1, platform::twipsX(*m_lvwApp, 800));
    m_lvwApp->setColumnWidth(2, platform::twipsX(*m_lvwApp, 2000));
    // Three outcomes: unreadable, missing, or read and shown in the controls.
    const std::int16_t read = Read_Config();
    // m_done keeps closeEvent from running confirm, and closedAtLoad makes runOptionDialog return
    // without showing the dialog.
    if (read == kConfigUnreadable) {
        // Already reported; nothing may be written over the file.
        m_closedAtLoad = true;
        m_done = true;
    } else if (read == kConfigMissing) {
        Show_Message(QStringLiteral("環境設定ファイルが見つかりません。環境設定を実行してください。"), Icon::Critical,
                     Buttons::Ok, kMessageTitle, this);
        iRetValue = -1;
        m_closedAtLoad = true;
        m_done = true;
    } else {
        Set_Control_Data();
    }
    // Runs after loading; it changes only the input mode, not the contents.
    Set_IMEMode();

    adjustSize();
    // The dialog is at least 520 pixels wide, otherwise as its layout asks.
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
    Centre_On_Screen(this);
}

void form_Option_Dialog::Init_Control()
{
    m_schSetumei->setPlainText(QStringLiteral("ワークスケジュールのオプションを設定します。"));
    m_data1Setumei->setPlainText(
        QStringLiteral("顧客情報の登録でデフォルトとして表示する情報を設定します。初期表示されている項目は変更できます。"));
    m_docSetumei->setPlainText(QStringLiteral("アプリケーションとファイル拡張子の関連付けを行います。")
                               + QStringLiteral("拡張子がない場合は「なし」と指定してください。"));
}

// A time flag of 1 means all day: the box is ticked and the time boxes hidden, though they are
// still filled from the stored time. The configuration's category and rank arrays start at index
// 1, so element i + 1 goes to box i.
void form_Option_Dialog::Set_Control_Data()
{
    const ConfigData& d = settings().data;
    const struct {
        std::int16_t flag;
        double time;
    } times[2] = {{d.Begin_TimeFlag, d.Begin_Time}, {d.Complete_TimeFlag, d.Complete_Time}};
    for (int i = 0; i < 2; ++i) {
        m_timeFlag[i]->setChecked(times[i].flag == 1);
        const QTime time = db::dates::timeFromDayFraction(times[i].time);
        m_hh[i]->setText(formatHour(time));
        m_nn[i]->setText(formatMinute(time));
        applyTimeVisibility(i);
    }
    m_spbMinite->setText(QString::number(d.SpbMinite));
    m_schOption[0]->setChecked(d.Sch_Notice_Flag == 1);
    m_schOption[1]->setChecked(d.Sch_Alarm_Flag == 1);
    m_schOption[2]->setChecked(d.Sch_Regular_Reset_Flag == 1);
    m_schSaveDates->setText(QString::number(d.SchSaveDates));
    m_noticeMinites->setText(QString::number(d.NoticeMinites));
    applyNoticeVisibility();

    for (int i = 0; i < 5; ++i) {
        m_kubunn[i]->setText(d.Def_Kubunn[i + 1]);
        m_lank[i]->setText(d.Def_Lank[i + 1]);
        m_lankComment[i]->setText(d.Def_Lank_Comment[i + 1]);
    }

    m_apps.clear();
    // Only the first kMaxApps associations are taken, each given a fresh key so rows can be
    // matched later.
    for (const ConfigData::Association& entry : d.associations().mid(0, kMaxApps))
        m_apps.push_back(App{nextKey(), QString(), entry.extension, entry.name, entry.program});
    showApps();
}

// Reads one default time in this order: hour present, minute present, both numeric, hour within 0
// to its tag bound 23, minute within 0 to 59. Any failure shows a message naming the row's
// caption, returns to the first tab, focuses the offending box and gives no value. Hour "24" is
// refused as an input error; "7" and "5" give 07:05.
std::optional<QTime> form_Option_Dialog::readDefaultTime(int i)
{
    const QString caption = m_lblSetTime[i]->text();
    auto refuse = [this](QLineEdit* box, bool missing, const QString& what) {
        if (missing)
            xMsg_Not_Specified(what, this);
        else
            xMsg_Input_Error(what, this);
        m_tabs->setCurrentIndex(0);
        box->setFocus();
        return std::optional<QTime>();
    };
    if (m_hh[i]->text().isEmpty())
        return refuse(m_hh[i], true, caption);
    if (m_nn[i]->text().isEmpty())
        return refuse(m_nn[i], true, caption);
    std::int16_t hour = 0;
    std::int16_t minute = 0;
    QString ignored;
    if (Check_Numeric(m_hh[i]->text(), hour, ignored) != 1)
        return refuse(m_hh[i], false, caption);
    if (Check_Numeric(m_nn[i]->text(), minute, ignored) != 1)
        return refuse(m_nn[i], false, caption);
    // A negative hour or minute is no time of day either.
    if (hour > m_hh[i]->property("tag").toString().toInt() || hour < 0)
        return refuse(m_hh[i], false, caption);
    if (minute > m_nn[i]->property("tag").toString().toInt() || minute < 0)
        return refuse(m_nn[i], false, caption);
    return QTime(hour, minute);
}

// Every input is validated before anything is written to the settings, so a refusal leaves them
// untouched. Returns 0 on refusal and -1 once the settings hold the dialog's values.
std::int16_t form_Option_Dialog::Set_Config_Data()
{
    std::array<std::optional<QTime>, 2> times;
    // An all-day row is not read, and its stored time is kept as it was.
    for (int i = 0; i < 2; ++i) {
        if (m_timeFlag[i]->isChecked())
            continue;
        times[i] = readDefaultTime(i);
        if (!times[i])
            return 0;
    }
    // Check_Range returns -1 when the text is a number within the bounds; anything else shows an
    // input error, returns to the first tab and focuses the box.
    auto range = [this](QLineEdit* box, std::int16_t lower, std::int16_t upper, const QString& what,
                        std::int16_t& value) {
        if (Check_Range(box->text(), lower, upper, value) == -1)
            return true;
        xMsg_Input_Error(what, this);
        m_tabs->setCurrentIndex(0);
        box->setFocus();
        return false;
    };
    std::int16_t spb = 0;
    std::int16_t notice = 0;
    std::int16_t saveDates = 0;
    if (!range(m_spbMinite, 1, 59, m_lblSpbMinute->text(), spb))
        return 0;
    const bool noticeOn = m_schOption[0]->isChecked();
    // The notice minutes are validated only while the notice is on; when it is off, the stored
    // minutes and alarm flag keep their earlier values.
    if (noticeOn && !range(m_noticeMinites, 0, 360, QStringLiteral("着手通知の分指定"), notice))
        return 0;
    if (!range(m_schSaveDates, 0, 365, m_lblSchSaveDates->text(), saveDates))
        return 0;

    ConfigData& d = settings().data;
    d.Begin_TimeFlag = m_timeFlag[0]->isChecked() ? 1 : 0;
    if (times[0])
        d.Begin_Time = db::dates::dayFractionFromTime(*times[0]);
    d.Complete_TimeFlag = m_timeFlag[1]->isChecked() ? 1 : 0;
    if (times[1])
        d.Complete_Time = db::dates::dayFractionFromTime(*times[1]);
    d.SpbMinite = spb;
    d.SchSaveDates = saveDates;
    d.Sch_Notice_Flag = noticeOn ? 1 : 0;
    if (noticeOn) {
        d.NoticeMinites = notice;
        d.Sch_Alarm_Flag = m_schOption[1]->isChecked() ? 1 : 0;
    }
    d.Sch_Regular_Reset_Flag = m_schOption[2]->isChecked() ? 1 : 0;

    // Categories are packed: empty boxes are skipped and the rest fill from index 1 after the old
    // entries are cleared. Boxes "A", "", "B" give Def_Kubunn[1] = "A", Def_Kubunn[2] = "B" and a
    // count of 2.
    for (int i = 1; i <= 5; ++i)
        d.Def_Kubunn[i].clear();
    std::int16_t kubunn = 0;
    for (QLineEdit* box : m_kubunn)
        if (!box->text().isEmpty())
            d.Def_Kubunn[++kubunn] = box->text();
    d.Def_Kubunn_Count = kubunn;

    for (int i = 1; i <= 5; ++i) {
        d.Def_Lank[i].clear();
        d.Def_Lank_Comment[i].clear();
    }
    // Ranks are packed the same way; a description moves with its rank, and one beside an empty
    // rank is dropped.
    std::int16_t lank = 0;
    for (int i = 0; i < 5; ++i) {
        if (m_lank[i]->text().isEmpty())
            continue;
        ++lank;
        d.Def_Lank[lank] = m_lank[i]->text();
        d.Def_Lank_Comment[lank] = m_lankComment[i]->text();
    }
    d.Def_Lank_Count = lank;

    // Entries past the last association are left as they were: App_Count bounds them.
    std::int16_t k = 0;
    // Associations are written in list order starting at index 1.
    for (const App& app : m_apps) {
        ++k;
        d.App_Extension[k] = app.Extension;
        d.App_Name[k] = app.Name;
        d.App_Path[k] = app.Path;
    }
    d.App_Count = k;
    return -1;
}

// Only when Opt_IMEMode is 1: number boxes get half-width alphanumerics, categories and rank
// descriptions hiragana, ranks full-width alphanumerics.
void form_Option_Dialog::Set_IMEMode()
{
    if (settings().extra.Opt_IMEMode != 1)
        return;
    for (QLineEdit* box : {m_hh[0], m_hh[1], m_nn[0], m_nn[1], m_spbMinite, m_noticeMinites, m_schSaveDates})
        Set_IME_Mode(box, ime::HalfAlnum);
    for (int i = 0; i < 5; ++i) {
        Set_IME_Mode(m_kubunn[i], ime::Hiragana);
        Set_IME_Mode(m_lankComment[i], ime::Hiragana);
        Set_IME_Mode(m_lank[i], ime::FullAlnum);
    }
}

void form_Option_Dialog::applyTimeVisibility(int i)
{
    m_picture[i]->setVisible(!m_timeFlag[i]->isChecked());
}

// Visibility follows the box's current state, so it must be called after any change made without a
// click.
void form_Option_Dialog::applyNoticeVisibility()
{
    const bool on = m_schOption[0]->isChecked();
    m_schOption[1]->setVisible(on);
    m_noticeMinites->setVisible(on);
    m_lblNoticeMinites->setVisible(on);
}

// Each call gives a new key from an increasing counter, so keys stay unique within this dialog
// even after deletions.
QString form_Option_Dialog::nextKey()
{
    ++m_keyCounter;
    return QStringLiteral("Key") + QString::number(m_keyCounter);
}

// Rebuilds the list from m_apps in its order; the selection is lost, so callers reselect
// afterwards.
void form_Option_Dialog::showApps()
{
    m_lvwApp->clear();
    for (const App& app : m_apps) {
        auto* item = new QTreeWidgetItem(m_lvwApp, QStringList{app.Name, app.Extension, app.Path});
        item->setData(0, kKeyRole, app.Key);
    }
}

// Returns the key of the first selected row, or an empty string when none is selected.
QString form_Option_Dialog::selectedKey() const
{
    for (int row = 0; row < m_lvwApp->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_lvwApp->topLevelItem(row);
        if (item->isSelected())
            return item->data(0, kKeyRole).toString();
    }
    return {};
}

// Selects only the row whose key matches; an empty key clears the selection. The current item is
// moved without touching the selection, and focus returns to the list.
void form_Option_Dialog::reselect(const QString& key)
{
    for (int row = 0; row < m_lvwApp->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_lvwApp->topLevelItem(row);
        const bool match = !key.isEmpty() && item->data(0, kKeyRole).toString() == key;
        item->setSelected(match);
        if (match)
            m_lvwApp->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
    m_lvwApp->setFocus();
}

// Update and Delete need a non-empty list and a selected row whose key is still in m_apps. Update
// hands the selected entry and the list to form_App_Dialog and redraws only when it reports -1.
// Delete asks for confirmation first. Add refuses at kMaxApps, then appends the new entry only
// when its dialog reports -1 and selects it; otherwise the earlier selection is restored.
void form_Option_Dialog::runAppButton(const QString& tag)
{
    const bool add = tag == QStringLiteral("Add");
    if (!add && m_apps.empty()) {
        Show_Message(QStringLiteral("アプリケーションが登録されていため、このボタンは実行できません。"), Icon::Exclamation,
                     Buttons::Ok, kMessageTitle, this);
        return;
    }
    const QString key = selectedKey();
    // Entries are found by key, not row, since keys survive redraws.
    auto selected = std::find_if(m_apps.begin(), m_apps.end(), [&](const App& a) { return a.Key == key; });
    if (!add && (key.isEmpty() || selected == m_apps.end())) {
        xMsg_No_Row_Selected(QStringLiteral("「変更」または「削除」"), this);
        return;
    }

    if (tag == QStringLiteral("Update")) {
        form_App_Dialog dialog(this);
        dialog.Update_Proc(*selected, m_apps);
        platform::runModal(dialog);
        if (dialog.iRetValue == -1)
            showApps();
        reselect(key);
    } else if (tag == QStringLiteral("Delete")) {
        const Answer answer = Show_Message(QStringLiteral("「") + selected->Name + QStringLiteral("」を削除してもよろしいですか？"),
                                           Icon::None, Buttons::YesNo, kMessageTitle, this);
        if (answer == Answer::Yes) {
            m_apps.erase(selected);
            showApps();
        }
    } else if (add) {
        if (m_apps.size() >= kMaxApps) {
            Show_Message(QStringLiteral("登録できるアプリケーションは") + QString::number(kMaxApps)
                             + QStringLiteral("個までです。"),
                         Icon::Exclamation, Buttons::Ok, kMessageTitle, this);
            return;
        }
        form_App_Dialog dialog(this);
        App app{nextKey(), QString(), QString(), QString(), QString()};
        dialog.Add_Proc(app, m_apps);
        platform::runModal(dialog);
        if (dialog.iRetValue == -1) {
            m_apps.push_back(app);
            showApps();
            reselect(app.Key);
        } else {
            reselect(key);
        }
    }
}

// A copy of the settings is taken first so a failed write can be undone. A refusal by
// Set_Config_Data leaves the settings unchanged. Returns true only after the file is written, when
// iRetValue is -1 and the dialog is accepted.
bool form_Option_Dialog::confirm()
{
    const Settings before = settings();
    if (Set_Config_Data() != -1)
        return false;
    if (!Write_Config()) {
        // Nothing reached the file: memory goes back to what the file holds.
        settings() = before;
        return false;
    }
    iRetValue = -1;
    m_done = true;
    done(QDialog::Accepted);
    return true;
}

void form_Option_Dialog::reject()
{
    // Cancel and Esc: nothing is stored.
    iRetValue = 0;
    m_done = true;
    QDialog::reject();
}

// m_done is already set after OK, Cancel or a failure at load, so those closes pass straight
// through. The close event is accepted either way, so a refused OK closes without writing.
void form_Option_Dialog::closeEvent(QCloseEvent* event)
{
    // The close box acts as OK; when OK is refused the dialog closes without writing.
    if (!m_done && !confirm()) {
        m_done = true;
    }
    event->accept();
}

// A dialog closed at load is never shown.
void runOptionDialog(QWidget* parent)
{
    form_Option_Dialog dialog(parent);
    if (dialog.closedAtLoad())
        return;
    platform::runModal(dialog);
}

} // namespace mv::app
