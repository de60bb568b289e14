#include "schedule/core/NewScheduleDatabase.h"

#include "db/Database.h"
#include "db/RecordSource.h"
#include "db/Transaction.h"
#include "schedule/core/TaskStore.h"

namespace mv::schedule {

std::optional<std::pair<int, QString>> Prepare_New_Schedule_Database(const db::DatabaseHandle& database, const QDate& today)
{
    // The caller reports a failure as a copy error, by the engine's number and text.
    const auto failure = [](const StoreResult& result) {
        const StoreError* first = result.first();
        return first ? std::make_pair(first->error.number, first->error.description)
                     : std::make_pair(0, QString());
    };
    try {
        // The connection lives only in this scope, so a file is free again on return.
        const db::Database connection = database.open();
        db::Transaction tx(connection);
        db::RecordSource rs(database, QString());
        const QueryResult found =
            Query_Data_Proc(rs, QStringLiteral("SELECT * FROM T_作業 WHERE (((T_作業.状態フラグ)=?));"), {int(state::NotStarted)});
        if (found.failed())
            return failure(found.result());
        if (found) {
            rs.rowCount(); // every row read before the first change, so no row is met twice
            for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                Work task;
                if (StoreResult r = Read_Work_Proc(task, rs); !r)
                    return failure(r);
                task.着手予定_日付 = today;
                task.着手実績_日付 = today;
                task.完了予定_日付 = today;
                task.完了実績_日付 = today;
                task.着手通知_状態コード = 0;
                if (StoreResult r = Update_Work_Proc(task, rs); !r)
                    return failure(r);
            }
        }
        tx.commit();
        return std::nullopt;
    } catch (const db::Exception& e) {
        return std::make_pair(e.error().number, e.error().description);
    }
}

} // namespace mv::schedule
