#pragma once
// Width folding: the full-width and half-width forms of a character read as one, as
// they do in the Japanese order of the lists. "ｶﾞｯｺｳ" folds to "ガッコウ", "Ａ１" to "A1",
// the ideographic space to a space. Searches compare folded texts; every connection of
// the program has the same folding as the SQL function WIDTH_FOLD(text), for queries only
// (no file depends on it).
//
// A NUL character folds to U+FFFF (a noncharacter), on both sides alike: SQLite's LIKE
// stops at a NUL, so a NUL in a search would otherwise cut the pattern short and match
// far too much; folded, it matches only itself.

#include <QString>

struct sqlite3;

namespace mv::db {

inline const QString kWidthFoldFunction = QStringLiteral("WIDTH_FOLD");
// NUL_STANDIN(text): the NUL stand-in alone, for exact searches.
inline const QString kNulStandInFunction = QStringLiteral("NUL_STANDIN");

QString foldWidth(const QString& text);
QString withNulStandIn(const QString& text);

namespace detail {
// Adds WIDTH_FOLD and NUL_STANDIN to one connection (with the Japanese functions,
// db/JapaneseCollation.h).
int registerWidthFold(sqlite3* db);
} // namespace detail

} // namespace mv::db
