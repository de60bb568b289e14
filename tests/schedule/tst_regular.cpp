// Regular schedules: which days a rule gives a task, the task it gives, storing it with
// copies of its master's lists, and the daily upkeep (management row, retention, ended
// rules, catch-up of missed days). Rules and tasks are made with SQL, results read back
// with SQL.

#include "StoreFixture.h"
#include "db/RecordSource.h"
#include "platform/core/Platform.h"
#include "schedule/core/RegularSchedules.h"
#include "schedule/StoreMessages.h"
#include "schedule/core/TaskStore.h"
#include "support/TestMain.h"

#include <QObject>
#include <QTest>

using mv::test::Sources;

using namespace mv;
using namespace mv::schedule;
using mv::test::ScheduleDb;

namespace {

using Dates = QList<QDate>;

// A rule as the dialog stores it; the defaults make a task every day from 2026/6/1.
struct Rule {
    // 区分 picks the pattern, as the rows of patterns_data use it: 0 counts days by 日間隔, 1 picks
    // weekdays every 週間隔 weeks, 2 picks dates of the month, and 3 makes nothing at all.
    qint16 区分 = 0;
    // With 区分 0, 種別 0 steps by 日間隔, while 種別 1 gives a task on each day from Monday to Saturday,
    // as the "all weekdays" row expects.
    qint16 種別 = 0;
    qint16 日間隔 = 1;
    qint16 週間隔 = 1;
    // Comma-terminated flags, Sunday first: " 0, 1, 0, 0, 1, 0, 0," is Monday and Thursday. A list
    // with fewer than seven entries makes nothing.
    QString 曜日;
    // Comma-terminated day numbers of the month. A number after the last comma is dropped, so "
    // 20, 5" means the 20th only.
    QString 日付;
    QDate start{2026, 6, 1};
    // Empty means the rule has no last day: insertRuleRow then writes 期間_終了フラグ 0 and the start
    // date as 期間_終了日.
    std::optional<QDate> end;
    QTime startTime{9, 0};
    // Written to 着手_時刻フラグ; a made task carries it as 着手予定_フラグ.
    qint16 startAllDay = 0;
    // Days from start to completion, written to 完了_日数: with 2, a task made for 6/12 completes on
    // 6/14.
    qint16 days = 0;
    QTime endTime{10, 0};
    qint16 endAllDay = 0;
};

// Each test builds its own Fixture, so every test starts from a fresh database. The initializer
// builds sources from db's handle, so db must stay declared above sources.
class Fixture {
public:
    Fixture() : sources(db.handle()) {}

    // A task row with every column written; returns its ＩＤ.
    qint32 insertTask(const QString& text, qint16 state, const QDate& planned, qint32 ruleId = 0)
    {
        // The one planned date fills all four date columns (planned and actual start and
        // completion). 定期_フラグ is 1 only when a rule ＩＤ is given, and 0 otherwise.
        db.db().execute(
            QStringLiteral(
                "INSERT INTO T_作業 (状態フラグ, 内容, メモ, 場所, 担当_フラグ, 担当_名前, 担当_ＩＤ, "
                "対象_フラグ, 対象_名前, 対象_ＩＤ, 関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, 関連２_名前, "
                "関連２_ＩＤ, 取引先_フラグ, 取引先_名前, 取引先_ＩＤ, 着手予定_フラグ, 着手予定_日付, 着手予定_時刻, "
                "着手実績_日付, 着手実績_時刻, 完了予定_フラグ, 完了予定_日付, 完了予定_時刻, 完了実績_日付, "
                "完了実績_時刻, 着手通知_フラグ, 着手通知_状態コード, 着手通知_分設定, 定期_フラグ, 定期_ＩＤ) "
                "VALUES (?, ?, 'メモ', '工場', 1, '田中', 11, 1, '顧客： 山本', 12, 0, '', 0, 0, '', 0, 1, "
                "'取引先： 部品商会', 15, 0, ?, '08:00:00', ?, '08:00:00', 0, ?, '08:30:00', ?, '08:30:00', "
                "1, 0, 30, ?, ?)"),
            {state, text, planned, planned, planned, planned, ruleId ? 1 : 0, ruleId});
        // The largest ＩＤ is read back as the row just inserted.
        return qint32(db.value(QStringLiteral("SELECT max(ＩＤ) FROM T_作業")).toLongLong());
    }

    // A rule with its master task (state 4, one ticked and one unticked checklist item and
    // a document); returns the rule's ＩＤ.
    qint32 insertRule(const Rule& r, const QString& text = QStringLiteral("定期点検"))
    {
        // The master's planned start is the rule's start date. Because that day holds the master,
        // the rule makes no task of its own there.
        const qint32 master = insertTask(text, state::RegularMaster, r.start);
        // One ticked and one unticked item, so copies can be checked for both values of チェック.
        db.db().execute(QStringLiteral("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) "
                                       "VALUES (1, '工具', 1, ?), (2, '部品', 0, ?)"),
                        {master, master});
        db.db().execute(QStringLiteral("INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('手順書', '/docs/a.pdf', ?)"),
                        {master});
        // The master exists first because the rule row needs its ＩＤ. The update below then links
        // the master back to the rule, which closes the two-way link.
        const qint32 rule = insertRuleRow(r, master);
        db.db().execute(QStringLiteral("UPDATE T_作業 SET 定期_フラグ = 1, 定期_ＩＤ = ? WHERE ＩＤ = ?"), {rule, master});
        return rule;
    }

    // Writes only the rule row, so passing an ＩＤ with no task (9999 below) gives a rule without a
    // master.
    qint32 insertRuleRow(const Rule& r, qint32 master)
    {
        // When there is no end, the start date fills 期間_終了日, because the column is written either
        // way and only the flag tells whether it counts.
        db.db().execute(QStringLiteral("INSERT INTO T_定期スケジュール (作業_ＩＤ, パターン区分, パターン種別, 日_間隔, "
                                       "週_間隔, 週_曜日, 月_日付, 期間_開始日, 期間_終了フラグ, 期間_終了日, 着手_時刻フラグ, "
                                       "着手_時刻, 完了_日数, 完了_時刻フラグ, 完了_時刻) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {master, r.区分, r.種別, r.日間隔, r.週間隔, r.曜日, r.日付, r.start, r.end ? 1 : 0,
                         r.end.value_or(r.start), r.startAllDay, r.startTime, r.days, r.endAllDay, r.endTime});
        return qint32(db.value(QStringLiteral("SELECT max(ＩＤ) FROM T_定期スケジュール")).toLongLong());
    }

