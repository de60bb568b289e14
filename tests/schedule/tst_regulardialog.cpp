// The regular-schedule dialog: the rule it proposes for a task, what ＯＫ stores for each
// pattern (read back with SQL), the refused inputs with their message and focus, a second
// confirmation and a removal leaving exactly one (or no) rule and master, and the task
// editor's button that opens it.

#include "StoreFixture.h"
#include "schedule/RegularScheduleDialog.h"
#include "schedule/core/TaskStore.h"
#include "schedule/WorkDialog.h"
#include "shell/core/Config.h"
#include "support/Controls.h"
#include "support/Keyboard.h"
#include "support/TestMain.h"
#include "support/TextFit.h"
#include "support/TestPlatform.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace mv;
using namespace mv::schedule;
using mv::test::ScheduleDb;

namespace {

using mv::test::control;

// Reads the current text of the line edit found in w under that object name, so checks can compare
// what the dialog shows.
QString text(QWidget& w, const QString& name)
{
    return control<QLineEdit>(w, name)->text();
}

// Acts on the dialog as its setup lists: "name=text" types into a box (emptied first),
// "name" clicks a button, option or check box.
void apply(QWidget& w, const QStringList& setup)
{
    for (const QString& step : setup) {
        // The first '=' splits a step into a box name and the text to put in it. A step without
        // '=' is taken whole as a button name.
        const qsizetype eq = step.indexOf(u'=');
        if (eq < 0) {
            auto* button = control<QAbstractButton>(w, step);
            // The click lands six pixels from the left edge at half the height, where a check
            // box's or option's indicator sits, so it toggles the control whatever its width.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
            continue;
        }
        QLineEdit* box = control<QLineEdit>(w, step.left(eq));
        // The box is emptied and the text then inserted, so the new text replaces the old. Unlike
        // setText, insert runs the text through any validator the box has, as typing would.
        box->clear();
        box->insert(step.mid(eq + 1));
    }
}

// Each test builds its own Fixture: a fixed clock, default settings and one seeded task with two
// checklist items and a document. The destructor restores the settings so no test passes them on
// to the next.
class Fixture {
public:
    Fixture()
    {
        // The fixed clock keeps the proposed and stored dates independent of the day the test
        // runs.
        tp.clock.set(2026, 6, 10, 9, 55);
        shell::settings() = shell::Settings{};
        // Set to 15, the same number of minutes as the seeded task's 着手通知_分設定.
        shell::settings().data.SpbMinite = 15;
        // Checklist and document rows are deleted before the tasks they point at, so each fixture
        // starts with only the task inserted below.
        db.db().executeScript(QStringLiteral("DELETE FROM T_チェックリスト; DELETE FROM T_ドキュメント; DELETE FROM T_作業;"));
        // A stored task planned from 10 June 10:00 to 12 June 12:00 with two checklist
        // items (one ticked) and a document.
        db.db().execute(QStringLiteral(
            "INSERT INTO T_作業 (状態フラグ, 内容, メモ, 場所, 担当_フラグ, 担当_名前, 担当_ＩＤ, 対象_フラグ, 対象_名前, "
            "対象_ＩＤ, 関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, 関連２_名前, 関連２_ＩＤ, 取引先_フラグ, "
            "取引先_名前, 取引先_ＩＤ, 着手予定_フラグ, 着手予定_日付, 着手予定_時刻, 着手実績_日付, 着手実績_時刻, "
            "完了予定_フラグ, 完了予定_日付, 完了予定_時刻, 完了実績_日付, 完了実績_時刻, 着手通知_フラグ, "
            "着手通知_状態コード, 着手通知_分設定, 定期_フラグ, 定期_ＩＤ) VALUES (0, '定期点検', 'メモ', '工場', 0, '', 0, "
            "0, '', 0, 0, '', 0, 0, '', 0, 0, '', 0, 0, '2026-06-10', '10:00:00', '2026-06-10', '10:00:00', 0, "
            "'2026-06-12', '12:00:00', '2026-06-12', '12:00:00', 1, 1, 15, 0, 0)"));
        // The table was just emptied, so max(ＩＤ) is the row inserted above.
        taskId = qint32(db.value(QStringLiteral("SELECT max(ＩＤ) FROM T_作業")).toLongLong());
        // The first item is ticked. storesEachPattern checks that the master gets it unticked
        // while the task keeps its tick.
        db.db().execute(QStringLiteral("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES "
                                       "(1, 'オイル', 1, ?), (2, 'タイヤ', 0, ?)"),
                        {taskId, taskId});
        db.db().execute(QStringLiteral("INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('手順', '/d/手順.pdf', ?)"),
                        {taskId});
        // rs is what load() reads the task back through.
        rs.setDatabase(db.handle());
    }
    // Restores the default settings so the 15 set above ends with this test.
    ~Fixture() { shell::settings() = shell::Settings{}; }

