#pragma once
// The collation "JAPANESE": text compared the way a Japanese reader orders it, by
// ICU's Japanese collator. Readings are typed in half-width katakana (ｶﾞｯｺｳ), names
// in full-width katakana or hiragana; with BINARY they would sort by code point (all
// half-width katakana after every full-width form, ｶﾞ split into ｶ and a separate
// voiced mark). With this collation width and kana script only break ties, and a
// voiced kana follows its plain form: ｱｲｳ, ｶ, ｶﾞ, ｶｷ, ガギ, ｻ ...
//
// Every SQLite connection the process opens carries it (sqlite3_auto_extension), so
// the list statements can say ORDER BY ... COLLATE JAPANESE on any of them.

#include <QString>

namespace mv::datafile {

inline const QString kJapaneseCollation = QStringLiteral("JAPANESE");

// Registers the collation for every connection opened from now on. Idempotent; runs
// by itself when the program starts, so that no connection is opened without it.
void registerJapaneseCollation();

// The same comparison outside SQL (negative, zero, positive).
int compareJapanese(const QString& a, const QString& b);

} // namespace mv::datafile
