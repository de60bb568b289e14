#pragma once
// The one reaction to a database engine error, shared by every procedure that
// adds, changes or deletes a record.

#include "db/Error.h"

#include <QString>

class QWidget;

namespace mv::shell {

// Reports `error` for a record of the kind named `kindName` ("顧客", "車両" ...):
//   3022 duplicate key      -> xMsg_Duplicate_Record(kindName)
//   3200 related records    -> xMsg_Related_Record(kindName, "他の情報")
//   3426 busy or locked     -> xMsg_Err_DAO like any other error: the database layer
//                              has already refreshed and repeated the statement a
//                              bounded number of times before giving it up to us
//   anything else           -> xMsg_Err_DAO(number, description, source)
// The caller then ends its operation.
//   3197 changed elsewhere  -> "このデータは他の端末で変更されました。" (xMsg_Changed_Elsewhere)
void Report_DB_Error(const db::Error& error, const QString& kindName, QWidget* parent = nullptr);

// A save or delete was refused because another desk changed or deleted what the window
// opened; nothing was written.
void xMsg_Changed_Elsewhere(QWidget* parent = nullptr);
// The same message for a save, with the choice of reloading (after the question whether
// the user's changes may be dropped) or going on editing (Esc). True: reload.
bool Ask_Reload_Changed(QWidget* parent = nullptr);

} // namespace mv::shell
