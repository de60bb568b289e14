// The task editor as a person uses it, from the schedule window and on its own: adding a
// task with a link and checklist items, the checks with their messages and focus, ＯＫ,
// キャンセル, 更新 and the close box, links opened and refused, the state reset, the
// buttons of each mode, the all-day and notice controls, the checklist pane, templates
// registered from the editor and the template window. The data file is a scripted double
// of the editor's access to it; what was stored is read back with SQL.

#include "StoreFixture.h"
#include "attachments/DocumentDialog.h"
#include "schedule/CheckListDialog.h"
#include "schedule/ScheduleWindow.h"
#include "schedule/SpinButton.h"
#include "schedule/core/TaskStore.h"
#include "schedule/TemplateDialog.h"
#include "schedule/WorkDialog.h"
#include "shell/core/Config.h"
#include "shell/ImeMode.h"
#include "support/Keyboard.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"
#include "support/TextFit.h"

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QFile>
#include <QTemporaryDir>
#include <qpa/qwindowsysteminterface.h>
#include <QPointer>
#include <QWindow>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace mv;
using namespace mv::schedule;
using mv::platform::MessageBoxes;
using mv::test::ScheduleDb;

namespace {

// Looks up a child of the given type by object name and returns null when none matches. The
// warning names the missing control before a caller dereferences that null result, which turns a
// misspelled name in a test into a readable message.
template <typename T = QWidget>
T* control(QWidget& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    if (!found)
        qWarning("no control %s", qPrintable(name));
    return found;
}

// QAbstractButton::click emits the same signals as a user press and does nothing when the button
// is disabled. The tests therefore check isEnabled separately where that matters.
void click(QWidget& window, const QString& name)
{
    control<QPushButton>(window, name)->click();
}

// A name that belongs to a QPlainTextEdit gets plain text, and any other name is treated as a
// QLineEdit. One helper then serves both the memo-style boxes and the single-line boxes of the
// editor.
void setText(QWidget& window, const QString& name, const QString& text)
{
    if (auto* box = window.findChild<QPlainTextEdit*>(name))
        box->setPlainText(text);
    else
        control<QLineEdit>(window, name)->setText(text);
}

// Uses the same lookup order as setText, so a value written through one helper reads back through
// the other.
QString text(QWidget& window, const QString& name)
{
    if (auto* box = window.findChild<QPlainTextEdit*>(name))
        return box->toPlainText();
    return control<QLineEdit>(window, name)->text();
}

// The data file as the editor sees it: customer 30 (鈴木一郎), employee 5, and what each
// call was asked.
struct FakeDataFile {
    // Each callback appends one line of the form "kind:arguments". Tests compare the whole list to
    // check which calls the editor made and in what order, for example "open:顧客:30:1".
    QStringList calls;
    // One-shot answer for refer and selectObject: std::exchange hands it out and leaves it empty,
    // so a second pick without a new value gets std::nullopt.
    std::optional<PickedRecord> nextPick;
    // Unlike nextPick this is not cleared, so every open call returns the same record until a test
    // sets another one.
    OpenedRecord nextOpen;

    // Every callback captures this. init therefore assigns a fresh FakeDataFile into the existing
    // member instead of creating a new object, which keeps the captured pointer valid for dialogs
    // built from access().
    DataFileAccess access()
    {
        DataFileAccess a;
        a.database = db::DatabaseHandle::file(QStringLiteral("/nonexistent/data.mdb"));
        // Reports true only for these five kind names. The editor's kind-based picking in
        // linksOpenedAndRefused relies on 顧客 and 従業員 being among them.
        a.isKind = [](const QString& kind) {
            return QStringList{"顧客", "車両", "保険", "従業員", "作業テンプレート"}.contains(kind);
        };
        // The kind is recorded, and the pending pick is returned and cleared; the database handle
        // is ignored.
        a.refer = [this](QWidget*, const QString& kind, const db::DatabaseHandle&) {
            calls << "refer:" + kind;
            return std::exchange(nextPick, std::nullopt);
        };
        a.selectObject = [this](QWidget*, const QString& caption) {
            calls << "select:" + caption;
            return std::exchange(nextPick, std::nullopt);
        };
        // fromSchedule is formatted through QString::arg as a number, so the record ends in 1 or
        // 0, as in "open:従業員:5:0".
        a.open = [this](const QString& kind, qint32 id, bool fromSchedule) {
            calls << QStringLiteral("open:%1:%2:%3").arg(kind).arg(id).arg(fromSchedule);
            return nextOpen;
        };
        a.read = [this](const QString& kind, qint32 id) {
            calls << QStringLiteral("read:%1:%2").arg(kind).arg(id);
            // Every read reports no record, whatever kind and id are asked for.
            return LinkedRead(std::nullopt);
        };
        return a;
    }
};

// Answers the checklist dialog with `text` (OK) or cancels it (no text).
void answerCheckList(test::TestPlatform& tp, std::optional<QString> answer)
{
    // Registers a handler for the next dialog of this class, and the handler's return value
    // becomes the exec result. Tests register one handler per expected dialog, in the order the
    // dialogs open; addFromTheScheduleWindow relies on this to store 書類 before 代車.
    tp.modal.on(QStringLiteral("form_CheckList_Dialog"), [answer](QDialog& d) {
        auto& dialog = static_cast<form_CheckList_Dialog&>(d);
        if (!answer) {
            // Cancelling returns 0, the rejected result, so the editor adds nothing.
            click(dialog, "cmdCancel");
            return 0;
        }
        dialog.txtContent->setText(*answer);
        // Calls the OK handler directly after filling the content, then returns 1 so the editor
        // sees an accepted dialog.
        dialog.cmdOK_Click();
        return 1;
    });
}

// A close from the window's control menu, as the window system delivers it.
void userClose(QWidget& window)
{
    // Delivers the close synchronously, so the event is fully handled before the call returns. It
    // arrives as a spontaneous window-system event, unlike QWidget::close(), and the editor treats
    // the two differently. windowHandle() exists only once the widget has been shown, which
    // openTask and newTask do.
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window.windowHandle());
}

} // namespace

