/*
 * Turns a database engine error into the message the user sees, chosen by error.number. It also
 * holds two boxes for a record that another desk changed: a plain notice, and a reload question
 * that asks a second time before any editing is dropped.
 */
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
    case db::ChangedElsewhere:
        xMsg_Changed_Elsewhere(parent);
        return;
    default:
        // Busy (3426) included: its retries are over by the time it reaches here.
        xMsg_Err_DAO(error.number, error.description, error.source, parent);
        return;
    }
}

namespace {
const QString kChangedElsewhere = QStringLiteral("このデータは他の端末で変更されました。");
}

void xMsg_Changed_Elsewhere(QWidget* parent)
{
    Show_Message(kChangedElsewhere, Icon::Exclamation, Buttons::Ok, kMessageTitle, parent);
}

bool Ask_Reload_Changed(QWidget* parent)
{
    // Any answer but Yes, Esc included, keeps editing. The second box defaults to No, so only two
    // Yes answers lead to a reload.
    if (Show_Message(kChangedElsewhere, Icon::Exclamation, Buttons::ReloadOrKeepEditing, kMessageTitle, parent)
        != Answer::Yes)
        return false;
    return Show_Message(QStringLiteral("他の端末で保存された内容を読み込みます。編集中の内容は失われますが、よろしいですか？"),
                        Icon::Question, Buttons::YesNoDefaultNo, kMessageTitle, parent)
        == Answer::Yes;
}

} // namespace mv::shell
