#pragma once
// Regular schedules: testing a rule against a date, making a task from a rule, storing it,
// and the daily upkeep (old tasks and ended rules removed, the tasks of regular schedules
// made for today and, when the option is on, for the days since the last run).
//
// These are the schedule window's procedures, kept here without pixels: they work on the
// window's record sources (all on the work-schedule database) and take today's date and
// the settings from the caller, so the clock is the caller's.
//
// Errors: each procedure returns what it did (TaskStore.h's StoreResult): whether it did
// all it was asked and the engine errors it met, which the window shows. A task with its
// checklist items and documents, a day's tasks and each step of the upkeep are written all
// or nothing.

#include "schedule/core/Records.h"
#include "schedule/core/TaskStore.h"

#include <functional>

#include <QDate>

namespace mv::db {
class Database;
class RecordSource;
}

namespace mv::shell {
struct ConfigData;
}

namespace mv::schedule {

using Works = KeyedList<Work>;

// The window's record sources that these procedures use (the window owns them; they only
// need their database path set).
struct RegularSources {
    db::RecordSource& datRegular;        // rules
    db::RecordSource& datWork;           // single tasks and generation
    db::RecordSource& datWork1;          // checklist and document removal while datWork walks
    db::RecordSource& datScheduleManage; // the management row
};

// Makes in memory the tasks that the rules active on P produce on P and that the day does
// not hold yet: state 4, Status "NEW", the master's ID and Key, the rule's times. `made` is
// emptied first; `flag` is true when at least one task was made. False when a query failed
// (nothing is made then).
StoreResult Make_Regular_Tasks(RegularSources& sources, const QDate& P, Works& made, bool& flag);

// Make_Regular_Tasks(P), then each task made is stored not started (Store_New_Work).
// The day's tasks are stored all or nothing.
StoreResult Store_Regular_Tasks(RegularSources& sources, const QDate& P);

// Stores W, whose ID is its master task's, as a new task with copies of the master's
// checklist items and documents, all or nothing. On success W.ID and W.Key name the new
// row and W.Status is "OLD"; on failure W is as it was.
// Should the rule already have its task on that day (another desk made it meanwhile), that
// task is taken instead: W.ID and W.Key name it, W.Status is "OLD", the rest of W is left
// as it was, and `alreadyMade` (when given) is set.
StoreResult Store_New_Work(Work& W, db::RecordSource& datWork, bool* alreadyMade = nullptr);

// Units for Count_Elapsed.
enum class ElapsedUnit {
    Days,  // day of the year, 1 to 366
    Weeks, // week of the year: weeks start on Sunday, the week holding 1 January is week 1
};

// The day of the year, or the week of the year as above (31 December is in week 53 or 54).
int unitOfYear(const QDate& date, ElapsedUnit unit);

// The number of units from a start date (year S, unit d) to a current date (year Y,
// unit c), continued over year ends: for days the plain number of days between the dates;
// for weeks the whole weeks between the Sundays that begin the two weeks, so the week
// that holds 1 January counts once.
int Count_Elapsed(int Y, int S, int c, int d, ElapsedUnit unit);

// The daily upkeep for `today`: reads (or first creates, both dates yesterday) the
// management row into `manage`, removes completed and cancelled tasks planned before the
// retention limit (today − SchSaveDates), removes ended rules with their masters once no
// task made from them is stored, makes the tasks of regular schedules (every day since
// 最終スケジュール日 when Sch_Regular_Reset_Flag is 1, else today only) and writes
// 最終スケジュール日 = today and 保存満期日 back. 最終スケジュール日 never moves past a day
// whose tasks could not be stored, so the next upkeep makes them up. Loading the day list
// afterwards is the caller's.
// What the upkeep did: its result, and the number of days whose tasks it made (1 for today
// alone; more when missed days were caught up).
struct UpkeepResult {
    StoreResult result;
    int days = 0;
    // Another desk held the upkeep longer than kUpkeepWaitMs: this desk did nothing and
    // shows what is stored (the other desk's upkeep makes the day's tasks).
    bool skipped = false;
};

// Several desks open one schedule: the upkeep runs on one of them at a time, under the
// database's lock of this name (db::Transaction), and the others wait for it this long.
inline const QString kUpkeepLock = QStringLiteral("motorvale.schedule.daily-upkeep");
inline constexpr int kUpkeepWaitMs = 60000;

// Gives a schedule made before the key on rule and day existed its column 定期_日付 (the
// day a rule made a task for) and its key UX_作業_定期_日付, in one transaction, and drops
// the earlier key on the planned start; a schedule that has them is left alone. Run inside
// the upkeep's lock. Tasks made before keep no day: they are on their days already, where
// the rule finds them and makes nothing again.
StoreResult Ensure_Regular_Task_Key(const db::Database& database);
// Called before each day of tasks is made (done days of total) and once at the end.
using UpkeepProgress = std::function<void(int done, int total)>;

//
// Across desks it runs once: under kUpkeepLock, with the management row read again there,
// so a desk that waited finds the days already made and only tidies what is left.
UpkeepResult Daily_Upkeep_Proc(RegularSources& sources, ScheduleManage& manage, const QDate& today,
                               const shell::ConfigData& settings, const UpkeepProgress& progress = {},
                               int waitMs = kUpkeepWaitMs);

// Merges tasks made for a future day into that day's list: each goes before the first
// listed task of the same planned start date that starts later, else at the end (the list
// is in planned start order).
void Merge_Regular_Tasks(Works& dayList, const Works& made);

} // namespace mv::schedule
