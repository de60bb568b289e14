// Several desks on one work schedule: the daily upkeep runs once (two processes at the
// same moment; one killed half-way and run again), a rule never makes two tasks for one day
// (while the user may still move its tasks onto any day), and a start announcement is
// claimed by one desk only. On the file, and on the server
// when the run puts the databases there (MOTORVALE_TEST_ENGINE=postgresql).

#include "StoreFixture.h"
#include "db/RecordSource.h"
#include "schedule/core/Announcements.h"
#include "schedule/core/RegularEdit.h"
#include "schedule/core/RegularSchedules.h"
#include "schedule/core/TaskStore.h"
#include "schedule/StoreMessages.h"
#include "support/DatabaseChild.h"
#include "support/EngineDatabase.h"
#include "support/TestMain.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace mv;
using namespace mv::schedule;
using mv::test::DatabaseChild;
using mv::test::EngineDatabase;
using mv::test::Sources;

namespace {

const QDate kToday(2026, 6, 10);
const QDate kRulesStart(2026, 5, 1);
constexpr int kRules = 3;
// The upkeep of kToday makes the days after kRulesStart up to kToday, for every rule.
const int kDaysCaughtUp = int(kRulesStart.daysTo(kToday));

shell::ConfigData catchUpSettings()
{
    shell::ConfigData settings;
    settings.SchSaveDates = 30;
    settings.Sch_Regular_Reset_Flag = 1;
    return settings;
}

// kRules daily rules from kRulesStart, each with its master (announcing 30 minutes ahead,
// one checklist item); the management row says the tasks were last made on kRulesStart.
// The sample tasks of the template are removed so that only the rules' tasks count.
void writeRules(const QString& path)
{
    const db::Database file = db::Database::openPrivate(path);
    file.execute(QStringLiteral("DELETE FROM T_チェックリスト"));
    file.execute(QStringLiteral("DELETE FROM T_ドキュメント"));
    file.execute(QStringLiteral("DELETE FROM T_作業"));
    for (int i = 0; i < kRules; ++i) {
        file.execute(QStringLiteral(
                         "INSERT INTO T_作業 (状態フラグ, 内容, メモ, 場所, 担当_フラグ, 担当_名前, 担当_ＩＤ, "
                         "対象_フラグ, 対象_名前, 対象_ＩＤ, 関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, 関連２_名前, "
                         "関連２_ＩＤ, 取引先_フラグ, 取引先_名前, 取引先_ＩＤ, 着手予定_フラグ, 着手予定_日付, 着手予定_時刻, "
                         "着手実績_日付, 着手実績_時刻, 完了予定_フラグ, 完了予定_日付, 完了予定_時刻, 完了実績_日付, "
                         "完了実績_時刻, 着手通知_フラグ, 着手通知_状態コード, 着手通知_分設定, 定期_フラグ, 定期_ＩＤ) "
                         "VALUES (4, ?, '', '', 0, '', 0, 0, '', 0, 0, '', 0, 0, '', 0, 0, '', 0, 0, ?, '09:00:00', ?, "
                         "'09:00:00', 0, ?, '10:00:00', ?, '10:00:00', 1, 0, 30, 1, 0)"),
                     {QStringLiteral("定期点検%1").arg(i), kRulesStart, kRulesStart, kRulesStart, kRulesStart});
        const qint64 master = file.lastInsertId();
        file.execute(QStringLiteral("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (1, '工具', 0, ?)"),
                     {master});
        file.execute(QStringLiteral("INSERT INTO T_定期スケジュール (作業_ＩＤ, パターン区分, パターン種別, 日_間隔, 週_間隔, "
                                    "週_曜日, 月_日付, 期間_開始日, 期間_終了フラグ, 期間_終了日, 着手_時刻フラグ, 着手_時刻, "
                                    "完了_日数, 完了_時刻フラグ, 完了_時刻) "
                                    "VALUES (?, 0, 0, 1, 1, '', '', ?, 0, ?, 0, '09:00:00', 0, 0, '10:00:00')"),
                     {master, kRulesStart, kRulesStart});
        file.execute(QStringLiteral("UPDATE T_作業 SET 定期_ＩＤ = ? WHERE ＩＤ = ?"), {file.lastInsertId(), master});
    }
    file.execute(QStringLiteral("INSERT INTO T_スケジュール管理 (最終スケジュール日, 保存満期日) VALUES (?, ?)"),
                 {kRulesStart, kRulesStart});
}

// The rules' schedule (writeRules) on this run's engine: the file is written first, then
// (on a server run) copied to the server.
struct RulesFile {
    RulesFile()
        : path(dir.filePath(QStringLiteral("schedule.mdb")))
    {
        written = QFile::copy(test::scheduleTemplatePath(), path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (written)
            writeRules(path);
    }
    QTemporaryDir dir;
    QString path;
    bool written = false;
};

class RulesDb : private RulesFile, public EngineDatabase {
public:
    RulesDb()
        : EngineDatabase(RulesFile::path)
    {
    }
    bool ok() const { return written; }
};

// What the rules' days hold: tasks made, (rule, day) pairs among them, checklist items of
// made tasks, and the management rows.
struct Made {
    qint64 tasks = 0;
    qint64 ruleDays = 0;
    qint64 items = 0;
    qint64 manageRows = 0;
    QString last;
};

Made madeIn(const db::Database& database)
{
    Made m;
    m.tasks = database.firstRow(QStringLiteral("SELECT count(*) FROM T_作業 WHERE 状態フラグ <> 4"))->value(0).toLongLong();
    m.ruleDays = database.firstRow(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT 定期_ＩＤ, 着手予定_日付 FROM T_作業 "
                                                  "WHERE 状態フラグ <> 4) AS days"))
                     ->value(0)
                     .toLongLong();
    m.items = database.firstRow(QStringLiteral("SELECT count(*) FROM T_チェックリスト c JOIN T_作業 w ON w.ＩＤ = c.作業_ＩＤ "
                                               "WHERE w.状態フラグ <> 4"))
                  ->value(0)
                  .toLongLong();
    m.manageRows = database.firstRow(QStringLiteral("SELECT count(*) FROM T_スケジュール管理"))->value(0).toLongLong();
    if (const auto row = database.firstRow(QStringLiteral("SELECT max(最終スケジュール日) FROM T_スケジュール管理")))
        m.last = row->value(0).toString();
    return m;
}

// The whole catch-up, made once.
void verifyMadeOnce(const Made& m)
{
    QCOMPARE(m.tasks, qint64(kRules * kDaysCaughtUp));
    QCOMPARE(m.ruleDays, m.tasks);
    QCOMPARE(m.items, m.tasks);
    QCOMPARE(m.manageRows, qint64(1));
    QCOMPARE(m.last, kToday.toString(Qt::ISODate));
}

// What a desk's upkeep did, as a child tells the parent.
QByteArray upkeepOutcome(const db::DatabaseHandle& database, const UpkeepProgress& progress = {})
{
    Sources sources(database);
    ScheduleManage manage;
    const UpkeepResult upkeep = Daily_Upkeep_Proc(sources.refs, manage, kToday, catchUpSettings(), progress);
    if (upkeep.skipped)
        return "skipped";
    if (!upkeep.result) {
        const StoreError* first = upkeep.result.first();
        return "failed " + (first ? first->error.description.toUtf8() : QByteArray());
    }
    return "done " + QByteArray::number(upkeep.days);
}

// The tasks (not masters) of a rule that stand on a day, in ＩＤ order.
QList<qint64> tasksOn(const db::Database& database, qint32 rule, const QDate& day)
{
    QList<qint64> ids;
    database.forEach(QStringLiteral("SELECT ＩＤ FROM T_作業 WHERE 定期_ＩＤ = ? AND 着手予定_日付 = ? AND 状態フラグ <> 4 ORDER BY ＩＤ"),
                     {rule, day}, [&](const db::Row& row) {
                         ids << row.value(0).toLongLong();
                         return true;
                     });
    return ids;
}

// Changes a stored task as the task editor and the schedule window write one: its row
// read, the record changed, the row updated.
StoreResult editTask(db::RecordSource& rs, qint64 id, const std::function<void(Work&)>& change)
{
    const QueryResult found = Query_Work_By_Id(rs, qint32(id));
    if (!found)
        return found.failed() ? found.result() : StoreResult::failure();
    Work W;
    if (StoreResult r = Read_Work_Proc(W, rs); !r)
        return r;
    change(W);
    return Update_Work_Proc(W, rs);
}

} // namespace

