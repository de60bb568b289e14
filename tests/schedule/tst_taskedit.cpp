// The task editor's logic without its window: what each save path stores (read back
// with SQL), a save refused half-way leaving the file and memory as they were, every
// check of the typed input with its message and focus, the checklist's moves and
// ticks, templates chosen and registered, and the related links of a chosen target.

#include "StoreFixture.h"
#include "schedule/core/TaskEdit.h"
#include "schedule/core/TaskStore.h"
#include "schedule/core/TaskTexts.h"
#include "support/TestMain.h"

#include <QObject>
#include <QTest>

using namespace mv;
using namespace mv::schedule;
using mv::test::ScheduleDb;

namespace {

using Kind = InputRefusal::Kind;

// Everything stored in the three tables a save writes, row by row.
QStringList dump(const ScheduleDb& db)
{
    // Rows from all three tables go into one flat list, so comparing two dumps shows that no row
    // anywhere was added, changed or deleted.
    QStringList rows;
    for (const QString& table : {QStringLiteral("T_作業"), QStringLiteral("T_チェックリスト"), QStringLiteral("T_ドキュメント")}) {
        // Ordering by ＩＤ makes the row order repeatable, so two dumps of an unchanged file compare
        // equal.
        for (const auto& row : db.db().snapshot(QStringLiteral("SELECT * FROM %1 ORDER BY ＩＤ").arg(table))) {
            QStringList cells;
            for (int c = 0; c < row.size(); ++c)
                cells << row.value(c).toString();
            // Each row carries its table name, so equal cell values in different tables cannot be
            // mistaken for one another.
            rows << table + ':' + cells.join('|');
        }
    }
    return rows;
}

// What the boxes show for a task freshly displayed: its own values.
TaskInput inputOf(const TaskEdit& edit)
{
    const Work& w = edit.task;
    // Only the fields the editor's boxes hold are filled. Passing this unchanged to takeInput
    // re-enters exactly what the task already has.
    TaskInput in;
    in.workName = w.内容;
    in.memo = w.メモ;
    in.place = w.場所;
    in.chargeName = w.担当_名前;
    in.objNames = {w.対象_名前, w.関連1_名前, w.関連2_名前, w.取引先_名前};
    in.dates = {Format_Full_Date(w.着手予定_日付), Format_Full_Date(w.完了予定_日付)};
    in.hours = {Format_Hour(w.着手予定_時刻), Format_Hour(w.完了予定_時刻)};
    in.minutes = {Format_Minute(w.着手予定_時刻), Format_Minute(w.完了予定_時刻)};
    // A flag counts as all-day only when it is exactly 1.
    in.allDay = {w.着手予定_フラグ == 1, w.完了予定_フラグ == 1};
    in.notice = w.着手通知_フラグ == 1;
    in.noticeMinutes = QString::number(w.着手通知_分設定);
    return in;
}

// Renders each item as "text:status:tick", e.g. "A:NEW:0", so a whole list with its order and
// ticks compares in one QCOMPARE.
QStringList texts(const CheckLists& items)
{
    QStringList list;
    for (const CheckList& item : items)
        list << QStringLiteral("%1:%2:%3").arg(item.内容, item.Status).arg(item.チェック);
    return list;
}

} // namespace

// init builds a fresh platform, fixture database and record source before every test, and cleanup
// tears them down, so no test sees another's rows or settings.
class TestTaskEdit : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TestPlatform> m_platform;
    std::unique_ptr<ScheduleDb> m_db;
    // Bound to m_db's handle in init, so cleanup resets it before m_db.
    std::unique_ptr<db::RecordSource> m_rs;

    // A new task on 2026/6/12 with two checklist items and one document, saved.
    TaskEdit savedNewTask()
    {
        // Starts from Add_Proc(0, …) on 2026/6/12 and the box values that produced. It changes
        // only name, place and times, and saves with today given as 2026/6/10, two days before the
        // start.
        TaskEdit edit;
        edit.Add_Proc(0, QDate(2026, 6, 12));
        TaskInput in = inputOf(edit);
        in.workName = QStringLiteral("車検の準備");
        in.place = QStringLiteral("本社工場");
        // With all-day off, the hour and minute boxes are checked and stored; the save reads back
        // as 10:00:00 and 11:30:00.
        in.allDay = {false, false};
        in.hours = {QStringLiteral("10"), QStringLiteral("11")};
        in.minutes = {QStringLiteral("00"), QStringLiteral("30")};
        edit.addCheckList(QStringLiteral("書類を揃える"));
        edit.addCheckList(QStringLiteral("代車を手配"));
        // The path holds a space and double quotes; newTaskStoresItsListsInOrder reads it back
        // unchanged.
        edit.addDocument(QStringLiteral("見積書"), QStringLiteral("/home/mv/見積 \"A\".txt"));
        // QVERIFY returns from the enclosing function on failure, which cannot compile in a
        // function returning TaskEdit, so the lambda gives the macro a void function to return
        // from. An empty optional from takeInput means the input was accepted.
        [&] { QVERIFY(!edit.takeInput(in, QDate(2026, 6, 10))); }();
        [&] { QVERIFY(edit.save(*m_rs).ok()); }();
        return edit;
    }