    qint32 masterOf(qint32 rule) const
    {
        return qint32(db.value(QStringLiteral("SELECT 作業_ＩＤ FROM T_定期スケジュール WHERE ＩＤ = ?"), {rule}).toLongLong());
    }

    // Replaces any management row with one whose last schedule day and retention date are both
    // last. The next upkeep then catches up from last + 1.
    void setManage(const QDate& last)
    {
        db.db().execute(QStringLiteral("DELETE FROM T_スケジュール管理"));
        db.db().execute(QStringLiteral("INSERT INTO T_スケジュール管理 (最終スケジュール日, 保存満期日) VALUES (?, ?)"),
                        {last, last});
    }

    // The days between from and to (both included) on which the rules make a task.
    Dates daysMade(const QDate& from, const QDate& to)
    {
        // Runs the engine once per day from from to to, both included.
        Dates days;
        for (QDate d = from; d <= to; d = d.addDays(1)) {
            Works made;
            bool flag = false;
            // On a store error the result is empty. Tests that expect no days also check that no
            // message was shown, so an error cannot pass as "nothing made".
            if (!showStoreErrors(Make_Regular_Tasks(sources.refs, d, made, flag)))
                return {};
            // An invalid date can never match an expected list, so a flag that disagrees with the
            // collection fails the comparison.
            if (flag == made.isEmpty())
                return {QDate()}; // the flag must tell whether anything was made
            if (flag)
                days << d;
        }
        return days;
    }

    // The planned start dates of the stored (not master) tasks of a rule, in order.
    Dates storedDays(qint32 rule) const
    {
        // State 4 is excluded so the master, which also carries the rule's ＩＤ, is never counted.
        // Dates come back as ISO text and are parsed here.
        Dates days;
        for (const auto& row : db.db().snapshot(QStringLiteral("SELECT 着手予定_日付 FROM T_作業 WHERE 定期_ＩＤ = ? "
                                                               "AND 状態フラグ <> 4 ORDER BY 着手予定_日付"),
                                                {rule}))
            days << QDate::fromString(row.value(0).toString(), Qt::ISODate);
        return days;
    }

    // saveDates is the number of days completed and cancelled tasks are kept. reset switches the
    // catch-up of missed days on (1) or off (0), as missedDays shows. The return value tells
    // whether the upkeep reported no error.
    bool upkeep(const QDate& today, int saveDates, int reset)
    {
        shell::ConfigData settings;
        settings.SchSaveDates = qint16(saveDates);
        settings.Sch_Regular_Reset_Flag = qint16(reset);
        return showStoreErrors(Daily_Upkeep_Proc(sources.refs, manage, today, settings).result);
    }

    // Holds the test clock and collects the messages shown; tests check tp.messages.shown to count
    // reported errors.
    test::TestPlatform tp;
    ScheduleDb db;
    Sources sources;
    // Daily_Upkeep_Proc updates this, and managementRowCreatedAndAdvanced compares its dates with
    // the stored row.
    ScheduleManage manage;
};

// Lets a brace list of dates become a Dates value inside a QTest row.
Dates dateList(std::initializer_list<QDate> dates)
{
    return Dates(dates);
}

// Refuses, inside the engine, tasks and documents that carry the text 'refuse'.
void refuseWrites(const ScheduleDb& db)
{
    // Each refusal is named, so dropRefusal can lift one and leave the others. All three refuse
    // only rows whose text or path is 'refuse', so other rows pass.
    db.refuse(QStringLiteral("refuse_insert"), QStringLiteral("INSERT"), QStringLiteral("T_作業"), QStringLiteral("NEW.内容 = 'refuse'"));
    db.refuse(QStringLiteral("refuse_delete"), QStringLiteral("DELETE"), QStringLiteral("T_作業"), QStringLiteral("OLD.内容 = 'refuse'"));
    db.refuse(QStringLiteral("refuse_document"), QStringLiteral("INSERT"), QStringLiteral("T_ドキュメント"), QStringLiteral("NEW.パス = 'refuse'"));
}

} // namespace

// Needed so Rule can be a QTest data column in patterns_data.
Q_DECLARE_METATYPE(Rule)

class TestRegularSchedules : public QObject {
    Q_OBJECT

private slots:
    // Resets the shell settings before each test, so settings changed in one test do not reach the
    // next.
    void init() { shell::settings() = shell::Settings{}; }

    void unitsOfTheYear_data();
    void unitsOfTheYear();
    void countElapsed_data();
    void countElapsed();
    void countedDaysArePlainDaysOverYears();

    void patterns_data();
    void patterns();
    void madeTaskIsTheMasterMovedToTheDay();
    void madeTasksComeInStartTimeOrderAndStoreNothing();
    void dayThatHoldsTheRulesTaskGetsNoSecond_data();
    void dayThatHoldsTheRulesTaskGetsNoSecond();
    void ruleWithoutMasterMakesNothing();
    void mergeIntoFutureDayList();

    void storeRegularTasksStoresNotStartedWithCopiedLists();
    void storeNewWorkKeepsItsStateAndTakesItsOwnKey();
    void storeNewWorkIsAllOrNothing();

    void managementRowCreatedAndAdvanced();
    void missedDays_data();
    void missedDays();
    void failedDayIsMadeUpNextTime();
    void retention_data();
    void retention();
    void retentionZeroOnReopeningTheSameDay();
    void taskThatCannotBeRemovedStaysWhole();
    void endedRuleKeptWhileItsTasksRemain();
    void endedRulesThatStay();
};

// ---- counting --------------------------------------------------------------------------

void TestRegularSchedules::unitsOfTheYear_data()
{
    // Weeks begin on Sunday, and week 1 is the possibly partial week that holds 1 January. In
    // 2026, 1 January is a Thursday, so Sunday 1/4 starts week 2. In 2000, 1 January is a
    // Saturday, so week 1 is that day alone, and Sunday 12/31 (day 366) begins week 2 + 364/7 =
    // 54.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("week");
    QTest::newRow("1 January, Thursday") << QDate(2026, 1, 1) << 1 << 1;
    QTest::newRow("first Sunday starts week 2") << QDate(2026, 1, 4) << 4 << 2;
    QTest::newRow("Saturday before it") << QDate(2026, 1, 3) << 3 << 1;
    QTest::newRow("31 December 2026") << QDate(2026, 12, 31) << 365 << 53;
    QTest::newRow("leap year from a Saturday: week 54") << QDate(2000, 12, 31) << 366 << 54;
    QTest::newRow("1 January on a Sunday") << QDate(2023, 1, 1) << 1 << 1;
    QTest::newRow("31 December on a Saturday") << QDate(2022, 12, 31) << 365 << 53;
}

