#include "schedule/core/RegularSchedules.h"

#include "db/Dates.h"
#include "db/RecordSource.h"
#include "db/Transaction.h"
#include "schedule/core/TaskStore.h"
#include "schedule/core/TaskTexts.h"
#include "shell/core/Config.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace mv::schedule {
namespace {

// ---- the SQL texts: dates and keys are bound, never spliced -----------------------------

// The rules active on some day from the second value to the first (a rule with an end
// overlaps the days, one without has begun by the last), earliest start time first.
const QString kRulesActiveBetween = QStringLiteral(
    "SELECT * FROM T_定期スケジュール "
    "WHERE (((T_定期スケジュール.期間_終了フラグ) = 1) AND ((T_定期スケジュール.期間_開始日) <= ?) "
    "AND ((T_定期スケジュール.期間_終了日) >= ?)) "
    "OR (((T_定期スケジュール.期間_終了フラグ) = 0) AND ((T_定期スケジュール.期間_開始日) <= ?)) "
    "ORDER BY T_定期スケジュール.着手_時刻, T_定期スケジュール.ＩＤ;");
// Only the rule links of the days' tasks are needed to tell which rules already have one.
const QString kRuleLinksOfDays = QStringLiteral(
    "SELECT 着手予定_日付, 定期_ＩＤ FROM T_作業 WHERE (((T_作業.着手予定_日付) BETWEEN ? AND ?));");
const QString kManageRow = QStringLiteral("SELECT * FROM T_スケジュール管理 ;");
const QString kOldTasks = QStringLiteral(
    "SELECT ＩＤ FROM T_作業 "
    "WHERE(((T_作業.状態フラグ)=2) OR ((T_作業.状態フラグ)=3)) AND (((T_作業.着手予定_日付)<?));");
const QString kEndedRules = QStringLiteral(
    "SELECT * FROM T_定期スケジュール "
    "WHERE(((T_定期スケジュール.期間_終了フラグ)=1) AND ((T_定期スケジュール.期間_終了日)<?));");
const QString kTasksOfRule = QStringLiteral(
    "SELECT ＩＤ FROM T_作業 WHERE(((T_作業.定期_ＩＤ)=?) AND ((T_作業.ＩＤ)<>?));");
const QString kRuleById = QStringLiteral("SELECT * FROM T_定期スケジュール WHERE (((T_定期スケジュール.ＩＤ)=?));");

// Split_Number_List's array in task generation.
constexpr int kListSize = 21;
// Masters looked up by one query, well below the engine's limit of bound values.
constexpr std::size_t kMastersPerQuery = 500;

// The connection of a source, also before its first refresh, so that a transaction can
// begin before the source's own query.
db::Database databaseOf(const db::RecordSource& rs)
{
    const db::Database current = rs.database();
    return current.isOpen() ? current : rs.databaseHandle().open();
}

// Runs `body` (which returns what it did) in one transaction. AllOrNothing commits only a
// body that worked; KeepDone commits whatever the body did, since each of its rows was
// written or undone whole in a scope of its own. Engine errors of the scope itself (begin,
// commit) come back with `word` after the body's own.
enum class Commit { AllOrNothing, KeepDone };

template <typename Body>
StoreResult inTransaction(const db::RecordSource& rs, const QString& word, Commit mode, Body&& body)
{
    StoreResult result;
    try {
        db::Transaction tx(databaseOf(rs));
        result += body();
        if (!result && mode == Commit::AllOrNothing)
            return result;
        tx.commit();
    } catch (const db::Exception& e) {
        result += StoreError{e.error(), word};
    }
    return result;
}

// Runs a step that reads a record source; an engine error comes back with the rules' word.
template <typename Action>
StoreResult trap(db::RecordSource& rs, Action&& action)
{
    try {
        action();
        return {};
    } catch (const db::Exception& e) {
        rs.cancel();
        return StoreError{e.error(), kWordRegular};
    }
}

// Sunday = 0 ... Saturday = 6.
int weekdayFromSunday(const QDate& date)
{
    return date.dayOfWeek() % 7;
}

int lastUnitOfYear(int year, ElapsedUnit unit)
{
    return unitOfYear(QDate(year, 12, 31), unit);
}

// The numbers of a list text, with the index of the last one (-1 when none).
std::pair<std::array<int, kListSize>, int> numberList(const QString& text)
{
    std::array<int, kListSize> numbers{};
    const int last = Split_Number_List(text, numbers);
    return {numbers, std::min(last, kListSize - 1)};
}

// The part of a rule's pattern test that needs no counting: the weekday of P for the
// weekday patterns, its day of the month for the date pattern.
bool patternAllows(int 区分, int 種別, const QString& 曜日, const QString& 日付, const QDate& P)
{
    switch (区分) {
    case 0:
        return 種別 == 0 || (種別 == 1 && weekdayFromSunday(P) != 0);
    case 1: {
        const auto [ticks, last] = numberList(曜日);
        const int day = weekdayFromSunday(P);
        return last >= day && ticks[std::size_t(day)] == 1;
    }
    case 2: {
        const auto [dates, last] = numberList(日付);
        return std::find(dates.begin(), dates.begin() + last + 1, P.day()) != dates.begin() + last + 1;
    }
    default:
        return false;
    }
}

// Whether `interval` divides the units elapsed from the rule's start to P. An interval
// below 1 is never stored by the dialog; such a rule makes nothing.
bool intervalMatches(const Regular& R, const QDate& P, int interval, ElapsedUnit unit)
{
    if (interval < 1)
        return false;
    const int elapsed = Count_Elapsed(P.year(), R.期間_開始日.year(), unitOfYear(P, unit),
                                      unitOfYear(R.期間_開始日, unit), unit);
    return elapsed % interval == 0;
}

// Whether rule R, active on P, makes a task on P by its pattern.
bool ruleMatches(const Regular& R, const QDate& P)
{
    if (!patternAllows(R.パターン区分, R.パターン種別, R.週_曜日, R.月_日付, P))
        return false;
    if (R.パターン区分 == 0 && R.パターン種別 == 0)
        return intervalMatches(R, P, R.日_間隔, ElapsedUnit::Days);
    if (R.パターン区分 == 1)
        return intervalMatches(R, P, R.週_間隔, ElapsedUnit::Weeks);
    return true;
}

// Reads every row of a query whose first column is a key.
StoreResult keysOf(db::RecordSource& rs, const QString& sql, const QVariantList& values, std::vector<qint32>& keys)
{
    keys.clear();
    const QueryResult found = Query_Data_Proc(rs, sql, values);
    if (found.failed())
        return found.result();
    return trap(rs, [&] {
        for (; found && !rs.eof(); rs.moveNext())
            keys.push_back(qint32(rs.value(0).toLongLong()));
    });
}

// Removes a task with its checklist items and documents, all or nothing.
StoreResult removeTask(RegularSources& sources, qint32 taskKey)
{
    return inTransaction(sources.datWork, kWordWork, Commit::AllOrNothing, [&]() -> StoreResult {
        if (StoreResult r = Delete_CheckList_All(sources.datWork1, taskKey); !r)
            return r;
        if (StoreResult r = Delete_Document_All(sources.datWork1, taskKey); !r)
            return r;
        return Delete_Work_Record(sources.datWork, taskKey);
    });
}

// Completed and cancelled tasks planned before the limit, whatever their completion date.
// A task that cannot be removed stays whole, and the others still go.
StoreResult removeOldTasks(RegularSources& sources, const QDate& limit)
{
    return inTransaction(sources.datWork, kWordWork, Commit::KeepDone, [&]() -> StoreResult {
        std::vector<qint32> keys;
        StoreResult all = keysOf(sources.datWork, kOldTasks, {limit}, keys);
        for (const qint32 key : keys)
            all += removeTask(sources, key);
        return all;
    });
}

// Rules whose last day lies before the limit, with their masters, once no task made from
// them is stored any more.
StoreResult removeEndedRules(RegularSources& sources, const QDate& limit)
{
    return inTransaction(sources.datRegular, kWordRegular, Commit::KeepDone, [&]() -> StoreResult {
        const QueryResult found = Query_Data_Proc(sources.datRegular, kEndedRules, {limit});
        if (found.failed())
            return found.result();
        // Read them all first: the removals below move the sources.
        std::vector<Regular> rules;
        for (; found && !sources.datRegular.eof(); sources.datRegular.moveNext()) {
            Regular R;
            if (StoreResult r = Read_Regular_Proc(R, sources.datRegular); !r)
                return r;
            rules.push_back(std::move(R));
        }

        StoreResult all;
        for (const Regular& R : rules) {
            const QueryResult made = Query_Data_Proc(sources.datWork, kTasksOfRule, {R.ID, R.作業_ID});
            if (made.failed()) {
                all += made.result();
                continue;
            }
            if (made.found())
                continue; // tasks made from it are still stored
            all += inTransaction(sources.datRegular, kWordRegular, Commit::AllOrNothing, [&]() -> StoreResult {
                const QueryResult master = Query_Work_By_Id(sources.datWork, R.作業_ID);
                if (master.failed())
                    return master.result();
                if (master.found()) {
                    if (StoreResult r = removeTask(sources, R.作業_ID); !r)
                        return r;
                }
                const QueryResult rule = Query_Data_Proc(sources.datRegular, kRuleById, {R.ID});
                if (!rule.found())
                    return rule.failed() ? rule.result() : StoreResult::failure();
                return Delete_Regular_Proc(sources.datRegular);
            });
        }
        return all;
    });
}

} // namespace