class TestOnceAcrossDesks : public QObject {
    Q_OBJECT

private slots:
    void init() { test::setScheduleSettings(); }

    void upkeepOfTwoDesksAtOnce();
    void upkeepKilledHalfWayThenRunAgain();
    void ruleTaskOfADayIsMadeOnce();
    void movedTaskGivesItsDayBack();
    void existingScheduleGetsTheKey_data();
    void existingScheduleGetsTheKey();
    void oneDeskClaimsAnAnnouncement();

private:
    test::TestPlatform m_platform;
};

void TestOnceAcrossDesks::upkeepOfTwoDesksAtOnce()
{
    const RulesDb database;
    QVERIFY(database.ok());

    // Both children wait on one pipe and start together when the parent closes it; neither
    // shares a connection with the parent, which holds none while they run.
    int go[2];
    QVERIFY(::pipe(go) == 0);
    DatabaseChild desks[2];
    for (DatabaseChild& desk : desks) {
        QVERIFY(desk.start([&](DatabaseChild& self) {
            ::close(go[1]);
            self.ready();
            char byte;
            [[maybe_unused]] auto n = ::read(go[0], &byte, 1);
            self.send(upkeepOutcome(database.handle()));
            return 0;
        }));
    }
    ::close(go[0]);
    ::close(go[1]);
    const QByteArray first = desks[0].waitForEnd();
    const QByteArray second = desks[1].waitForEnd();

    // One made every day; the other waited and found the days made (today's tasks exist).
    QStringList outcomes{QString::fromUtf8(first), QString::fromUtf8(second)};
    outcomes.sort();
    QCOMPARE(outcomes, QStringList({QStringLiteral("done 1"), QStringLiteral("done %1").arg(kDaysCaughtUp)}));
    verifyMadeOnce(madeIn(database.db()));
}

