// The task store on tasks, rules and the management row: defaults from the settings,
// every column written and read back, the engine's ID taken before the save, updates,
// deletes refused by linked rows, and what a failure reports.

#include "StoreFixture.h"
#include "schedule/StoreMessages.h"
#include "schedule/core/TaskStore.h"
#include "support/TestMain.h"

#include <QObject>
#include <QTest>

using namespace mv;
using namespace mv::schedule;
using mv::test::ScheduleDb;

namespace {

// Store messages break lines with CR+LF, so expected texts built here join their lines with this
// and not with "\n".
const QString kCrLf = QStringLiteral("\r\n");

// Builds the exact text shown when a delete is refused because of linked rows. The record word
// appears once in each of the two sentences, and the sentences are joined by kCrLf. This lets
// deleteRefusedWhileChecklistRemains compare the whole message, not just a prefix.
QString relatedMessage(const QString& word)
{
    return QStringLiteral("この") + word + QStringLiteral("は他の情報と関連付けされているため削除できません。") + kCrLf
        + QStringLiteral("削除する場合は他の情報から､この") + word + QStringLiteral("の指定をはずしてください。");
}

// Refuses, inside the engine, any write whose row carries the text 'refuse'.
void refuseTasks(const ScheduleDb& sdb)
{
    // Insert and update each get their own rule, so both Insert_Work_Proc and Update_Work_Proc can
    // be made to fail. Only a row whose 内容 equals 'refuse' is hit, so other rows in the same test
    // still save.
    sdb.refuse(QStringLiteral("refuse_task_insert"), QStringLiteral("INSERT"), QStringLiteral("T_作業"), QStringLiteral("NEW.内容 = 'refuse'"));
    sdb.refuse(QStringLiteral("refuse_task_update"), QStringLiteral("UPDATE"), QStringLiteral("T_作業"), QStringLiteral("NEW.内容 = 'refuse'"));
}

} // namespace

// Qt Test runs init before every slot and cleanup after it. Each slot that touches the store
// builds its own ScheduleDb and RecordSource. Most checks pass through showStoreErrors, which
// shows any store error through the platform message boxes and returns whether the call succeeded;
// tp.messages.shown records what was shown.
class TestTaskStore : public QObject {
    Q_OBJECT

private slots:
    // The settings are set before each slot, and cleanup puts back a default-built Settings so the
    // next slot starts from the same point. The 09:30, 17:15 and 45-minute values expected in
    // initWorkTakesDefaultsFromSettings are not in fullWork.
    void init() { test::setScheduleSettings(); }
    void cleanup() { shell::settings() = shell::Settings{}; }

    void initWorkTakesDefaultsFromSettings();
    void storedColumns_data();
    void storedColumns();
    void readGivesBackWhatWasWritten();
    void emptyTextsAreStoredAsEmptyText();
    void addTakesTheEngineIdBeforeSaving();
    void failedAddKeepsNothingAndNeverReusesTheNumber();
    void updateChangesOnlyItsRow();
    void failedUpdateLeavesRowAndSource();
    void deleteWorkRecordRemovesTheTask();
    void deleteRefusedWhileChecklistRemains();
    void deleteOfMissingKeyIsReported();
    void copyWorkCopiesTheTaskButNotItsIdentity();
    void readTemplateMovesTheTaskToTheDay();
    void queryDataProcTellsRowsEmptyAndFailure();
    void regularRuleDefaultsAndRoundTrip();
    void manageRowDefaultsAndRoundTrip();
};

// Starts from a fully filled Work with a nonzero ID and a notice time set, so the comparison
// proves Init_Work_Proc clears every member, not only the ones it assigns. ID ends at 0, matching
// the Key "ID0", and Status is "NEW".
void TestTaskStore::initWorkTakesDefaultsFromSettings()
{
    Work w = test::fullWork();
    w.ID = 55;
    // There is no such value in expected, so Init_Work_Proc must leave this as no time.
    w.着手通知_時刻 = QTime(8, 0);
    Init_Work_Proc(w, QDate(2026, 6, 10));

    Work expected;
    expected.Key = "ID0";
    expected.Status = "NEW";
    expected.着手予定_フラグ = 1;
    // Planned and actual share the same date and time, so a new task starts with its actuals equal
    // to its plan.
    expected.着手予定_日付 = expected.着手実績_日付 = QDate(2026, 6, 10);
    expected.着手予定_時刻 = expected.着手実績_時刻 = QTime(9, 30);
    expected.完了予定_フラグ = 0;
    expected.完了予定_日付 = expected.完了実績_日付 = QDate(2026, 6, 10);
    expected.完了予定_時刻 = expected.完了実績_時刻 = QTime(17, 15);
    expected.着手通知_フラグ = 1;
    expected.着手通知_分設定 = 45;
    QCOMPARE(w, expected); // every other member back to 0 / empty / no time
}

