#include "schedule/core/Announcements.h"

#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "shell/core/Notifier.h"

#include <algorithm>
#include <cmath>

namespace mv::schedule {
namespace {

// Tasks not started, not all day, asking for an announcement not yet made, planned for
// today or tomorrow.
const QString kAnnounceable = QStringLiteral(
    "SELECT * FROM T_作業 "
    "WHERE (((T_作業.状態フラグ) = 0) AND "
    "((T_作業.着手予定_フラグ) <>  1) AND "
    "((T_作業.着手通知_フラグ) = 1) AND "
    "((T_作業.着手通知_状態コード) = 0) AND "
    "((T_作業.着手予定_日付) Between ? And ?));");

constexpr int kMaximumMinutes = 360;

int minuteOfDay(const QTime& time)
{
    return time.hour() * 60 + time.minute();
}

// Whether a task's announcement falls on the day before its start.
bool fallsOnDayBefore(const Work& task)
{
    return task.着手通知_時刻 > task.着手予定_時刻;
}

db::Database databaseOf(const db::RecordSource& rs)
{
    const db::Database current = rs.database();
    return current.isOpen() ? current : rs.databaseHandle().open();
}

} // namespace

StoreResult Claim_Announcement(const db::Database& database, qint32 taskKey, bool& claimed)
{
    claimed = false;
    try {
        claimed = database.execute(QStringLiteral("UPDATE T_作業 SET 着手通知_状態コード = 1 "
                                                  "WHERE ＩＤ = ? AND 着手通知_状態コード = 0"),
                                   {taskKey})
            == 1;
        return {};
    } catch (const db::Exception& e) {
        return StoreError{e.error(), kWordWork};
    }
}

StoreResult Release_Announcement(const db::Database& database, qint32 taskKey)
{
    try {
        database.execute(QStringLiteral("UPDATE T_作業 SET 着手通知_状態コード = 0 WHERE ＩＤ = ? AND 着手通知_状態コード = 1"),
                         {taskKey});
        return {};
    } catch (const db::Exception& e) {
        return StoreError{e.error(), kWordWork};
    }
}

QTime announcementTime(double minutes, const QTime& start)
{
    const int n = std::clamp(int(std::nearbyint(minutes)), 0, kMaximumMinutes);
    const QTime from = start.isValid() ? start : QTime(0, 0);
    int h = n / 60;
    const int m = n % 60;
    int H = from.hour();
    int M = from.minute();
    if (M < m) {
        ++h;
        M += 60;
    }
    if (H < h)
        H += 24;
    return QTime(H - h, M - m, 0);
}

QTime nextCheckTime(const QTime& now)
{
    return QTime(now.hour(), now.minute()).addSecs(60);
}

int nextTickInterval(const QTime& now)
{
    return 60000 - 1000 * now.second();
}

bool isDue(const QTime& announcement, const QTime& checkTime)
{
    return minuteOfDay(announcement) <= minuteOfDay(checkTime);
}

NotifierSettings notifierSettings(const db::DatabaseHandle& database)
{
    const shell::Settings& s = shell::settings();
    NotifierSettings notifier{platform::programFolder().path(), database, std::nullopt};
    if (s.data.Sch_Alarm_Flag == 1)
        notifier.sound = s.paths.Sound_BeginMsg;
    return notifier;
}

StoreResult Announcements::build(db::RecordSource& datSchedule, RegularSources& sources, const QDate& today)
{
    m_list.clear();
    const QDate tomorrow = today.addDays(1);

    const QueryResult found = Query_Data_Proc(datSchedule, kAnnounceable, {today, tomorrow});
    if (found.failed())
        return found.result();
    try {
        for (; found && !datSchedule.eof(); datSchedule.moveNext()) {
            Work task;
            if (StoreResult r = Read_Work_Proc(task, datSchedule); !r)
                return r;
            task.着手通知_時刻 = announcementTime(task.着手通知_分設定, task.着手予定_時刻);
            if (task.着手予定_日付 == tomorrow) {
                if (!fallsOnDayBefore(task))
                    continue; // its moment is tomorrow's
            } else if (fallsOnDayBefore(task)) {
                task.着手通知_時刻 = QTime(0, 0); // its moment was yesterday's: due at once
            }
            m_list.add(std::move(task));
        }
    } catch (const db::Exception& e) {
        return StoreError{e.error(), kWordWork};
    }

    // Tomorrow's tasks of regular schedules are not stored yet; those announced today
    // are stored when their moment comes.
    Works made;
    bool flag = false;
    if (StoreResult r = Make_Regular_Tasks(sources, tomorrow, made, flag); !r)
        return r;
    for (Work& task : made) {
        if (task.着手通知_フラグ != 1 || task.着手予定_フラグ == 1 || task.着手通知_状態コード != 0)
            continue;
        task.着手通知_時刻 = announcementTime(task.着手通知_分設定, task.着手予定_時刻);
        if (fallsOnDayBefore(task))
            m_list.add(std::move(task));
    }
    return {};
}

FiringResult Announcements::fire(RegularSources& sources, const QTime& checkTime, const NotifierSettings& notifier)
{
    FiringResult out;
    for (Work& task : m_list) {
        if (task.着手通知_状態コード != 0 || !isDue(task.着手通知_時刻, checkTime))
            continue;

        // A task of a regular schedule becomes a task of its own before it is announced
        // (or the one another desk stored for the rule and day is taken).
        if (task.状態フラグ == state::RegularMaster) {
            Work stored = task;
            stored.状態フラグ = state::NotStarted;
            if (StoreResult r = Store_New_Work(stored, sources.datWork); !r) {
                out.stored += std::move(r);
                break;
            }
            task = std::move(stored);
        }

        // The desk whose claim takes the task announces it; the others leave it.
        db::Database database;
        bool claimed = false;
        StoreResult claim;
        try {
            database = databaseOf(sources.datWork);
        } catch (const db::Exception& e) {
            claim = StoreError{e.error(), kWordWork};
        }
        if (claim)
            claim = Claim_Announcement(database, task.ID, claimed);
        if (!claim) {
            out.stored += std::move(claim); // it stays due and is tried again at the next tick
            continue;
        }
        if (!claimed) {
            task.着手通知_状態コード = 1; // announced by another desk (or gone)
            continue;
        }

        const shell::Command command =
            shell::notifierCommand(notifier.programFolder, {notifier.database.location(), task.ID, notifier.sound});
        if (const auto failure = platform::processes().startDetached(command.program, command.arguments)) {
            // It stays due and is tried again at the next tick. Its failure is shown once
            // while the window is open (and then ends this tick); a failure already shown
            // lets the tasks after it have their try.
            out.stored += Release_Announcement(database, task.ID);
            if (m_reported.insert(task.ID).second) {
                out.startFailure = failure;
                break;
            }
            continue;
        }

        task.着手通知_状態コード = 1;
        out.announced.push_back(task.ID);
    }
    return out;
}

} // namespace mv::schedule