void TestOnceAcrossDesks::upkeepKilledHalfWayThenRunAgain()
{
    const RulesDb database;
    QVERIFY(database.ok());

    {
        // The child stops in the middle of its catch-up, tells the parent, and is killed there.
        DatabaseChild desk;
        QVERIFY(desk.start([&](DatabaseChild& self) {
            upkeepOutcome(database.handle(), [&](int done, int) {
                if (done == kDaysCaughtUp / 2) {
                    self.ready();
                    ::pause();
                }
            });
            return 1; // never reached
        }));
        desk.kill();
    }

    // Nothing of the killed upkeep stays; this desk makes every day, each once.
    const Made before = madeIn(database.db());
    QCOMPARE(before.tasks, qint64(0));
    QCOMPARE(upkeepOutcome(database.handle()), QByteArray("done ") + QByteArray::number(kDaysCaughtUp));
    verifyMadeOnce(madeIn(database.db()));
}

void TestOnceAcrossDesks::ruleTaskOfADayIsMadeOnce()
{
    const RulesDb database;
    QVERIFY(database.ok());
    Sources sources(database.handle());

    // Two desks made today's tasks from the same picture of the day: the second one's
    // insert meets the first one's task.
    Works made;
    bool flag = false;
    QVERIFY(showStoreErrors(Make_Regular_Tasks(sources.refs, kToday, made, flag)));
    QCOMPARE(made.size(), kRules);
    QVERIFY(showStoreErrors(Store_Regular_Tasks(sources.refs, kToday)));
    const Made once = madeIn(database.db());
    QCOMPARE(once.tasks, qint64(kRules));

    Work late = *made.begin();
    late.状態フラグ = state::NotStarted;
    bool alreadyMade = false;
    QVERIFY(showStoreErrors(Store_New_Work(late, sources.work, &alreadyMade)));
    QVERIFY(alreadyMade);
    const auto stored = Find_Regular_Task(database.db(), late.定期_ID, kToday);
    QVERIFY(stored);
    QCOMPARE(late.ID, *stored);

    MasterLists lists;
    Work copy = *made.begin();
    copy.状態フラグ = state::NotStarted;
    QVERIFY(showStoreErrors(Store_Copy_Of_Master(copy, database.db(), lists, Scope::OwnSavepoint, &alreadyMade)));
    QVERIFY(alreadyMade);
    QCOMPARE(madeIn(database.db()).tasks, once.tasks);
    QCOMPARE(madeIn(database.db()).items, once.items);

}

