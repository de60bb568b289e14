#pragma once
// The collation "JAPANESE": text compared the way a Japanese reader orders it, by
// ICU's Japanese collator. Readings are typed in half-width katakana (ｶﾞｯｺｳ), names
// in full-width katakana or hiragana; with BINARY they would sort by code point (all
// half-width katakana after every full-width form, ｶﾞ split into ｶ and a separate
// voiced mark). With this collation width and kana script only break ties, and a
// voiced kana follows its plain form: ｱｲｳ, ｶ, ｶﾞ, ｶｷ, ガギ, ｻ ...
//
// Lists sort with "column COLLATE JAPANESE", and the data file's sort indexes are built
// with the same collation, so a list of 100 000 readings walks its index in order instead
// of sorting. Also the function JAPANESE_KEY(text): the collator's sort key of the text
// as a blob, ordered by plain byte comparison exactly as the collation orders the texts.
//
// Every SQLite connection the process opens carries both (sqlite3_auto_extension), so
// any statement may use them on any connection. Because indexes hold the collator's
// order, a database remembers the collator version its indexes were built with (in
// PRAGMA user_version) and is re-indexed when it is opened with another version.

#include <QString>

namespace mv::db {

inline const QString kJapaneseCollation = QStringLiteral("JAPANESE");
inline const QString kJapaneseSortKey = QStringLiteral("JAPANESE_KEY");

// "column COLLATE JAPANESE": an ORDER BY term that sorts the column in Japanese order
// (and can walk an index built with the collation).
inline QString japaneseOrder(const QString& column)
{
    return column + QStringLiteral(" COLLATE ") + kJapaneseCollation;
}

// The collator's version as one number, as databases record it in PRAGMA user_version.
int japaneseCollationVersion();

// Registers the collation and the key function for every connection opened from now on. Idempotent; runs
// by itself when the program starts, so that no connection is opened without it.
void registerJapaneseCollation();

// The same comparison outside SQL (negative, zero, positive).
int compareJapanese(const QString& a, const QString& b);

} // namespace mv::db