void TestRegularSchedules::unitsOfTheYear()
{
    QFETCH(QDate, date);
    QFETCH(int, day);
    QFETCH(int, week);
    QCOMPARE(unitOfYear(date, ElapsedUnit::Days), day);
    QCOMPARE(unitOfYear(date, ElapsedUnit::Weeks), week);
}

void TestRegularSchedules::countElapsed_data()
{
    // Counts whole weeks between the Sundays that begin the two weeks. Thursday 2026/12/31 and
    // Saturday 2027/1/2 share the week from Sunday 12/27, so the count is 0. Sunday 1/3 starts the
    // next week, so the count is 1.
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("current");
    QTest::addColumn<int>("weeks");

    QTest::newRow("same week") << QDate(2026, 6, 10) << QDate(2026, 6, 13) << 0;
    QTest::newRow("next Sunday") << QDate(2026, 6, 10) << QDate(2026, 6, 14) << 1;
    // Whole weeks between the Sundays that begin the two weeks, over any year end.
    QTest::newRow("week of 1 January is one week") << QDate(2026, 12, 31) << QDate(2027, 1, 2) << 0;
    QTest::newRow("next Sunday after the year end") << QDate(2026, 12, 31) << QDate(2027, 1, 3) << 1;
    QTest::newRow("Monday to Monday over the year end") << QDate(2026, 12, 21) << QDate(2027, 1, 4) << 2;
    QTest::newRow("over a year end on Saturday") << QDate(2022, 12, 31) << QDate(2023, 1, 1) << 1;
    QTest::newRow("over a year end on Sunday") << QDate(2023, 12, 31) << QDate(2024, 1, 6) << 0;
    // Sunday 2025/12/28 to Sunday 2026/12/27 is 364 days, that is 52 weeks, although the two dates
    // are a year and a day apart.
    QTest::newRow("two years on") << QDate(2025, 12, 31) << QDate(2027, 1, 1) << 52;
    QTest::newRow("four year ends, leap year included") << QDate(2023, 6, 7) << QDate(2027, 6, 9) << 209;
}

void TestRegularSchedules::countElapsed()
{
    QFETCH(QDate, start);
    QFETCH(QDate, current);
    QFETCH(int, weeks);
    // Arguments run current year, start year, current unit, start unit, then the unit kind;
    // current comes before start.
    QCOMPARE(Count_Elapsed(current.year(), start.year(), unitOfYear(current, ElapsedUnit::Weeks),
                           unitOfYear(start, ElapsedUnit::Weeks), ElapsedUnit::Weeks),
             weeks);
}

void TestRegularSchedules::countedDaysArePlainDaysOverYears()
{
    // Steps 17 days at a time across the ends of 2023 to 2027 and the leap days of 2024 and 2028.
    // Each step must equal the plain day difference.
    const QDate start(2023, 11, 20);
    for (QDate current = start; current <= QDate(2028, 3, 1); current = current.addDays(17)) {
        QCOMPARE(Count_Elapsed(current.year(), start.year(), current.dayOfYear(), start.dayOfYear(), ElapsedUnit::Days),
                 int(start.daysTo(current)));
    }
}

// ---- which days a rule makes a task ----------------------------------------------------------

