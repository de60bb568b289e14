/*
 * Implements width folding for Qt strings and as SQLite functions. A quick scan skips texts with
 * no character that can change. Otherwise each wide or narrow character is replaced by its
 * compatibility decomposition and NUL by U+FFFF, then the text is recomposed with NFC so that a
 * half-width kana and its separate voiced mark become one character. registerWidthFold adds
 * WIDTH_FOLD, NUL_STANDIN and ASCII_LOWER to a connection; each of these SQL functions returns a
 * non-text argument unchanged.
 */
#include "db/WidthFold.h"

#include <sqlite3.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>

namespace mv::db {
namespace {

constexpr char16_t kNulStandIn = 0xFFFF;

// Characters folding can change: NUL, the ideographic space, the half- and full-width
// forms block, and the combining voiced marks a folded ﾞ or ﾟ composes with.
bool mayFold(char16_t c)
{
    // A text with none of these characters is returned unchanged without touching ICU: "ABC"
    // passes straight through, while "ＡＢＣ" (U+FF21 onward) is folded.
    return c == 0 || c == 0x3000 || c == 0x3099 || c == 0x309A || (c >= 0xFF00 && c <= 0xFFEF);
}

bool anyToFold(const char16_t* text, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (mayFold(text[i]))
            return true;
    }
    return false;
}

QString fold(const char16_t* text, qsizetype length)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without the normalizers the text is returned unfolded rather than failing the query.
    if (U_FAILURE(status))
        return QString::fromUtf16(text, length);
    icu::UnicodeString out;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c == 0) {
            out.append(UChar(kNulStandIn));
            continue;
        }
        const int type = u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE);
        icu::UnicodeString mapped;
        // Only the width variants: other compatibility forms (①, ㈱) keep their meaning.
        if ((type == U_DT_WIDE || type == U_DT_NARROW) && nfkc->getDecomposition(c, mapped))
            out.append(mapped);
        else
            out.append(UChar(c));
    }
    // NFC joins a folded ｶ (now カ) with the U+3099 that ﾞ maps to, giving ガ; that is why the
    // combining marks are in mayFold.
    icu::UnicodeString composed = nfc->normalize(out, status);
    // On failure the uncomposed text is kept: it is still width-folded, but its voiced marks stay
    // separate.
    if (U_FAILURE(status))
        composed = out;
    return QString(reinterpret_cast<const QChar*>(composed.getBuffer()), composed.length());
}

void widthFold(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    // Asking SQLite for UTF-16 lets its buffer go straight to the char16_t helpers; the length
    // comes in bytes and is halved.
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const qsizetype length = sqlite3_value_bytes16(argv[0]) / 2;
    // A text with nothing to fold is returned as the very same value, without a copy.
    if (!text || !anyToFold(text, length)) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const QString folded = fold(text, length);
    // SQLITE_TRANSIENT makes SQLite copy the text, since folded is freed when this function
    // returns.
    sqlite3_result_text16(context, folded.utf16(), int(folded.size() * 2), SQLITE_TRANSIENT);
}

// NUL_STANDIN(text): only the NUL stand-in, for exact searches.
void nulStandIn(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const qsizetype length = sqlite3_value_bytes16(argv[0]) / 2;
    // Only a text that holds a NUL is rebuilt; any other text is returned as it is.
    if (!text || std::char_traits<char16_t>::find(text, std::size_t(length), u'\0') == nullptr) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    QString out = QString::fromUtf16(text, length);
    out.replace(QChar(0), QChar(kNulStandIn));
    sqlite3_result_text16(context, out.utf16(), int(out.size() * 2), SQLITE_TRANSIENT);
}

// ASCII_LOWER(text): A-Z lowered, every other byte kept (db/Condition.h's asciiLower()).
void asciiLowerFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    // Works on UTF-8 bytes. Every byte of a multibyte character is at least 0x80, so only ASCII
    // A-Z change and the byte length stays the same.
    const auto* text = sqlite3_value_text(argv[0]);
    const int length = sqlite3_value_bytes(argv[0]);
    std::string out(reinterpret_cast<const char*>(text), std::size_t(length));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    sqlite3_result_text(context, out.data(), length, SQLITE_TRANSIENT);
}

} // namespace

QString withNulStandIn(const QString& text)
{
    QString out = text;
    out.replace(QChar(0), QChar(kNulStandIn));
    return out;
}

QString foldWidth(const QString& text)
{
    // Views QString's UTF-16 buffer as char16_t without copying; fold runs only when some
    // character can change.
    const auto* data = reinterpret_cast<const char16_t*>(text.utf16());
    return anyToFold(data, text.size()) ? fold(data, text.size()) : text;
}

namespace detail {
int registerWidthFold(sqlite3* db)
{
    // Deterministic and innocuous, so SQLite may use these functions in index expressions and
    // schema SQL as well as in queries.
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const QByteArray standIn = kNulStandInFunction.toUtf8();
    sqlite3_create_function_v2(db, standIn.constData(), 1, flags, nullptr, nulStandIn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ASCII_LOWER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               asciiLowerFunction, nullptr, nullptr, nullptr);
    const QByteArray name = kWidthFoldFunction.toUtf8();
    return sqlite3_create_function_v2(db, name.constData(), 1, flags, nullptr, widthFold, nullptr, nullptr, nullptr);
}
} // namespace detail

} // namespace mv::db