// What each column holds after fullWork() is inserted.
void TestTaskStore::storedColumns_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    // Each row is named by its column, so a failing row in the test output names the column
    // directly.
    const auto row = [](const char* column, const QVariant& stored) { QTest::newRow(column) << QString::fromUtf8(column) << stored; };
    row("状態フラグ", 1);
    // 内容 holds "\n" and メモ holds "\r\n", so both kinds of line break must survive storage
    // unchanged.
    row("内容", "納車準備\n洗車と点検");
    row("メモ", "メモ\r\n二行目");
    row("場所", "整備工場");
    row("担当_フラグ", 1);
    // Full-width parentheses and a half-width space must be stored as given.
    row("担当_名前", "田中 （タナカ）");
    row("担当_ＩＤ", 11);
    row("対象_フラグ", 1);
    row("対象_名前", "顧客： 山本 （ヤマモト）");
    row("対象_ＩＤ", 12);
    row("関連１_フラグ", 1);
    row("関連１_名前", "車両： アクア");
    row("関連１_ＩＤ", 13);
    // The flag is 0 while the name and ID are still expected to be stored: a cleared flag does not
    // blank its name or ID.
    row("関連２_フラグ", 0);
    row("関連２_名前", "見積書");
    row("関連２_ＩＤ", 14);
    row("取引先_フラグ", 1);
    row("取引先_名前", "取引先： 部品商会");
    row("取引先_ＩＤ", 15);
    row("着手予定_フラグ", 1);
    // Dates are stored as "yyyy-MM-dd" text and times as "HH:mm:ss" text.
    row("着手予定_日付", "2026-06-10");
    row("着手予定_時刻", "09:05:00");
    row("着手実績_日付", "2026-06-11");
    row("着手実績_時刻", "10:06:07");
    row("完了予定_フラグ", 0);
    row("完了予定_日付", "2026-06-12");
    row("完了予定_時刻", "17:30:00");
    row("完了実績_日付", "2026-06-13");
    row("完了実績_時刻", "18:45:00");
    row("着手通知_フラグ", 1);
    row("着手通知_状態コード", 1);
    // This is a Double, so it is compared as a double below; 7.5 shows the minutes are not cut to
    // a whole number.
    row("着手通知_分設定", 7.5);
    row("定期_フラグ", 1);
    row("定期_ＩＤ", 21);
}

// Every data row inserts a fresh fullWork and reads one column straight from the engine, bypassing
// Read_Work_Proc, so this checks the stored form itself.
void TestTaskStore::storedColumns()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    test::TestPlatform tp;
    ScheduleDb sdb;
    QVERIFY(sdb.ok());
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    Work w = test::fullWork();
    QVERIFY(showStoreErrors(Insert_Work_Proc(w, rs)));
    // A successful insert must show no message at all.
    QVERIFY(tp.messages.shown.isEmpty());

    const QVariant actual = sdb.taskColumn(w.ID, column);
    // The kind of comparison follows the type of the data value. Ints are compared as long long,
    // because the engine hands integers back as qlonglong, as the type check below requires.
    if (stored.typeId() == QMetaType::Double)
        QCOMPARE(actual.toDouble(), stored.toDouble());
    else if (stored.typeId() == QMetaType::Int)
        QCOMPARE(actual.toLongLong(), stored.toLongLong());
    else
        QCOMPARE(actual.toString(), stored.toString());
    // Stored as the kind of value it is, not as text of a number: the engine gives it back
    // as that kind.
    QCOMPARE(QMetaType(actual.typeId()), stored.typeId() == QMetaType::Int      ? QMetaType::fromType<qlonglong>()
                                         : stored.typeId() == QMetaType::Double ? QMetaType::fromType<double>()
                                                                                : QMetaType::fromType<QString>());
}