void TestRegularSchedules::patterns_data()
{
    QTest::addColumn<Rule>("rule");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<Dates>("expected");

    // From Monday 6/1 every third day. The window opens on 5/30, so the days before the start must
    // get nothing.
    Rule every3;
    every3.日間隔 = 3;
    every3.start = QDate(2026, 6, 1); // a Monday
    QTest::newRow("every 3 days from Monday the 1st") << every3 << QDate(2026, 5, 30) << QDate(2026, 6, 10)
                                                      << dateList({{2026, 6, 1}, {2026, 6, 4}, {2026, 6, 7}, {2026, 6, 10}});
    every3.start = QDate(2026, 12, 30);
    // 12/30 + 3 = 1/2, so the count of days runs straight through the year change.
    QTest::newRow("every 3 days over the year end") << every3 << QDate(2026, 12, 28) << QDate(2027, 1, 8)
                                                    << dateList({{2026, 12, 30}, {2027, 1, 2}, {2027, 1, 5}, {2027, 1, 8}});

    Rule weekdays;
    weekdays.種別 = 1;
    // The window 6/7 to 6/14 begins and ends on a Sunday, and both are left out.
    QTest::newRow("all weekdays: Monday to Saturday") << weekdays << QDate(2026, 6, 7) << QDate(2026, 6, 14)
                                                     << dateList({{2026, 6, 8}, {2026, 6, 9}, {2026, 6, 10}, {2026, 6, 11},
                                                                  {2026, 6, 12}, {2026, 6, 13}});

    Rule fortnight;
    fortnight.区分 = 1;
    fortnight.週間隔 = 2;
    fortnight.曜日 = QStringLiteral(" 0, 1, 0, 0, 1, 0, 0,"); // Monday and Thursday
    fortnight.start = QDate(2026, 6, 10);                     // a Wednesday
    // Weeks count from the week holding the start (Sunday 6/7). In that week Monday 6/8 falls
    // before the start and is skipped, while Thursday 6/11 is made. The week of 6/14 is skipped,
    // then come 6/22, 6/25, 7/6 and 7/9.
    QTest::newRow("every 2 weeks Mon/Thu from a Wednesday") << fortnight << QDate(2026, 6, 1) << QDate(2026, 7, 10)
                                                            << dateList({{2026, 6, 11}, {2026, 6, 22}, {2026, 6, 25},
                                                                         {2026, 7, 6}, {2026, 7, 9}});

    Rule overYearEnd;
    overYearEnd.区分 = 1;
    overYearEnd.週間隔 = 2;
    overYearEnd.曜日 = QStringLiteral(" 0, 0, 0, 0, 1, 0, 0,"); // Thursday
    overYearEnd.start = QDate(2026, 12, 17);
    // Thursday 12/17, then 12/31 two weeks on, then 1/14. The partial first week of 2027 must not
    // restart the count.
    QTest::newRow("every 2 weeks over the year end") << overYearEnd << QDate(2026, 12, 14) << QDate(2027, 1, 24)
                                                     << dateList({{2026, 12, 17}, {2026, 12, 31}, {2027, 1, 14}});
    Rule mondays;
    mondays.区分 = 1;
    mondays.週間隔 = 2;
    mondays.曜日 = QStringLiteral(" 0, 1, 0, 0, 0, 0, 0,");
    mondays.start = QDate(2026, 12, 21);
    QTest::newRow("every 2 weeks on Monday from 2026/12/21") << mondays << QDate(2026, 12, 20) << QDate(2027, 2, 1)
                                                             << dateList({{2026, 12, 21}, {2027, 1, 4}, {2027, 1, 18},
                                                                          {2027, 2, 1}});
    mondays.週間隔 = 3;
    mondays.start = QDate(2023, 12, 18); // over a year end whose 31 December is a Sunday
    // Expected days stay 21 days apart (12/18, 1/8, 1/29) across a year end where 31 December, a
    // Sunday, begins a week of its own.
    QTest::newRow("every 3 weeks on Monday over 2023/2024") << mondays << QDate(2023, 12, 18) << QDate(2024, 1, 31)
                                                            << dateList({{2023, 12, 18}, {2024, 1, 8}, {2024, 1, 29}});

    Rule saturday;
    saturday.区分 = 1;
    saturday.曜日 = QStringLiteral(" 0, 0, 0, 0, 0, 0, 1,");
    QTest::newRow("by weeks, Saturday alone") << saturday << QDate(2026, 6, 1) << QDate(2026, 6, 21)
                                              << dateList({{2026, 6, 6}, {2026, 6, 13}, {2026, 6, 20}});
    // Only three entries, so Saturday's flag is missing and the rule makes nothing, without an
    // error.
    saturday.曜日 = QStringLiteral(" 0, 0, 0,");
    QTest::newRow("by weeks, list too short") << saturday << QDate(2026, 6, 1) << QDate(2026, 6, 21) << Dates{};

    Rule the31st;
    the31st.区分 = 2;
    the31st.日付 = QStringLiteral(" 31,");
    the31st.start = QDate(2026, 1, 1);
    // Months shorter than 31 days get no task; the date is not moved to the month's last day.
    QTest::newRow("the 31st: none in short months") << the31st << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                                    << dateList({{2026, 1, 31}, {2026, 3, 31}, {2026, 5, 31}, {2026, 7, 31},
                                                                 {2026, 8, 31}, {2026, 10, 31}, {2026, 12, 31}});
    Rule dates;
    dates.区分 = 2;
    dates.日付 = QStringLiteral(" 20, 5");
    QTest::newRow("dates: a number after the last comma is dropped") << dates << QDate(2026, 6, 1) << QDate(2026, 7, 31)
                                                                      << dateList({{2026, 6, 20}, {2026, 7, 20}});

    Rule ended;
    ended.end = QDate(2026, 6, 3);
    // The last day, 6/3, is included, and days after it get nothing.
    QTest::newRow("from the first to the last day") << ended << QDate(2026, 5, 30) << QDate(2026, 6, 6)
                                                    << dateList({{2026, 6, 1}, {2026, 6, 2}, {2026, 6, 3}});

    Rule zero;
    zero.日間隔 = 0;
    // Interval 0 gives no days and shows no message.
    QTest::newRow("interval 0 makes nothing") << zero << QDate(2026, 6, 1) << QDate(2026, 6, 5) << Dates{};
    Rule unknown;
    unknown.区分 = 3;
    QTest::newRow("unknown pattern makes nothing") << unknown << QDate(2026, 6, 1) << QDate(2026, 6, 5) << Dates{};
}

void TestRegularSchedules::patterns()
{
    QFETCH(Rule, rule);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(Dates, expected);

    Fixture f;
    QVERIFY(f.db.ok());
    const qint32 id = f.insertRule(rule);
    // The master's own start date holds the master, so it never gets a task of its own:
    // move the master away to see the pattern alone.
    f.db.db().execute(QStringLiteral("UPDATE T_作業 SET 着手予定_日付 = '2000-01-01' WHERE ＩＤ = ?"), {f.masterOf(id)});

    // The rule is stored with the engine's view of the day, so a master left on the start date
    // would hide that date from the pattern.
    QCOMPARE(f.daysMade(from, to), expected);
    // No message may have been shown, so an empty result really means "no days" and not a failed
    // read.
    QVERIFY(f.tp.messages.shown.empty());
}

// The made task is the master read from the store with only its day and times replaced. It is not
// stored, so it keeps the master's key, state and rule link.
void TestRegularSchedules::madeTaskIsTheMasterMovedToTheDay()
{
    Fixture f;
    Rule r;
    r.startTime = QTime(10, 30);
    r.startAllDay = 1;
    r.days = 2;
    r.endTime = QTime(18, 15);
    r.endAllDay = 0;
    const qint32 rule = f.insertRule(r);
    const qint32 master = f.masterOf(rule);

    Works made;
    bool flag = false;
    // 2026/6/12 lies well after the rule's start on 6/1, so the master's own day does not block
    // it.
    QVERIFY(showStoreErrors(Make_Regular_Tasks(f.sources.refs, QDate(2026, 6, 12), made, flag)));
    QVERIFY(flag);
    QCOMPARE(made.size(), 1);

    // The master as stored, with the day and the rule's times.
    f.sources.work.setSource(QStringLiteral("SELECT * FROM T_作業 WHERE ＩＤ = ?"), {master});
    f.sources.work.refresh();
    Work expected;
    QVERIFY(showStoreErrors(Read_Work_Proc(expected, f.sources.work)));
    // "NEW" marks a task that has not been stored yet; Store_New_Work turns it into "OLD".
    expected.Status = QStringLiteral("NEW");
    // Planned and actual start both take the day and the rule's start time. startAllDay 1 shows up
    // as 着手予定_フラグ 1.
    expected.着手予定_日付 = expected.着手実績_日付 = QDate(2026, 6, 12);
    expected.着手予定_時刻 = expected.着手実績_時刻 = QTime(10, 30);
    expected.着手予定_フラグ = 1;
    // Completion is the day plus r.days (6/12 + 2 = 6/14) at the rule's end time. endAllDay 0
    // gives 完了予定_フラグ 0.
    expected.完了予定_日付 = expected.完了実績_日付 = QDate(2026, 6, 14);
    expected.完了予定_時刻 = expected.完了実績_時刻 = QTime(18, 15);
    expected.完了予定_フラグ = 0;
    QCOMPARE(made.at(0), expected);
    // The key still names the master, since nothing has been stored for this task.
    QCOMPARE(made.at(0).Key, QStringLiteral("ID%1").arg(master));
    QCOMPARE(made.at(0).状態フラグ, state::RegularMaster);
    QCOMPARE(made.at(0).定期_ID, rule);
    QCOMPARE(made.at(0).内容, QStringLiteral("定期点検"));
    QCOMPARE(made.at(0).取引先_名前, QStringLiteral("取引先： 部品商会"));
}