// ---- counting ------------------------------------------------------------------------------

int unitOfYear(const QDate& date, ElapsedUnit unit)
{
    if (unit == ElapsedUnit::Days)
        return date.dayOfYear();
    // Weeks start on Sunday; the days of the first week before 1 January belong to the old year.
    const int offset = weekdayFromSunday(QDate(date.year(), 1, 1));
    return (date.dayOfYear() - 1 + offset) / 7 + 1;
}

int Count_Elapsed(int Y, int S, int c, int d, ElapsedUnit unit)
{
    if (unit == ElapsedUnit::Weeks) {
        // Whole weeks between the Sundays that begin the two weeks: a week that holds
        // 1 January is one week, not the old year's last and the new year's first.
        const auto sundayOfWeek = [](int year, int week) {
            const QDate first(year, 1, 1);
            return first.addDays(7 * (week - 1) - weekdayFromSunday(first));
        };
        return int(sundayOfWeek(S, d).daysTo(sundayOfWeek(Y, c)) / 7);
    }
    if (Y <= S)
        return c - d;
    int elapsed = lastUnitOfYear(S, unit) - d;
    for (int year = S + 1; year < Y; ++year)
        elapsed += lastUnitOfYear(year, unit);
    return elapsed + c;
}

// ---- generation ----------------------------------------------------------------------------