// Writes fullWork, queries it back by ID and reads it into an empty Work. The result must equal
// what was written, except for the Key, the Status and the field that has no column.
void TestTaskStore::readGivesBackWhatWasWritten()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    Work written = test::fullWork();
    QVERIFY(showStoreErrors(Insert_Work_Proc(written, rs)));

    // The ID bound to ? is the one Insert_Work_Proc wrote back into written. The query leaves rs
    // on the found row, which Read_Work_Proc then reads.
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_作業 WHERE ＩＤ = ?", {written.ID}));
    Work read;
    read.着手通知_時刻 = QTime(6, 0); // has no column: reading leaves it alone
    QVERIFY(showStoreErrors(Read_Work_Proc(read, rs)));

    // For example, if the insert gave ID 7, the Key expected here is "ID7".
    Work expected = written;
    expected.Key = "ID" + QString::number(written.ID);
    expected.Status = "OLD";
    expected.着手通知_時刻 = QTime(6, 0);
    QCOMPARE(read, expected);

    // A second write of what was read changes nothing.
    QVERIFY(showStoreErrors(Update_Work_Proc(read, rs)));
    Work again;
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_作業 WHERE ＩＤ = ?", {written.ID}));
    QVERIFY(showStoreErrors(Read_Work_Proc(again, rs)));
    // The notice time has no column, so it is put back by hand before comparing.
    again.着手通知_時刻 = QTime(6, 0);
    QCOMPARE(again, expected);
}

void TestTaskStore::emptyTextsAreStoredAsEmptyText()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    Work w;
    Init_Work_Proc(w, QDate(2026, 6, 10)); // every text holds nothing
    QVERIFY(showStoreErrors(Insert_Work_Proc(w, rs)));
    // This reads the raw columns straight from the engine, not through Read_Work_Proc, to see
    // whether they hold '' or NULL.
    const auto row = sdb.db().firstRow("SELECT 内容, メモ, 場所, 担当_名前, 対象_名前, 関連１_名前, 関連２_名前, 取引先_名前 "
                                       "FROM T_作業 WHERE ＩＤ = ?",
                                       {w.ID});
    QVERIFY(row);
    for (const QVariant& text : row->values()) { // '' and never NULL
        QVERIFY(!text.isNull());
        QCOMPARE(QMetaType(text.typeId()), QMetaType::fromType<QString>());
        QCOMPARE(text.toString(), QString());
    }

    // A NULL text written by someone else reads as empty text.
    sdb.db().execute("UPDATE T_作業 SET メモ = NULL WHERE ＩＤ = ?", {w.ID});
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_作業 WHERE ＩＤ = ?", {w.ID}));
    Work read;
    // "old" is set first, so the check proves reading overwrites it with empty text rather than
    // skipping the NULL column.
    read.メモ = "old";
    QVERIFY(showStoreErrors(Read_Work_Proc(read, rs)));
    QVERIFY(read.メモ.isEmpty());
}

void TestTaskStore::addTakesTheEngineIdBeforeSaving()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    // This is the highest ID before the adds, so the new IDs can be predicted from it.
    const qint64 lastBefore = sdb.value("SELECT max(ＩＤ) FROM T_作業").toLongLong();
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    // Opens rs on a query before the adds; the adds are made through this source.
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_作業 WHERE ＩＤ = ?", {1}));

    Work first = test::fullWork();
    first.内容 = "一件目";
    QVERIFY(showStoreErrors(Add_Work_Proc(first, rs)));
    Work second = test::fullWork();
    second.内容 = "二件目";
    QVERIFY(showStoreErrors(Add_Work_Proc(second, rs)));

    // IDs follow on from the previous maximum; for example, a maximum of 5 gives 6 and then 7.
    // Each Work carries its new ID back after the call.
    QCOMPARE(first.ID, qint32(lastBefore + 1));
    QCOMPARE(second.ID, qint32(lastBefore + 2));
    QCOMPARE(sdb.taskColumn(first.ID, "内容").toString(), QStringLiteral("一件目"));
    QCOMPARE(sdb.taskColumn(second.ID, "内容").toString(), QStringLiteral("二件目"));
    // Key and Status are the caller's: an add does not turn a record into a read one.
    QCOMPARE(first.Status, QStringLiteral("NEW"));
    // After the adds, the source is left out of any edit mode.
    QCOMPARE(rs.editMode(), db::EditMode::None);
}