// QtTest runs init before and cleanup after every private slot. Each test therefore starts with a
// new scripted platform, a new schedule database and empty task, checklist and document tables.
class TestWorkDialog : public QObject {
    Q_OBJECT

private:
    // Scripted platform: clock, modal dialog answers, message boxes with their scripted answers
    // and recorded texts, and started processes.
    std::unique_ptr<test::TestPlatform> m_tp;
    std::unique_ptr<ScheduleDb> m_db;
    FakeDataFile m_dataFile;

    // Inserts a task with fixed values. 対象 is linked to customer 30 with flag 1, and 関連１ to record
    // 1 with flag 1; 関連２ and 取引先 are empty. Planned start is 2026-06-10 09:00, actual start 09:10,
    // planned completion 10:00 and actual completion 10:20. The start notice is on, at 15 minutes.
    // Bound in order: state, name, notified. The id is taken as max(ＩＤ), the newest row.
    qint32 insertTask(const QString& name, int state = 0, int notified = 0)
    {
        m_db->db().execute(QStringLiteral(
            "INSERT INTO T_作業 (状態フラグ, 内容, メモ, 場所, 担当_フラグ, 担当_名前, 担当_ＩＤ, 対象_フラグ, 対象_名前, "
            "対象_ＩＤ, 関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, 関連２_名前, 関連２_ＩＤ, 取引先_フラグ, "
            "取引先_名前, 取引先_ＩＤ, 着手予定_フラグ, 着手予定_日付, 着手予定_時刻, 着手実績_日付, 着手実績_時刻, "
            "完了予定_フラグ, 完了予定_日付, 完了予定_時刻, 完了実績_日付, 完了実績_時刻, 着手通知_フラグ, "
            "着手通知_状態コード, 着手通知_分設定, 定期_フラグ, 定期_ＩＤ) VALUES (?, ?, 'メモ', '本社', 0, '', 0, "
            "1, '顧客： 鈴木一郎', 30, 1, '顧客： 見本', 1, 0, '', 0, 0, '', 0, 0, '2026-06-10', '09:00:00', "
            "'2026-06-10', '09:10:00', 0, '2026-06-10', '10:00:00', '2026-06-10', '10:20:00', 1, ?, 15, 0, 0)"),
            {state, name, notified});
        return qint32(m_db->value(QStringLiteral("SELECT max(ＩＤ) FROM T_作業")).toLongLong());
    }
    // Reads the row through the same query and reader the application uses. QVERIFY returns from
    // the enclosing function and needs a void one, so each check sits in a lambda. On failure only
    // the lambda returns, and an unfilled Work comes back while the test is already marked failed.
    Work readTask(qint32 id)
    {
        db::RecordSource rs;
        rs.setDatabase(m_db->handle());
        Work w;
        [&] { QVERIFY(Query_Work_By_Id(rs, id)); }();
        [&] { QVERIFY(Read_Work_Proc(w, rs).ok()); }();
        return w;
    }
    db::DatabaseHandle schedule() const { return m_db->handle(); }
    // Loads an existing task into the editor. Operation 1 is the template mode used in
    // buttonsOfEachMode. The dialog is shown without exec so tests can drive it directly.
    std::unique_ptr<form_Work_Dialog> openTask(qint32 id, int operation = 0)
    {
        auto dialog = std::make_unique<form_Work_Dialog>(schedule(), m_dataFile.access());
        dialog->Update_Proc(operation, readTask(id));
        dialog->show();
        return dialog;
    }
    // New tasks start on 2026-06-12, a Friday, which the start box shows as 2026/06/12(金).
    std::unique_ptr<form_Work_Dialog> newTask(int operation = 0)
    {
        auto dialog = std::make_unique<form_Work_Dialog>(schedule(), m_dataFile.access());
        dialog->Add_Proc(operation, QDate(2026, 6, 12));
        dialog->show();
        return dialog;
    }

private slots:
    // The clock is fixed at 2026-06-10 09:55, so anything dated "today" by the editor or template
    // window is stored as 2026-06-10. SpbMinite 15 sets the minute spin step checked in
    // allDayNoticeAndSpins. The delete script clears checklist and document rows before the tasks
    // they belong to.
    void init()
    {
        m_tp = std::make_unique<test::TestPlatform>();
        m_tp->clock.set(2026, 6, 10, 9, 55);
        m_db = std::make_unique<ScheduleDb>();
        QVERIFY(m_db->ok());
        shell::settings() = shell::Settings{};
        test::setScheduleSettings();
        auto& d = shell::settings().data;
        d.SpbMinite = 15;
        d.SchSaveDates = 30;
        m_db->db().executeScript(
            QStringLiteral("DELETE FROM T_チェックリスト; DELETE FROM T_ドキュメント; DELETE FROM T_作業;"));
        m_dataFile = FakeDataFile{};
    }
    void cleanup()
    {
        // The database goes first and the platform last. The settings are reset so a changed value
        // such as Opt_IMEMode cannot reach the next test.
        m_db.reset();
        m_tp.reset();
        shell::settings() = shell::Settings{};
    }

