#pragma once
// The schedule window's day list: which tasks a day shows (or every planned task), read
// from the work-schedule database through the task store; and the state changes the
// window's commands make on a task. No widgets here.

#include "db/DatabaseHandle.h"
#include "schedule/core/Records.h"
#include "schedule/core/RegularSchedules.h"
#include "schedule/core/TaskStore.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantList>

#include <optional>
#include <set>

namespace mv::db {
class RecordSource;
}

namespace mv::schedule {

// 0 = the displayed date is before today, 1 = it is today, 2 = it is after today.
int dayRelation(const QDate& displayed, const QDate& today);

// optView(0) "当日の作業を表示" / optView(1) "全ての作業予定を表示".
enum class DayView { Day = 0, AllPlanned = 1 };

struct DayListQuery {
    QString sql;
    QVariantList values;
};

// The day-list SELECT on T_作業 with its dates bound:
//   AllPlanned: every task not started or in progress.
//   Day, relation 0 or 1: not started / in progress planned to start on or before the day,
//                         completed / cancelled planned to start on the day.
//   Day, relation 2:      not started planned to start on the day, in progress not due
//                         to complete before it, completed / cancelled of the day.
// Ordered by planned start date and time (then ＩＤ, so equal starts keep one order).
DayListQuery dayListQuery(DayView view, const QDate& displayed, int relation);

// Runs the query on `rs` and reads every row into `list` (emptied first), in order.
// Fails with the engine's error when the database refused; `list` then holds what was read.
StoreResult loadDayList(db::RecordSource& rs, DayView view, const QDate& displayed, const QDate& today,
                        Works& list);

// The days of a month on which a task (not started, in progress, completed or cancelled)
// is planned to start, for the calendar's marks, into `days`; none after an error.
StoreResult daysWithTasks(const db::DatabaseHandle& database, int year, int month, std::set<int>& days);

// ---- the commands' state changes -----------------------------------------------------

// Why a command is refused on a task in `state`, or nothing when it may run:
// start and complete are refused for a cancelled task, cancel for a completed one.
enum class TaskCommand { Begin, Complete, Purge };
std::optional<QString> commandRefusal(TaskCommand command, int state);

// "Purge" on a cancelled task deletes it; on a task not started, in progress or generated
// it cancels it.
inline bool purgeDeletes(int state) { return state == state::Cancelled; }

// 着手: the actual start; a task not started (or generated) is now in progress, a
// completed one stays completed.
void applyBegin(Work& task, const QDate& date, const QTime& time);
// 完了: the actual completion; a task never started (or generated) gets the same actual
// start; completed.
void applyComplete(Work& task, const QDate& date, const QTime& time);
// 取り消し: actual start and completion both `now`; cancelled.
void applyCancel(Work& task, const QDateTime& now);

// The questions of "Purge".
QString cancelQuestion(const Work& task); // 「内容」を取り消してもよろしいですか？
QString deleteQuestion(const Work& task); // 「内容」を削除してもよろしいですか？

} // namespace mv::schedule
