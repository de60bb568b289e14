#include "schedule/NewScheduleDatabase.h"

#include "db/Database.h"
#include "db/RecordSource.h"
#include "db/Transaction.h"
#include "schedule/TaskStore.h"

namespace mv::schedule {

std::optional<std::pair<int, QString>> Prepare_New_Schedule_Database(const QString& path, const QDate& today)
{
    const auto failure = [](const db::Error& error) { return std::make_pair(error.number, error.description); };
    CapturedErrors errors; // the caller reports a failure as a copy error, not we
    try {
        // The connection lives only in this scope, so the file is free again on return.
        const db::Database database = db::Database::open(path);
        db::Transaction tx(database);
        db::RecordSource rs(path, QString());
        const QueryResult found =
            Query_Data_Proc(rs, QStringLiteral("SELECT * FROM T_作業 WHERE (((T_作業.状態フラグ)=?));"), {int(state::NotStarted)});
        if (found.failed())
            return failure(*errors.first());
        if (found) {
            rs.rowCount(); // every row read before the first change, so no row is met twice
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                Work task;
                if (!Read_Work_Proc(task, rs))
                    return failure(*errors.first());
                task.着手予定_日付 = today;
                task.着手実績_日付 = today;
                task.完了予定_日付 = today;
                task.完了実績_日付 = today;
                task.着手通知_状態コード = 0;
                if (!Update_Work_Proc(task, rs))
                    return failure(*errors.first());
            }
        }
        tx.commit();
        return std::nullopt;
    } catch (const db::Exception& e) {
        return failure(e.error());
    }
}

} // namespace mv::schedule