    // linkTaskEditor wires the editor into the context before the schedule window is built from
    // it. The modal handler plays the user. It names the task, and cmdObjSel(0) consumes nextPick
    // through selectObject. The two checklist adds consume the two answerCheckList handlers in
    // order. The stored target joins kind, name and reading: 顧客, 鈴木一郎, スズキ gives "顧客： 鈴木一郎 （スズキ）".
    void addFromTheScheduleWindow()
    {
        ScheduleContext context;
        context.database = schedule();
        context.dataFile = m_dataFile.access();
        linkTaskEditor(context);
        form_Schedule schedule(context);
        schedule.show();

        m_dataFile.nextPick = PickedRecord{QStringLiteral("顧客"), 30, QStringLiteral("鈴木一郎"), QStringLiteral("スズキ")};
        answerCheckList(*m_tp, QStringLiteral("書類"));
        answerCheckList(*m_tp, QStringLiteral("代車"));
        m_tp->modal.on(QStringLiteral("form_Work_Dialog"), [](QDialog& d) {
            auto& dialog = static_cast<form_Work_Dialog&>(d);
            setText(dialog, "txtWorkName", QStringLiteral("納車"));
            click(dialog, "cmdObjSel(0)");
            click(dialog, "cmdCheckList(1)");
            click(dialog, "cmdCheckList(1)");
            click(dialog, "cmdOK");
            return dialog.result();
        });
        schedule.runCommand(QStringLiteral("Add"));

        QCOMPARE(m_dataFile.calls.first(), QStringLiteral("select:対象の選択"));
        const qint32 id = qint32(m_db->value("SELECT ＩＤ FROM T_作業 WHERE 内容 = '納車'").toLongLong());
        QVERIFY(id > 0);
        QCOMPARE(m_db->taskColumn(id, "対象_名前").toString(), QStringLiteral("顧客： 鈴木一郎 （スズキ）"));
        QCOMPARE(m_db->taskColumn(id, "対象_ＩＤ").toInt(), 30);
        QCOMPARE(m_db->taskColumn(id, "対象_フラグ").toInt(), 1);
        QCOMPARE(m_db->taskColumn(id, "着手予定_日付").toString(), QStringLiteral("2026-06-10"));
        QCOMPARE(m_db->checkListTexts(id), (QStringList{"1:書類:0", "2:代車:0"}));
        // The schedule window shows the new task selected.
        QVERIFY(schedule.selectedRow() > 0);
        // selectedRow counts from 1 while dayList is indexed from 0, hence the subtraction.
        QCOMPARE(schedule.dayList().at(schedule.selectedRow() - 1).ID, id);
    }