void TestTaskStore::failedAddKeepsNothingAndNeverReusesTheNumber()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    refuseTasks(sdb);
    const qint64 tasksBefore = sdb.count("FROM T_作業");
    const qint64 lastBefore = sdb.value("SELECT max(ＩＤ) FROM T_作業").toLongLong();
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());

    Work refused = test::fullWork();
    // ID is cleared so the check below can show that the failed insert writes no ID back.
    refused.ID = 0;
    refused.内容 = "refuse";
    QVERIFY(!showStoreErrors(Insert_Work_Proc(refused, rs)));
    QCOMPARE(refused.ID, 0); // names no row that was not stored
    QCOMPARE(sdb.count("FROM T_作業"), tasksBefore);
    QCOMPARE(rs.editMode(), db::EditMode::None);
    QCOMPARE(tp.messages.shown.size(), 1);
    // The message starts with the store's fixed heading, carries the engine's refusal text from
    // the refuse rule, and uses the fixed title.
    QVERIFY(tp.messages.shown[0].text.startsWith("データアクセスオブジェクトでエラーが発生しました。"));
    QVERIFY(tp.messages.shown[0].text.contains("refused by test"));
    QCOMPARE(tp.messages.shown[0].title, QStringLiteral("メッセージ"));

    // The number the failed add was given stays used.
    Work next = test::fullWork();
    QVERIFY(showStoreErrors(Insert_Work_Proc(next, rs)));
    // The expected ID is lastBefore + 2, not + 1. For example, with a maximum of 5 the refused row
    // took 6, so next gets 7.
    QCOMPARE(next.ID, qint32(lastBefore + 2));
}

void TestTaskStore::updateChangesOnlyItsRow()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    const QString otherBefore = sdb.taskColumn(4, "内容").toString();
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    // Rows with 状態フラグ 0 are ordered by ID. moveTo(2) is the third row counting from 0, which is
    // task 3 in the fixture data, as the check on w.ID confirms.
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_作業 WHERE 状態フラグ = ? ORDER BY ＩＤ", {0}));
    rs.moveTo(2); // task 3
    Work w;
    QVERIFY(showStoreErrors(Read_Work_Proc(w, rs)));
    QCOMPARE(w.ID, 3);
    QCOMPARE(w.Key, QStringLiteral("ID3"));
    QCOMPARE(w.Status, QStringLiteral("OLD"));
    // state::Completed is expected to be stored as 2.
    w.状態フラグ = state::Completed;
    w.完了実績_時刻 = QTime(12, 34);
    QVERIFY(showStoreErrors(Update_Work_Proc(w, rs)));

    QCOMPARE(rs.position(), 2); // left where the caller put it
    QCOMPARE(sdb.taskColumn(3, "状態フラグ").toInt(), 2);
    QCOMPARE(sdb.taskColumn(3, "完了実績_時刻").toString(), QStringLiteral("12:34:00"));
    // Task 4 must keep its text, so the update touched only the row it read.
    QCOMPARE(sdb.taskColumn(4, "内容").toString(), otherBefore);
    QVERIFY(tp.messages.shown.isEmpty());
}

void TestTaskStore::failedUpdateLeavesRowAndSource()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    refuseTasks(sdb);
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_作業 WHERE ＩＤ = ?", {2}));
    Work w;
    QVERIFY(showStoreErrors(Read_Work_Proc(w, rs)));
    const QString before = w.内容;
    w.内容 = "refuse";
    // The refuse rule rejects this update, so the call reports failure and shows one message.
    QVERIFY(!showStoreErrors(Update_Work_Proc(w, rs)));
    QCOMPARE(sdb.taskColumn(2, "内容").toString(), before);
    QCOMPARE(rs.editMode(), db::EditMode::None);
    // The source's current row still gives the old text, so a failed update is undone on the
    // source as well as in the engine.
    QCOMPARE(rs.value(QStringLiteral("内容")).toString(), before);
    QCOMPARE(tp.messages.shown.size(), 1);
}