private slots:
    void init()
    {
        m_platform = std::make_unique<test::TestPlatform>();
        m_db = std::make_unique<ScheduleDb>();
        QVERIFY(m_db->ok());
        // Settings go back to defaults before the schedule settings are applied, so values set by
        // an earlier test cannot leak in.
        shell::settings() = shell::Settings{};
        test::setScheduleSettings();
        m_rs = std::make_unique<db::RecordSource>();
        m_rs->setDatabase(m_db->handle());
    }
    void cleanup()
    {
        // Reverse order of init: the record source goes before the database it uses, and the
        // platform goes last.
        m_rs.reset();
        m_db.reset();
        m_platform.reset();
        shell::settings() = shell::Settings{};
    }

    void newTaskStoresItsListsInOrder()
    {
        TaskEdit edit = savedNewTask();
        const qint32 id = edit.task.ID;
        QVERIFY(id > 0);
        // After an insert the editor keeps the new ID both in task.ID and as decimal text in
        // sIfcWorkID.
        QCOMPARE(edit.sIfcWorkID, QString::number(id));
        QCOMPARE(m_db->taskColumn(id, "内容").toString(), QStringLiteral("車検の準備"));
        QCOMPARE(m_db->taskColumn(id, "場所").toString(), QStringLiteral("本社工場"));
        // The fixture gives dates back as ISO text and times as hh:mm:ss.
        QCOMPARE(m_db->taskColumn(id, "着手予定_日付").toString(), QStringLiteral("2026-06-12"));
        QCOMPARE(m_db->taskColumn(id, "着手予定_時刻").toString(), QStringLiteral("10:00:00"));
        QCOMPARE(m_db->taskColumn(id, "完了予定_時刻").toString(), QStringLiteral("11:30:00"));
        // 0 because all-day was turned off for the start.
        QCOMPARE(m_db->taskColumn(id, "着手予定_フラグ").toInt(), 0);
        // Items are stored numbered from 1 in the order they were added, each unticked.
        QCOMPARE(m_db->checkListTexts(id), (QStringList{"1:書類を揃える:0", "2:代車を手配:0"}));
        QCOMPARE(m_db->value("SELECT 内容 || '=' || パス FROM T_ドキュメント WHERE 作業_ＩＤ = ?", {id}).toString(),
                 QStringLiteral("見積書=/home/mv/見積 \"A\".txt"));
    }

    void changeReorderTickAndDeleteAreStored()
    {
        // The task is saved, then read back through the store and opened with Update_Proc, so its
        // items arrive with status OLD, as a reopened task's would.
        const qint32 id = savedNewTask().task.ID;
        Work stored;
        QVERIFY(Query_Work_By_Id(*m_rs, id));
        QVERIFY(Read_Work_Proc(stored, *m_rs).ok());

        TaskEdit edit;
        QVERIFY(edit.Update_Proc(0, stored, *m_rs).ok());
        QCOMPARE(texts(edit.checkLists), (QStringList{"書類を揃える:OLD:0", "代車を手配:OLD:0"}));
        const QString first = edit.checkLists.at(0).Key;
        const QString second = edit.checkLists.at(1).Key;
        // true moves up, so the second item becomes first. Then the original first item is ticked,
        // a new item is added and the moved item is removed, all before one save.
        edit.moveCheckList(second, true);
        edit.toggleCheckList(first);
        edit.addCheckList(QStringLiteral("洗車"));
        edit.removeCheckList(second);
        // The document is changed in place by its key, so the save updates its row instead of
        // adding one; the count below stays 1.
        edit.changeDocument(edit.documents.at(0).Key, QStringLiteral("請求書"), QStringLiteral("/tmp/b.txt"));
        TaskInput in = inputOf(edit);
        in.workName = QStringLiteral("車検の準備（変更）");
        QVERIFY(!edit.takeInput(in, QDate(2026, 6, 10)));
        QVERIFY(edit.save(*m_rs).ok());

        QCOMPARE(m_db->taskColumn(id, "内容").toString(), QStringLiteral("車検の準備（変更）"));
        // Order numbers are counted again from 1 over what remains: the removed item leaves no gap
        // and the new item takes 2.
        QCOMPARE(m_db->checkListTexts(id), (QStringList{"1:書類を揃える:1", "2:洗車:0"}));
        QCOMPARE(m_db->value("SELECT 内容 || '=' || パス FROM T_ドキュメント WHERE 作業_ＩＤ = ?", {id}).toString(),
                 QStringLiteral("請求書=/tmp/b.txt"));
        QCOMPARE(m_db->count("FROM T_ドキュメント WHERE 作業_ＩＤ = ?", {id}), 1);

        // 更新 reads the lists back: the new item has its row and is "OLD".
        QVERIFY(edit.reloadAfterSave(*m_rs).ok());
        QCOMPARE(edit.savedFlag, qint16(-1));
        // After the reload both remaining items are OLD, and the added one carries the ID its row
        // received.
        QCOMPARE(texts(edit.checkLists), (QStringList{"書類を揃える:OLD:1", "洗車:OLD:0"}));
        QVERIFY(edit.checkLists.at(1).ID > 0);
    }

    void aRefusedRowLeavesFileAndMemoryAsBefore()
    {
        // Insert refused for the second checklist item of a new task.
        m_db->refuse(QStringLiteral("refuse_item"), QStringLiteral("INSERT"), QStringLiteral("T_チェックリスト"),
                     QStringLiteral("NEW.内容 = 'refuse'"));
        // Both refusals match only rows whose 内容 is 'refuse'. They stay in force for the
        // existing-task half below.
        m_db->refuse(QStringLiteral("refuse_document"), QStringLiteral("INSERT"), QStringLiteral("T_ドキュメント"),
                     QStringLiteral("NEW.内容 = 'refuse'"));
        // Taken after the refusal triggers exist and before any save, so it is the state each
        // failed save must leave behind.
        const QStringList before = dump(*m_db);

        TaskEdit edit;
        edit.Add_Proc(0, QDate(2026, 6, 12));
        TaskInput in = inputOf(edit);
        in.workName = QStringLiteral("途中で失敗する作業");
        edit.addCheckList(QStringLiteral("一つ目"));
        // The first item's insert succeeds before this one is refused. The comparison below
        // therefore shows that the task row and the first item were rolled back too.
        edit.addCheckList(QStringLiteral("refuse"));
        QVERIFY(!edit.takeInput(in, QDate(2026, 6, 10)));
        const StoreResult failed = edit.save(*m_rs);
        QVERIFY(!failed.ok());
        QVERIFY(failed.first());
        // first() gives the first failure, and its word names the checklist.
        QCOMPARE(failed.first()->word, kWordCheckList);
        QCOMPARE(dump(*m_db), before);
        // Memory is left alone as well: no ID, still new, no ID text, and the first item's order
        // number still 0.
        QCOMPARE(edit.task.ID, 0);
        QCOMPARE(edit.task.Status, kStatusNew);
        QVERIFY(edit.sIfcWorkID.isEmpty());
        QCOMPARE(edit.checkLists.at(0).順序番号, qint16(0));

        // An existing task: its rename, a deleted item and a refused document all stay out.
        const qint32 id = 1; // a sample task of the template, with checklist items
        Work stored;
        QVERIFY(Query_Work_By_Id(*m_rs, id));
        QVERIFY(Read_Work_Proc(stored, *m_rs).ok());
        TaskEdit open;
        QVERIFY(open.Update_Proc(0, stored, *m_rs).ok());
        QVERIFY(open.checkLists.size() > 0);
        // Removing an item that was read from the file records it in removedCheckLists for the
        // next save to delete.
        open.removeCheckList(open.checkLists.at(0).Key);
        open.addDocument(QStringLiteral("refuse"), QStringLiteral("/tmp/x.txt"));
        TaskInput changed = inputOf(open);
        changed.workName = QStringLiteral("変えた名前");
        QVERIFY(!open.takeInput(changed, QDate(2026, 6, 10)));
        QVERIFY(!open.save(*m_rs).ok());
        QCOMPARE(dump(*m_db), before);
        // The failed save keeps the pending deletion, so saving again still removes the item.
        QCOMPARE(open.removedCheckLists.size(), 1);
    }

    void checks_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        // Kinds are kept as ints because the column type is int; -1 marks an input that must be
        // accepted.
        const int notSpecified = int(Kind::NotSpecified), wrong = int(Kind::InputError), plain = int(Kind::Plain);
        QTest::newRow("no name") << "name" << "" << notSpecified << "作業" << "txtWorkName";
        QTest::newRow("no completion date") << "date1" << "" << notSpecified << "完了予定日時の日付" << "txtSetDate(1)";
        // A date that cannot be read is InputError, while an empty box is NotSpecified, for the
        // same box.
        QTest::newRow("not a date") << "date1" << "2026/13/40(水)" << wrong << "完了予定日時の日付" << "txtSetDate(1)";
        QTest::newRow("no start hour") << "hour0" << "" << notSpecified << "着手予定日時の時刻（時）" << "txtSetTimehh(0)";
        QTest::newRow("no minute") << "minute1" << "" << notSpecified << "完了予定日時の時刻（分）" << "txtSetTimenn(1)";
        QTest::newRow("hour 24") << "hour1" << "24" << wrong << "完了予定日時の時刻（時）" << "txtSetTimehh(1)";
        QTest::newRow("minute not numeric") << "minute1" << "ab" << wrong << "完了予定日時の時刻（分）" << "txtSetTimenn(1)";
        QTest::newRow("minute 60") << "minute0" << "60" << wrong << "着手予定日時の時刻（分）" << "txtSetTimenn(0)";
        QTest::newRow("negative hour") << "hour0" << "-1" << wrong << "着手予定日時の時刻（時）" << "txtSetTimehh(0)";
        QTest::newRow("negative minute") << "minute1" << "-5" << wrong << "完了予定日時の時刻（分）" << "txtSetTimenn(1)";
        // The start is 2026/6/12 from Add_Proc, so 6/11 ends a day early. It is refused as Plain,
        // with a whole sentence as its text.
        QTest::newRow("completion day before start") << "date1" << "2026/6/11" << plain
                                                     << "完了予定日付が着手予定日付より前です。" << "txtSetDate(1)";
        // Same day, and 08 comes before the 09 start.
        QTest::newRow("completion time before start") << "hour1" << "08" << plain
                                                      << "完了予定時刻が着手予定日付より前です。" << "txtSetTimehh(1)";
        // The end hour 08 is before 09, but with the start all-day no time comparison is made.
        QTest::newRow("all day start allows it") << "allday0" << "08" << -1 << "" << "";
        // 361 is refused, while the base value 30 passes.
        QTest::newRow("notice 361") << "notice" << "361" << wrong << "着手通知の分指定" << "txtNoticeMinites";
        // With the notice unchecked, the minutes are neither checked nor stored.
        QTest::newRow("notice 361 unchecked") << "noticeoff" << "361" << -1 << "" << "";
        // A date with no year is accepted and read as 2026/6/13.
        QTest::newRow("date without year") << "date1" << "6/13" << -1 << "" << "";
    }
    void checks()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, focus);

        // Every row starts from this valid input, 9:00 to 17:00 on 2026/6/12 with a 30-minute
        // notice, and then changes one box.
        TaskEdit edit;
        edit.Add_Proc(0, QDate(2026, 6, 12));
        TaskInput in = inputOf(edit);
        in.workName = QStringLiteral("点検");
        in.allDay = {false, false};
        in.hours = {QStringLiteral("09"), QStringLiteral("17")};
        in.minutes = {QStringLiteral("00"), QStringLiteral("00")};
        in.notice = true;
        in.noticeMinutes = QStringLiteral("30");
        if (box == "name") in.workName = value;
        if (box == "date1") in.dates[1] = value;
        if (box == "hour0") in.hours[0] = value;
        if (box == "hour1") in.hours[1] = value;
        if (box == "minute0") in.minutes[0] = value;
        if (box == "minute1") in.minutes[1] = value;
        if (box == "allday0") { in.hours[1] = value; in.allDay[0] = true; }
        if (box == "notice") in.noticeMinutes = value;
        if (box == "noticeoff") { in.noticeMinutes = value; in.notice = false; }
        // Copied so a refusal can be shown to leave the task exactly as it was.
        const Work before = edit.task;

        // Today is 2026/6/10, two days before the start date.
        const std::optional<InputRefusal> refusal = edit.takeInput(in, QDate(2026, 6, 10));
        if (kind < 0) {
            QVERIFY2(!refusal, qPrintable(refusal ? refusal->text : QString()));
            if (box == "noticeoff") {
                QCOMPARE(edit.task.着手通知_フラグ, qint16(0));
                QCOMPARE(edit.task.着手通知_分設定, before.着手通知_分設定); // neither checked nor stored
            }
            if (box == "date1")
                QCOMPARE(edit.task.完了予定_日付, QDate(2026, 6, 13));
            return;
        }
        QVERIFY(refusal);
        QCOMPARE(int(refusal->kind), kind);
        QCOMPARE(refusal->text, text);
        QCOMPARE(refusal->focus, focus);
        QCOMPARE(edit.task, before);
    }

    void anEditedLinkIsSavedAsTyped()
    {
        TaskEdit edit;
        edit.Add_Proc(0, QDate(2026, 6, 12));
        std::array<QString, 4> boxes;
        QVERIFY(edit.chooseLink(0, QStringLiteral("顧客"), 12, QStringLiteral("山田太郎"), QStringLiteral("ヤマダタロウ"),
                                 boxes, {}).ok());
        // chooseLink fills the box as "kind： name （reading）".
        QCOMPARE(boxes[0], QStringLiteral("顧客： 山田太郎 （ヤマダタロウ）"));
        // chooseCharge stores "name （section）" with flag 1 and the given ID. Its name box is left
        // as given, so that link stays.
        edit.chooseCharge(5, QStringLiteral("佐藤"), QStringLiteral("整備"));
        TaskInput in = inputOf(edit);
        in.workName = QStringLiteral("訪問");
        // The box no longer reads as chosen, so takeInput drops the link: flag 0, ID 0, and the
        // name exactly as typed.
        in.objNames[0] = boxes[0] + QStringLiteral("様");
        QVERIFY(!edit.takeInput(in, QDate(2026, 6, 10)));
        QCOMPARE(edit.task.対象_フラグ, qint16(0));
        QCOMPARE(edit.task.対象_ID, 0);
        QCOMPARE(edit.task.対象_名前, QStringLiteral("顧客： 山田太郎 （ヤマダタロウ）様"));
        // The charge was left as chosen.
        QCOMPARE(edit.task.担当_名前, QStringLiteral("佐藤 （整備）"));
        QCOMPARE(edit.task.担当_フラグ, qint16(1));
        QCOMPARE(edit.task.担当_ID, 5);
    }

    void checklistMovesTicksAndDeletes()
    {
        TaskEdit edit;
        edit.Add_Proc(0, QDate(2026, 6, 12));
        // addCheckList returns the new item's key.
        const QString a = edit.addCheckList("A");
        QVERIFY(!a.isEmpty());
        edit.moveCheckList(a, true);
        edit.moveCheckList(a, false);
        QCOMPARE(texts(edit.checkLists), QStringList{"A:NEW:0"}); // one item: nothing moves
        const QString b = edit.addCheckList("B");
        const QString c = edit.addCheckList("C");
        edit.moveCheckList(a, true); // the first goes up to the end
        QCOMPARE(texts(edit.checkLists), (QStringList{"B:NEW:0", "C:NEW:0", "A:NEW:0"}));
        edit.moveCheckList(a, false); // the last goes down to the front
        QCOMPARE(texts(edit.checkLists), (QStringList{"A:NEW:0", "B:NEW:0", "C:NEW:0"}));
        edit.moveCheckList(c, true);
        QCOMPARE(texts(edit.checkLists), (QStringList{"A:NEW:0", "C:NEW:0", "B:NEW:0"}));
        // Set past 0 and 1 directly, to show that the toggle tests for 1 rather than flipping a
        // value.
        edit.checkLists.find(b)->チェック = 7; // anything but 1 ticks
        edit.toggleCheckList(b);
        QCOMPARE(edit.checkLists.find(b)->チェック, qint16(1));
        edit.removeCheckList(c);
        QCOMPARE(edit.removedCheckLists.size(), 0); // never stored: nothing to delete
        // Keys keep counting: a new item never takes a removed one's key.
        QCOMPARE(edit.addCheckList("D"), QStringLiteral("ID4"));
    }

    void templateChosenMovesDatesAndCopiesLists()
    {
        // A template from 2000/4/1 to 2000/4/3 with a ticked item and a document.
        TaskEdit made;
        // Add_Proc with 1 instead of 0 makes a task that saves with 状態フラグ 99, the value the
        // template queries select on.
        made.Add_Proc(1, QDate(2000, 4, 1));
        TaskInput in = inputOf(made);
        in.workName = QStringLiteral("定期点検");
        // The end is two days after the start; this span carries over when the template is chosen.
        in.dates[1] = QStringLiteral("2000/4/3");
        made.addCheckList("オイル交換");
        made.toggleCheckList(made.checkLists.at(0).Key);
        made.addDocument("点検表", "/tmp/点検表.txt");
        QVERIFY(!made.takeInput(in, QDate(2000, 4, 1)));
        QVERIFY(made.save(*m_rs).ok());
        const qint32 templateId = made.task.ID;
        QCOMPARE(m_db->taskColumn(templateId, "状態フラグ").toInt(), 99);

        TaskEdit edit;
        edit.Add_Proc(0, QDate(2000, 5, 10));
        // Choosing copies the template into the edited task: the name, the lists as NEW with their
        // ticks, and state 0. The dates move so the start is the editing date 2000/5/10 and the
        // end keeps the two-day span, 2000/5/12.
        QVERIFY(edit.chooseTemplate(templateId, *m_rs).ok());
        QCOMPARE(edit.task.内容, QStringLiteral("定期点検"));
        QCOMPARE(edit.task.状態フラグ, qint16(0));
        QCOMPARE(edit.task.着手予定_日付, QDate(2000, 5, 10));
        QCOMPARE(edit.task.完了予定_日付, QDate(2000, 5, 12));
        QCOMPARE(texts(edit.checkLists), QStringList{"オイル交換:NEW:1"});
        // Copied documents are NEW too, so saving adds rows for the new task instead of touching
        // the template's rows.
        QCOMPARE(edit.documents.at(0).Status, kStatusNew);
        QVERIFY(!edit.takeInput(inputOf(edit), QDate(2000, 5, 10)));
        QVERIFY(edit.save(*m_rs).ok());
        QCOMPARE(m_db->checkListTexts(edit.task.ID), QStringList{"1:オイル交換:1"});
        QCOMPARE(m_db->checkListTexts(templateId), QStringList{"1:オイル交換:1"}); // the template keeps its rows
        // One document row each: the template's and the copy's.
        QCOMPARE(m_db->count("FROM T_ドキュメント WHERE 作業_ＩＤ IN (?, ?)", {templateId, edit.task.ID}), 2);
    }

    // The task's memo as the editor shows it (LF) comes back as it was stored when left
    // alone, and with CR LF when edited.
    void memoKeepsItsBytesUnlessEdited_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown"); // what the box gives back
        QTest::addColumn<QString>("expected");
        // The box shows CR LF as LF. When what comes back equals the stored memo with its CR LF
        // read as LF, the stored text is kept byte for byte.
        QTest::newRow("CR LF, untouched") << "点検\r\n洗車" << "点検\n洗車" << "点検\r\n洗車";
        QTest::newRow("LF, untouched") << "点検\n洗車" << "点検\n洗車" << "点検\n洗車";
        // Edited text is stored with CR LF between its lines.
        QTest::newRow("edited") << "点検\n洗車" << "点検\n洗車\n納車" << "点検\r\n洗車\r\n納車";
        // A box that already gives CR LF is stored as given, with no doubled CR.
        QTest::newRow("box gives CR LF") << "点検" << "点検\r\n洗車" << "点検\r\n洗車";
    }
    void memoKeepsItsBytesUnlessEdited()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        TaskEdit edit = savedNewTask();
        // Set after the first save, so the save below is an update compared against this stored
        // memo.
        edit.task.メモ = stored;
        TaskInput in = inputOf(edit);
        in.memo = shown;
        QVERIFY(!edit.takeInput(in, QDate(2026, 6, 10)));
        QVERIFY(edit.save(*m_rs).ok());
        QCOMPARE(m_db->taskColumn(edit.task.ID, "メモ").toString(), expected);
    }

    // "OIL交換" while "Oil交換" exists names that template: it is replaced, not doubled.
    void templateNamesIgnoreCase()
    {
        TaskEdit edit = savedNewTask();
        edit.task.内容 = QStringLiteral("Oil交換");
        StoreResult looked;
        // No template has this name yet. looked carries the outcome of the lookup itself.
        QVERIFY(!edit.findTemplate(*m_rs, looked));
        // nullopt registers a new template.
        QVERIFY(edit.registerTemplate(*m_rs, std::nullopt).ok());
        edit.task.内容 = QStringLiteral("OIL交換");
        const std::optional<qint32> found = edit.findTemplate(*m_rs, looked);
        QVERIFY(found);
        // Passing the found ID replaces that template: one remains under the name when case is
        // ignored, and it now has the new spelling.
        QVERIFY(edit.registerTemplate(*m_rs, found).ok());
        QCOMPARE(m_db->count(QStringLiteral("FROM T_作業 WHERE 状態フラグ = 99 AND lower(内容) = 'oil交換'")), 1);
        QCOMPARE(m_db->count(QStringLiteral("FROM T_作業 WHERE 状態フラグ = 99 AND 内容 = 'OIL交換'")), 1);
        edit.task.内容 = QStringLiteral("OIL交換（軽）");
        // A longer name is no match, because the whole name is compared.
        QVERIFY(!edit.findTemplate(*m_rs, looked));
    }

    void templateRegisteredUntickedAndReplaced()
    {
        TaskEdit edit = savedNewTask();
        // The name holds both kinds of quotes; it is read back through a bound parameter.
        edit.task.内容 = QStringLiteral("社長の\"特別\"な'点検'");
        // The second item is ticked in memory, yet the template stores both items unticked.
        edit.toggleCheckList(edit.checkLists.at(1).Key);
        StoreResult looked;
        QVERIFY(!edit.findTemplate(*m_rs, looked));
        QVERIFY(looked.ok());
        QVERIFY(edit.registerTemplate(*m_rs, std::nullopt).ok());
        const QString named = QStringLiteral("FROM T_作業 WHERE 状態フラグ = 99 AND 内容 = ?");
        QCOMPARE(m_db->count(named, {edit.task.内容}), 1);
        // The template's own ID, looked up by its name and state.
        const qint32 first = qint32(m_db->value("SELECT ＩＤ " + named, {edit.task.内容}).toLongLong());
        QCOMPARE(m_db->checkListTexts(first), (QStringList{"1:書類を揃える:0", "2:代車を手配:0"}));
        QCOMPARE(m_db->taskColumn(first, "着手通知_状態コード").toInt(), 0);

        // Again under the same name, replacing the first: one template, its lists anew.
        edit.addCheckList(QStringLiteral("追加項目"));
        const std::optional<qint32> found = edit.findTemplate(*m_rs, looked);
        QCOMPARE(found, std::optional<qint32>(first));
        QVERIFY(edit.registerTemplate(*m_rs, found).ok());
        QCOMPARE(m_db->count(named, {edit.task.内容}), 1);
        const qint32 second = qint32(m_db->value("SELECT ＩＤ " + named, {edit.task.内容}).toLongLong());
        // Replacing adds a template row with a new ID and deletes the old one together with its
        // items and documents.
        QVERIFY(second != first);
        QCOMPARE(m_db->count("FROM T_チェックリスト WHERE 作業_ＩＤ = ?", {first}), 0);
        QCOMPARE(m_db->count("FROM T_ドキュメント WHERE 作業_ＩＤ = ?", {first}), 0);
        QCOMPARE(m_db->checkListTexts(second), (QStringList{"1:書類を揃える:0", "2:代車を手配:0", "3:追加項目:0"}));

        // Replacing refused half-way keeps the old template whole.
        m_db->refuse(QStringLiteral("refuse"), QStringLiteral("INSERT"), QStringLiteral("T_ドキュメント"), {}, QStringLiteral("refused"));
        const QStringList before = dump(*m_db);
        // The old template and all its rows stay as before.
        QVERIFY(!edit.registerTemplate(*m_rs, second).ok());
        QCOMPARE(dump(*m_db), before);

        // The template window lists it and deletes it with its rows.
        Works templates;
        QVERIFY(Load_Templates(templates, *m_rs).ok());
        QVERIFY(std::any_of(templates.begin(), templates.end(), [&](const Work& w) { return w.ID == second; }));
        // Lifts the refusal so that nothing after this point is refused.
        m_db->dropRefusal(QStringLiteral("refuse"), QStringLiteral("T_ドキュメント"));
        // Deleting a template removes its task row and its checklist rows.
        QVERIFY(Delete_Template(second, *m_rs).ok());
        QCOMPARE(m_db->count("FROM T_作業 WHERE ＩＤ = ?", {second}), 0);
        QCOMPARE(m_db->count("FROM T_チェックリスト WHERE 作業_ＩＤ = ?", {second}), 0);
    }

    void relatedLinks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("related1");
        QTest::addColumn<QString>("related2");
        QTest::addColumn<QString>("expected1");
        QTest::addColumn<QString>("expected2");
        // How customer 30 and vehicle 20 appear in a related box.
        const QString owner = QStringLiteral("顧客： 鈴木一郎 （スズキイチロウ）");
        const QString car = QStringLiteral("車両： 品川500あ1234 （アクア）");
        // An empty related 2 receives the vehicle's owner, and a typed related 1 is kept.
        QTest::newRow("vehicle, related 1 typed") << "車両" << "見積" << "" << "見積" << owner;
        QTest::newRow("vehicle, both filled") << "車両" << "見積" << "納品" << "見積" << "納品";
        // A box holding only the kind's label counts as empty and is replaced.
        QTest::newRow("vehicle, related 2 names the kind") << "車両" << "見積" << " 顧客： " << "見積" << owner;
        // A policy fills related 1 with its holder and related 2 with its vehicle.
        QTest::newRow("policy, both empty") << "保険" << "" << "" << owner << car;
        // Vehicle 21 is in stock with owner 1, and nothing is filled.
        QTest::newRow("stock vehicle: placeholder owner") << "在庫" << "" << "" << "" << "";
        QTest::newRow("customer: nothing more") << "顧客" << "" << "" << "" << "";
    }
    void relatedLinks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, related1);
        QFETCH(QString, related2);
        QFETCH(QString, expected1);
        QFETCH(QString, expected2);

        // The data file as the reader sees it: vehicle 20 owned by customer 30, vehicle 21
        // in stock (owner 1), policy 40 on vehicle 20 held by customer 30.
        QStringList reads;
        // Answers as the data file would for the four records above, recording each request as
        // "kind:id". Any other kind or ID reads as nullopt.
        const LinkedReader read = [&](const QString& k, qint32 id) -> LinkedRead {
            reads << QStringLiteral("%1:%2").arg(k).arg(id);
            if (k == "車両" && id == 20)
                return LinkedRead(LinkedRecord{.name = "品川500あ1234", .second = "アクア", .ownerId = 30});
            if (k == "車両" && id == 21)
                return LinkedRead(LinkedRecord{.name = "在庫車", .ownerId = 1});
            if (k == "保険" && id == 40)
                return LinkedRead(LinkedRecord{.name = "P-1", .second = "自動車保険", .ownerId = 30, .vehicleId = 20});
            if (k == "顧客" && id == 30)
                return LinkedRead(LinkedRecord{"鈴木一郎", "スズキイチロウ"});
            return LinkedRead(std::nullopt);
        };
        TaskEdit edit;
        edit.Add_Proc(0, QDate(2026, 6, 12));
        // Box 0 is the target, and 1 and 2 are the related links, in the same order as
        // TaskInput.objNames, which ends with 取引先.
        std::array<QString, 4> boxes{QString(), related1, related2, QString()};
        // A stock row chooses a vehicle, ID 21.
        const QString chosenKind = kind == "在庫" ? QStringLiteral("車両") : kind;
        const qint32 id = kind == "保険" ? 40 : kind == "在庫" ? 21 : kind == "顧客" ? 30 : 20;
        QVERIFY(edit.chooseLink(0, chosenKind, id, "名前", "", boxes, read).ok());
        QCOMPARE(boxes[1], expected1);
        QCOMPARE(boxes[2], expected2);
        // Only when the choice filled related 2 does the task also take its name, flag 1 and
        // selectedObj[2].
        if (!expected2.isEmpty() && expected2 != related2) {
            QCOMPARE(edit.task.関連2_名前, expected2);
            QCOMPARE(edit.task.関連2_フラグ, qint16(1));
            QCOMPARE(edit.selectedObj[2], expected2);
        }
        // A policy links the holder, customer 30, as related 1 and vehicle 20 as related 2.
        if (kind == "保険") {
            QCOMPARE(edit.task.関連1_ID, 30);
            QCOMPARE(edit.task.関連2_ID, 20);
        }
        // For owner 1 the customer record is never read.
        if (kind == "在庫")
            QVERIFY(!reads.contains("顧客:1"));
    }
};

MV_TEST_CLASS(TestTaskEdit)
#include "tst_taskedit.moc"