    // The task with its lists as the editor holds them.
    void load()
    {
        // A failed query or read fails the test. QVERIFY then returns from load() only, and the
        // caller goes on with whatever was read.
        QVERIFY(Query_Work_By_Id(rs, taskId));
        QVERIFY(Read_Work_Proc(task, rs).ok());
        checkLists = CheckLists{};
        // One counter runs through every checklist item's Init call and is reset before the
        // document's.
        int counter = 0;
        // The items are rebuilt from the stored rows in 順序番号 order, so their ticks match the
        // database.
        for (const auto& row : db.db().snapshot(QStringLiteral("SELECT 内容, チェック FROM T_チェックリスト WHERE 作業_ＩＤ = ? "
                                                               "ORDER BY 順序番号"),
                                                {taskId})) {
            CheckList item;
            Init_CheckList_Proc(item, counter, taskId);
            item.内容 = row.value(0).toString();
            item.チェック = qint16(row.value(1).toInt());
            checkLists.add(item);
        }
        documents = Documents{};
        counter = 0;
        // The document is built with the same text and path as the seeded row instead of being
        // read back.
        Document doc;
        Init_Document_Proc(doc, counter, taskId);
        doc.内容 = QStringLiteral("手順");
        doc.パス = QStringLiteral("/d/手順.pdf");
        documents.add(doc);
    }

    // With rule 0 the dialog opens for a new rule through Add_Proc. Any other value opens the
    // stored rule with that ID through Update_Proc. load() runs first, so each dialog gets fresh
    // copies of the task and its lists.
    std::unique_ptr<form_RegularSchedule_Dialog> open(qint32 rule = 0)
    {
        load();
        auto dialog = std::make_unique<form_RegularSchedule_Dialog>(db.handle());
        if (rule)
            dialog->Update_Proc(task, checkLists, documents, rule);
        else
            dialog->Add_Proc(task, checkLists, documents);
        dialog->show();
        return dialog;
    }

    QVariant rule(const QString& column) const
    {
        // There is no WHERE: the tests keep at most one rule row, so this reads that row's column.
        return db.value(QStringLiteral("SELECT \"%1\" FROM T_定期スケジュール").arg(column));
    }
    // A master is a task with 状態フラグ 4. The seeded task has 0, so it is never counted.
    qint64 masters() const { return db.count(QStringLiteral("FROM T_作業 WHERE 状態フラグ = 4")); }
    // This reads a single ID, so it only means something when masters() is 1.
    qint32 master() const { return db.value(QStringLiteral("SELECT ＩＤ FROM T_作業 WHERE 状態フラグ = 4")).toInt(); }

    test::TestPlatform tp;
    ScheduleDb db;
    db::RecordSource rs;
    qint32 taskId = 0;
    Work task;
    CheckLists checkLists;
    Documents documents;
};

} // namespace