// Whether rule R is active on P, as the rule query selects: within its period, or from
// its start on for a rule without an end.
bool activeOn(const Regular& R, const QDate& P)
{
    if (!R.期間_開始日.isValid() || R.期間_開始日 > P)
        return false;
    if (R.期間_終了フラグ == 1)
        return R.期間_終了日.isValid() && R.期間_終了日 >= P;
    return R.期間_終了フラグ == 0;
}

// What generation needs for the days first..last, read once: the rules active on any of
// those days (whole, earliest start time first), the rules that already have a task on
// each day, and the rules' master tasks. A catch-up reads it once for all its days; the
// tasks it stores start on their own day, so no later day's links change.
struct RuleDays {
    std::vector<Regular> rules;
    std::map<QDate, std::set<qint32>> linked;
    std::map<qint32, Work> masters;
};

StoreResult loadRuleDays(RegularSources& sources, const QDate& first, const QDate& last, RuleDays& out)
{
    out = {};
    // The rule links of the days' tasks (the master counts on its own start date).
    const QueryResult ofDays = Query_Data_Proc(sources.datWork, kRuleLinksOfDays, {first, last});
    if (ofDays.failed())
        return ofDays.result();
    if (StoreResult r = trap(sources.datWork, [&] {
            for (; ofDays && !sources.datWork.eof(); sources.datWork.moveNext())
                out.linked[db::dates::fromStorage(sources.datWork.value(0).toString())].insert(qint32(sources.datWork.value(1).toLongLong()));
        });
        !r)
        return r;

    db::RecordSource& rs = sources.datRegular;
    const QueryResult active = Query_Data_Proc(rs, kRulesActiveBetween, {last, first, last});
    if (!active)
        return active.result();
    StoreResult read = trap(rs, [&] {
        for (; !rs.eof(); rs.moveNext()) {
            // For a single day a rule is read whole only when its weekday or date list lets
            // it match: most of them do not on any one day.
            if (first == last
                && !patternAllows(rs.value(QStringLiteral("パターン区分")).toInt(),
                                  rs.value(QStringLiteral("パターン種別")).toInt(),
                                  rs.value(QStringLiteral("週_曜日")).toString(),
                                  rs.value(QStringLiteral("月_日付")).toString(), first))
                continue;
            Regular R;
            if (StoreResult r = Read_Regular_Proc(R, rs); !r) {
                read += std::move(r);
                return;
            }
            out.rules.push_back(std::move(R));
        }
    });
    if (!read)
        return read;
    // For a single day only the masters of the rules that make a task that day are read.
    if (first == last)
        std::erase_if(out.rules, [&](const Regular& R) { return !activeOn(R, first) || !ruleMatches(R, first); });

    // The masters, read in one query per many rules rather than one each.
    for (std::size_t from = 0; from < out.rules.size(); from += kMastersPerQuery) {
        const std::size_t to = std::min(out.rules.size(), from + kMastersPerQuery);
        QVariantList keys;
        for (std::size_t i = from; i < to; ++i)
            keys << out.rules[i].作業_ID;
        const QString marks = QStringLiteral("?, ").repeated(int(keys.size())).chopped(2);
        const QueryResult found =
            Query_Data_Proc(sources.datWork, QStringLiteral("SELECT * FROM T_作業 WHERE ＩＤ IN (%1);").arg(marks), keys);
        if (found.failed())
            return found.result();
        for (; found && !sources.datWork.eof(); sources.datWork.moveNext()) {
            Work W;
            if (StoreResult r = Read_Work_Proc(W, sources.datWork); !r)
                return r;
            out.masters.emplace(W.ID, std::move(W));
        }
    }
    return {};
}