// Three rules are inserted: late, early, and one that ended on 6/5, before the day asked for.
void TestRegularSchedules::madeTasksComeInStartTimeOrderAndStoreNothing()
{
    Fixture f;
    Rule late;
    late.startTime = QTime(15, 0);
    Rule early;
    early.startTime = QTime(8, 0);
    Rule ended; // not active any more
    ended.end = QDate(2026, 6, 5);
    f.insertRule(late, QStringLiteral("午後"));
    f.insertRule(early, QStringLiteral("朝"));
    f.insertRule(ended, QStringLiteral("終了"));
    // The row count is taken before making, to show that making tasks writes nothing.
    const qint64 tasks = f.db.count(QStringLiteral("FROM T_作業"));

    Works made;
    bool flag = false;
    QVERIFY(showStoreErrors(Make_Regular_Tasks(f.sources.refs, QDate(2026, 6, 20), made, flag)));
    // The ended rule makes nothing, and the other two come back ordered by start time (08:00
    // before 15:00), not by the order they were inserted.
    QCOMPARE(made.size(), 2);
    QCOMPARE(made.at(0).内容, QStringLiteral("朝"));
    QCOMPARE(made.at(1).内容, QStringLiteral("午後"));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業")), tasks);

    // A day before every rule: nothing, and the collection is emptied.
    QVERIFY(showStoreErrors(Make_Regular_Tasks(f.sources.refs, QDate(2026, 5, 31), made, flag)));
    QVERIFY(!flag);
    QVERIFY(made.isEmpty());
}

void TestRegularSchedules::dayThatHoldsTheRulesTaskGetsNoSecond_data()
{
    QTest::addColumn<QDate>("day");
    // The state of an extra task stored for the first rule on the day; -1 adds none, so only the
    // master's own date blocks it.
    QTest::addColumn<int>("linkedState"); // -1: no extra task
    QTest::newRow("the master's own start date") << QDate(2026, 6, 1) << -1;
    QTest::newRow("a stored task not started") << QDate(2026, 6, 10) << int(state::NotStarted);
    QTest::newRow("a stored task completed") << QDate(2026, 6, 10) << int(state::Completed);
    QTest::newRow("a stored task cancelled") << QDate(2026, 6, 10) << int(state::Cancelled);
}

void TestRegularSchedules::dayThatHoldsTheRulesTaskGetsNoSecond()
{
    QFETCH(QDate, day);
    QFETCH(int, linkedState);
    Fixture f;
    const qint32 rule = f.insertRule(Rule{});
    // Any stored task of the rule on the day blocks a second one, even a completed or cancelled
    // one.
    if (linkedState >= 0)
        f.insertTask(QStringLiteral("既存"), qint16(linkedState), day, rule);
    // Another rule, with its master elsewhere: the day's task of the first does not stop it.
    Rule earlier;
    // This master sits on 5/31, so it does not block the day under test.
    earlier.start = QDate(2026, 5, 31);
    const qint32 other = f.insertRule(earlier, QStringLiteral("別"));

    Works made;
    bool flag = false;
    QVERIFY(showStoreErrors(Make_Regular_Tasks(f.sources.refs, day, made, flag)));
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.at(0).定期_ID, other);
    // On the next day the first rule is no longer blocked, so both rules give a task.
    QVERIFY(showStoreErrors(Make_Regular_Tasks(f.sources.refs, day.addDays(1), made, flag)));
    QCOMPARE(made.size(), 2);
}

void TestRegularSchedules::ruleWithoutMasterMakesNothing()
{
    Fixture f;
    // 9999 names no task, so the rule has no master. It must make nothing and show no message.
    f.insertRuleRow(Rule{}, 9999);
    QCOMPARE(f.daysMade(QDate(2026, 6, 1), QDate(2026, 6, 3)), Dates{});
    QVERIFY(f.tp.messages.shown.empty());
}

// Merge_Regular_Tasks inserts the made tasks into the day's list by planned start time. A made
// task whose time equals a listed one (ID12 at 13:00 and ID3) goes after it. The made tasks are
// not in time order themselves (ID10 at 10:00 before ID11 at 08:00), yet they come out sorted.
// ID1, which began on an earlier day, stays first.
void TestRegularSchedules::mergeIntoFutureDayList()
{
    const QDate day(2026, 6, 20);
    auto task = [](const QString& key, const QDate& date, const QTime& time) {
        Work w;
        w.Key = key;
        w.着手予定_日付 = date;
        w.着手予定_時刻 = time;
        return w;
    };
    Works list;
    list.add(task("ID1", day.addDays(-3), QTime(16, 0))); // in progress since an earlier day
    list.add(task("ID2", day, QTime(9, 0)));
    list.add(task("ID3", day, QTime(13, 0)));
    Works made;
    made.add(task("ID10", day, QTime(10, 0)));
    made.add(task("ID11", day, QTime(8, 0)));
    made.add(task("ID12", day, QTime(13, 0)));
    made.add(task("ID13", day, QTime(18, 0)));

    Merge_Regular_Tasks(list, made);
    QStringList keys;
    for (const Work& w : list)
        keys << w.Key;
    QCOMPARE(keys, QStringList({"ID1", "ID11", "ID2", "ID10", "ID3", "ID12", "ID13"}));
}

// ---- storing --------------------------------------------------------------------------------