    // Each row gives a box, the value typed into it, the expected warning text and the object name
    // expected to have focus afterwards. The inserted task starts at 09:00 on 2026-06-10 and
    // completes that day, so a completion hour of 08 falls before the start. 24 is outside 0–23,
    // and 361 is one above the 360 that the notice spin wraps to. Messages use \r\n line breaks.
    void checksThroughTheWindow_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no name") << "txtWorkName" << "" << "作業が指定されていません。" << "txtWorkName";
        QTest::newRow("hour 24") << "txtSetTimehh(1)" << "24"
                                 << "完了予定日時の時刻（時）の指定に誤りがあります。\r\n正しい値を入力してください。"
                                 << "txtSetTimehh(1)";
        QTest::newRow("completion before start") << "txtSetTimehh(1)" << "08" << "完了予定時刻が着手予定日付より前です。"
                                                 << "txtSetTimehh(1)";
        QTest::newRow("notice 361") << "txtNoticeMinites" << "361"
                                    << "着手通知の分指定の指定に誤りがあります。\r\n正しい値を入力してください。"
                                    << "txtNoticeMinites";
    }
    // Another desk saved the task while it was open: ＯＫ writes nothing and offers to go
    // on editing (the input stays) or to reload (after the question: the other desk's
    // values), which then saves normally; the close box does not close over it.
    void saveOverAnotherDesksChange()
    {
        // The conflict message is expected three times: twice from ＯＫ and once from the close box.
        const QString changed = QStringLiteral("このデータは他の端末で変更されました。");
        const qint32 id = insertTask(QStringLiteral("点検"));
        auto dialog = openTask(id);
        setText(*dialog, "txtWorkName", QStringLiteral("自分の入力"));
        // openPrivate gives a second connection, so this update plays another desk writing the row
        // while the editor still holds its earlier copy.
        m_db->handle().openPrivate().execute(QStringLiteral("UPDATE T_作業 SET 内容 = '他の端末' WHERE ＩＤ = ?"), {id});

        // No is the "keep editing" answer. The typed name must survive, and the row keeps the
        // other desk's value.
        m_tp->messages.script(MessageBoxes::Answer::No);
        QVERIFY(!dialog->cmdOK_Click());
        QVERIFY(dialog->isVisible());
        QCOMPARE(text(*dialog, "txtWorkName"), QStringLiteral("自分の入力"));
        QCOMPARE(m_db->taskColumn(id, "内容").toString(), QStringLiteral("他の端末"));
        // The close box runs the same save path, so the conflict is reported again, and No keeps
        // the window open.
        m_tp->messages.script(MessageBoxes::Answer::No);
        userClose(*dialog);
        QVERIFY(dialog->isVisible());

        // The first Yes chooses reload, and the second confirms the question about losing the
        // edits. The box then shows the other desk's name, and the following ＯＫ succeeds because
        // the editor now holds the current row.
        m_tp->messages.script(MessageBoxes::Answer::Yes);
        m_tp->messages.script(MessageBoxes::Answer::Yes);
        QVERIFY(!dialog->cmdOK_Click());
        QVERIFY(dialog->isVisible());
        QCOMPARE(text(*dialog, "txtWorkName"), QStringLiteral("他の端末"));
        setText(*dialog, "txtWorkName", QStringLiteral("合意した名前"));
        QVERIFY(dialog->cmdOK_Click());
        QCOMPARE(m_db->taskColumn(id, "内容").toString(), QStringLiteral("合意した名前"));
        QCOMPARE(m_tp->messages.texts(),
                 (QStringList{changed, changed, changed,
                              QStringLiteral("他の端末で保存された内容を読み込みます。編集中の内容は失われますが、よろしいですか？")}));
        QCOMPARE(m_tp->messages.shown.first().buttons, MessageBoxes::Buttons::ReloadOrKeepEditing);
    }

    // Starts from tab 2 before typing the bad value. The failed check must therefore move focus to
    // the box named by the data row, and the exclamation warning must be the only message. No
    // value is written, so 内容 keeps 点検.
    void checksThroughTheWindow()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const qint32 id = insertTask(QStringLiteral("点検"));
        const QStringList before = m_db->checkListTexts(id) << m_db->taskColumn(id, "内容").toString();
        auto dialog = openTask(id);
        QVERIFY(test::activate(*dialog));
        control<QTabWidget>(*dialog, "SSTab1")->setCurrentIndex(2);
        setText(*dialog, box, value);
        QVERIFY(!dialog->cmdOK_Click());
        QCOMPARE(m_tp->messages.texts(), QStringList{message});
        QCOMPARE(m_tp->messages.shown.first().icon, MessageBoxes::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_db->taskColumn(id, "内容").toString(), QStringLiteral("点検"));
    }

    void cancelUpdateAndOk()
    {
        // State 1 and notified 1 make the reset button meaningful. The checks after the block
        // prove that neither the status reset nor the added checklist item reached the database.
        const qint32 id = insertTask(QStringLiteral("点検"), 1, 1);
        // Changes then キャンセル: nothing stored, nothing to refresh.
        {
            auto dialog = openTask(id);
            setText(*dialog, "txtWorkName", QStringLiteral("変更"));
            answerCheckList(*m_tp, QStringLiteral("追加"));
            click(*dialog, "cmdCheckList(1)");
            click(*dialog, "cmdResetStat");
            QCOMPARE(text(*dialog, "txtStatus"), QStringLiteral("未着手"));
            // キャンセル without any earlier save leaves iRetValue at 0; the caller reads that as
            // nothing to refresh.
            click(*dialog, "cmdCancel");
            QCOMPARE(dialog->iRetValue, qint16(0));
            QVERIFY(!dialog->isVisible());
        }
        QCOMPARE(m_db->taskColumn(id, "内容").toString(), QStringLiteral("点検"));
        QCOMPARE(m_db->taskColumn(id, "状態フラグ").toInt(), 1);
        QCOMPARE(m_db->count("FROM T_チェックリスト"), 0);

        // A new task: 更新 inserts it once, ＯＫ updates that row, キャンセル after 更新 says -1.
        auto dialog = newTask();
        setText(*dialog, "txtWorkName", QStringLiteral("新規"));
        // 更新 saves and keeps the window open. The new id appears in txtWorkID, and the buttons
        // switch to those of an existing task: template select off, template registration on.
        QVERIFY(dialog->cmdUpdate_Click());
        const qint32 added = dialog->sIfcWorkID().toInt();
        QVERIFY(added > id);
        QCOMPARE(text(*dialog, "txtWorkID"), QString::number(added));
        QVERIFY(!control<QPushButton>(*dialog, "cmdTemplateSel")->isEnabled());
        QVERIFY(control<QPushButton>(*dialog, "cmdTemplate")->isEnabled());
        setText(*dialog, "txtWorkName", QStringLiteral("新規２"));
        // The second 更新 updates the row inserted by the first. The count below of rows other than
        // id staying at 1 proves that no second insert happened.
        QVERIFY(dialog->cmdUpdate_Click());
        setText(*dialog, "txtWorkName", QStringLiteral("捨てる変更"));
        // Escape acts as キャンセル. Because 更新 already saved, iRetValue is -1, while the last unsaved
        // name is dropped and 新規２ stays stored.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QCOMPARE(dialog->iRetValue, qint16(-1));
        QCOMPARE(m_db->count("FROM T_作業 WHERE ＩＤ <> ?", {id}), 1);
        QCOMPARE(m_db->taskColumn(added, "内容").toString(), QStringLiteral("新規２"));
    }

    void closeBoxRunsOkOrClosesUnsaved()
    {
        auto dialog = newTask();
        setText(*dialog, "txtWorkName", QString());
        // close() from code is not spontaneous, so the editor closes without validating, asking or
        // saving.
        QVERIFY(dialog->close()); // a close by the program: no check, no save
        QVERIFY(m_tp->messages.shown.isEmpty());

        dialog = newTask();
        QVERIFY(test::activate(*dialog));
        // From the control menu the editor runs the ＯＫ checks. The empty name is reported, yet the
        // window still closes, with iRetValue 0 and no row stored.
        userClose(*dialog); // from the control menu
        QCOMPARE(m_tp->messages.texts(), QStringList{"作業が指定されていません。"});
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->iRetValue, qint16(0));
        QCOMPARE(m_db->count("FROM T_作業"), 0);

        dialog = newTask();
        setText(*dialog, "txtWorkName", QStringLiteral("閉じて保存"));
        // With a valid name the close box saves like ＯＫ, and iRetValue -1 tells the caller to
        // refresh.
        userClose(*dialog);
        QCOMPARE(dialog->iRetValue, qint16(-1));
        QCOMPARE(m_db->count("FROM T_作業 WHERE 内容 = '閉じて保存'"), 1);
    }

    void buttonsOfEachMode()
    {
        // sel is the expected state of cmdTemplateSel. reg covers both cmdTemplate and cmdRegular.
        // reset is for cmdResetStat, and state is the status text shown.
        struct Case {
            const char* name;
            std::unique_ptr<form_Work_Dialog> dialog;
            bool sel, reg, reset;
            QString state;
        };
        const qint32 notStarted = insertTask("未着手の作業", 0);
        const qint32 started = insertTask("着手済みの作業", 1);
        const qint32 templ = insertTask("型", 99);
        // The vector owns all five dialogs at once, so every mode is checked side by side. Case
        // holds a unique_ptr and is only moved in through push_back.
        std::vector<Case> cases;
        cases.push_back({"new", newTask(), true, false, false, "未着手"});
        cases.push_back({"not started", openTask(notStarted), false, true, false, "未着手"});
        cases.push_back({"started", openTask(started), false, true, true, "作業中"});
        // A state 99 row opened with operation 1, and a new task with operation 1, both show the
        // half-width ﾃﾝﾌﾟﾚｰﾄ status with every mode button disabled.
        cases.push_back({"template", openTask(templ, 1), false, false, false, "ﾃﾝﾌﾟﾚｰﾄ"});
        cases.push_back({"new template", newTask(1), false, false, false, "ﾃﾝﾌﾟﾚｰﾄ"});
        for (Case& c : cases) {
            QWidget& w = *c.dialog;
            QVERIFY2(control<QPushButton>(w, "cmdTemplateSel")->isEnabled() == c.sel, c.name);
            QVERIFY2(control<QPushButton>(w, "cmdTemplate")->isEnabled() == c.reg, c.name);
            QVERIFY2(control<QPushButton>(w, "cmdResetStat")->isEnabled() == c.reset, c.name);
            QVERIFY2(control<QPushButton>(w, "cmdRegular")->isEnabled() == c.reg, c.name);
            QCOMPARE(text(w, "txtStatus"), c.state);
        }
        // An existing task shows its ID and actual start; the start date box is locked.
        QWidget& w = *cases[2].dialog;
        QCOMPARE(text(w, "txtWorkID"), QString::number(started));
        QCOMPARE(text(w, "txtComDate(0)"), QStringLiteral("2026/06/10(水)09:10"));
        QVERIFY(text(w, "txtComDate(1)").isEmpty());
        QVERIFY(control<QLineEdit>(w, "txtSetDate(0)")->isReadOnly());
        QVERIFY(control<QPushButton>(w, "cmdSetCalender(0)")->isHidden());
        QVERIFY(text(*cases[0].dialog, "txtWorkID").isEmpty());
        QCOMPARE(text(*cases[0].dialog, "txtSetDate(0)"), QStringLiteral("2026/06/12(金)"));
    }

    void allDayNoticeAndSpins()
    {
        // notified 1 makes the notice status read 通知済み when the task loads.
        const qint32 id = insertTask("通知済みの作業", 0, 1);
        auto dialog = openTask(id);
        QWidget& w = *dialog;
        QCOMPARE(text(w, "txtMsgNotice"), QStringLiteral("通知済み"));
        auto* allDay = control<QCheckBox>(w, "chkDate(0)");
        // All-day on hides the start time and all three notice controls, while the completion time
        // stays visible.
        allDay->click();
        for (const char* name : {"txtSetTimehh(0)", "txtSetTimenn(0)", "chkMsgNotice", "txtMsgNotice", "txtNoticeMinites"})
            QVERIFY2(!control(w, name)->isVisible(), name);
        QVERIFY(control(w, "txtSetTimehh(1)")->isVisible());
        allDay->click();
        QVERIFY(control(w, "txtNoticeMinites")->isVisible());
        control<QCheckBox>(w, "chkMsgNotice")->click(); // off: not announced again
        QVERIFY(!control(w, "txtNoticeMinites")->isVisible());
        // Turning the notice back on resets the status to 未通知, and the save below stores code 0.
        control<QCheckBox>(w, "chkMsgNotice")->click();
        QCOMPARE(text(w, "txtMsgNotice"), QStringLiteral("未通知"));

        // Spins: minutes by SpbMinite (15), hours wrap, notice minutes 0 down to 360.
        auto* minuteSpin = control<SpinButton>(w, "spbTimenn(0)");
        // 7 up gives 15: the value rises to the next multiple of SpbMinite instead of adding 15.
        // 00 down wraps to 45, and hour 23 up wraps to 00. Emitting the spin signals stands in for
        // pressing the arrows.
        setText(w, "txtSetTimenn(0)", "7");
        emit minuteSpin->up();
        QCOMPARE(text(w, "txtSetTimenn(0)"), QStringLiteral("15"));
        setText(w, "txtSetTimenn(0)", "00");
        emit minuteSpin->down();
        QCOMPARE(text(w, "txtSetTimenn(0)"), QStringLiteral("45"));
        setText(w, "txtSetTimehh(0)", "23");
        emit control<SpinButton>(w, "spbTimehh(0)")->up();
        QCOMPARE(text(w, "txtSetTimehh(0)"), QStringLiteral("00"));
        setText(w, "txtNoticeMinites", "0");
        emit control<SpinButton>(w, "spbNoticeMinites")->down();
        QCOMPARE(text(w, "txtNoticeMinites"), QStringLiteral("360"));

        QVERIFY(dialog->cmdOK_Click());
        QCOMPARE(m_db->taskColumn(id, "着手通知_状態コード").toInt(), 0);
        QCOMPARE(m_db->taskColumn(id, "着手通知_分設定").toInt(), 360);
    }

    void linksOpenedAndRefused()
    {
        // insertTask links 対象 to customer 30 with flag 1, so only that box can be opened at first.
        const qint32 id = insertTask("訪問");
        auto dialog = openTask(id);
        QWidget& w = *dialog;
        // 対象 was chosen: it opens through the schedule's edit-window call.
        m_dataFile.nextOpen = OpenedRecord{true, QStringLiteral("鈴木一郎"), QStringLiteral("スズキイチロウ")};
        // The call records kind 顧客, id 30 and fromSchedule 1. The returned record's name and
        // reading then replace the box text.
        click(w, "cmdObjView(0)");
        QCOMPARE(m_dataFile.calls, QStringList{"open:顧客:30:1"});
        QCOMPARE(text(w, "txtObjName(0)"), QStringLiteral("顧客： 鈴木一郎 （スズキイチロウ）"));

        // The placeholder record, a typed link and an edited one only say why not.
        m_dataFile.calls.clear();
        // 関連１ holds flag 1 with id 1, 関連２ is typed by hand, 対象 gets 様 appended, and 担当 was never
        // chosen. Each refusal shows its message, and the empty calls list proves that no open was
        // attempted.
        click(w, "cmdObjView(1)");
        setText(w, "txtObjName(2)", QStringLiteral("顧客： 手入力"));
        click(w, "cmdObjView(2)");
        setText(w, "txtObjName(0)", text(w, "txtObjName(0)") + QStringLiteral("様"));
        click(w, "cmdObjView(0)");
        click(w, "cmdChargeView");
        QCOMPARE(m_tp->messages.texts(),
                 (QStringList{"関連１データはデータベースから選択されていないため、［開く］は実行できません。",
                              "関連２データはデータベースから選択されていないため、［開く］は実行できません。",
                              "対象データはデータベースから選択されていないため、［開く］は実行できません。",
                              "担当データはデータベースから選択されていないため、［詳細］は実行できません。"}));
        QVERIFY(m_dataFile.calls.isEmpty());

        // A box that names a kind picks from that kind's list; the charge from the employees.
        m_dataFile.nextPick = PickedRecord{QString(), 31, QStringLiteral("高橋"), QString()};
        // The box text begins with 顧客, so refer is asked for that kind. The empty kind of the
        // picked record is filled from it, which gives "顧客： 高橋".
        click(w, "cmdObjSel(2)");
        m_dataFile.nextPick = PickedRecord{QString(), 5, QStringLiteral("佐藤"), QStringLiteral("整備")};
        click(w, "cmdChargeSel");
        m_dataFile.nextOpen = OpenedRecord{true, QStringLiteral("佐藤花子"), QStringLiteral("整備")};
        // The charge opens as 従業員 with fromSchedule 0. The stored name comes from this opened
        // record, 佐藤花子 with 整備, not from the picked 佐藤.
        click(w, "cmdChargeView");
        QCOMPARE(m_dataFile.calls, (QStringList{"refer:顧客", "refer:従業員", "open:従業員:5:0"}));
        QVERIFY(dialog->cmdOK_Click());
        QCOMPARE(m_db->taskColumn(id, "関連２_名前").toString(), QStringLiteral("顧客： 高橋"));
        QCOMPARE(m_db->taskColumn(id, "関連２_ＩＤ").toInt(), 31);
        // Appending 様 after the pick drops 対象's database flag to 0 on save.
        QCOMPARE(m_db->taskColumn(id, "対象_フラグ").toInt(), 0); // edited by hand
        QCOMPARE(m_db->taskColumn(id, "担当_名前").toString(), QStringLiteral("佐藤花子 （整備）"));
        QCOMPARE(m_db->taskColumn(id, "担当_ＩＤ").toInt(), 5);
    }

    void checkListPane()
    {
        auto dialog = newTask();
        QWidget& w = *dialog;
        // On the still-empty list, button 0 only reports that there is nothing to edit; that is
        // the first message checked below.
        click(w, "cmdCheckList(0)");
        answerCheckList(*m_tp, QStringLiteral("一"));
        // Each add needs its own answerCheckList registered first. After an add, the new item is
        // the selected one.
        click(w, "cmdCheckList(1)");
        answerCheckList(*m_tp, QStringLiteral("二"));
        click(w, "cmdCheckList(1)");
        auto* list = control<QTreeWidget>(w, "lvwCheckList");
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(dialog->selectedCheckListKey(), dialog->editor().checkLists.at(1).Key); // the new item
        // Moving 二 up puts it first, and the tick then applies to that selected item, now at index
        // 0.
        click(w, "cmdCheckList(3)"); // up
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("二"));
        click(w, "cmdCheckList(5)"); // tick
        QCOMPARE(dialog->editor().checkLists.at(0).チェック, qint16(1));
        list->clearSelection();
        // With no selection, button 2 reports that no row is selected. With 一 selected it asks a
        // yes/no question without an icon, and No keeps both items.
        click(w, "cmdCheckList(2)");
        m_tp->messages.script(MessageBoxes::Answer::No);
        list->topLevelItem(1)->setSelected(true);
        click(w, "cmdCheckList(2)");
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(m_tp->messages.texts(), (QStringList{"編集するチェック項目がありません。", "編集する行が選択されていません。",
                                                     "「一」を削除してもよろしいですか？"}));
        QCOMPARE(m_tp->messages.shown.last().buttons, MessageBoxes::Buttons::YesNo);
        QCOMPARE(m_tp->messages.shown.last().icon, MessageBoxes::Icon::None);

        // The checklist dialog refuses an empty item and stays open.
        form_CheckList_Dialog item;
        item.show();
        QVERIFY(!item.cmdOK_Click());
        QCOMPARE(m_tp->messages.texts().last(), QStringLiteral("チェック項目が指定されていません。"));
        QVERIFY(item.isVisible());
    }

    void documentTab()
    {
        // A viewer program and a document whose name holds a space and a double quote.
        QTemporaryDir dir;
        const QString viewer = dir.filePath(QStringLiteral("viewer"));
        const QString file = dir.filePath(QStringLiteral("見積 \"A\".txt"));
        for (const QString& path : {viewer, file}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Owner read, write and execute only, so the viewer counts as runnable. App_Count 1 with
        // index 1 maps .txt to it; the arrays are used from index 1.
        QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto& data = shell::settings().data;
        data.App_Count = 1;
        data.App_Extension[1] = QStringLiteral(".txt");
        data.App_Name[1] = QStringLiteral("メモ帳");
        data.App_Path[1] = viewer;

        const qint32 id = insertTask("書類の作業");
        auto dialog = openTask(id);
        QWidget& w = *dialog;
        // Open on the empty list gives "ドキュメントが登録されていません。", which is checked later as the first
        // message.
        click(w, "cmdDocument(3)");
        const auto answerDocument = [&](const QString& name, const QString& path) {
            m_tp->modal.on(QStringLiteral("form_Document_Dialog"), [name, path](QDialog& d) {
                auto& document = static_cast<attachments::form_Document_Dialog&>(d);
                document.txtContent->setText(name);
                document.txtPath->setText(path);
                document.cmdOK_Click();
                // The handler returns 1 only when the document dialog's OK set iRetValue to -1, so
                // a refused file yields a rejected result.
                return int(document.iRetValue == -1);
            });
        };
        answerDocument(QStringLiteral("見積書"), file);
        click(w, "cmdDocument(1)");
        auto* list = control<QTreeWidget>(w, "lvwDocument");
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(1), file);
        // A file without an association is refused by the dialog: nothing added.
        answerDocument(QStringLiteral("図面"), dir.filePath(QStringLiteral("図面.doc")));
        click(w, "cmdDocument(1)");
        QCOMPARE(list->topLevelItemCount(), 1);

        // 開く starts the program with the file as one argument of its own.
        list->topLevelItem(0)->setSelected(true);
        click(w, "cmdDocument(3)");
        QCOMPARE(m_tp->processes.started.size(), 1);
        QCOMPARE(m_tp->processes.started.first().program, viewer);
        // The file name with its space and quotes arrives as a single argument, unsplit.
        QCOMPARE(m_tp->processes.started.first().arguments, QStringList{file});
        // A file gone from the disk is told plainly; nothing starts.
        QVERIFY(QFile::remove(file));
        click(w, "cmdDocument(3)");
        QCOMPARE(m_tp->processes.started.size(), 1);
        QVERIFY(m_tp->messages.texts().last().startsWith(QStringLiteral("指定したファイルが見つかりません。")));

        QCOMPARE(m_tp->messages.texts().first(), QStringLiteral("ドキュメントが登録されていません。"));
        QVERIFY(dialog->cmdOK_Click());
        // 内容 and パス are joined with = in SQL, so one comparison checks both stored columns.
        QCOMPARE(m_db->value("SELECT 内容 || '=' || パス FROM T_ドキュメント WHERE 作業_ＩＤ = ?", {id}).toString(),
                 QStringLiteral("見積書=") + file);
        data.App_Count = 0;
    }

    void templatesFromTheEditor()
    {
        // The quotes in the name are matched through a bound parameter in the count below, not in
        // the SQL text.
        const qint32 id = insertTask("洗車 \"特別\"");
        auto dialog = openTask(id);
        answerCheckList(*m_tp, QStringLiteral("拭き上げ"));
        click(*dialog, "cmdCheckList(1)");
        // Registering copies the task as a state 99 row and reports success. The checklist item
        // added just before goes with it, which the new task below reads back as one item.
        click(*dialog, "cmdTemplate");
        QCOMPARE(m_tp->messages.texts(), QStringList{"テンプレートを登録しました。"});
        QCOMPARE(m_db->count("FROM T_作業 WHERE 状態フラグ = 99 AND 内容 = ?", {"洗車 \"特別\""}), 1);

        // Again: asked first; No writes nothing.
        m_tp->messages.clear();
        // The second registration finds the same name and asks first, with No as the default
        // button. Answering No leaves the template and checklist counts unchanged.
        m_tp->messages.script(MessageBoxes::Answer::No);
        const qint64 rows = m_db->count("FROM T_チェックリスト");
        click(*dialog, "cmdTemplate");
        QCOMPARE(m_tp->messages.texts(),
                 QStringList{"すでに同じ作業が登録されています。このまま登録しますか？\r\n「はい」を応答すると上書きで登録します。"});
        QCOMPARE(m_tp->messages.shown.first().buttons, MessageBoxes::Buttons::YesNoDefaultNo);
        QCOMPARE(m_db->count("FROM T_作業 WHERE 状態フラグ = 99"), 1);
        QCOMPARE(m_db->count("FROM T_チェックリスト"), rows);

        // A new task takes it through ﾃﾝﾌﾟﾚｰﾄ選択.
        const qint32 templ = qint32(m_db->value("SELECT ＩＤ FROM T_作業 WHERE 状態フラグ = 99").toLongLong());
        auto fresh = newTask();
        // The pick carries only the template id. The editor asks refer for 作業テンプレート and fills the
        // name and checklist from that row.
        m_dataFile.nextPick = PickedRecord{QString(), templ, QString(), QString()};
        click(*fresh, "cmdTemplateSel");
        QCOMPARE(m_dataFile.calls.last(), QStringLiteral("refer:作業テンプレート"));
        QCOMPARE(text(*fresh, "txtWorkName"), QStringLiteral("洗車 \"特別\""));
        QCOMPARE(control<QTreeWidget>(*fresh, "lvwCheckList")->topLevelItemCount(), 1);
    }

    void templateWindow()
    {
        const qint32 templ = insertTask("型の作業", 99);
        // The template window is created as a child of this widget and is found through findChild.
        // Deleting the widget later must destroy the window too, which the QPointer guard
        // observes.
        auto* schedule = new QWidget;
        showTemplateDialog(this->schedule(), m_dataFile.access(), schedule);
        auto* window = schedule->findChild<form_Template_Dialog*>();
        QVERIFY(window);
        QCOMPARE(window->templates().size(), 1);
        QPointer<form_Template_Dialog> guard(window);

        // 追加: a template on today through the editor in template mode.
        m_tp->modal.on(QStringLiteral("form_Work_Dialog"), [](QDialog& d) {
            auto& editor = static_cast<form_Work_Dialog&>(d);
            [&] { QCOMPARE(text(editor, "txtStatus"), QStringLiteral("ﾃﾝﾌﾟﾚｰﾄ")); }();
            setText(editor, "txtWorkName", QStringLiteral("新しい型"));
            editor.cmdOK_Click();
            return 1;
        });
        window->cmdEdit_Click(1);
        QCOMPARE(window->templates().size(), 2);
        QCOMPARE(m_db->count("FROM T_作業 WHERE 状態フラグ = 99 AND 内容 = '新しい型' AND 着手予定_日付 = '2026-06-10'"), 1);

        // 削除 without a row, then with one.
        window->cmdEdit_Click(2);
        QCOMPARE(m_tp->messages.texts().last(), QStringLiteral("編集する行が選択されていません。"));
        window->list()->topLevelItem(0)->setSelected(true); // ordered by name: 型の作業 first
        window->cmdEdit_Click(2);
        QCOMPARE(m_tp->messages.texts().last(), QStringLiteral("「型の作業」を削除してもよろしいですか？"));
        QCOMPARE(m_db->count("FROM T_作業 WHERE ＩＤ = ?", {templ}), 0);
        QCOMPARE(window->templates().size(), 1);

        // It goes with the schedule window.
        delete schedule;
        QVERIFY(guard.isNull());
    }

    void editMenuAndInputModes()
    {
        // Opt_IMEMode 1 makes the editor set input-mode properties: Hiragana for the name and
        // half-width alphanumeric for time boxes.
        shell::settings().extra.Opt_IMEMode = 1;
        auto dialog = newTask();
        QVERIFY(test::activate(*dialog));
        QCOMPARE(control(*dialog, "txtWorkName")->property(shell::kImeModeProperty).toInt(), shell::ime::Hiragana);
        QCOMPARE(control(*dialog, "txtSetTimehh(1)")->property(shell::kImeModeProperty).toInt(), shell::ime::HalfAlnum);

        auto* menu = control<QMenu>(*dialog, "mnu_Edit");
        // Emitting aboutToShow lets the menu enable its actions for the widget that currently has
        // focus, as it would just before opening.
        const auto enabled = [&] {
            emit menu->aboutToShow();
            QStringList on;
            for (const char* name : {"mnu_Cut", "mnu_Copy", "mnu_Paste", "mnu_Delete"})
                if (control<QAction>(*dialog, name)->isEnabled())
                    on << name;
            return on;
        };
        // With focus on a button only Paste is enabled. In the empty name box all four actions
        // are. The 120-character clipboard is pasted as its first 100 characters.
        QApplication::clipboard()->setText(QString(120, QChar(u'長')));
        control(*dialog, "cmdOK")->setFocus();
        QCOMPARE(enabled(), QStringList{"mnu_Paste"});
        // Pasted through the menu into the task's name: its first 100 characters.
        control(*dialog, "txtWorkName")->setFocus();
        QCOMPARE(enabled(), (QStringList{"mnu_Cut", "mnu_Copy", "mnu_Paste", "mnu_Delete"}));
        control<QAction>(*dialog, "mnu_Paste")->trigger();
        QCOMPARE(text(*dialog, "txtWorkName"), QString(100, QChar(u'長')));
        // Cut takes the selection to the clipboard; delete without a selection removes nothing.
        auto* place = control<QLineEdit>(*dialog, "txtPlace");
        place->setText(QStringLiteral("本社工場"));
        place->setFocus();
        // Selecting from index 2 for 2 characters takes 工場, so the cut leaves 本社. Delete with only
        // a cursor at 0 leaves the text as it is.
        place->setSelection(2, 2);
        control<QAction>(*dialog, "mnu_Cut")->trigger();
        QCOMPARE(place->text(), QStringLiteral("本社"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("工場"));
        place->setCursorPosition(0);
        control<QAction>(*dialog, "mnu_Delete")->trigger();
        QCOMPARE(place->text(), QStringLiteral("本社"));
    }

    void readingOrderAndFit()
    {
        // Begin_TimeFlag 0 keeps every start control visible, so the expected tab chain includes
        // the start hour and minute boxes.
        shell::settings().data.Begin_TimeFlag = 0; // every start control shown
        auto dialog = newTask();
        const QStringList order = test::tabOrder(*dialog, control(*dialog, "txtWorkName"));
        QCOMPARE(order, (QStringList{"txtWorkName", "cmdTemplateSel", "txtObjName(0)", "cmdObjSel(0)", "cmdObjView(0)",
                                     "txtObjName(1)", "cmdObjSel(1)", "cmdObjView(1)", "txtObjName(2)", "cmdObjSel(2)",
                                     "cmdObjView(2)", "txtObjName(3)", "cmdObjSel(3)", "cmdObjView(3)",
                                     "txtSetTimehh(0)", "txtSetTimenn(0)", "chkDate(0)", "chkMsgNotice",
                                     "txtNoticeMinites", "txtSetDate(1)", "cmdSetCalender(1)", "txtSetTimehh(1)", "txtSetTimenn(1)",
                                     "chkDate(1)", "txtPlace", "lvwCheckList", "cmdCheckList(0)", "cmdCheckList(1)",
                                     "cmdCheckList(2)", "cmdCheckList(3)", "cmdCheckList(4)", "cmdCheckList(5)",
                                     "txtChargeName", "cmdChargeSel", "cmdChargeView", "cmdOK", "cmdCancel",
                                     "cmdUpdate"}));
        // Enter in a text box submits nothing; on a focused button it presses it.
        control(*dialog, "txtPlace")->setFocus();
        // Return in txtPlace must leave the dialog open, so no default button fires from a text
        // box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog->isVisible());

        // Each pair puts a wide value into a box, such as a year's last day at 23:59. An empty
        // list is expected from the editor, the template window and the checklist dialog with a
        // 50-character item.
        QCOMPARE(test::cutTexts(*dialog, {{"txtSetDate(0)", "2026/12/31(水)"}, {"txtSetTimehh(0)", "23"},
                                          {"txtNoticeMinites", "360"}, {"txtComDate(0)", "2026/12/31(水)23:59"},
                                          {"txtMsgNotice", "通知済み"}, {"txtStatus", "取り消し"}}),
                 QStringList{});
        form_Template_Dialog templates(schedule(), m_dataFile.access());
        QCOMPARE(test::cutTexts(templates), QStringList{});
        form_CheckList_Dialog item;
        QCOMPARE(test::cutTexts(item, {{"txtContent", QString(50, QChar(u'漢'))}}), QStringList{});
    }
};

// Registers the class as the test's entry point. The moc include is required because a Q_OBJECT
// class is defined in this .cpp file.
MV_TEST_CLASS(TestWorkDialog)
#include "tst_workdialog.moc"