// The tasks of day P from what was read for it.
void makeTasksOfDay(const RuleDays& days, const QDate& P, Works& made, bool& flag)
{
    flag = false;
    made.clear();
    const auto linked = days.linked.find(P);
    for (const Regular& R : days.rules) {
        if ((linked != days.linked.end() && linked->second.count(R.ID)) || !activeOn(R, P) || !ruleMatches(R, P))
            continue;
        const auto master = days.masters.find(R.作業_ID);
        if (master == days.masters.end())
            continue; // a rule without its master makes nothing
        Work W = master->second;
        W.Status = kStatusNew;
        W.着手予定_日付 = P;
        W.着手予定_時刻 = R.着手_時刻;
        W.着手予定_フラグ = R.着手_時刻フラグ;
        W.着手実績_日付 = W.着手予定_日付;
        W.着手実績_時刻 = W.着手予定_時刻;
        W.完了予定_日付 = P.addDays(R.完了_日数);
        W.完了予定_時刻 = R.完了_時刻;
        W.完了予定_フラグ = R.完了_時刻フラグ;
        W.完了実績_日付 = W.完了予定_日付;
        W.完了実績_時刻 = W.完了予定_時刻;
        // Everything else as in the master: texts, links, announcement, 定期_フラグ and
        // 定期_ID, and also its state (4), ID and Key.
        if (made.add(std::move(W)))
            flag = true;
    }
}

StoreResult Make_Regular_Tasks(RegularSources& sources, const QDate& P, Works& made, bool& flag)
{
    flag = false;
    made.clear();
    RuleDays days;
    if (StoreResult r = loadRuleDays(sources, P, P, days); !r)
        return r;
    makeTasksOfDay(days, P, made, flag);
    return {};
}

// Stores the tasks made for day P with `store` (which writes one task whole or not at
// all); one that fails does not keep the others out, and the day's tasks that are missing
// are made again the next time (a day never gets a second task from a rule).
template <typename Store>
StoreResult storeTasksOfDay(RegularSources& sources, Works& made, Store&& store)
{
    // Usually every task of the day goes in: then one scope for the day is enough. Should
    // one fail, the day is undone and written again task by task, each in a scope of its own.
    const Works before = made;
    if (inTransaction(sources.datWork, kWordWork, Commit::AllOrNothing, [&] {
            for (Work& W : made) {
                W.状態フラグ = state::NotStarted;
                if (StoreResult r = store(W, Scope::InCaller); !r)
                    return r;
            }
            return StoreResult{};
        }))
        return {};
    made = before;
    return inTransaction(sources.datWork, kWordWork, Commit::KeepDone, [&] {
        StoreResult all;
        for (Work& W : made) {
            W.状態フラグ = state::NotStarted;
            all += store(W, Scope::OwnSavepoint);
        }
        return all;
    });
}

