#include "notifier/AnnouncedTask.h"

#include "db/Database.h"
#include "db/Dates.h"
#include "db/Error.h"

#include <QFileInfo>

namespace mv::notifier {
namespace {

QString textOf(const db::Row& row, QStringView column)
{
    const QVariant value = row.value(column);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

TaskLoad loadTask(const QString& database, qint64 id)
{
    if (!QFileInfo(database).isFile())
        return TaskLoad{std::nullopt, LoadProblem::DatabaseMissing, {}};
    try {
        const auto db = db::Database::open(database, db::Database::OpenMode::ReadOnly);
        const auto row = db.firstRow(QStringLiteral("SELECT 内容, メモ, 場所, 対象_名前, 着手予定_フラグ, 着手予定_日付, "
                                                    "着手予定_時刻 FROM T_作業 WHERE ＩＤ = ?"),
                                     {id});
        if (!row)
            return TaskLoad{std::nullopt, LoadProblem::TaskNotFound, {}};
        AnnouncedTask task;
        task.id = id;
        task.content = textOf(*row, u"内容");
        task.memo = textOf(*row, u"メモ");
        task.place = textOf(*row, u"場所");
        task.subject = textOf(*row, u"対象_名前");
        task.allDay = row->value(u"着手予定_フラグ").toInt() == 1;
        task.startDate = db::dates::fromStorage(textOf(*row, u"着手予定_日付"));
        task.startTime = db::dates::timeFromStorage(textOf(*row, u"着手予定_時刻"));
        return TaskLoad{task, LoadProblem::None, {}};
    } catch (const db::Exception& e) {
        const LoadProblem problem = e.error().isBusy() ? LoadProblem::DatabaseLocked : LoadProblem::DatabaseDamaged;
        return TaskLoad{std::nullopt, problem, e.error().description};
    }
}

QString startText(const AnnouncedTask& task)
{
    const QString date = task.startDate.isValid() ? db::dates::toScheduleDisplay(task.startDate) : QString();
    const QString time = task.allDay ? QStringLiteral("終日")
                                     : (task.startTime.isValid() ? db::dates::timeToDisplay(task.startTime) : QString());
    return (date + u' ' + time).trimmed();
}

} // namespace mv::notifier