void TestOnceAcrossDesks::movedTaskGivesItsDayBack()
{
    const RulesDb database;
    QVERIFY(database.ok());
    Sources sources(database.handle());
    const db::Database db = database.db();
    const QDate next = kToday.addDays(1);
    QVERIFY(showStoreErrors(Store_Regular_Tasks(sources.refs, kToday)));
    QVERIFY(showStoreErrors(Store_Regular_Tasks(sources.refs, next)));
    const qint32 rule = qint32(db.firstRow(QStringLiteral("SELECT min(定期_ＩＤ) FROM T_作業 WHERE 状態フラグ = 0"))->value(0).toLongLong());
    const QList<qint64> made = tasksOn(db, rule, kToday);
    const QList<qint64> nextMade = tasksOn(db, rule, next);
    QCOMPARE(made.size(), 1);
    QCOMPARE(nextMade.size(), 1);
    const qint64 a = made.front();
    const qint64 b = nextMade.front();

    // Written again on its day (a note, a start): still the day's task of the rule.
    QVERIFY(showStoreErrors(editTask(sources.work, a, [](Work& W) {
        W.メモ = QStringLiteral("部品待ち");
        W.状態フラグ = state::InProgress;
    })));
    QCOMPARE(Find_Regular_Task(db, rule, kToday), std::optional<qint32>(qint32(a)));

    // Moved onto the next day, where its rule has a task: stored, and both stay there.
    QVERIFY(showStoreErrors(editTask(sources.work, a, [&](Work& W) { W.着手予定_日付 = next; })));
    QCOMPARE(tasksOn(db, rule, next), QList<qint64>({a, b}));
    QCOMPARE(Find_Regular_Task(db, rule, next), std::optional<qint32>(qint32(b)));

    // The day it left has no task of the rule now: it is made again, without refusal.
    QVERIFY(showStoreErrors(Store_Regular_Tasks(sources.refs, kToday)));
    const QList<qint64> again = tasksOn(db, rule, kToday);
    QCOMPARE(again.size(), 1);
    QVERIFY(again.front() != a);
    QCOMPARE(Find_Regular_Task(db, rule, kToday), std::optional<qint32>(qint32(again.front())));

    // Moved back beside the new one: stored too, and it does not take the day back.
    QVERIFY(showStoreErrors(editTask(sources.work, a, [&](Work& W) { W.着手予定_日付 = kToday; })));
    QCOMPARE(tasksOn(db, rule, kToday), QList<qint64>({a, again.front()}));
    QCOMPARE(Find_Regular_Task(db, rule, kToday), std::optional<qint32>(qint32(again.front())));

    // Unlinked from its rule (the rule's dialog removing it): the day is the rule's to make again.
    QVERIFY(showStoreErrors(Write_Regular_Link(qint32(b), 0, 0, sources.work)));
    QCOMPARE(Find_Regular_Task(db, rule, next), std::nullopt);
    QVERIFY(showStoreErrors(Store_Regular_Tasks(sources.refs, next)));
    const QList<qint64> remade = tasksOn(db, rule, next);
    QCOMPARE(remade.size(), 1);
    QVERIFY(remade.front() != b);
}

