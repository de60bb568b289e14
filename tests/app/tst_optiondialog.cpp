// The options dialog and the association dialog, driven through their controls;
// what OK stores is read back from the settings file.

#include "app/AppDialog.h"
#include "shell/core/Config.h"
#include "shell/LoadConfig.h"
#include "app/OptionDialog.h"
#include "support/Keyboard.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"
#include "support/TextFit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace mv;
using namespace mv::shell;
using namespace mv::app;
using namespace Qt::StringLiterals;
using MsgIcon = platform::MessageBoxes::Icon;
using MsgAnswer = platform::MessageBoxes::Answer;

namespace {

// Suffix appended after a field's label to form the out-of-range or malformed-input message; tests
// compare whole message texts, so every character here, the \r\n included, must match what the
// dialogs show.
const QString kInputError = u"の指定に誤りがあります。\r\n正しい値を入力してください。"_s;

// Returns the raw bytes of the file, or an empty array when it cannot be opened; tests take a
// snapshot before acting and compare afterwards to prove a refused or cancelled dialog left the
// settings file byte-for-byte unchanged.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Finds a text box by object name, indexed names such as "txtSetTimehh(0)" included; qFatal stops
// the run with the name at once, instead of a later null dereference inside a QCOMPARE.
QLineEdit* box(QWidget& w, const QString& name)
{
    auto* found = w.findChild<QLineEdit*>(name);
    if (!found)
        qFatal("no text box %s", qPrintable(name));
    return found;
}

// Looks up any QAbstractButton, so the same helper presses push buttons and toggles check boxes
// such as "chkSchOption(0)".
void click(QWidget& w, const QString& name)
{
    auto* button = w.findChild<QAbstractButton*>(name);
    if (!button)
        qFatal("no button %s", qPrintable(name));
    button->click(); // as a click: the dialogs are not laid out on screen here
}

// Flattens the association list to one "name|extension|path" string per top-level row, with "*"
// appended to each selected row, so a single QStringList comparison checks contents, order and
// selection together; e.g. the defaults give "メモ帳|.txt|xdg-open".
QStringList rows(QWidget& w)
{
    auto* list = w.findChild<QTreeWidget*>(u"lvwApp"_s);
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        out << item->text(0) + u"|"_s + item->text(1) + u"|"_s + item->text(2)
                   + (item->isSelected() ? u"*"_s : QString());
    }
    return out;
}

// Clears first so exactly one row ends up selected; the row index must exist in the list.
void selectRow(QWidget& w, int row)
{
    auto* list = w.findChild<QTreeWidget*>(u"lvwApp"_s);
    list->clearSelection();
    list->topLevelItem(row)->setSelected(true);
}

// A handler for form_App_Dialog that types into its boxes and presses OK.
std::function<int(QDialog&)> fillApp(const QString& name, const QString& extension, const QString& path)
{
    // Captures by value so the handler stays valid after fillApp returns; it returns whatever
    // result the OK click left on the dialog, which the modal stub passes back to the code that
    // opened the dialog.
    return [=](QDialog& d) {
        box(d, u"txtName"_s)->setText(name);
        box(d, u"txtExtension"_s)->setText(extension);
        box(d, u"txtPath"_s)->setText(path);
        click(d, u"cmdOK"_s);
        return d.result();
    };
}

} // namespace

// Each test starts from a fresh scripted platform and a settings file freshly written from
// defaults, drives a dialog through its named controls, and then reads the file back with stored()
// to see what OK wrote.
class TestOptionDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;

    // The settings file as the environment dialog leaves it on a first run.
    void writeDefaults()
    {
        // Cleared before Default_Config so values left by an earlier test cannot mix into the
        // defaults that are written.
        settings() = Settings{};
        Default_Config();
        QVERIFY(Write_Config());
        // Cleared again after writing, so a dialog under test must get its values by reading the
        // file rather than from what is left in memory.
        settings() = Settings{};
    }

    // Replaces the global settings with a fresh read of the file, so checks see what was written
    // to disk rather than whatever the dialog left in memory; a nonzero Read_Config result aborts
    // the run.
    ConfigData stored()
    {
        settings() = Settings{};
        if (Read_Config() != 0)
            qFatal("settings file missing");
        return settings().data;
    }