void TestRegularSchedules::storeRegularTasksStoresNotStartedWithCopiedLists()
{
    Fixture f;
    const qint32 rule = f.insertRule(Rule{});
    const qint32 master = f.masterOf(rule);
    const QDate day(2026, 6, 10);

    // The second call for the same day finds the stored task and adds nothing.
    QVERIFY(showStoreErrors(Store_Regular_Tasks(f.sources.refs, day)));
    QVERIFY(showStoreErrors(Store_Regular_Tasks(f.sources.refs, day))); // no second task
    QCOMPARE(f.storedDays(rule), Dates{day});

    const qint32 id = qint32(f.db.value(QStringLiteral("SELECT ＩＤ FROM T_作業 WHERE 定期_ＩＤ = ? AND ＩＤ <> ?"),
                                        {rule, master})
                                 .toLongLong());
    // The stored task is a new row, not the master reused.
    QVERIFY(id > master);
    // It is stored not started (0) and linked to its rule. Its times come from the rule, and with
    // 完了_日数 0 it completes on the same day.
    QCOMPARE(f.db.taskColumn(id, "状態フラグ").toInt(), 0);
    QCOMPARE(f.db.taskColumn(id, "定期_フラグ").toInt(), 1);
    QCOMPARE(f.db.taskColumn(id, "着手予定_時刻").toString(), QStringLiteral("09:00:00"));
    QCOMPARE(f.db.taskColumn(id, "完了予定_日付").toString(), QStringLiteral("2026-06-10"));
    // Checklist items are copied with their order and ticks, and the document keeps its path.
    QCOMPARE(f.db.checkListTexts(id), QStringList({"1:工具:1", "2:部品:0"}));
    QCOMPARE(f.db.value(QStringLiteral("SELECT パス FROM T_ドキュメント WHERE 作業_ＩＤ = ?"), {id}).toString(),
             QStringLiteral("/docs/a.pdf"));
    // The master keeps its own.
    QCOMPARE(f.db.checkListTexts(master), QStringList({"1:工具:1", "2:部品:0"}));
}

// A made task stored with Store_New_Work keeps the state set on it (1 here) instead of becoming
// not started. It also gets its own ＩＤ and key.
void TestRegularSchedules::storeNewWorkKeepsItsStateAndTakesItsOwnKey()
{
    // A generated task started from the window of a future day, or announced.
    Fixture f;
    const qint32 rule = f.insertRule(Rule{});
    const qint32 master = f.masterOf(rule);
    Works made;
    bool flag = false;
    QVERIFY(showStoreErrors(Make_Regular_Tasks(f.sources.refs, QDate(2026, 6, 11), made, flag)));
    Work W = made.at(0);
    W.状態フラグ = state::InProgress;

    QVERIFY(showStoreErrors(Store_New_Work(W, f.sources.work)));
    QVERIFY(W.ID != master);
    // The key is rebuilt from the new ＩＤ as "ID<ＩＤ>", and Status becomes "OLD".
    QCOMPARE(W.Key, QStringLiteral("ID%1").arg(W.ID));
    QCOMPARE(W.Status, QStringLiteral("OLD"));
    QCOMPARE(f.db.taskColumn(W.ID, "状態フラグ").toInt(), 1);
    QCOMPARE(f.db.taskColumn(W.ID, "着手予定_日付").toString(), QStringLiteral("2026-06-11"));
    QCOMPARE(f.db.checkListTexts(W.ID).size(), 2);

    // Stored for the day, it keeps the day from getting another.
    QVERIFY(showStoreErrors(Make_Regular_Tasks(f.sources.refs, QDate(2026, 6, 11), made, flag)));
    QVERIFY(!flag);
}

void TestRegularSchedules::storeNewWorkIsAllOrNothing()
{
    Fixture f;
    const qint32 rule = f.insertRule(Rule{});
    const qint32 master = f.masterOf(rule);
    refuseWrites(f.db);
    // The master's document now has the refused path, so the copy fails at the document, after the
    // task row and checklist rows are written.
    f.db.db().execute(QStringLiteral("UPDATE T_ドキュメント SET パス = 'refuse' WHERE 作業_ＩＤ = ?"), {master});
    const qint64 tasks = f.db.count(QStringLiteral("FROM T_作業"));
    const qint64 items = f.db.count(QStringLiteral("FROM T_チェックリスト"));

    Works made;
    bool flag = false;
    QVERIFY(showStoreErrors(Make_Regular_Tasks(f.sources.refs, QDate(2026, 6, 11), made, flag)));
    Work W = made.at(0);
    const Work before = W;
    // The call must fail and leave W exactly as it was. The counts show that no task row or
    // checklist row from the failed attempt remains.
    QVERIFY(!showStoreErrors(Store_New_Work(W, f.sources.work)));
    QCOMPARE(W, before);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業")), tasks);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_チェックリスト")), items);
    // One message is expected, so the error must not be reported a second time higher up.
    QCOMPARE(int(f.tp.messages.shown.size()), 1); // the engine's error, reported once
}

// ---- the daily upkeep ------------------------------------------------------------------------

void TestRegularSchedules::managementRowCreatedAndAdvanced()
{
    Fixture f;
    // The test clock is set, and today is read back from it.
    f.tp.clock.set(2026, 6, 10, 9, 55);
    const QDate today = platform::clock().today();
    const qint32 rule = f.insertRule(Rule{});
    // Before the first upkeep there is no management row.
    QCOMPARE(f.db.count(QStringLiteral("FROM T_スケジュール管理")), 0);

    // With no management row the upkeep creates one. Retention 3 gives 保存満期日 6/10 − 3 = 6/7, and
    // the same dates are written to f.manage.
    QVERIFY(f.upkeep(today, 3, 1));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_スケジュール管理")), 1);
    QCOMPARE(f.db.value(QStringLiteral("SELECT 最終スケジュール日 FROM T_スケジュール管理")).toString(), "2026-06-10");
    QCOMPARE(f.db.value(QStringLiteral("SELECT 保存満期日 FROM T_スケジュール管理")).toString(), "2026-06-07");
    QCOMPARE(f.manage.最終スケジュール日, today);
    QCOMPARE(f.manage.保存満期日, QDate(2026, 6, 7));
    // Made from yesterday + 1: today only, although the rule began on the 1st.
    QCOMPARE(f.storedDays(rule), Dates{today});

    // The next day, 0:01. The row is updated, not duplicated, and only 6/11 is added.
    f.tp.clock.set(2026, 6, 11, 0, 1);
    QVERIFY(f.upkeep(platform::clock().today(), 3, 1));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_スケジュール管理")), 1);
    QCOMPARE(f.db.value(QStringLiteral("SELECT 最終スケジュール日 FROM T_スケジュール管理")).toString(), "2026-06-11");
    QCOMPARE(f.db.value(QStringLiteral("SELECT 保存満期日 FROM T_スケジュール管理")).toString(), "2026-06-08");
    QCOMPARE(f.storedDays(rule), dateList({{2026, 6, 10}, {2026, 6, 11}}));
}

