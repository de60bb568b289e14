#pragma once
// The collation "JAPANESE": text compared the way a Japanese reader orders it, by
// ICU's Japanese collator. Readings are typed in half-width katakana (ｶﾞｯｺｳ), names
// in full-width katakana or hiragana; with BINARY they would sort by code point (all
// half-width katakana after every full-width form, ｶﾞ split into ｶ and a separate
// voiced mark). With this collation width and kana script only break ties, and a
// voiced kana follows its plain form: ｱｲｳ, ｶ, ｶﾞ, ｶｷ, ガギ, ｻ ...
//
// Also the function JAPANESE_KEY(text): the collator's sort key of the text as a blob,
// ordered by plain byte comparison exactly as the collation orders the texts. Lists sort
// by it: the key is made once per row instead of comparing texts through the collator at
// every step of the sort (100 000 readings: about 0.17 s against 0.47 s).
//
// Every SQLite connection the process opens carries both (sqlite3_auto_extension), so
// any statement may use them on any connection.

#include <QString>

namespace mv::datafile {

inline const QString kJapaneseCollation = QStringLiteral("JAPANESE");
inline const QString kJapaneseSortKey = QStringLiteral("JAPANESE_KEY");

// "JAPANESE_KEY(column)": an ORDER BY term that sorts the column in Japanese order.
inline QString japaneseOrder(const QString& column)
{
    return kJapaneseSortKey + u'(' + column + u')';
}

// Registers the collation and the key function for every connection opened from now on. Idempotent; runs
// by itself when the program starts, so that no connection is opened without it.
void registerJapaneseCollation();

// The same comparison outside SQL (negative, zero, positive).
int compareJapanese(const QString& a, const QString& b);

} // namespace mv::datafile