StoreResult Store_Regular_Tasks(RegularSources& sources, const QDate& P)
{
    Works made;
    bool flag = false;
    if (StoreResult r = Make_Regular_Tasks(sources, P, made, flag); !r)
        return r;
    if (!flag)
        return {};
    return storeTasksOfDay(sources, made, [&](Work& W, Scope) { return Store_New_Work(W, sources.datWork); });
}

StoreResult Store_New_Work(Work& W, db::RecordSource& datWork, bool* alreadyMade)
{
    if (alreadyMade)
        *alreadyMade = false;
    const Work before = W;
    const qint32 masterKey = W.ID;
    StoreResult stored = Store_In_Transaction(datWork, kWordWork, [&]() -> StoreResult {
        if (StoreResult r = Insert_Regular_Task(W, datWork); !r)
            return r;
        return Copy_Work_Lists(masterKey, W.ID, datWork);
    });
    if (!stored) {
        W = before;
        // Refused by the key on rule and day: another desk made the day's task first.
        const StoreError* first = stored.first();
        if (!first || !first->error.isDuplicate() || W.定期_フラグ != 1)
            return stored;
        try {
            const auto existing = Find_Regular_Task(databaseOf(datWork), W.定期_ID, W.着手予定_日付);
            if (!existing)
                return stored;
            W.ID = *existing;
        } catch (const db::Exception& e) {
            return StoreError{e.error(), kWordWork};
        }
        if (alreadyMade)
            *alreadyMade = true;
    }
    W.Key = QStringLiteral("ID") + QString::number(W.ID);
    W.Status = kStatusOld;
    return {};
}

// ---- the daily upkeep ------------------------------------------------------------------------

StoreResult Ensure_Regular_Task_Key(const db::Database& database)
{
    static const QString oldKey = QStringLiteral("UX_作業_定期_着手予定");
    static const QString key = QStringLiteral("UX_作業_定期_日付");
    try {
        const bool hasColumn = database.columnNames(QStringLiteral("T_作業")).contains(QStringLiteral("定期_日付"));
        const bool hasKey = database.hasIndex(key);
        const bool hasOldKey = database.hasIndex(oldKey);
        if (hasColumn && hasKey && !hasOldKey)
            return {};
        db::Transaction tx(database);
        if (!hasColumn) {
            // Text of a date, as the other dates; on the server compared by code point as
            // every text column of the template is.
            database.execute(QStringLiteral("ALTER TABLE T_作業 ADD COLUMN 定期_日付 TEXT")
                             + (database.isServer() ? QStringLiteral(" COLLATE \"C\"") : QString()));
        }
        // Tasks made before keep NULL: their days are past or stand in the day lists already,
        // where the rule finds them and makes nothing again.
        if (!hasKey)
            database.execute(QStringLiteral("CREATE UNIQUE INDEX ") + key
                             + QStringLiteral(" ON T_作業 (定期_ＩＤ, 定期_日付) WHERE 定期_日付 IS NOT NULL"));
        // The earlier key, on the planned start, refused a user's move onto a day of the rule.
        if (hasOldKey)
            database.execute(QStringLiteral("DROP INDEX ") + oldKey);
        tx.commit();
        return {};
    } catch (const db::Exception& e) {
        return StoreError{e.error(), kWordWork};
    }
}

namespace {
UpkeepResult upkeepUnderLock(RegularSources& sources, ScheduleManage& manage, const QDate& today,
                             const shell::ConfigData& settings, const UpkeepProgress& progress);
}

UpkeepResult Daily_Upkeep_Proc(RegularSources& sources, ScheduleManage& manage, const QDate& today,
                               const shell::ConfigData& settings, const UpkeepProgress& progress, int waitMs)
{
    UpkeepResult out;
    try {
        const db::Database database = databaseOf(sources.datWork);
        db::Transaction locked(database, kUpkeepLock, waitMs);
        out = upkeepUnderLock(sources, manage, today, settings, progress);
        locked.commit();
    } catch (const db::Exception& e) {
        if (e.error().isBusy() && e.error().source == QLatin1String("Transaction.Begin")) {
            // Another desk is at it: its tasks are shown once it is done.
            UpkeepResult skipped;
            skipped.skipped = true;
            return skipped;
        }
        out.result += StoreError{e.error(), kWordWork};
    }
    return out;
}

