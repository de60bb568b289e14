/*
 * Reports each error of a store result through Report_DB_Error, in order, then returns whether the
 * operation worked.
 */
#include "schedule/StoreMessages.h"

#include "shell/DbErrors.h"

namespace mv::schedule {

bool showStoreErrors(const StoreResult& result, QWidget* parent)
{
    for (const StoreError& error : result.errors())
        shell::Report_DB_Error(error.error, error.word, parent);
    return result.ok();
}

} // namespace mv::schedule