// Each slot builds its own Fixture, so the tables and settings start fresh for every test and
// every data row.
class TestRegularDialog : public QObject {
    Q_OBJECT
private slots:
    void proposesTheTasksDatesAndTimes()
    {
        Fixture f;
        auto dialog = f.open();
        QWidget& w = *dialog;
        // A new rule proposes the first pattern, its first option and an interval of 1.
        QVERIFY(control<QRadioButton>(w, "optPaturn(0)")->isChecked());
        QVERIFY(control<QRadioButton>(w, "optDate(0)")->isChecked());
        QCOMPARE(text(w, "txtDates"), QStringLiteral("1"));
        // The start date comes from the task's planned start and is shown with its weekday. The
        // end date comes from the planned end but stays hidden while chkTerm is unticked.
        QCOMPARE(text(w, "txtTermDate(0)"), QStringLiteral("2026/06/10(水)"));
        QCOMPARE(text(w, "txtTermDate(1)"), QStringLiteral("2026/06/12(金)"));
        QVERIFY(!control<QCheckBox>(w, "chkTerm")->isChecked());
        QVERIFY(control<QLineEdit>(w, "txtTermDate(1)")->isHidden());
        // Two days to completion: the task runs from 10 June to 12 June.
        QCOMPARE(text(w, "txtCompleteDates"), QStringLiteral("2"));
        // The start and completion times are split into hour and minute boxes. Joined, they give
        // the task's 10:00 and 12:00.
        QCOMPARE(text(w, "txtSetTimehh(0)") + text(w, "txtSetTimenn(0)"), QStringLiteral("1000"));
        QCOMPARE(text(w, "txtSetTimehh(1)") + text(w, "txtSetTimenn(1)"), QStringLiteral("1200"));
        QVERIFY(!control<QCheckBox>(w, "chkDate(0)")->isChecked());
        // A new rule has nothing stored to remove, so cmdPurge starts disabled.
        QVERIFY(!control<QPushButton>(w, "cmdPurge")->isEnabled());
        QVERIFY(control<QWidget>(w, "fraSetting(0)")->isVisible());
        QVERIFY(control<QWidget>(w, "fraSetting(1)")->isHidden());
        // Another pattern's frame takes the place; ticking "終日" hides the row's time.
        apply(w, {"optPaturn(2)", "chkDate(1)"});
        QVERIFY(control<QWidget>(w, "fraSetting(2)")->isVisible());
        QVERIFY(control<QWidget>(w, "fraSetting(0)")->isHidden());
        QVERIFY(control<QLineEdit>(w, "txtSetTimehh(1)")->isHidden());
        // Only the row whose chkDate was ticked loses its time boxes. The start row keeps its own.
        QVERIFY(!control<QLineEdit>(w, "txtSetTimehh(0)")->isHidden());
    }

