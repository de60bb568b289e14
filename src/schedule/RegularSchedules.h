#pragma once
// Regular schedules: testing a rule against a date, making a task from a rule, storing it,
// and the daily upkeep (old tasks and ended rules removed, the tasks of regular schedules
// made for today and, when the option is on, for the days since the last run).
//
// These are the schedule window's procedures, kept here without pixels: they work on the
// window's record sources (all on the work-schedule database) and take today's date and
// the settings from the caller, so the clock is the caller's.
//
// Errors: the task store reports every engine error (a message box, or the caller's
// CapturedErrors). Each procedure also says whether it did all it was asked (false when
// anything failed); a task with its checklist items and documents, a day's tasks and each
// step of the upkeep are written all or nothing.

#include "schedule/Records.h"

#include <QDate>

namespace mv::db {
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
bool Make_Regular_Tasks(RegularSources& sources, const QDate& P, Works& made, bool& flag);

// Make_Regular_Tasks(P), then each task made is stored not started (Store_New_Work).
// The day's tasks are stored all or nothing.
bool Store_Regular_Tasks(RegularSources& sources, const QDate& P);

// Stores W, whose ID is its master task's, as a new task with copies of the master's
// checklist items and documents, all or nothing. On success W.ID and W.Key name the new
// row and W.Status is "OLD"; on failure W is as it was.
bool Store_New_Work(Work& W, db::RecordSource& datWork);

// Units for Count_Elapsed.
enum class ElapsedUnit {
    Days,  // day of the year, 1 to 366
    Weeks, // week of the year: weeks start on Sunday, the week holding 1 January is week 1
};

// The day of the year, or the week of the year as above (31 December is in week 53 or 54).
int unitOfYear(const QDate& date, ElapsedUnit unit);

// The number of units from a start date (year S, unit d) to a current date (year Y,
// unit c), continued over year ends: for days the plain number of days between the dates;
// for weeks the difference of week numbers, where a week holding 1 January counts as the
// old year's last week and again as the new year's week 1 unless 31 December is a Saturday.
int Count_Elapsed(int Y, int S, int c, int d, ElapsedUnit unit);

// The daily upkeep for `today`: reads (or first creates, both dates yesterday) the
// management row into `manage`, removes completed and cancelled tasks planned before the
// retention limit (today − SchSaveDates), removes ended rules with their masters once no
// task made from them is stored, makes the tasks of regular schedules (every day since
// 最終スケジュール日 when Sch_Regular_Reset_Flag is 1, else today only) and writes
// 最終スケジュール日 = today and 保存満期日 back. 最終スケジュール日 never moves past a day
// whose tasks could not be stored, so the next upkeep makes them up. Loading the day list
// afterwards is the caller's.
bool Daily_Upkeep_Proc(RegularSources& sources, ScheduleManage& manage, const QDate& today,
                       const shell::ConfigData& settings);

// Merges tasks made for a future day into that day's list: each goes before the first
// listed task of the same planned start date that starts later, else at the end (the list
// is in planned start order).
void Merge_Regular_Tasks(Works& dayList, const Works& made);

} // namespace mv::schedule