void TestTaskStore::deleteWorkRecordRemovesTheTask()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    Work w = test::fullWork();
    QVERIFY(showStoreErrors(Insert_Work_Proc(w, rs)));
    Work kept = test::fullWork();
    QVERIFY(showStoreErrors(Insert_Work_Proc(kept, rs)));

    // Delete_Work_Record removes a task by its ID and needs no query opened on rs first.
    QVERIFY(showStoreErrors(Delete_Work_Record(rs, w.ID)));
    QCOMPARE(sdb.count("FROM T_作業 WHERE ＩＤ = ?", {w.ID}), 0);
    QCOMPARE(sdb.count("FROM T_作業 WHERE ＩＤ = ?", {kept.ID}), 1);

    // Delete_Work_Proc removes the current row of the caller's own query.
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_作業 WHERE ＩＤ >= ? ORDER BY ＩＤ", {kept.ID}));
    QVERIFY(showStoreErrors(Delete_Work_Proc(rs)));
    QCOMPARE(sdb.count("FROM T_作業 WHERE ＩＤ = ?", {kept.ID}), 0);
    QVERIFY(!rs.hasCurrent()); // no current row until the next move
    QVERIFY(tp.messages.shown.isEmpty());
}

void TestTaskStore::deleteRefusedWhileChecklistRemains()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    // Task 1 in the fixture data has checklist items, which is what blocks its delete.
    const qint64 items = sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ = 1");
    QVERIFY(items > 0);
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());

    // The refusal leaves both the task and its checklist rows untouched and shows exactly one
    // message.
    QVERIFY(!showStoreErrors(Delete_Work_Record(rs, 1)));
    QCOMPARE(sdb.count("FROM T_作業 WHERE ＩＤ = 1"), 1);
    QCOMPARE(sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ = 1"), items);
    QCOMPARE(tp.messages.shown.size(), 1);
    QCOMPARE(tp.messages.shown[0].text, relatedMessage("作業"));
    QCOMPARE(tp.messages.shown[0].icon, platform::MessageBoxes::Icon::Exclamation);

    // Removing the children first is the way: then the task goes.
    QVERIFY(showStoreErrors(Delete_CheckList_All(rs, 1)));
    QVERIFY(showStoreErrors(Delete_Document_All(rs, 1)));
    QVERIFY(showStoreErrors(Delete_Work_Record(rs, 1)));
    QCOMPARE(sdb.count("FROM T_作業 WHERE ＩＤ = 1"), 0);
    QCOMPARE(tp.messages.shown.size(), 1);
}

void TestTaskStore::deleteOfMissingKeyIsReported()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    const qint64 tasks = sdb.count("FROM T_作業");
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    // There is no task 999, so the delete fails and removes nothing.
    QVERIFY(!showStoreErrors(Delete_Work_Record(rs, 999)));
    QCOMPARE(sdb.count("FROM T_作業"), tasks);
    QCOMPARE(tp.messages.shown.size(), 1);
    // The message carries the error number the store reports.
    QVERIFY(tp.messages.shown[0].text.contains("Number: 3021"));
}

// Copy_Work_Proc keeps Key, Status, ID and the notice time of the target and takes every other
// member from the source.
void TestTaskStore::copyWorkCopiesTheTaskButNotItsIdentity()
{
    const Work source = test::fullWork();
    Work target;
    target.Key = "ID8";
    target.Status = "OLD";
    target.ID = 8;
    target.着手通知_時刻 = QTime(7, 15);
    Copy_Work_Proc(source, target);

    Work expected = source;
    expected.Key = "ID8";
    expected.Status = "OLD";
    expected.ID = 8;
    expected.着手通知_時刻 = QTime(7, 15);
    QCOMPARE(target, expected);
}

