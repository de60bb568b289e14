#pragma once
// The task the notifier announces, read from the work schedule without writing to it.

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace mv::notifier {

struct AnnouncedTask {
    qint64 id = 0;
    QString content; // 内容, may hold line breaks
    QString memo;
    QString place;
    // 対象_名前 as the schedule stores it ("顧客： 山田 太郎 （ﾔﾏﾀﾞ ﾀﾛｳ）"). The schedule
    // keeps the picked record's name itself, so the data file is not needed here.
    QString subject;
    bool allDay = false;
    QDate startDate;
    QTime startTime;
};

enum class LoadProblem {
    None,
    DatabaseMissing, // no file at that path
    DatabaseDamaged, // not an SQLite file, damaged, or without the task table
    DatabaseLocked,  // a writer kept the file locked longer than the wait
    TaskNotFound,
    // A server database, by a "postgresql://" URI:
    AddressInvalid,    // libpq cannot read the URI
    PasswordInAddress, // the URI carries a password (it would show in the process list)
    ServerUnreachable, // no server, no such database, or a password that libpq cannot find
    NotSchedule,       // not a work schedule of this program, or of a newer one
};

struct TaskLoad {
    std::optional<AnnouncedTask> task;
    LoadProblem problem = LoadProblem::None;
    // The engine's description for DatabaseDamaged and DatabaseLocked, the server's address
    // and reason for ServerUnreachable, the refusal for NotSchedule; never a password.
    QString detail;
};

// Opens `database` read-only, reads the task `id` and closes the file again. A short lock
// is waited for; a journal a crashed writer left behind is rolled back first.
// `database` is a file path, or a server database by its "postgresql://" (or
// "postgres://") URI without a password, read in read-only transactions.
TaskLoad loadTask(const QString& database, qint64 id);

// Whether the /db value names a server database rather than a file.
bool isServerAddress(const QString& database);

// "2026/06/10(水) 10:00", or the date and "終日" for an all-day start.
QString startText(const AnnouncedTask& task);

} // namespace mv::notifier