void TestOnceAcrossDesks::existingScheduleGetsTheKey_data()
{
    QTest::addColumn<bool>("twice");
    QTest::newRow("the earlier key on the planned start") << false;
    QTest::newRow("no key, a rule twice on a day") << true;
}

void TestOnceAcrossDesks::existingScheduleGetsTheKey()
{
    QFETCH(bool, twice);
    const RulesDb database;
    QVERIFY(database.ok());
    // A schedule of an earlier program: no day of the rule in its tasks, and either the key
    // on rule and planned start or (earlier still) no key and a rule twice on one day.
    database.otherTool(QStringLiteral("DROP INDEX UX_作業_定期_日付"));
    database.otherTool(QStringLiteral("ALTER TABLE T_作業 DROP COLUMN 定期_日付"));
    if (!twice) {
        database.otherTool(QStringLiteral("CREATE UNIQUE INDEX UX_作業_定期_着手予定 ON T_作業 (定期_ＩＤ, 着手予定_日付) "
                                          "WHERE 定期_フラグ = 1 AND 状態フラグ <> 4"));
    } else {
        for (int copy = 0; copy < 2; ++copy)
            database.otherTool(QStringLiteral(
                "INSERT INTO T_作業 (状態フラグ, 内容, メモ, 場所, 担当_フラグ, 担当_名前, 担当_ＩＤ, 対象_フラグ, 対象_名前, "
                "対象_ＩＤ, 関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, 関連２_名前, 関連２_ＩＤ, 取引先_フラグ, "
                "取引先_名前, 取引先_ＩＤ, 着手予定_フラグ, 着手予定_日付, 着手予定_時刻, 着手実績_日付, 着手実績_時刻, "
                "完了予定_フラグ, 完了予定_日付, 完了予定_時刻, 完了実績_日付, 完了実績_時刻, 着手通知_フラグ, "
                "着手通知_状態コード, 着手通知_分設定, 定期_フラグ, 定期_ＩＤ) "
                "SELECT 0, 内容, 'メモ%1', 場所, 担当_フラグ, 担当_名前, 担当_ＩＤ, 対象_フラグ, 対象_名前, 対象_ＩＤ, "
                "関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, 関連２_名前, 関連２_ＩＤ, 取引先_フラグ, 取引先_名前, "
                "取引先_ＩＤ, 着手予定_フラグ, '%2', 着手予定_時刻, 着手実績_日付, 着手実績_時刻, 完了予定_フラグ, "
                "完了予定_日付, 完了予定_時刻, 完了実績_日付, 完了実績_時刻, 着手通知_フラグ, 着手通知_状態コード, "
                "着手通知_分設定, 定期_フラグ, 定期_ＩＤ FROM T_作業 WHERE ＩＤ = (SELECT min(ＩＤ) FROM T_作業)")
                                   .arg(copy)
                                   .arg(kRulesStart.addDays(3).toString(Qt::ISODate)));
    }
    const auto columns = [&] { return database.db().columnNames(QStringLiteral("T_作業")).count(QStringLiteral("定期_日付")); };
    QCOMPARE(columns(), 0);

    QCOMPARE(upkeepOutcome(database.handle()), QByteArray("done ") + QByteArray::number(kDaysCaughtUp));
    const db::Database db = database.db();
    QCOMPARE(columns(), 1);
    QVERIFY(db.hasIndex(QStringLiteral("UX_作業_定期_日付")));
    QVERIFY(!db.hasIndex(QStringLiteral("UX_作業_定期_着手予定")));
    // The tasks made now hold their day; those from before stay as they were, both kept.
    QCOMPARE(madeIn(db).tasks, qint64(kRules * kDaysCaughtUp + (twice ? 1 : 0)));
    QCOMPARE(db.firstRow(QStringLiteral("SELECT count(*) FROM T_作業 WHERE 定期_日付 IS NOT NULL"))->value(0).toLongLong(),
             qint64(kRules * kDaysCaughtUp - (twice ? 1 : 0)));

    // Once is enough: run again, it finds everything there and changes nothing.
    QVERIFY(showStoreErrors(Ensure_Regular_Task_Key(db)));
    QCOMPARE(upkeepOutcome(database.handle()), QByteArray("done 1"));
    QCOMPARE(columns(), 1);
    QCOMPARE(madeIn(db).tasks, qint64(kRules * kDaysCaughtUp + (twice ? 1 : 0)));

    // The key made here refuses a second task of a rule for a day it made.
    bool refused = false;
    try {
        db.execute(QStringLiteral("INSERT INTO T_作業 (状態フラグ, 定期_フラグ, 定期_ＩＤ, 着手予定_日付, 定期_日付) "
                                  "SELECT 0, 1, 定期_ＩＤ, 定期_日付, 定期_日付 FROM T_作業 WHERE 定期_日付 = ?"),
                   {kToday});
    } catch (const db::Exception& e) {
        refused = e.error().isDuplicate();
    }
    QVERIFY(refused);
}