void TestTaskStore::readTemplateMovesTheTaskToTheDay()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    Work tmpl = test::fullWork();
    tmpl.状態フラグ = state::Template;
    tmpl.着手予定_日付 = QDate(2025, 12, 30);
    // The template's span crosses a year boundary, so moving it must count real days.
    tmpl.完了予定_日付 = QDate(2026, 1, 2); // three days later
    QVERIFY(showStoreErrors(Insert_Work_Proc(tmpl, rs)));
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_作業 WHERE ＩＤ = ?", {tmpl.ID}));

    Work w;
    Init_Work_Proc(w, QDate(2026, 6, 10));
    w.Key = "ID40";
    w.Status = "OLD";
    w.ID = 40;
    w.状態フラグ = state::InProgress;
    w.着手通知_状態コード = 1;
    w.定期_フラグ = 0;
    w.定期_ID = 0;
    const Work before = w;
    const QDate day(2026, 7, 1);
    // Read_Template_Proc reads the template at rs's current row into w and moves its dates to day.
    QVERIFY(showStoreErrors(Read_Template_Proc(w, rs, day)));

    Work expected = tmpl;
    // What stays from the task in hand.
    expected.Key = before.Key;
    expected.Status = before.Status;
    expected.ID = before.ID;
    expected.状態フラグ = before.状態フラグ;
    expected.着手通知_状態コード = before.着手通知_状態コード;
    expected.定期_フラグ = before.定期_フラグ;
    expected.定期_ID = before.定期_ID;
    expected.着手通知_時刻 = before.着手通知_時刻;
    // Dates moved to the day, the span kept.
    expected.着手予定_日付 = expected.着手実績_日付 = day;
    // The 3-day span from 12/30 to 1/2 is kept: 7/1 plus 3 days is 7/4. Actual dates are set equal
    // to planned ones.
    expected.完了予定_日付 = expected.完了実績_日付 = QDate(2026, 7, 4);
    QCOMPARE(w, expected);
}

void TestTaskStore::queryDataProcTellsRowsEmptyAndFailure()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());

    // A QueryResult converts to true only when a row is found. found() and failed() tell an empty
    // result from an error.
    const QueryResult found = Query_Data_Proc(rs, "SELECT * FROM T_作業 WHERE ＩＤ = ?", {2});
    QVERIFY(found && found.found() && !found.failed());
    QCOMPARE(rs.value(QStringLiteral("ＩＤ")).toInt(), 2);

    // Text travels as a value: it cannot widen the query.
    const QueryResult empty = Query_Data_Proc(rs, "SELECT * FROM T_作業 WHERE 内容 = ?", {"x' OR '1'='1"});
    QVERIFY(!empty && !empty.failed());
    QVERIFY(rs.eof());
    QVERIFY(tp.messages.shown.isEmpty());

    const QueryResult failed = Query_Data_Proc(rs, "SELECT * FROM T_無い表", {});
    QVERIFY(!failed && failed.failed());
    QVERIFY(tp.messages.shown.isEmpty()); // the store shows nothing itself
    // A failure carries exactly one error, and its word here is 作業 even though the query names
    // another table.
    QCOMPARE(failed.result().errors().size(), std::size_t(1));
    QCOMPARE(failed.result().first()->word, QStringLiteral("作業"));
    // showStoreErrors returns false for the failed result and shows exactly one message.
    QVERIFY(!showStoreErrors(failed.result()));
    QCOMPARE(tp.messages.shown.size(), 1);
    QVERIFY(tp.messages.shown[0].text.startsWith("データアクセスオブジェクトでエラーが発生しました。"));
}

