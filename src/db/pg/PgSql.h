#pragma once
// The program's SQL (SQLite's dialect, "?" placeholders) as PostgreSQL reads it.

#include <QString>

namespace mv::db::pg {

struct TranslatedSql {
    QString sql;
    int parameterCount = 0;
};

// Numbers the "?" placeholders $1..$n ("?NNN" keeps its number) and double-quotes every
// bare name that holds a non-ASCII character (T_顧客, 顧客_ＩＤ), so that PostgreSQL keeps
// its exact spelling instead of folding "T_" to "t_". String literals, double-quoted names and
// comments are left as written; SQLite's other quotes, [name] and `name`, become "name".
// An ORDER BY term that does not place its NULLs gets SQLite's order: NULLS FIRST
// ascending, NULLS LAST descending.
TranslatedSql translate(const QString& sql);

// A name as a PostgreSQL identifier: "name", with inner quotes doubled.
QString quoteName(const QString& name);

} // namespace mv::db::pg
