#pragma once
// Japanese order: text compared the way a Japanese reader orders it, by ICU's Japanese
// collator. Readings are typed in half-width katakana (ｶﾞｯｺｳ), names in full-width
// katakana or hiragana; by code point they would sort wrongly (all half-width katakana
// after every full-width form, ｶﾞ split into ｶ and a separate voiced mark). Here width
// and kana script only break ties, and a voiced kana follows its plain form:
// ｱｲｳ, ｶ, ｶﾞ, ｶｷ, ガギ, ｻ ...
//
// The data file keeps this order in sort-key columns (db/SortKeys.h) made with the
// function JAPANESE_KEY(text): the collator's sort key of the text as a blob, ordered by
// plain byte comparison exactly as the collator orders the texts. The collation
// "JAPANESE" sorts a column directly in a query ("column COLLATE JAPANESE", for short
// lists without keys).
//
// Every connection the database layer opens carries both, and WIDTH_FOLD
// (db/WidthFold.h); no file depends on them, and other connections (the sqlite3 tool,
// a test's plain connection) do without.

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace mv::db {

inline const QString kJapaneseCollation = QStringLiteral("JAPANESE");
inline const QString kJapaneseSortKey = QStringLiteral("JAPANESE_KEY");

// "column COLLATE JAPANESE": an ORDER BY term that sorts the column in Japanese order
// (sorting as it reads; lists with sort keys order by the key column instead).
inline QString japaneseOrder(const QString& column)
{
    return column + QStringLiteral(" COLLATE ") + kJapaneseCollation;
}

// The collator's version as one number, as data files record it in PRAGMA user_version
// for their sort keys.
int japaneseCollationVersion();

// Adds the collation and the functions to one connection.
void registerJapaneseFunctions(sqlite3* db);

// The same comparison outside SQL (negative, zero, positive).
int compareJapanese(const QString& a, const QString& b);

// JAPANESE_KEY outside SQL: the sort key of a text, for engines that cannot run the
// function themselves (a database on a server).
QByteArray japaneseSortKey(const QString& text);

} // namespace mv::db