private Q_SLOTS:
    // Creates the platform first and only then writes the defaults file, so message, modal and
    // file-chooser records start empty for every test.
    void init()
    {
        tp = std::make_unique<test::TestPlatform>();
        writeDefaults();
    }
    // Destroys the platform and clears the global settings so that no state leaks into the next
    // test.
    void cleanup()
    {
        tp.reset();
        settings() = Settings{};
    }

    void missingFileIsReportedAndTheDialogNeverShows()
    {
        // With the file gone the run reports one critical message and never opens the modal
        // dialog; the last check proves the failed run did not recreate the file.
        QVERIFY(QFile::remove(configFilePath()));
        runOptionDialog(nullptr);
        QCOMPARE(tp->messages.shown.size(), 1);
        QCOMPARE(tp->messages.shown[0].text, u"環境設定ファイルが見つかりません。環境設定を実行してください。"_s);
        QCOMPARE(tp->messages.shown[0].title, u"メッセージ"_s);
        QCOMPARE(tp->messages.shown[0].icon, MsgIcon::Critical);
        QVERIFY(tp->modal.ran.isEmpty());
        QVERIFY(!QFile::exists(configFilePath()));
    }

    // The expected values are those Default_Config writes in init, e.g. a 09:00 start, a 17:00 end
    // and a step of 15.
    void loadShowsTheFile()
    {
        form_Option_Dialog dialog;
        QCOMPARE(dialog.windowTitle(), u"オプション設定"_s);
        auto* tabs = dialog.findChild<QTabWidget*>(u"SSTab1"_s);
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        QCOMPARE(captions, QStringList({u"ﾜｰｸｽｹｼﾞｭｰﾙ"_s, u"ﾃﾞｰﾀﾌｧｲﾙ "_s, u"ｱﾌﾟﾘｹｰｼｮﾝ登録"_s}));
        QCOMPARE(box(dialog, u"txtSetTimehh(0)"_s)->text(), u"09"_s);
        QCOMPARE(box(dialog, u"txtSetTimenn(0)"_s)->text(), u"00"_s);
        QCOMPARE(box(dialog, u"txtSetTimehh(1)"_s)->text(), u"17"_s);
        QCOMPARE(box(dialog, u"txtSpbMinite"_s)->text(), u"15"_s);
        QCOMPARE(box(dialog, u"txtNoticeMinites"_s)->text(), u"5"_s);
        QCOMPARE(box(dialog, u"txtSchSaveDates"_s)->text(), u"7"_s);
        QCOMPARE(box(dialog, u"txt_Def_Kubunn(1)"_s)->text(), u"会社"_s);
        QCOMPARE(box(dialog, u"txt_Def_Lank(2)"_s)->text(), u"Ｃ"_s);
        QCOMPARE(box(dialog, u"txt_Def_Lank_Comment(2)"_s)->text(), u"取引きなし"_s);
        // The class boxes accept at most 8 characters.
        QCOMPARE(box(dialog, u"txt_Def_Kubunn(0)"_s)->maxLength(), 8);
        QCOMPARE(rows(dialog), QStringList({u"メモ帳|.txt|xdg-open"_s, u"ペイントブラシ|.bmp|xdg-open"_s}));
        QCOMPARE(dialog.findChild<QPlainTextEdit*>(u"txt_Doc_Setumei"_s)->toPlainText(),
                 u"アプリケーションとファイル拡張子の関連付けを行います。拡張子がない場合は「なし」と指定してください。"_s);
        // apps() is zero-based, so the second association carries "Key2"; the stored App_* arrays,
        // in contrast, are indexed from 1.
        QCOMPARE(dialog.apps()[1].Key, u"Key2"_s);
    }

    // Rows probe the edges of each accepted range: step 1 to 59 (0, 60 and empty refused), notice
    // up to 360 (361 and -1 refused), and save days 0 to 365 (366 refused).
    void numbersAreCheckedInRange_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty = accepted
        const QString spb = u"時刻設定スピンボタンの増分値："_s + kInputError;
        const QString notice = u"着手通知の分指定"_s + kInputError;
        const QString days = u"スケジュールの保存日数："_s + kInputError;
        QTest::newRow("step 0") << u"txtSpbMinite"_s << u"0"_s << spb;
        QTest::newRow("step 60") << u"txtSpbMinite"_s << u"60"_s << spb;
        QTest::newRow("step empty") << u"txtSpbMinite"_s << QString() << spb;
        QTest::newRow("step 1") << u"txtSpbMinite"_s << u"1"_s << QString();
        QTest::newRow("step 59") << u"txtSpbMinite"_s << u"59"_s << QString();
        QTest::newRow("notice 360") << u"txtNoticeMinites"_s << u"360"_s << QString();
        QTest::newRow("notice 361") << u"txtNoticeMinites"_s << u"361"_s << notice;
        QTest::newRow("notice -1") << u"txtNoticeMinites"_s << u"-1"_s << notice;
        QTest::newRow("days 0") << u"txtSchSaveDates"_s << u"0"_s << QString();
        QTest::newRow("days 365") << u"txtSchSaveDates"_s << u"365"_s << QString();
        QTest::newRow("days 366") << u"txtSchSaveDates"_s << u"366"_s << days;
    }
    // A refused value shows one exclamation message, leaves iRetValue at 0 and the file bytes
    // unchanged; an accepted one shows nothing, sets iRetValue to -1 and stores the number.
    void numbersAreCheckedInRange()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QByteArray before = fileBytes(configFilePath());
        form_Option_Dialog dialog;
        box(dialog, field)->setText(text);
        click(dialog, u"cmd_OK"_s);
        if (!message.isEmpty()) {
            QCOMPARE(tp->messages.texts(), QStringList{message});
            QCOMPARE(tp->messages.shown[0].icon, MsgIcon::Exclamation);
            QCOMPARE(dialog.iRetValue, 0);
            QCOMPARE(fileBytes(configFilePath()), before);
            return;
        }
        QVERIFY(tp->messages.shown.isEmpty());
        QCOMPARE(dialog.iRetValue, -1);
        const ConfigData d = stored();
        // Maps the field name to the stored member; every data row names one of these three boxes,
        // so the last branch means txtSchSaveDates.
        const std::int16_t value = field == u"txtSpbMinite"_s ? d.SpbMinite
                                   : field == u"txtNoticeMinites"_s ? d.NoticeMinites
                                                                    : d.SchSaveDates;
        // The typed text converted as int and narrowed to the stored int16 type, e.g. "59" gives
        // 59.
        QCOMPARE(value, std::int16_t(text.toInt()));
    }

    // Start (index 0) and end (index 1) times; an empty hour or minute has its own message,
    // distinct from the input-error suffix used for text, negative and out-of-range values.
    void defaultTimesAreRead_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<QString>("message"); // empty = accepted
        QTest::addColumn<double>("stored");   // the time as a fraction of a day
        const QString start = u"着手予定時刻："_s;
        const QString end = u"完了予定時刻："_s;
        QTest::newRow("hour empty") << 0 << QString() << u"00"_s << start + u"が指定されていません。"_s << 0.0;
        QTest::newRow("minute empty") << 1 << u"17"_s << QString() << end + u"が指定されていません。"_s << 0.0;
        QTest::newRow("hour text") << 0 << u"ab"_s << u"00"_s << start + kInputError << 0.0;
        QTest::newRow("hour 24") << 0 << u"24"_s << u"00"_s << start + kInputError << 0.0;
        QTest::newRow("minute 60") << 1 << u"17"_s << u"60"_s << end + kInputError << 0.0;
        QTest::newRow("hour negative") << 0 << u"-1"_s << u"00"_s << start + kInputError << 0.0;
        // 23:59 is 1439 minutes, stored as 1439 / 1440 of a day.
        QTest::newRow("23:59") << 0 << u"23"_s << u"59"_s << QString() << (23 * 60 + 59) / 1440.0;
        // A full-width digit is accepted as 8, so 8:05 is stored as 485 / 1440.
        QTest::newRow("full-width 8:05") << 1 << u"８"_s << u"5"_s << QString() << (8 * 60 + 5) / 1440.0;
    }
    void defaultTimesAreRead()
    {
        QFETCH(int, index);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QFETCH(QString, message);
        form_Option_Dialog dialog;
        box(dialog, u"txtSetTimehh(%1)"_s.arg(index))->setText(hour);
        box(dialog, u"txtSetTimenn(%1)"_s.arg(index))->setText(minute);
        click(dialog, u"cmd_OK"_s);
        if (!message.isEmpty()) {
            QCOMPARE(tp->messages.texts(), QStringList{message});
            QCOMPARE(dialog.iRetValue, 0);
            return;
        }
        QFETCH(double, stored);
        const ConfigData d = this->stored();
        // Only the edited time changes; the other keeps its default, 17/24 (17:00) for the end
        // time and 0.375 = 9/24 (09:00) for the start.
        QCOMPARE(index == 0 ? d.Begin_Time : d.Complete_Time, stored);
        QCOMPARE(index == 0 ? d.Complete_Time : d.Begin_Time, index == 0 ? 17.0 / 24.0 : 0.375);
    }

    // Unchecking the notice option hides the alarm box, the minutes box and its label; the second
    // half reopens the dialog to see the stored state and checks that re-enabling restores both.
    void uncheckedNoticeHidesAndKeepsItsValues()
    {
        form_Option_Dialog dialog;
        auto* notice = dialog.findChild<QCheckBox*>(u"chkSchOption(0)"_s);
        auto* alarm = dialog.findChild<QCheckBox*>(u"chkSchOption(1)"_s);
        QVERIFY(notice->isChecked());
        QVERIFY(!alarm->isHidden());
        click(dialog, u"chkSchOption(0)"_s);
        QVERIFY(!notice->isChecked());
        QVERIFY(alarm->isHidden());
        QVERIFY(box(dialog, u"txtNoticeMinites"_s)->isHidden());
        QVERIFY(dialog.findChild<QLabel*>(u"lblNoticeMinites"_s)->isHidden());
        // Hidden fields are neither checked nor stored.
        box(dialog, u"txtNoticeMinites"_s)->setText(u"999"_s);
        // Changed while hidden, so its stored flag staying 1 shows a hidden alarm box is not
        // written.
        alarm->setChecked(false);
        click(dialog, u"cmd_OK"_s);
        QVERIFY(tp->messages.shown.isEmpty());
        const ConfigData d = stored();
        QCOMPARE(d.Sch_Notice_Flag, 0);
        // The 999 typed into the hidden box raised no message and the previous value 5 was kept.
        QCOMPARE(d.NoticeMinites, 5);
        QCOMPARE(d.Sch_Alarm_Flag, 1);

        // Checked again, both are stored.
        form_Option_Dialog again;
        // Loaded with the notice option off, the alarm box starts hidden before any click.
        QVERIFY(again.findChild<QCheckBox*>(u"chkSchOption(1)"_s)->isHidden());
        click(again, u"chkSchOption(0)"_s);
        QVERIFY(!again.findChild<QCheckBox*>(u"chkSchOption(1)"_s)->isHidden());
        box(again, u"txtNoticeMinites"_s)->setText(u"30"_s);
        again.findChild<QCheckBox*>(u"chkSchOption(1)"_s)->setChecked(false);
        click(again, u"cmd_OK"_s);
        const ConfigData e = stored();
        QCOMPARE(e.Sch_Notice_Flag, 1);
        QCOMPARE(e.NoticeMinites, 30);
        QCOMPARE(e.Sch_Alarm_Flag, 0);
    }

    // The all-day box for the start time hides only the start time's panel, the end time's staying
    // visible; the hidden time is neither validated nor overwritten and comes back unchanged when
    // the dialog is reopened.
    void allDayHidesTheTimeAndKeepsIt()
    {
        form_Option_Dialog dialog;
        click(dialog, u"chkTimeFlag(0)"_s);
        QVERIFY(dialog.findChild<QWidget*>(u"Picture1(0)"_s)->isHidden());
        QVERIFY(!dialog.findChild<QWidget*>(u"Picture1(1)"_s)->isHidden());
        box(dialog, u"txtSetTimehh(0)"_s)->setText(u"xx"_s); // not read while 終日
        click(dialog, u"cmd_OK"_s);
        QVERIFY(tp->messages.shown.isEmpty());
        const ConfigData d = stored();
        QCOMPARE(d.Begin_TimeFlag, 1);
        // Still 09:00 (0.375 of a day) even though "xx" was typed.
        QCOMPARE(d.Begin_Time, 0.375);

        form_Option_Dialog again;
        QVERIFY(again.findChild<QCheckBox*>(u"chkTimeFlag(0)"_s)->isChecked());
        QVERIFY(again.findChild<QWidget*>(u"Picture1(0)"_s)->isHidden());
        // The reopened dialog shows the stored hour, not the "xx" typed before.
        QCOMPARE(box(again, u"txtSetTimehh(0)"_s)->text(), u"09"_s);
    }

    // Blank entries are dropped and the rest shifted up in order, so rows 0 and 2 become entries 1
    // and 2; the stored arrays are 1-based, leaving index 0 empty.
    void classesAndRanksArePacked()
    {
        form_Option_Dialog dialog;
        const QString kubunn[5] = {u"個人"_s, QString(), u"会社"_s, QString(), QString()};
        const QString lank[5] = {u"Ａ"_s, QString(), u"Ｃ"_s, QString(), QString()};
        // Row 1 has a comment but no rank; the stored comments show it dropped along with its
        // rank, keeping comments paired with ranks.
        const QString comment[5] = {u"お得意先"_s, u"説明だけ"_s, u"取引きなし"_s, QString(), QString()};
        for (int i = 0; i < 5; ++i) {
            box(dialog, u"txt_Def_Kubunn(%1)"_s.arg(i))->setText(kubunn[i]);
            box(dialog, u"txt_Def_Lank(%1)"_s.arg(i))->setText(lank[i]);
            box(dialog, u"txt_Def_Lank_Comment(%1)"_s.arg(i))->setText(comment[i]);
        }
        click(dialog, u"cmd_OK"_s);
        const ConfigData d = stored();
        QCOMPARE(d.Def_Kubunn_Count, 2);
        QCOMPARE(d.Def_Kubunn, (std::array<QString, 6>{QString(), u"個人"_s, u"会社"_s, {}, {}, {}}));
        QCOMPARE(d.Def_Lank_Count, 2);
        QCOMPARE(d.Def_Lank, (std::array<QString, 6>{QString(), u"Ａ"_s, u"Ｃ"_s, {}, {}, {}}));
        QCOMPARE(d.Def_Lank_Comment,
                 (std::array<QString, 6>{QString(), u"お得意先"_s, u"取引きなし"_s, {}, {}, {}}));
        // Everything else the file held is written back unchanged.
        QCOMPARE(d.Company_Kubunn[5], u"銀行"_s);
        QCOMPARE(d.Opt_Open_Schedule, 1);
    }

    // Rules checked: whitespace-only counts as empty, a missing leading period is refused,
    // duplicates are matched regardless of case, a path is required, "なし" is accepted after
    // trimming, and an update may keep its own extension but not take another's.
    void extensionsAreChecked_data()
    {
        QTest::addColumn<bool>("update"); // change Key1 (".txt") rather than add
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message"); // empty = accepted
        QTest::addColumn<QString>("kept");    // the extension as stored
        const QString dup = u"拡張子が複数指定されています。\r\n一つだけ入力してください。"_s;
        QTest::newRow("empty") << false << u"   "_s << u"a.exe"_s << u"拡張子が指定されていません。"_s << QString();
        QTest::newRow("no period") << false << u"txt"_s << u"a.exe"_s << u"拡張子"_s + kInputError << QString();
        QTest::newRow("duplicate in capitals") << false << u".TXT"_s << u"a.exe"_s << dup << QString();
        QTest::newRow("no path") << false << u".doc"_s << QString() << u"ファイルが指定されていません。"_s << QString();
        QTest::newRow("なし trimmed") << false << u" なし "_s << u"a.exe"_s << QString() << u"なし"_s;
        QTest::newRow("own extension") << true << u".TXT"_s << u"b.exe"_s << QString() << u".TXT"_s;
        QTest::newRow("another's on update") << true << u".bmp"_s << u"b.exe"_s << dup << QString();
    }
    void extensionsAreChecked()
    {
        QFETCH(bool, update);
        QFETCH(QString, extension);
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QString, kept);
        // Fields in declaration order: key, an unused member here, extension, name, path.
        AppCollection apps{{u"Key1"_s, {}, u".txt"_s, u"メモ帳"_s, u"Notepad.exe"_s},
                           {u"Key2"_s, {}, u".bmp"_s, u"ペイント"_s, u"Pbrush.exe"_s}};
        App added{u"Key3"_s, {}, {}, {}, {}};
        // Either an existing element, so an update sees itself among apps, or a new app outside
        // the collection; the copy proves a refused OK writes nothing back.
        App& target = update ? apps[0] : added;
        const App original = target;
        form_App_Dialog dialog;
        if (update)
            dialog.Update_Proc(target, apps);
        else
            dialog.Add_Proc(target, apps);
        // The dialog opens showing the target's current extension, empty for an add.
        QCOMPARE(box(dialog, u"txtExtension"_s)->text(), original.Extension);
        box(dialog, u"txtName"_s)->setText(u"名前"_s);
        box(dialog, u"txtExtension"_s)->setText(extension);
        box(dialog, u"txtPath"_s)->setText(path);
        click(dialog, u"cmdOK"_s);
        if (!message.isEmpty()) {
            QCOMPARE(tp->messages.texts(), QStringList{message});
            QCOMPARE(dialog.iRetValue, 0);
            QCOMPARE(target.Extension, original.Extension);
            QCOMPARE(target.Path, original.Path);
            return;
        }
        QVERIFY(tp->messages.shown.isEmpty());
        QCOMPARE(dialog.iRetValue, -1);
        QCOMPARE(target.Extension, kept);
        QCOMPARE(target.Name, u"名前"_s);
        // An accepted OK copies name, trimmed extension and path into the caller's App.
        QCOMPARE(target.Path, path);
    }

    void browseFillsThePath()
    {
        AppCollection apps;
        App app{u"Key1"_s, {}, u".txt"_s, {}, u"old.exe"_s};
        form_App_Dialog dialog;
        dialog.Update_Proc(app, apps);
        // The next file-chooser call returns this path; the request records show it opened with no
        // initial file name and an executables-then-all-files filter.
        tp->files.script(u"/opt/bin/view.exe"_s);
        click(dialog, u"cmdRefer"_s);
        QCOMPARE(box(dialog, u"txtPath"_s)->text(), u"/opt/bin/view.exe"_s);
        QCOMPARE(tp->files.requests.size(), 1);
        QCOMPARE(tp->files.requests[0].fileName, QString());
        QCOMPARE(tp->files.requests[0].filter, u"実行ﾌｧｲﾙ (*.exe);;すべてのﾌｧｲﾙ (*.*)"_s);
        // A cancelled chooser, scripted as nullopt, empties the path box rather than keeping the
        // earlier choice.
        tp->files.script(std::nullopt);
        click(dialog, u"cmdRefer"_s);
        QCOMPARE(box(dialog, u"txtPath"_s)->text(), QString());
        // Cancel leaves the association as it was.
        click(dialog, u"cmdCancel"_s);
        QCOMPARE(dialog.iRetValue, 0);
        // Cancel leaves the caller's App as it was, though the box was changed twice.
        QCOMPARE(app.Path, u"old.exe"_s);
    }

    // Every add or update goes through the association dialog, which the modal stub intercepts by
    // class name and answers with the handler set for it; each on() call replaces the previous
    // handler.
    void associationsAreAddedChangedAndWrittenInOrder()
    {
        form_Option_Dialog dialog;
        // Add: the new row is appended and selected.
        tp->modal.on(u"form_App_Dialog"_s, fillApp(u"ビューア"_s, u".pdf"_s, u"view.exe"_s));
        click(dialog, u"cmdApp(1)"_s);
        QCOMPARE(rows(dialog), QStringList({u"メモ帳|.txt|xdg-open"_s, u"ペイントブラシ|.bmp|xdg-open"_s,
                                            u"ビューア|.pdf|view.exe*"_s}));
        // Update the first: shown again, and it stays selected.
        selectRow(dialog, 0);
        tp->modal.on(u"form_App_Dialog"_s, fillApp(u"エディタ"_s, u".txt"_s, u"edit.exe"_s));
        click(dialog, u"cmdApp(0)"_s);
        // The updated row keeps its position and stays selected.
        QCOMPARE(rows(dialog)[0], u"エディタ|.txt|edit.exe*"_s);
        // An add that is cancelled goes back to the row selected before.
        tp->modal.on(u"form_App_Dialog"_s, [](QDialog& d) {
            click(d, u"cmdCancel"_s);
            return 0;
        });
        click(dialog, u"cmdApp(1)"_s);
        QCOMPARE(rows(dialog).size(), 3);
        // The cancelled add leaves three rows and row 0 selected again.
        QCOMPARE(rows(dialog)[0], u"エディタ|.txt|edit.exe*"_s);
        // Delete, answered No then Yes.
        selectRow(dialog, 1);
        // The scripted No is used by the first delete only; the second delete finds no scripted
        // answer and goes through, as the row count afterwards shows.
        tp->messages.script(MsgAnswer::No);
        click(dialog, u"cmdApp(2)"_s);
        QCOMPARE(rows(dialog).size(), 3);
        click(dialog, u"cmdApp(2)"_s);
        QCOMPARE(tp->messages.texts(),
                 QStringList({u"「ペイントブラシ」を削除してもよろしいですか？"_s,
                              u"「ペイントブラシ」を削除してもよろしいですか？"_s}));
        // The confirmation has no icon and offers Yes and No.
        QCOMPARE(tp->messages.shown[0].icon, MsgIcon::None);
        QCOMPARE(tp->messages.shown[0].buttons, platform::MessageBoxes::Buttons::YesNo);
        QCOMPARE(rows(dialog), QStringList({u"エディタ|.txt|edit.exe"_s, u"ビューア|.pdf|view.exe"_s}));

        click(dialog, u"cmd_OK"_s);
        // Associations are written in list order from index 1, so the deleted row leaves no gap.
        const ConfigData d = stored();
        QCOMPARE(d.App_Count, 2);
        QCOMPARE(d.App_Extension[1], u".txt"_s);
        QCOMPARE(d.App_Name[1], u"エディタ"_s);
        QCOMPARE(d.App_Path[1], u"edit.exe"_s);
        QCOMPARE(d.App_Extension[2], u".pdf"_s);
        QCOMPARE(d.App_Name[2], u"ビューア"_s);
        QCOMPARE(d.App_Path[2], u"view.exe"_s);
    }

    // A delete only changes the dialog's list; after Cancel neither the file nor the in-memory
    // settings lose the association.
    void deleteThenCancelKeepsTheAssociation()
    {
        const QByteArray before = fileBytes(configFilePath());
        form_Option_Dialog dialog;
        selectRow(dialog, 0);
        // No answer is scripted, and the row count shows the platform's default answer let the
        // delete go ahead.
        click(dialog, u"cmdApp(2)"_s);
        QCOMPARE(rows(dialog).size(), 1);
        click(dialog, u"cmd_Cancel"_s);
        QCOMPARE(dialog.iRetValue, 0);
        QCOMPARE(fileBytes(configFilePath()), before);
        QCOMPARE(settings().data.App_Count, 2);
        QCOMPARE(settings().data.App_Extension[1], u".txt"_s);
    }

    // An empty list and a list with no selected row give different messages, and neither opens the
    // association dialog.
    void updateAndDeleteNeedARow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("message");
        const QString none = u"アプリケーションが登録されていため、このボタンは実行できません。"_s;
        const QString unselected = u"「変更」または「削除」する行が選択されていません。"_s;
        QTest::newRow("update, empty list") << u"cmdApp(0)"_s << true << none;
        QTest::newRow("delete, empty list") << u"cmdApp(2)"_s << true << none;
        QTest::newRow("update, no row") << u"cmdApp(0)"_s << false << unselected;
        QTest::newRow("delete, no row") << u"cmdApp(2)"_s << false << unselected;
    }
    void updateAndDeleteNeedARow()
    {
        QFETCH(QString, button);
        QFETCH(bool, empty);
        QFETCH(QString, message);
        // Rewrites the file with no associations before the dialog is built, so it loads an empty
        // list.
        if (empty) {
            settings() = Settings{};
            QCOMPARE(Read_Config(), 0);
            settings().data.App_Count = 0;
            QVERIFY(Write_Config());
        }
        form_Option_Dialog dialog;
        dialog.findChild<QTreeWidget*>(u"lvwApp"_s)->clearSelection();
        click(dialog, button);
        QCOMPARE(tp->messages.texts(), QStringList{message});
        QCOMPARE(tp->messages.shown[0].icon, MsgIcon::Exclamation);
        QVERIFY(tp->modal.ran.isEmpty());
    }

    // Preloads 29 associations so one add reaches the limit of 30 and the next is refused.
    void thirtyAssociationsAtMost()
    {
        settings() = Settings{};
        QCOMPARE(Read_Config(), 0);
        ConfigData& d = settings().data;
        d.App_Count = 29;
        for (int i = 1; i <= 29; ++i) {
            d.App_Extension[i] = u".e%1"_s.arg(i);
            d.App_Name[i] = u"app%1"_s.arg(i);
            d.App_Path[i] = u"p%1.exe"_s.arg(i);
        }
        QVERIFY(Write_Config());

        form_Option_Dialog dialog;
        tp->modal.on(u"form_App_Dialog"_s, fillApp(u"thirtieth"_s, u".e30"_s, u"p30.exe"_s));
        click(dialog, u"cmdApp(1)"_s);
        QCOMPARE(rows(dialog).size(), 30);
        QVERIFY(tp->messages.shown.isEmpty());
        click(dialog, u"cmdApp(1)"_s);
        QCOMPARE(tp->messages.texts(), QStringList{u"登録できるアプリケーションは30個までです。"_s});
        // The refusal comes before the association dialog would open, so the stub ran only once.
        QCOMPARE(tp->modal.ran.size(), 1); // the 31st never opened the dialog
        click(dialog, u"cmd_OK"_s);
        const ConfigData e = stored();
        QCOMPARE(e.App_Count, 30);
        // Entry 30 fits in the 1-based arrays, the preloaded entries keep their order, and 29 is
        // still p29.exe.
        QCOMPARE(e.App_Extension[30], u".e30"_s);
        QCOMPARE(e.App_Path[29], u"p29.exe"_s);
    }

    // Closing the window runs the same checks and save as OK, yet the close is accepted either
    // way: a refused value shows its message and leaves the file unchanged, a valid one is stored
    // with iRetValue -1.
    void closeBoxActsAsOkButNeverStaysOpen()
    {
        const QByteArray before = fileBytes(configFilePath());
        {
            form_Option_Dialog dialog;
            box(dialog, u"txtSpbMinite"_s)->setText(u"60"_s);
            QCloseEvent event;
            QCoreApplication::sendEvent(&dialog, &event);
            QVERIFY(event.isAccepted());
            QCOMPARE(tp->messages.texts(), QStringList{u"時刻設定スピンボタンの増分値："_s + kInputError});
            QCOMPARE(fileBytes(configFilePath()), before);
        }
        form_Option_Dialog dialog;
        box(dialog, u"txtSpbMinite"_s)->setText(u"30"_s);
        QCloseEvent event;
        QCoreApplication::sendEvent(&dialog, &event);
        QVERIFY(event.isAccepted());
        QCOMPARE(dialog.iRetValue, -1);
        QCOMPARE(stored().SpbMinite, 30);
    }

    // runOptionDialog shows the dialog through the modal stub, whose handler edits a box and
    // presses OK; the stored value proves the changes were saved.
    void runShowsTheDialogModal()
    {
        tp->modal.on(u"form_Option_Dialog"_s, [](QDialog& d) {
            box(d, u"txtSchSaveDates"_s)->setText(u"30"_s);
            click(d, u"cmd_OK"_s);
            return d.result();
        });
        runOptionDialog(nullptr);
        QCOMPARE(tp->modal.ran, QStringList{u"form_Option_Dialog"_s});
        QCOMPARE(stored().SchSaveDates, 30);
    }
    // Each page's expected order lists its fields in reading order, then OK and Cancel.
    void tabFollowsReadingOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        const QStringList buttons{u"cmd_OK"_s, u"cmd_Cancel"_s};
        QTest::newRow("ﾜｰｸｽｹｼﾞｭｰﾙ")
            << 0
            << QStringList{u"txtSetTimehh(0)"_s, u"txtSetTimenn(0)"_s, u"chkTimeFlag(0)"_s, u"txtSetTimehh(1)"_s,
                           u"txtSetTimenn(1)"_s, u"chkTimeFlag(1)"_s, u"txtSpbMinite"_s, u"chkSchOption(0)"_s,
                           u"txtNoticeMinites"_s, u"chkSchOption(1)"_s, u"chkSchOption(2)"_s, u"txtSchSaveDates"_s}
                   + buttons;
        QStringList data;
        // Outer loop over the field type, so the expected order takes all five classes, then all
        // five ranks, then all five comments.
        for (const char* name : {"txt_Def_Kubunn(%1)", "txt_Def_Lank(%1)", "txt_Def_Lank_Comment(%1)"})
            for (int i = 0; i < 5; ++i)
                data << QString::fromLatin1(name).arg(i);
        QTest::newRow("ﾃﾞｰﾀﾌｧｲﾙ") << 1 << data + buttons;
        QTest::newRow("ｱﾌﾟﾘｹｰｼｮﾝ登録")
            << 2 << QStringList{u"lvwApp"_s, u"cmdApp(0)"_s, u"cmdApp(1)"_s, u"cmdApp(2)"_s} + buttons;
    }
    void tabFollowsReadingOrder()
    {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        form_Option_Dialog dialog;
        // The page is made current before walking the tab chain from its first expected widget.
        dialog.findChild<QTabWidget*>()->setCurrentIndex(page);
        QCOMPARE(test::tabOrder(dialog, dialog.findChild<QWidget*>(order.first())), order);
    }

    void appDialogTabOrder()
    {
        form_App_Dialog dialog;
        QCOMPARE(test::tabOrder(dialog, box(dialog, u"txtName"_s)),
                 QStringList({u"txtName"_s, u"txtExtension"_s, u"txtPath"_s, u"cmdRefer"_s, u"cmdOK"_s,
                              u"cmdCancel"_s}));
    }

    // Enter in a text box neither writes the settings nor closes the dialog; Enter on
    // a focused button presses it; Esc cancels.
    void enterInATextBoxNeverPressesOk()
    {
        const QByteArray before = fileBytes(configFilePath());
        form_Option_Dialog dialog;
        QVERIFY(test::activate(dialog));
        auto* days = box(dialog, u"txtSchSaveDates"_s);
        // OK takes focus before the text box, so the check also covers Return typed after OK had
        // been focused.
        dialog.findChild<QPushButton*>(u"cmd_OK"_s)->setFocus();
        days->setFocus();
        days->setText(u"30"_s);
        // Return in the box neither closes the dialog nor writes the file.
        QTest::keyClick(days, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(fileBytes(configFilePath()), before);

        auto* ok = dialog.findChild<QPushButton*>(u"cmd_OK"_s);
        ok->setFocus();
        // Return on the focused OK presses it, and the 30 typed earlier is stored.
        QTest::keyClick(ok, Qt::Key_Return);
        QCOMPARE(dialog.iRetValue, -1);
        QCOMPARE(stored().SchSaveDates, 30);
    }

    void escCancels()
    {
        const QByteArray before = fileBytes(configFilePath());
        form_Option_Dialog dialog;
        QVERIFY(test::activate(dialog));
        auto* days = box(dialog, u"txtSchSaveDates"_s);
        days->setFocus();
        days->setText(u"30"_s);
        // Esc closes the dialog with iRetValue 0 and the file untouched, although a value was
        // typed.
        QTest::keyClick(days, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.iRetValue, 0);
        QCOMPARE(fileBytes(configFilePath()), before);
    }

    void appDialogEnterInATextBoxDoesNotConfirm()
    {
        form_App_Dialog dialog;
        App app;
        AppCollection apps;
        dialog.Add_Proc(app, apps);
        QVERIFY(test::activate(dialog));
        auto* name = box(dialog, u"txtName"_s);
        name->setFocus();
        // Text is inserted rather than set, the way committed input arrives.
        name->insert(u"ビューア"_s); // as an input method commits it
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // Extension and path are empty, so a press of OK would have shown a message; none shows,
        // so Return did not confirm.
        QVERIFY(tp->messages.shown.isEmpty());
        QTest::keyClick(name, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.iRetValue, 0);
    }

    void textsFitTheirControls()
    {
        form_Option_Dialog dialog;
        // Each control is paired with the widest text it must show in full; the helper returns a
        // description of every one cut off, and all are listed on failure.
        QStringList cut = test::cutTexts(dialog, {{u"txt_Def_Kubunn(0)"_s, u"個人事業主"_s},
                                                  {u"txt_Def_Lank_Comment(0)"_s, u"取引きなし"_s},
                                                  {u"txtSchSaveDates"_s, u"365"_s},
                                                  {u"txtNoticeMinites"_s, u"360"_s}});
        form_App_Dialog app;
        cut += test::cutTexts(app, {{u"txtExtension"_s, u".html"_s}});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // A settings file that cannot be read is reported once and never written over.
    void unreadableFileClosesTheDialogAtOnce()
    {
        // A directory put where the settings file was makes the read fail without the file simply
        // being missing.
        QVERIFY(QFile::remove(configFilePath()));
        QVERIFY(QDir().mkpath(configFilePath()));
        runOptionDialog(nullptr);
        QVERIFY(tp->modal.ran.isEmpty());
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY(tp->messages.shown[0].text.contains(u"を読み込めませんでした。"_s));
        // Still a directory afterwards, so nothing was written over the unreadable path.
        QVERIFY(QFileInfo(configFilePath()).isDir());
    }
};

MV_TEST_CLASS(TestOptionDialog)
#include "tst_optiondialog.moc"
