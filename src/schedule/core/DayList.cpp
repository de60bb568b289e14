/*
 * Builds the day list's SELECT from the view and from how the displayed day relates to today, runs
 * it through Query_Data_Proc and reads each row with Read_Work_Proc. daysWithTasks instead queries
 * the database directly for the calendar's marked days. The command helpers only change a Work in
 * memory: commandRefusal says whether a command may run, the apply functions set actual times and
 * state, and storing is left to the caller.
 */
#include "schedule/core/DayList.h"

#include "db/Database.h"
#include "db/Dates.h"
#include "db/RecordSource.h"
#include "schedule/core/TaskStore.h"

namespace mv::schedule {

int dayRelation(const QDate& displayed, const QDate& today)
{
    if (displayed < today)
        return 0;
    return displayed == today ? 1 : 2;
}

DayListQuery dayListQuery(DayView view, const QDate& displayed, int relation)
{
    static const QString order = QStringLiteral("ORDER BY T_作業.着手予定_日付, T_作業.着手予定_時刻, T_作業.ＩＤ;");
    if (view == DayView::AllPlanned) {
        return {QStringLiteral("SELECT * FROM T_作業 "
                               "WHERE (((T_作業.状態フラグ) = 0))  OR "
                               "(((T_作業.状態フラグ) = 1)) ")
                    + order,
                {}};
    }
    // On a future day an unstarted task shows on its own day only, and a task in
    // progress while its completion is not yet due; up to today both are carried forward.
    const bool future = relation == 2;
    // The four ? are all bound to the displayed date, in order. On a future day, a task in
    // progress shows whatever its start, as long as 完了予定_日付 is that day or later.
    const QString a = future ? QStringLiteral(") AND ((T_作業.着手予定_日付) = ")
                             : QStringLiteral(") AND ((T_作業.着手予定_日付) <= ");
    const QString b = future ? QStringLiteral(") AND ((T_作業.完了予定_日付) >= ")
                             : QStringLiteral(") AND ((T_作業.着手予定_日付) <= ");
    const QString sql = QStringLiteral("SELECT * FROM T_作業 WHERE (((T_作業.状態フラグ) = 0") + a
        + QStringLiteral("?))  OR (((T_作業.状態フラグ) = 1") + b
        + QStringLiteral("?))  OR "
                         "(((T_作業.状態フラグ) = 2) AND ((T_作業.着手予定_日付) = ?)) OR "
                         "(((T_作業.状態フラグ) = 3) AND ((T_作業.着手予定_日付) = ?)) ")
        + order;
    return {sql, {displayed, displayed, displayed, displayed}};
}

StoreResult loadDayList(db::RecordSource& rs, DayView view, const QDate& displayed, const QDate& today,
                        Works& list)
{
    list.clear();
    const DayListQuery query = dayListQuery(view, displayed, dayRelation(displayed, today));
    const QueryResult found = Query_Data_Proc(rs, query.sql, query.values);
    if (found.failed())
        return found.result();
    try {
        // A row that fails to read returns at once, so `list` keeps the rows read before it.
        while (!rs.eof()) {
            Work task;
            if (StoreResult r = Read_Work_Proc(task, rs); !r)
                return r;
            list.add(std::move(task));
            rs.moveNext();
        }
    } catch (const db::Exception& e) {
        return StoreError{e.error(), kWordWork};
    }
    return {};
}

StoreResult daysWithTasks(const db::DatabaseHandle& database, int year, int month, std::set<int>& days)
{
    days.clear();
    const QDate first(year, month, 1);
    // An invalid year or month, or a null handle, is not an error: `days` stays empty and the
    // result succeeds.
    if (!first.isValid() || database.isNull())
        return {};
    try {
        // The range runs from the 1st to the month's last day, since
        // first.addMonths(1).addDays(-1) gives, for example, the 30th for a 30-day month.
        database.open().forEach(QStringLiteral("SELECT DISTINCT 着手予定_日付 FROM T_作業 "
                                        "WHERE 状態フラグ IN (0, 1, 2, 3) AND 着手予定_日付 BETWEEN ? AND ?"),
                         {first, first.addMonths(1).addDays(-1)}, [&](const db::Row& row) {
                             // Stored dates come back as text. A value that does not parse is
                             // skipped rather than failing the query.
                             const QDate day = db::dates::fromStorage(row.value(0).toString());
                             if (day.isValid())
                                 days.insert(day.day());
                             return true;
                         });
    } catch (const db::Exception& e) {
        // Cleared again so that a failure never leaves a partial set of days.
        days.clear();
        return StoreError{e.error(), kWordWork};
    }
    return {};
}

// ---- the commands' state changes -----------------------------------------------------

std::optional<QString> commandRefusal(TaskCommand command, int state)
{
    switch (command) {
    case TaskCommand::Begin:
        if (state == state::Cancelled)
            return QStringLiteral("この作業は取り消し済みのため、着手は設定できません。");
        break;
    case TaskCommand::Complete:
        if (state == state::Cancelled)
            return QStringLiteral("この作業は取り消し済みのため、完了は設定できません。");
        break;
    case TaskCommand::Purge:
        // Any state outside these four, completed included, gets the "completed" message.
        if (state != state::NotStarted && state != state::InProgress && state != state::RegularMaster
            && state != state::Cancelled)
            return QStringLiteral("この作業は完了しているため、取り消しはできません。");
        break;
    }
    return std::nullopt;
}

void applyBegin(Work& task, const QDate& date, const QTime& time)
{
    task.着手実績_日付 = date;
    task.着手実績_時刻 = time;
    // Every state but Completed becomes InProgress here, including a cancelled one. Refusing Begin
    // on a cancelled task is left to commandRefusal.
    if (task.状態フラグ != state::Completed)
        task.状態フラグ = state::InProgress;
}

void applyComplete(Work& task, const QDate& date, const QTime& time)
{
    task.完了実績_日付 = date;
    task.完了実績_時刻 = time;
    // A task already in progress keeps its recorded start. One that never started also gets the
    // completion moment as its actual start.
    if (task.状態フラグ == state::RegularMaster || task.状態フラグ == state::NotStarted) {
        task.着手実績_日付 = date;
        task.着手実績_時刻 = time;
    }
    task.状態フラグ = state::Completed;
}

void applyCancel(Work& task, const QDateTime& now)
{
    // Milliseconds are dropped and seconds kept, and start and completion get the identical
    // moment.
    const QTime time(now.time().hour(), now.time().minute(), now.time().second());
    task.完了実績_日付 = now.date();
    task.完了実績_時刻 = time;
    task.着手実績_日付 = now.date();
    task.着手実績_時刻 = time;
    task.状態フラグ = state::Cancelled;
}

QString cancelQuestion(const Work& task)
{
    return QStringLiteral("「") + task.内容 + QStringLiteral("」を取り消してもよろしいですか？");
}

QString deleteQuestion(const Work& task)
{
    return QStringLiteral("「") + task.内容 + QStringLiteral("」を削除してもよろしいですか？");
}

} // namespace mv::schedule
