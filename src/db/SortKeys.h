#pragma once
// Japanese order in a file every SQLite tool can read.
//
// A reading or name that a list sorts in Japanese order has a sort-key column beside it,
// named after it with "_ソートキー" (顧客_名前_フリガナ_ソートキー): ICU's Japanese sort key
// of the text as a BLOB, ordered by plain byte comparison exactly as the collator orders
// the texts, and indexed with SQLite's own BINARY order. The schema holds no custom
// collation or function, so the sqlite3 tool, Python or a database browser can read,
// check, repair and write the file.
//
// Keys are the program's to keep:
//   - plain SQL triggers in the file set a key to NULL when its text changes, whoever
//     changes it; a row another tool inserts has NULL keys anyway;
//   - every connection of the program fills the keys of the rows it has just written
//     (after each statement, inside its transaction), and fills any NULL key when it opens
//     the file, so rows written by other tools take their place in the lists;
//   - the file records in PRAGMA user_version the collator version its keys were made
//     with; a program with another collator version makes them again when it opens it.
// A key is NULL while its text is NULL, so such rows come first, as NULL texts did.

#include <QString>

namespace mv::db {

inline const QString kSortKeySuffix = QStringLiteral("_ソートキー");

// The sort-key column of a sorted text column, qualified as given:
// "T_顧客.顧客_名前_フリガナ" -> "T_顧客.顧客_名前_フリガナ_ソートキー".
inline QString sortKeyOf(const QString& column)
{
    return column + kSortKeySuffix;
}

// The SQL that adds the sort-key columns, their indexes and triggers to the data file:
// run by the template build after the schema, and once on a file of an earlier build.
QString sortKeySchema();

} // namespace mv::db
