/*
 * Loads one work-schedule task by its ID, either from an SQLite file opened read-only or from a
 * PostgreSQL database named by a URI, and turns any failure into a LoadProblem carrying the
 * engine's description. Both paths run the same kTaskQuery and build the task through taskOf, so a
 * column added to the query must also be read there. The server path refuses a URI that carries a
 * password, forces read-only transactions, and checks that the database is a current work schedule
 * before querying it. startText then formats the loaded start for display.
 */
#include "notifier/AnnouncedTask.h"

#include "db/Database.h"
#include "db/Dates.h"
#include "db/Error.h"
#include "db/pg/PgConnection.h"
#include "db/pg/PgSchema.h"

#include <QFileInfo>

namespace mv::notifier {
namespace {

QString textOf(const db::Row& row, QStringView column)
{
    // An invalid or NULL value becomes an empty string, so the window can test isEmpty() alone to
    // leave a row out.
    const QVariant value = row.value(column);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// The selected column names are the keys taskOf reads by name; the single parameter is the task
// ID.
const QString kTaskQuery = QStringLiteral("SELECT 内容, メモ, 場所, 対象_名前, 着手予定_フラグ, 着手予定_日付, "
                                          "着手予定_時刻 FROM T_作業 WHERE ＩＤ = ?");

AnnouncedTask taskOf(const db::Row& row, qint64 id)
{
    AnnouncedTask task;
    task.id = id;
    task.content = textOf(row, u"内容");
    task.memo = textOf(row, u"メモ");
    task.place = textOf(row, u"場所");
    task.subject = textOf(row, u"対象_名前");
    // Only the exact value 1 means all day; NULL converts to 0, so it gives a timed start.
    task.allDay = row.value(u"着手予定_フラグ").toInt() == 1;
    task.startDate = db::dates::fromStorage(textOf(row, u"着手予定_日付"));
    task.startTime = db::dates::timeFromStorage(textOf(row, u"着手予定_時刻"));
    return task;
}

TaskLoad loadServerTask(const QString& address, qint64 id)
{
    const auto settings = db::pg::ConnectionSettings::parse(address);
    if (!settings)
        return TaskLoad{std::nullopt, LoadProblem::AddressInvalid, {}};
    // This is checked before any connection is attempted.
    if (!settings->value(QStringLiteral("password")).isEmpty())
        return TaskLoad{std::nullopt, LoadProblem::PasswordInAddress, {}};
    // Every transaction of this connection is read-only: the server itself refuses a write.
    const QString options = settings->value(QStringLiteral("options"));
    // trimmed() drops the leading space when the URI had no options, leaving just "-c
    // default_transaction_read_only=on".
    db::pg::PgConnection connection(settings->with(
        QStringLiteral("options"), (options + QStringLiteral(" -c default_transaction_read_only=on")).trimmed()));
    try {
        connection.open(QStringLiteral("MtrvlBegin"));
    } catch (const db::Exception& e) {
        return TaskLoad{std::nullopt, LoadProblem::ServerUnreachable, e.error().description};
    }
    try {
        // Every state other than Current (Empty, Newer, OtherKind, Foreign) is reported as
        // NotSchedule with the check's message; an empty database is not created here, because
        // nothing may be written.
        const db::pg::SchemaCheck check = db::pg::checkServerSchema(connection, db::pg::DatabaseKind::Schedule);
        if (check.state != db::pg::SchemaState::Current)
            return TaskLoad{std::nullopt, LoadProblem::NotSchedule, check.message};
        const auto row = connection.firstRow(kTaskQuery, {id}, QStringLiteral("MtrvlBegin"));
        if (!row)
            return TaskLoad{std::nullopt, LoadProblem::TaskNotFound, {}};
        return TaskLoad{taskOf(*row, id), LoadProblem::None, {}};
    } catch (const db::Exception& e) {
        // The unreachable-server number is tested before busy, and anything else counts as damage.
        const LoadProblem problem = e.error().number == db::pg::ServerUnreachable ? LoadProblem::ServerUnreachable
                                    : e.error().isBusy()                         ? LoadProblem::DatabaseLocked
                                                                                 : LoadProblem::DatabaseDamaged;
        return TaskLoad{std::nullopt, problem, e.error().description};
    }
}

} // namespace

bool isServerAddress(const QString& database)
{
    return database.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
        || database.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

TaskLoad loadTask(const QString& database, qint64 id)
{
    if (isServerAddress(database))
        return loadServerTask(database, id);
    // Testing first separates a missing path from an engine error on open.
    if (!QFileInfo(database).isFile())
        return TaskLoad{std::nullopt, LoadProblem::DatabaseMissing, {}};
    try {
        const auto db = db::Database::open(database, db::Database::OpenMode::ReadOnly);
        const auto row = db.firstRow(kTaskQuery, {id});
        if (!row)
            return TaskLoad{std::nullopt, LoadProblem::TaskNotFound, {}};
        return TaskLoad{taskOf(*row, id), LoadProblem::None, {}};
    } catch (const db::Exception& e) {
        // A file has no ServerUnreachable case: busy means locked, and everything else means
        // damaged.
        const LoadProblem problem = e.error().isBusy() ? LoadProblem::DatabaseLocked : LoadProblem::DatabaseDamaged;
        return TaskLoad{std::nullopt, problem, e.error().description};
    }
}

QString startText(const AnnouncedTask& task)
{
    // An invalid date or time leaves its part empty, and trimmed() removes the joining space, so
    // an all-day task with no date gives just "終日"; if both parts are missing, the result is
    // empty.
    const QString date = task.startDate.isValid() ? db::dates::toScheduleDisplay(task.startDate) : QString();
    const QString time = task.allDay ? QStringLiteral("終日")
                                     : (task.startTime.isValid() ? db::dates::timeToDisplay(task.startTime) : QString());
    return (date + u' ' + time).trimmed();
}

} // namespace mv::notifier