void TestTaskStore::regularRuleDefaultsAndRoundTrip()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    Work task = test::fullWork(); // starts 6/10 at 09:05 all day, completes 6/12 at 17:30
    Regular r;
    r.ID = 9;
    r.週_曜日 = "old";
    // Init_Regular_Proc clears r, taking ID 9 to 0 and "old" to empty, then fills it from the
    // task. The period runs from the planned start to the planned completion. The completion days
    // are the gap: 6/10 to 6/12 gives 2. Both time flags come from the task's planned flags.
    Init_Regular_Proc(r, task);
    Regular expected;
    expected.Key = "ID0";
    expected.Status = "NEW";
    expected.日_間隔 = 1;
    expected.週_間隔 = 1;
    expected.期間_開始日 = QDate(2026, 6, 10);
    expected.期間_終了日 = QDate(2026, 6, 12);
    expected.着手_時刻フラグ = 1;
    expected.着手_時刻 = QTime(9, 5);
    expected.完了_日数 = 2;
    expected.完了_時刻フラグ = 0;
    expected.完了_時刻 = QTime(17, 30);
    QCOMPARE(r, expected);

    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    QVERIFY(!Query_Data_Proc(rs, "SELECT * FROM T_定期スケジュール WHERE ＩＤ = ?", {1}).failed()); // an add needs an open source
    r.作業_ID = 3;
    r.パターン区分 = 1;
    r.パターン種別 = 1;
    r.日_間隔 = 5;
    r.週_間隔 = 2;
    // The weekday and day-of-month lists are plain text and must be stored exactly, leading spaces
    // and trailing commas included.
    r.週_曜日 = " 0, 1, 0, 1, 0, 0, 0,";
    r.月_日付 = " 31, 15,";
    r.期間_終了フラグ = 1;
    // Add_Regular_Proc writes the new ID back into r.
    QVERIFY(showStoreErrors(Add_Regular_Proc(r, rs)));
    QVERIFY(r.ID > 0);
    QCOMPARE(sdb.value("SELECT 週_曜日 FROM T_定期スケジュール WHERE ＩＤ = ?", {r.ID}).toString(), r.週_曜日);
    QCOMPARE(sdb.value("SELECT 期間_開始日 FROM T_定期スケジュール WHERE ＩＤ = ?", {r.ID}).toString(), QStringLiteral("2026-06-10"));
    QCOMPARE(sdb.value("SELECT 着手_時刻 FROM T_定期スケジュール WHERE ＩＤ = ?", {r.ID}).toString(), QStringLiteral("09:05:00"));

    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_定期スケジュール WHERE ＩＤ = ?", {r.ID}));
    Regular read;
    QVERIFY(showStoreErrors(Read_Regular_Proc(read, rs)));
    Regular expectedRead = r;
    expectedRead.Key = "ID" + QString::number(r.ID);
    expectedRead.Status = "OLD";
    QCOMPARE(read, expectedRead);

    read.月_日付 = " 1,";
    QVERIFY(showStoreErrors(Update_Regular_Proc(read, rs)));
    QCOMPARE(sdb.value("SELECT 月_日付 FROM T_定期スケジュール WHERE ＩＤ = ?", {r.ID}).toString(), QStringLiteral(" 1,"));
    // Delete_Regular_Proc removes rs's current row, the rule just read. A count of 0 afterwards
    // means it was the only rule in the table.
    QVERIFY(showStoreErrors(Delete_Regular_Proc(rs)));
    QCOMPARE(sdb.count("FROM T_定期スケジュール"), 0);
    QVERIFY(tp.messages.shown.isEmpty());
}

void TestTaskStore::manageRowDefaultsAndRoundTrip()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    ScheduleManage m;
    // Key is "ID1" while ID stays 0, and both dates start on the given day.
    Init_Manage_Proc(m, QDate(2026, 6, 9));
    QCOMPARE(m.Key, QStringLiteral("ID1"));
    QCOMPARE(m.Status, QStringLiteral("NEW"));
    QCOMPARE(m.ID, 0);
    QCOMPARE(m.最終スケジュール日, QDate(2026, 6, 9));
    QCOMPARE(m.保存満期日, QDate(2026, 6, 9));

    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    // The management table starts with no row, so the query finds nothing.
    QVERIFY(!Query_Data_Proc(rs, "SELECT * FROM T_スケジュール管理"));
    m.保存満期日 = QDate(2026, 3, 11);
    QVERIFY(showStoreErrors(Add_Manage_Proc(m, rs)));
    QVERIFY(m.ID > 0);

    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_スケジュール管理"));
    ScheduleManage read;
    QVERIFY(showStoreErrors(Read_Manage_Proc(read, rs)));
    QCOMPARE(read.Key, "ID" + QString::number(m.ID));
    QCOMPARE(read.Status, QStringLiteral("OLD"));
    QCOMPARE(read.保存満期日, QDate(2026, 3, 11));
    read.最終スケジュール日 = QDate(2026, 6, 10);
    QVERIFY(showStoreErrors(Update_Manage_Proc(read, rs)));
    // Both dates are stored as text, so they can be joined with || and checked in one value.
    QCOMPARE(sdb.value("SELECT 最終スケジュール日 || '/' || 保存満期日 FROM T_スケジュール管理").toString(),
             QStringLiteral("2026-06-10/2026-03-11"));
}

MV_TEST_CLASS(TestTaskStore)
#include "tst_taskstore.moc"