namespace {
UpkeepResult upkeepUnderLock(RegularSources& sources, ScheduleManage& manage, const QDate& today,
                             const shell::ConfigData& settings, const UpkeepProgress& progress)
{
    UpkeepResult out;
    StoreResult& result = out.result;
    const QDate yesterday = today.addDays(-1);
    // Without the key the day's tasks cannot be written; the next upkeep tries again.
    if (StoreResult r = Ensure_Regular_Task_Key(databaseOf(sources.datWork)); !r) {
        result += std::move(r);
        return out;
    }

    QueryResult row = Query_Data_Proc(sources.datScheduleManage, kManageRow);
    if (row.failed())
        return {row.result()};
    if (!row) {
        ScheduleManage fresh;
        Init_Manage_Proc(fresh, yesterday);
        if (StoreResult r = Add_Manage_Proc(fresh, sources.datScheduleManage); !r)
            return {std::move(r)};
        row = Query_Data_Proc(sources.datScheduleManage, kManageRow);
        if (!row)
            return {row.failed() ? row.result() : StoreResult::failure()};
    }
    ScheduleManage read;
    if (StoreResult r = Read_Manage_Proc(read, sources.datScheduleManage); !r)
        return {std::move(r)};
    manage = read;

    const QDate limit = today.addDays(-settings.SchSaveDates);
    manage.保存満期日 = limit;

    result += removeOldTasks(sources, limit);
    result += removeEndedRules(sources, limit);

    // Days since the last run are made up (not started) only when the option is on. A row
    // without a usable date counts as yesterday's.
    const QDate last = manage.最終スケジュール日.isValid() ? manage.最終スケジュール日 : yesterday;
    const QDate first = settings.Sch_Regular_Reset_Flag == 1 ? std::min(last.addDays(1), today) : today;
    const int total = int(first.daysTo(today)) + 1;
    out.days = total;

    // The whole catch-up is one transaction (each day a savepoint of its own), so that a
    // year away costs one commit, not one per day. A day whose tasks could not all be
    // stored ends it: the days before it are kept, and 最終スケジュール日 stays before it so
    // that the next upkeep makes it up.
    QDate done = first.addDays(-1);
    try {
        db::Transaction tx(databaseOf(sources.datWork));
        // The rules, their masters and their lists are read once for all the days.
        RuleDays days;
        MasterLists lists;
        StoreResult loaded = loadRuleDays(sources, first, today, days);
        if (!loaded)
            result += std::move(loaded);
        for (QDate day = first; loaded && day <= today; day = day.addDays(1)) {
            if (progress)
                progress(int(first.daysTo(day)), total);
            Works made;
            bool flag = false;
            makeTasksOfDay(days, day, made, flag);
            // A catch-up stores many tasks from few masters: each master's lists are read
            // once and the rows written with prepared statements.
            const db::Database database = databaseOf(sources.datWork);
            StoreResult stored = flag ? storeTasksOfDay(sources, made,
                                                        [&](Work& W, Scope scope) {
                                                            return Store_Copy_Of_Master(W, database, lists, scope);
                                                        })
                                      : StoreResult{};
            if (!stored) {
                result += std::move(stored);
                break;
            }
            done = day;
        }
        tx.commit();
    } catch (const db::Exception& e) {
        // Nothing of the catch-up was kept.
        result += StoreError{e.error(), kWordWork};
        done = first.addDays(-1);
    }
    if (progress)
        progress(total, total);
    manage.最終スケジュール日 = done < today ? done : today;

    result += Update_Manage_Proc(manage, sources.datScheduleManage);
    return out;
}
} // namespace

// ---- the day list of a future day ---------------------------------------------------------------

void Merge_Regular_Tasks(Works& dayList, const Works& made)
{
    std::vector<Work> merged(std::make_move_iterator(dayList.begin()), std::make_move_iterator(dayList.end()));
    merged.reserve(merged.size() + std::size_t(made.size()));
    for (const Work& W : made) {
        auto at = std::find_if(merged.begin(), merged.end(), [&](const Work& listed) {
            return listed.着手予定_日付 == W.着手予定_日付 && listed.着手予定_時刻 > W.着手予定_時刻;
        });
        merged.insert(at, W);
    }
    dayList.clear();
    for (Work& W : merged)
        dayList.add(std::move(W));
}

} // namespace mv::schedule
