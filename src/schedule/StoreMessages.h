#pragma once
// The windows' side of the task store's results: each engine error a store operation
// came back with, shown as the system reports database errors (Report_DB_Error with the
// record kind's word), in the order they were met.

#include "schedule/core/TaskStore.h"

class QWidget;

namespace mv::schedule {

// Shows the errors of `result` (none when it worked) and passes on whether it worked.
bool showStoreErrors(const StoreResult& result, QWidget* parent = nullptr);

} // namespace mv::schedule
