#pragma once
// What making a new work-schedule database does after the template has been copied (to a
// file, or to an empty server database): the template's sample tasks are moved to the day
// the database is made.

#include "db/DatabaseHandle.h"

#include <QDate>
#include <QString>

#include <optional>
#include <utility>

namespace mv::schedule {

// Opens `database`, and for every task in state 0 sets the planned and actual start and
// completion dates to `today` and the announcement state to 0 (times stay), all in one
// transaction; then lets the database go (no connection of this call stays open).
// Nothing on success; otherwise the engine error's number and description, with nothing
// changed and no message shown (the caller reports it in its own words).
std::optional<std::pair<int, QString>> Prepare_New_Schedule_Database(const db::DatabaseHandle& database,
                                                                     const QDate& today);

} // namespace mv::schedule