    void storesEachPattern_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QVariantList>("expected"); // 区分, 種別, 日_間隔, 週_間隔, 週_曜日, 月_日付
        // Fields a pattern does not use keep 1 for intervals and empty text for lists.
        QTest::newRow("every 3 days") << QStringList{"txtDates=3"} << QVariantList{0, 0, 3, 1, "", ""};
        // With optDate(1) the days box is not read, so the "abc" typed there still stores the
        // default interval 1.
        QTest::newRow("every weekday") << QStringList{"optDate(1)", "txtDates=abc"} << QVariantList{0, 1, 1, 1, "", ""};
        // 週_曜日 holds one flag per chkWeeks box from index 0, each flag followed by a comma.
        // Ticking boxes 1 and 3 gives " 0, 1, 0, 1, 0, 0, 0,".
        QTest::newRow("every 2 weeks on Monday and Wednesday")
            << QStringList{"optPaturn(1)", "txtWeeks=2", "chkWeeks(1)", "chkWeeks(3)"}
            << QVariantList{1, 0, 1, 2, " 0, 1, 0, 1, 0, 0, 0,", ""};
        // Days are stored in box order, not sorted. The empty box 1 is skipped and " 1 " is
        // trimmed, which gives " 15, 1,".
        QTest::newRow("the 15th and the 1st, in box order")
            << QStringList{"optPaturn(2)", "txtMonths(0)=15", "txtMonths(2)= 1 "}
            << QVariantList{2, 0, 1, 1, "", " 15, 1,"};
    }
    // ＯＫ stores the rule and a master made from the task with its lists (the checklist
    // unticked), links them, and leaves the caller's objects as they were.
    void storesEachPattern()
    {
        QFETCH(QStringList, setup);
        QFETCH(QVariantList, expected);
        Fixture f;
        auto dialog = f.open();
        // An unticked "終了日：" leaves its box unread, however wrong its text.
        apply(*dialog, setup + QStringList{"txtTermDate(1)=でたらめ", "txtCompleteDates=364"});
        // cmdOK_Click is called directly and returns true once the rule is stored.
        QVERIFY(dialog->cmdOK_Click());
        QCOMPARE(f.tp.messages.shown.size(), 0);
        // iRetValue is 0 after a stored confirmation. Elsewhere it is 2 after a removal and 1
        // after Esc.
        QCOMPARE(dialog->iRetValue, std::int16_t(0));

        QCOMPARE(f.db.count(QStringLiteral("FROM T_定期スケジュール")), 1);
        const QStringList columns{"パターン区分", "パターン種別", "日_間隔", "週_間隔", "週_曜日", "月_日付"};
        // Values are compared as text, so numbers and strings in the expected list compare alike.
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(f.rule(columns[i]).toString(), expected[i].toString());
        // The dates are stored as yyyy-MM-dd text, although the boxes show yyyy/MM/dd with a
        // weekday.
        QCOMPARE(f.rule("期間_開始日").toString(), QStringLiteral("2026-06-10"));
        QCOMPARE(f.rule("期間_終了フラグ").toInt(), 0);
        // 364 days to completion is accepted; refusals shows that 365 is not.
        QCOMPARE(f.rule("完了_日数").toInt(), 364);
        QCOMPARE(f.rule("着手_時刻").toString(), QStringLiteral("10:00:00"));
        const qint32 ruleId = f.rule("ＩＤ").toInt();
        // sRegularID gives the stored rule's ID as text.
        QCOMPARE(dialog->sRegularID(), QString::number(ruleId));

        QCOMPARE(f.masters(), 1);
        const qint32 master = f.master();
        // The rule points at its master, and the master points back through 定期_ＩＤ with 定期_フラグ set.
        QCOMPARE(f.rule("作業_ＩＤ").toInt(), master);
        QCOMPARE(f.db.taskColumn(master, "内容").toString(), QStringLiteral("定期点検"));
        QCOMPARE(f.db.taskColumn(master, "定期_フラグ").toInt(), 1);
        QCOMPARE(f.db.taskColumn(master, "定期_ＩＤ").toInt(), ruleId);
        // The master's notification state is 0, while the seeded task's is 1.
        QCOMPARE(f.db.taskColumn(master, "着手通知_状態コード").toInt(), 0);
        QCOMPARE(f.db.checkListTexts(master), (QStringList{"1:オイル:0", "2:タイヤ:0"}));
        QCOMPARE(f.db.count(QStringLiteral("FROM T_ドキュメント WHERE 作業_ＩＤ = ? AND パス = '/d/手順.pdf'"), {master}), 1);
        // The caller's task and lists are not the dialog's.
        QCOMPARE(f.checkLists.at(0).チェック, qint16(1));
        QCOMPARE(f.db.checkListTexts(f.taskId), (QStringList{"1:オイル:1", "2:タイヤ:0"}));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each message is the field's name followed by one of these two endings.
        const QString missing = QStringLiteral("が指定されていません。");
        const QString wrong = QStringLiteral("の指定に誤りがあります。\r\n正しい値を入力してください。");
        QTest::newRow("days empty") << QStringList{"txtDates="} << "間隔" + missing << "txtDates";
        // 365 is the first refused interval. Both 0 and 365 fall outside the accepted days.
        QTest::newRow("days 365") << QStringList{"txtDates=365"} << "間隔" + wrong << "txtDates";
        QTest::newRow("days 0") << QStringList{"txtDates=0"} << "間隔" + wrong << "txtDates";
        // chkWeeks(6) is ticked, so only the interval is wrong.
        QTest::newRow("weeks 55") << QStringList{"optPaturn(1)", "txtWeeks=55", "chkWeeks(6)"} << "間隔" + wrong
                                  << "txtWeeks";
        // With no weekday ticked, focus goes to the first weekday box.
        QTest::newRow("no weekday") << QStringList{"optPaturn(1)", "txtWeeks=1"} << "曜日" + missing << "chkWeeks(0)";
        // The valid 5 in box 0 passes. Focus lands on the box holding the bad day, not on the
        // first box.
        QTest::newRow("day 32") << QStringList{"optPaturn(2)", "txtMonths(0)=5", "txtMonths(3)=32"} << "日付" + wrong
                                << "txtMonths(3)";
        QTest::newRow("day 0") << QStringList{"optPaturn(2)", "txtMonths(8)=0"} << "日付" + wrong << "txtMonths(8)";
        // With no day given at all, focus goes to box 0.
        QTest::newRow("no day") << QStringList{"optPaturn(2)"} << "日付" + missing << "txtMonths(0)";
        // 30 February is refused even though the text is well formed.
        QTest::newRow("first day wrong") << QStringList{"txtTermDate(0)=2026/2/30(月)"} << "日付" + wrong
                                         << "txtTermDate(0)";
        // The end date is only compared once chkTerm is ticked. One day before the start is
        // refused.
        QTest::newRow("last day before the first")
            << QStringList{"chkTerm", "txtTermDate(1)=2026/06/09(火)"} << QStringLiteral("終了日が開始日より前です。")
            << "txtTermDate(1)";
        // Hour 24 is refused. 23 is the widest hour keyboardAndFit expects to fit.
        QTest::newRow("start hour 24") << QStringList{"txtSetTimehh(0)=24"} << "時刻（時）" + wrong << "txtSetTimehh(0)";
        QTest::newRow("completion minute empty") << QStringList{"txtSetTimenn(1)="} << "時刻（分）" + missing
                                                 << "txtSetTimenn(1)";
        QTest::newRow("days to completion 365") << QStringList{"txtCompleteDates=365"} << "作業完了までの日数" + wrong
                                                << "txtCompleteDates";
        // A negative day count is refused with the same message as one that is too large.
        QTest::newRow("days to completion -1") << QStringList{"txtCompleteDates=-1"} << "作業完了までの日数" + wrong
                                               << "txtCompleteDates";
    }
    // Each refusal shows its message, focuses its box and stores nothing.
    void refusals()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Fixture f;
        auto dialog = f.open();
        dialog->activateWindow();
        apply(*dialog, setup);
        // A refused confirmation returns false and leaves the dialog open.
        QVERIFY(!dialog->cmdOK_Click());
        // Exactly one message is shown for each refusal.
        QCOMPARE(f.tp.messages.texts(), QStringList{message});
        QCOMPARE(dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString(), focus);
        QVERIFY(dialog->isVisible());
        QCOMPARE(f.db.count(QStringLiteral("FROM T_定期スケジュール")), 0);
        QCOMPARE(f.masters(), 0);
    }

    // A second confirmation replaces the master (and its lists) under the same rule; a
    // removal leaves the tasks made from the rule as ordinary tasks and nothing of the rule.
    void changeThenRemove()
    {
        Fixture f;
        auto first = f.open();
        QVERIFY(first->cmdOK_Click());
        const qint32 ruleId = first->sRegularID().toInt();
        const qint32 firstMaster = f.master();
        // Links the seeded task to the rule, as the editor would, so the later removal can be seen
        // to unlink it.
        f.db.db().execute(QStringLiteral("UPDATE T_作業 SET 定期_フラグ = 1, 定期_ＩＤ = ? WHERE ＩＤ = ?"), {ruleId, f.taskId});

        // Opening by ID loads the stored rule, which enables cmdPurge.
        auto second = f.open(ruleId);
        QVERIFY(control<QPushButton>(*second, "cmdPurge")->isEnabled());
        // The end date is typed without a weekday and is still accepted.
        apply(*second, {"optPaturn(1)", "txtWeeks=3", "chkWeeks(6)", "chkTerm", "txtTermDate(1)=2026/12/31"});
        QVERIFY(second->cmdOK_Click());
        // The rule keeps its ID when changed instead of being stored again under a new one.
        QCOMPARE(second->sRegularID(), QString::number(ruleId));
        QCOMPARE(f.db.count(QStringLiteral("FROM T_定期スケジュール")), 1);
        QCOMPARE(f.rule("ＩＤ").toInt(), ruleId);
        // Only box 6 is ticked, so only the seventh flag is 1.
        QCOMPARE(f.rule("週_曜日").toString(), QStringLiteral(" 0, 0, 0, 0, 0, 0, 1,"));
        QCOMPARE(f.rule("期間_終了日").toString(), QStringLiteral("2026-12-31"));
        QCOMPARE(f.masters(), 1);
        // The master is replaced by a new task, and the old master's checklist and documents go
        // with it.
        QVERIFY(f.master() != firstMaster);
        QCOMPARE(f.rule("作業_ＩＤ").toInt(), f.master());
        QCOMPARE(f.db.count(QStringLiteral("FROM T_チェックリスト WHERE 作業_ＩＤ = ?"), {firstMaster}), 0);
        QCOMPARE(f.db.count(QStringLiteral("FROM T_ドキュメント WHERE 作業_ＩＤ = ?"), {firstMaster}), 0);

        // A third opening shows the choices stored by the second confirmation.
        auto third = f.open(ruleId);
        QVERIFY(control<QRadioButton>(*third, "optPaturn(1)")->isChecked());
        QVERIFY(control<QCheckBox>(*third, "chkWeeks(6)")->isChecked());
        QTest::mouseClick(control<QPushButton>(*third, "cmdPurge"), Qt::LeftButton);
        // A removal sets iRetValue 2 and resets the ID text to "0".
        QCOMPARE(third->iRetValue, std::int16_t(2));
        QCOMPARE(third->sRegularID(), QStringLiteral("0"));
        QCOMPARE(f.db.count(QStringLiteral("FROM T_定期スケジュール")), 0);
        QCOMPARE(f.masters(), 0);
        // No checklist row is left pointing at a task that no longer exists.
        QCOMPARE(f.db.count(QStringLiteral("FROM T_チェックリスト WHERE 作業_ＩＤ NOT IN (SELECT ＩＤ FROM T_作業)")), 0);
        // The task linked earlier is back to an ordinary task and still has its two items.
        QCOMPARE(f.db.taskColumn(f.taskId, "定期_フラグ").toInt(), 0);
        QCOMPARE(f.db.taskColumn(f.taskId, "定期_ＩＤ").toInt(), 0);
        QCOMPARE(f.db.checkListTexts(f.taskId).size(), 2);
    }

    // Tab in reading order through what is shown, texts that fit, Esc cancels unstored.
    void keyboardAndFit()
    {
        Fixture f;
        auto dialog = f.open();
        QWidget& w = *dialog;
        // Each box gets the widest value it accepts. An empty list means no text is cut.
        QCOMPARE(test::cutTexts(w, {{"txtTermDate(0)", "2026/12/30(水)"}, {"txtDates", "364"},
                                    {"txtCompleteDates", "364"}, {"txtMonths(0)", "31"}, {"txtSetTimehh(0)", "23"}}),
                 QStringList{});
        // The tab order starts at optPaturn(0) and lists only what is shown. The hidden end-date
        // box and the other patterns' frames are not in it.
        QCOMPARE(test::tabOrder(w, control<QWidget>(w, "optPaturn(0)")),
                 (QStringList{"optPaturn(0)", "optDate(0)", "txtDates", "txtTermDate(0)", "cmdTermCalender(0)", "chkTerm",
                              "txtSetTimehh(0)", "txtSetTimenn(0)", "chkDate(0)", "txtCompleteDates", "txtSetTimehh(1)",
                              "txtSetTimenn(1)", "chkDate(1)", "cmdOK", "cmdCancel"}));
        // Return in a box neither confirms nor closes the dialog.
        QTest::keyClick(control<QWidget>(w, "txtDates"), Qt::Key_Return);
        QVERIFY(w.isVisible());
        // Esc closes the dialog with iRetValue 1 and stores nothing.
        QTest::keyClick(control<QWidget>(w, "txtDates"), Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(dialog->iRetValue, std::int16_t(1));
        QCOMPARE(f.db.count(QStringLiteral("FROM T_定期スケジュール")), 0);
    }

    // The editor's button: a rule made from a stored task links the task at once; a rule
    // removed unlinks it in the editor.
    void fromTheTaskEditor()
    {
        Fixture f;
        f.load();
        // The editor opens on the stored task, so its cmdRegular button is enabled.
        form_Work_Dialog editor(f.db.handle());
        editor.Update_Proc(0, f.task);
        editor.show();
        auto* button = control<QPushButton>(editor, "cmdRegular");
        QVERIFY(button->isEnabled());

        // The handler acts for the user of the modal dialog: it clicks ＯＫ and hands back the
        // dialog's result.
        f.tp.modal.on(QStringLiteral("form_RegularSchedule_Dialog"), [](QDialog& d) {
            auto& dialog = static_cast<form_RegularSchedule_Dialog&>(d);
            QTest::mouseClick(control<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
            return dialog.result();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // The rule and the task's link are in the database as soon as the dialog closes, before
        // the editor itself is confirmed.
        const qint32 ruleId = f.rule("ＩＤ").toInt();
        QVERIFY(ruleId > 0);
        QCOMPARE(f.db.taskColumn(f.taskId, "定期_フラグ").toInt(), 1);
        QCOMPARE(f.db.taskColumn(f.taskId, "定期_ＩＤ").toInt(), ruleId);
        // The editor's own copy of the task carries the new rule's ID too.
        QCOMPARE(editor.editor().task.定期_ID, ruleId);
        QCOMPARE(control<QLabel>(editor, "lblComment")->text(), QStringLiteral("この作業は定期的にｽｹｼﾞｭｰﾙされています"));

        // Records whether the reopened dialog sees the rule as already stored before removing it.
        bool stored = false;
        f.tp.modal.on(QStringLiteral("form_RegularSchedule_Dialog"), [&stored](QDialog& d) {
            auto& dialog = static_cast<form_RegularSchedule_Dialog&>(d);
            stored = dialog.editor().isStored();
            QTest::mouseClick(control<QPushButton>(dialog, "cmdPurge"), Qt::LeftButton);
            return dialog.result();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(stored);
        // After the removal the editor unlinks its task, clears the comment and stays open.
        QCOMPARE(editor.editor().task.定期_フラグ, qint16(0));
        QCOMPARE(f.db.count(QStringLiteral("FROM T_定期スケジュール")), 0);
        QVERIFY(control<QLabel>(editor, "lblComment")->text().isEmpty());
        QVERIFY(editor.isVisible());
    }

    // A rule removed from the editor of its master (a generated task of a future day)
    // closes the editor: the task it showed is gone.
    void removedFromItsMasterClosesTheEditor()
    {
        Fixture f;
        auto made = f.open();
        QVERIFY(made->cmdOK_Click());
        // A separate RecordSource reads the master that the dialog made.
        db::RecordSource rs;
        rs.setDatabase(f.db.handle());
        Work master;
        QVERIFY(Query_Work_By_Id(rs, f.master()));
        QVERIFY(Read_Work_Proc(master, rs).ok());

        form_Work_Dialog editor(f.db.handle());
        // The editor shows the master itself, not the seeded task.
        editor.Update_Proc(0, master);
        editor.show();
        editor.iRetValue = 7; // left as it is
        f.tp.modal.on(QStringLiteral("form_RegularSchedule_Dialog"), [](QDialog& d) {
            QTest::mouseClick(control<QPushButton>(d, "cmdPurge"), Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(control<QPushButton>(editor, "cmdRegular"), Qt::LeftButton);
        // Removing the rule deletes the master, so the editor closes. Its iRetValue stays 7.
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.iRetValue, std::int16_t(7));
        QCOMPARE(f.masters(), 0);
    }
};

MV_TEST_CLASS(TestRegularDialog)
#include "tst_regulardialog.moc"
