#pragma once
// Start announcements: which tasks may still be announced today (the announcement list,
// built at every loading of the schedule window's day list), when each is due, and the
// firing at a tick of the window's timer: a generated task stored first, the notifier
// MtrvlBegin started through the platform's Processes seam with an argument list, the
// task marked as announced. No widgets: the window shows what comes back.

#include "db/DatabaseHandle.h"
#include "platform/core/Platform.h"
#include "schedule/core/Records.h"
#include "schedule/core/RegularSchedules.h"
#include "schedule/core/TaskStore.h"

#include <QDate>
#include <QTime>

#include <optional>
#include <set>
#include <vector>

namespace mv::schedule {

// The planned start minus `minutes` (rounded to a whole number, 0 to 360), within one day,
// seconds dropped: 10:00 less 5 is 09:55, 00:10 less 30 is 23:40.
QTime announcementTime(double minutes, const QTime& start);

// The minute the next tick stands for: the next whole minute after `now` (after 23:59 it
// reads 00:00), and the milliseconds to wait for it.
QTime nextCheckTime(const QTime& now);
int nextTickInterval(const QTime& now);

// Whether a task's announcement is due at `checkTime`: its time, to the minute, is not
// later than the check time's.
bool isDue(const QTime& announcement, const QTime& checkTime);

// What the notifier is started with.
struct NotifierSettings {
    QString programFolder;
    db::DatabaseHandle database;      // the work schedule
    std::optional<QString> sound;     // the begin-message sound when the alarm option is on
};
// For the work schedule `database`, from the settings (Sch_Alarm_Flag and the
// <Sound_BeginMsg> path) and the program folder.
NotifierSettings notifierSettings(const db::DatabaseHandle& database);

// What a firing did.
struct FiringResult {
    std::vector<qint32> announced;   // the tasks announced, in order (each now its own ＩＤ)
    // The notifier could not be started for a task: shown once per task while the window is open.
    std::optional<platform::Processes::Failure> startFailure;
    StoreResult stored;              // engine errors met while storing or marking
};

// Several desks may hold the same task in their announcement lists: the one that claims
// it first announces it. The claim sets 着手通知_状態コード from 0 (not announced) to 1
// (announced) only while it is still 0; `claimed` says whether this call did it. Release
// gives a claimed task back (1 to 0) when its notifier could not be started, so that it
// stays due.
StoreResult Claim_Announcement(const db::Database& database, qint32 taskKey, bool& claimed);
StoreResult Release_Announcement(const db::Database& database, qint32 taskKey);

class Announcements {
public:
    // The announcement list for `today`: the tasks not started, not all day, asking for an
    // announcement not yet made, planned for today or tomorrow, each with its
    // 着手通知_時刻; tomorrow's only when the announcement falls on today, today's whose
    // announcement fell on yesterday due at once (00:00); then tomorrow's tasks of regular
    // schedules (made in memory) whose announcement falls on today.
    StoreResult build(db::RecordSource& datSchedule, RegularSources& sources, const QDate& today);

    // Announces each task of the list that is due at `checkTime` and not announced yet:
    // a generated task is stored first (or the one another desk stored is taken), the task
    // claimed (Claim_Announcement; one another desk claimed first is only marked announced
    // in the list), then the notifier started. A task whose notifier could not be started stays due and
    // is tried again at every tick; its first failure is reported (startFailure) and ends
    // the firing of this tick, a repeated one is not reported and the next tasks are tried.
    FiringResult fire(RegularSources& sources, const QTime& checkTime, const NotifierSettings& notifier);

    const Works& list() const { return m_list; }

private:
    Works m_list;
    std::set<qint32> m_reported; // tasks whose failure to start has been shown
};

} // namespace mv::schedule