void TestOnceAcrossDesks::oneDeskClaimsAnAnnouncement()
{
    const RulesDb database;
    QVERIFY(database.ok());
    m_platform.clock.set(QDateTime(kToday, QTime(8, 0)));

    // Two connections of their own, as two desks have.
    const auto own = [&] {
        return database.server() ? db::Database::openServer(database.handle().serverSettings(), db::Database::OpenMode::Existing, false)
                                 : db::Database::openPrivate(database.filePath());
    };
    const db::Database deskA = own();
    const db::Database deskB = own();
    const qint64 task = deskA.firstRow(QStringLiteral("SELECT min(ＩＤ) FROM T_作業"))->value(0).toLongLong();
    deskA.execute(QStringLiteral("UPDATE T_作業 SET 状態フラグ = 0, 着手予定_日付 = ? WHERE ＩＤ = ?"), {kToday, task});

    bool a = false;
    bool b = false;
    QVERIFY(showStoreErrors(Claim_Announcement(deskA, qint32(task), a)));
    QVERIFY(showStoreErrors(Claim_Announcement(deskB, qint32(task), b)));
    QCOMPARE(std::pair(a, b), std::pair(true, false));
    // Given back (its notifier did not start), it can be claimed again, once.
    QVERIFY(showStoreErrors(Release_Announcement(deskA, qint32(task))));
    QVERIFY(showStoreErrors(Claim_Announcement(deskB, qint32(task), b)));
    QVERIFY(showStoreErrors(Claim_Announcement(deskA, qint32(task), a)));
    QCOMPARE(std::pair(a, b), std::pair(false, true));
    QVERIFY(showStoreErrors(Release_Announcement(deskB, qint32(task))));

    // Two announcement lists that both hold the task and tomorrow's rule tasks: the firings
    // start one notifier per task, and each task is marked announced once.
    Sources sourcesA(database.handle());
    Sources sourcesB(database.handle());
    Announcements listA, listB;
    QVERIFY(showStoreErrors(listA.build(sourcesA.work, sourcesA.refs, kToday)));
    QVERIFY(showStoreErrors(listB.build(sourcesB.work, sourcesB.refs, kToday)));
    QCOMPARE(listA.list().size(), listB.list().size());
    const NotifierSettings notifier{QStringLiteral("/opt/motorvale"), database.handle(), std::nullopt};
    const FiringResult firedA = listA.fire(sourcesA.refs, QTime(23, 59), notifier);
    const FiringResult firedB = listB.fire(sourcesB.refs, QTime(23, 59), notifier);
    QVERIFY(showStoreErrors(firedA.stored));
    QVERIFY(showStoreErrors(firedB.stored));
    QCOMPARE(int(firedA.announced.size()), listA.list().size());
    QVERIFY(firedB.announced.empty());
    QCOMPARE(m_platform.processes.started.size(), listA.list().size());
    QCOMPARE(database.db().firstRow(QStringLiteral("SELECT count(*) FROM T_作業 WHERE 着手通知_状態コード = 1"))->value(0).toLongLong(),
             qint64(listA.list().size()));
}

MV_TEST_CLASS(TestOnceAcrossDesks)
#include "tst_onceacrossdesks.moc"
