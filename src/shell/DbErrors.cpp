#include "DbErrors.h"

#include "Messages.h"

namespace mv::shell {

void Report_DB_Error(const db::Error& error, const QString& kindName, QWidget* parent)
{
    switch (error.number) {
    case db::DuplicateKey:
        xMsg_Duplicate_Record(kindName, parent);
        return;
    case db::RelatedRecords:
        xMsg_Related_Record(kindName, QStringLiteral("他の情報"), parent);
        return;
    default:
        // Busy (3426) included: its retries are over by the time it reaches here.
        xMsg_Err_DAO(error.number, error.description, error.source, parent);
        return;
    }
}

} // namespace mv::shell
