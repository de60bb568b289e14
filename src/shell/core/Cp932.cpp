#include "shell/core/Cp932.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <memory>

namespace mv::shell::cp932 {

namespace {

struct ConverterClose {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// "windows-932" is ICU's unambiguous alias of ibm-943_P15A-2003, the table that
// matches Microsoft's CP932 (plain "cp932" is ambiguous in ICU and may resolve to
// IBM's ibm-942). Both callbacks stop at the first character that has no mapping.
Converter openConverter()
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open("windows-932", &status));
    if (U_FAILURE(status) || !converter)
        return nullptr;
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Fallback mappings (one-way "best fit" codes) would change the text on a round trip.
    ucnv_setFallback(converter.get(), false);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

// Characters that CP932 holds only in their other form of a JIS/Microsoft variant
// pair. Linux input methods and Unicode text produce the JIS form; the user means
// the character CP932 has, and that is what is written (it reads back in that form).
char16_t cp932Variant(char16_t c)
{
    switch (c) {
    case u'\u301C': return u'\uFF5E'; // 〜 WAVE DASH -> ～
    case u'\u2212': return u'\uFF0D'; // − MINUS SIGN -> －
    case u'\u2016': return u'\u2225'; // ‖ DOUBLE VERTICAL LINE -> ∥
    case u'\u2014': return u'\u2015'; // — EM DASH -> ―
    case u'\u00A2': return u'\uFFE0'; // ¢ -> ￠
    case u'\u00A3': return u'\uFFE1'; // £ -> ￡
    case u'\u00AC': return u'\uFFE2'; // ¬ -> ￢
    case u'\u00A5': return u'\uFFE5'; // ¥ -> ￥
    case u'\u00A6': return u'\uFFE4'; // ¦ -> ￤
    default: return c;
    }
}

// Single bytes that ICU's table leaves unmapped but Windows reads (and writes back) as
// these characters: 0x80 as U+0080 and 0xA0, 0xFD to 0xFF as private-use characters. A
// settings file written on Windows may hold them.
constexpr struct {
    char byte;
    char16_t unicode;
} kWindowsSingles[] = {{'\x80', u'\u0080'}, {'\xA0', u'\uF8F0'}, {'\xFD', u'\uF8F1'}, {'\xFE', u'\uF8F2'}, {'\xFF', u'\uF8F3'}};

std::optional<char> windowsByte(char16_t c)
{
    for (const auto& single : kWindowsSingles)
        if (single.unicode == c)
            return single.byte;
    return std::nullopt;
}

std::optional<char16_t> windowsChar(char byte)
{
    for (const auto& single : kWindowsSingles)
        if (single.byte == byte)
            return single.unicode;
    return std::nullopt;
}

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::optional<QByteArray> encodeWithIcu(const QString& original);
std::optional<QString> decodeWithIcu(QByteArrayView bytes);

} // namespace

std::optional<QByteArray> encode(const QString& text)
{
    QByteArray out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const auto single = i < text.size() ? windowsByte(text[i].unicode()) : std::nullopt;
        if (i < text.size() && !single)
            continue;
        const auto part = encodeWithIcu(text.mid(start, i - start));
        if (!part)
            return std::nullopt;
        out += *part;
        if (single)
            out += *single;
        start = i + 1;
    }
    return out;
}

std::optional<QString> decode(QByteArrayView bytes)
{
    QString out;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i <= bytes.size()) {
        if (i < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (isLeadByte(b)) {
                i = qMin(i + 2, bytes.size()); // its trail byte may be 0x80 or 0xA0: no single then
                continue;
            }
            if (!windowsChar(bytes[i])) {
                ++i;
                continue;
            }
        }
        const auto part = decodeWithIcu(bytes.sliced(start, qMin(i, bytes.size()) - start));
        if (!part)
            return std::nullopt;
        out += *part;
        if (i < bytes.size())
            out += QChar(*windowsChar(bytes[i]));
        start = ++i;
    }
    return out;
}

namespace {

std::optional<QByteArray> encodeWithIcu(const QString& original)
{
    if (original.isEmpty())
        return QByteArray();
    QString text = original;
    for (QChar& c : text)
        c = QChar(cp932Variant(c.unicode()));
    Converter converter = openConverter();
    if (!converter)
        return std::nullopt;
    // At most two bytes per UTF-16 unit.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), static_cast<int32_t>(bytes.size()),
                                           reinterpret_cast<const UChar*>(text.utf16()),
                                           static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    bytes.truncate(length);
    return bytes;
}

std::optional<QString> decodeWithIcu(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    Converter converter = openConverter();
    if (!converter)
        return std::nullopt;
    // Never more UTF-16 units than bytes.
    QString text(bytes.size(), Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()),
                                         static_cast<int32_t>(text.size()), bytes.data(),
                                         static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(length);
    return text;
}

} // namespace

} // namespace mv::shell::cp932

namespace mv::shell {

bool Is_Cp932_Encodable(const QString& text)
{
    return cp932::encode(text).has_value();
}

} // namespace mv::shell