void TestRegularSchedules::missedDays_data()
{
    QTest::addColumn<int>("reset");
    QTest::addColumn<Dates>("expected");
    // Last day 6/6 and today 6/10: catch-up on makes 6/7 to 6/10, while catch-up off makes today
    // only.
    QTest::newRow("catch-up on") << 1 << dateList({{2026, 6, 7}, {2026, 6, 8}, {2026, 6, 9}, {2026, 6, 10}});
    QTest::newRow("catch-up off") << 0 << dateList({{2026, 6, 10}});
}

void TestRegularSchedules::missedDays()
{
    QFETCH(int, reset);
    QFETCH(Dates, expected);
    Fixture f;
    const qint32 rule = f.insertRule(Rule{});
    f.setManage(QDate(2026, 6, 6)); // the window was closed on the 7th, 8th and 9th

    // The catch-up says how far it has got before each day and once at the end.
    QStringList progress;
    shell::ConfigData settings;
    settings.SchSaveDates = 7;
    settings.Sch_Regular_Reset_Flag = qint16(reset);
    // The progress callback gets (done, total): 0/N before the first day and N/N at the end, which
    // is N + 1 calls in all.
    const UpkeepResult upkeep = Daily_Upkeep_Proc(f.sources.refs, f.manage, QDate(2026, 6, 10), settings,
                                                  [&](int done, int total) { progress << QStringLiteral("%1/%2").arg(done).arg(total); });
    QVERIFY(upkeep.result.ok());
    QCOMPARE(upkeep.days, int(expected.size()));
    QStringList steps;
    for (int i = 0; i <= int(expected.size()); ++i)
        steps << QStringLiteral("%1/%2").arg(i).arg(expected.size());
    QCOMPARE(progress, steps);
    QCOMPARE(f.storedDays(rule), expected);
    // Every made day is stored not started (state 0).
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE 定期_ＩＤ = ? AND 状態フラグ = 0"), {rule}),
             qint64(expected.size()));
    QCOMPARE(f.db.value(QStringLiteral("SELECT 最終スケジュール日 FROM T_スケジュール管理")).toString(), "2026-06-10");

    // Opened again the same day: nothing more.
    QVERIFY(f.upkeep(QDate(2026, 6, 10), 7, reset));
    QCOMPARE(f.storedDays(rule), expected);
}

void TestRegularSchedules::failedDayIsMadeUpNextTime()
{
    Fixture f;
    Rule r;
    r.start = QDate(2026, 6, 8);
    // This rule's text is refused, and its master holds 6/8, so its first task is due on 6/9.
    const qint32 refused = f.insertRule(r, QStringLiteral("refuse"));
    const qint32 fine = f.insertRule(Rule{});
    refuseWrites(f.db);
    f.setManage(QDate(2026, 6, 6));

    // 6/7 and 6/8 succeed. On 6/9 the fine rule's task is stored, the refused one fails, and the
    // catch-up stops there and reports false.
    QVERIFY(!f.upkeep(QDate(2026, 6, 10), 7, 1));
    QVERIFY(!f.tp.messages.shown.empty());
    // The refused rule's first task is due on the 9th (its master holds the 8th): that day
    // stored what it could and stopped the catch-up, and the last day stays at the 8th.
    QCOMPARE(f.storedDays(fine), dateList({{2026, 6, 7}, {2026, 6, 8}, {2026, 6, 9}}));
    QCOMPARE(f.storedDays(refused), Dates{});
    QCOMPARE(f.db.value(QStringLiteral("SELECT 最終スケジュール日 FROM T_スケジュール管理")).toString(), "2026-06-08");

    f.db.dropRefusal(QStringLiteral("refuse_insert"), QStringLiteral("T_作業"));
    // The catch-up restarts at 6/9. The fine rule's stored 6/9 task blocks a duplicate, so each
    // rule ends with one task per day. The document refusal is still in place but does not match
    // this master's path.
    QVERIFY(f.upkeep(QDate(2026, 6, 10), 7, 1));
    QCOMPARE(f.storedDays(fine), dateList({{2026, 6, 7}, {2026, 6, 8}, {2026, 6, 9}, {2026, 6, 10}}));
    QCOMPARE(f.storedDays(refused), dateList({{2026, 6, 9}, {2026, 6, 10}}));
    QCOMPARE(f.db.value(QStringLiteral("SELECT 最終スケジュール日 FROM T_スケジュール管理")).toString(), "2026-06-10");
}

void TestRegularSchedules::retention_data()
{
    QTest::addColumn<int>("saveDates");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<bool>("removed");
    // Completed (2) and cancelled (3) tasks go once their planned start is before today −
    // saveDates. With 7, a task 7 days old is on the limit and stays, while one 8 days old goes.
    // With 0, yesterday goes and today stays. Other states are never removed.
    const QList<std::tuple<const char*, int, int, int, bool>> cases = {
        {"0: completed yesterday", 0, 2, 1, true},
        {"0: completed today", 0, 2, 0, false},
        {"7: completed 8 days ago", 7, 2, 8, true},
        {"7: cancelled 8 days ago", 7, 3, 8, true},
        {"7: completed 7 days ago", 7, 2, 7, false},
        {"7: not started 30 days ago", 7, 0, 30, false},
        {"7: in progress 30 days ago", 7, 1, 30, false},
        {"7: a master 30 days ago", 7, 4, 30, false},
        {"7: a template 30 days ago", 7, 99, 30, false},
    };
    for (const auto& [name, saveDates, state, daysAgo, removed] : cases)
        QTest::newRow(name) << saveDates << state << daysAgo << removed;
}

void TestRegularSchedules::retention()
{
    QFETCH(int, saveDates);
    QFETCH(int, state);
    QFETCH(int, daysAgo);
    QFETCH(bool, removed);
    Fixture f;
    const QDate today(2026, 6, 10);
    const qint32 id = f.insertTask(QStringLiteral("古い作業"), qint16(state), today.addDays(-daysAgo));
    // Completed today, whatever its planned start: the planned start decides.
    f.db.db().execute(QStringLiteral("UPDATE T_作業 SET 完了実績_日付 = ? WHERE ＩＤ = ?"), {today, id});
    // A checklist item and a document are added so the test can check that they are removed
    // together with the task.
    f.db.db().execute(QStringLiteral("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (1, 'a', 1, ?)"), {id});
    f.db.db().execute(QStringLiteral("INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('d', '/d', ?)"), {id});

    QVERIFY(f.upkeep(today, saveDates, 0));
    const qint64 left = removed ? 0 : 1;
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE ＩＤ = ?"), {id}), left);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_チェックリスト WHERE 作業_ＩＤ = ?"), {id}), left);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_ドキュメント WHERE 作業_ＩＤ = ?"), {id}), left);
    // The seven rows with ＩＤ 1 to 7 must survive retention.
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE ＩＤ BETWEEN 1 AND 7")), 7); // the samples
}

void TestRegularSchedules::retentionZeroOnReopeningTheSameDay()
{
    Fixture f;
    const QDate today(2026, 6, 10);
    // In progress, so retention keeps it on the first upkeep.
    const qint32 id = f.insertTask(QStringLiteral("昨日の作業"), state::InProgress, today.addDays(-1));
    QVERIFY(f.upkeep(today, 0, 0));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE ＩＤ = ?"), {id}), 1);

    f.db.db().execute(QStringLiteral("UPDATE T_作業 SET 状態フラグ = 2 WHERE ＩＤ = ?"), {id});
    // A second upkeep on the same day still runs retention and removes the task, now completed,
    // even though the last schedule day is already today.
    QVERIFY(f.upkeep(today, 0, 0));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE ＩＤ = ?"), {id}), 0);
}

void TestRegularSchedules::taskThatCannotBeRemovedStaysWhole()
{
    Fixture f;
    const QDate today(2026, 6, 10);
    // Both tasks are completed 10 days ago, past the 7-day limit; the delete refusal matches only
    // the first.
    const qint32 refused = f.insertTask(QStringLiteral("refuse"), state::Completed, today.addDays(-10));
    const qint32 other = f.insertTask(QStringLiteral("普通"), state::Completed, today.addDays(-10));
    for (const qint32 id : {refused, other})
        f.db.db().execute(QStringLiteral("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (1, 'a', 0, ?)"), {id});
    refuseWrites(f.db);

    // The refused delete fails and is reported once, and the refused task keeps its checklist. The
    // other task and its items are still removed, and the last schedule day still advances.
    QVERIFY(!f.upkeep(today, 7, 0));
    QCOMPARE(int(f.tp.messages.shown.size()), 1);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE ＩＤ = ?"), {refused}), 1);
    QCOMPARE(f.db.checkListTexts(refused), QStringList({"1:a:0"}));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE ＩＤ = ?"), {other}), 0);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_チェックリスト WHERE 作業_ＩＤ = ?"), {other}), 0);
    // The upkeep still went on to the rest.
    QCOMPARE(f.db.value(QStringLiteral("SELECT 最終スケジュール日 FROM T_スケジュール管理")).toString(), "2026-06-10");
}

void TestRegularSchedules::endedRuleKeptWhileItsTasksRemain()
{
    Fixture f;
    Rule r;
    r.end = QDate(2026, 6, 5);
    const qint32 rule = f.insertRule(r);
    const qint32 master = f.masterOf(rule);
    // Its last task, still open: kept, although planned before the limit (6/8).
    const qint32 made = f.insertTask(QStringLiteral("最後の回"), state::NotStarted, QDate(2026, 6, 5), rule);

    QVERIFY(f.upkeep(QDate(2026, 6, 10), 2, 0));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_定期スケジュール WHERE ＩＤ = ?"), {rule}), 1);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE ＩＤ = ?"), {master}), 1);

    // Completed: the next upkeep removes the task, then the rule with its master and lists.
    f.db.db().execute(QStringLiteral("UPDATE T_作業 SET 状態フラグ = 2 WHERE ＩＤ = ?"), {made});
    // On 6/11 the completed task goes first. Then the rule, with no task left, is removed along
    // with its master, checklist and document.
    QVERIFY(f.upkeep(QDate(2026, 6, 11), 2, 0));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE ＩＤ IN (?, ?)"), {made, master}), 0);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_定期スケジュール WHERE ＩＤ = ?"), {rule}), 0);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_チェックリスト WHERE 作業_ＩＤ = ?"), {master}), 0);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_ドキュメント WHERE 作業_ＩＤ = ?"), {master}), 0);
}

void TestRegularSchedules::endedRulesThatStay()
{
    Fixture f;
    const QDate today(2026, 6, 10);
    Rule noLastDay; // its stored end date is long past but not consulted
    noLastDay.start = QDate(2026, 1, 1);
    noLastDay.end = QDate(2026, 1, 2);
    const qint32 open = f.insertRule(noLastDay);
    // The end flag is 0, so the past end date is ignored and the rule is kept.
    f.db.db().execute(QStringLiteral("UPDATE T_定期スケジュール SET 期間_終了フラグ = 0 WHERE ＩＤ = ?"), {open});
    Rule atLimit;
    // With 7 days the limit is 6/10 − 7 = 6/3. The end date is not before it, so the rule stays.
    atLimit.end = QDate(2026, 6, 3); // limit with 7 days: 6/3, not before it
    const qint32 kept = f.insertRule(atLimit);
    Rule orphan;
    orphan.end = QDate(2026, 5, 1);
    // A rule whose master does not exist is removed without showing a message.
    const qint32 noMaster = f.insertRuleRow(orphan, 9999);

    QVERIFY(f.upkeep(today, 7, 0));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_定期スケジュール WHERE ＩＤ IN (?, ?)"), {open, kept}), 2);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_定期スケジュール WHERE ＩＤ = ?"), {noMaster}), 0);
    QVERIFY(f.tp.messages.shown.empty());
}

MV_TEST_CLASS(TestRegularSchedules)
#include "tst_regular.moc"
