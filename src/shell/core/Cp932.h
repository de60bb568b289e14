#pragma once
// Code page 932 (Microsoft's Shift-JIS with the NEC and IBM extensions and the
// half-width katakana), the code page of the settings file and the
// initialisation files. Conversion is strict in both directions: text that has
// no code in the page, or bytes that are not valid in it, are refused rather
// than replaced by "?" or U+FFFD, so that nothing is silently changed on disk;
// only the variant pairs below are written as the form the page has.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace mv::shell::cp932 {

// The bytes of `text`, or nothing when a character cannot be held. The JIS forms of
// the JIS/Microsoft variant pairs (〜 U+301C, − U+2212, ‖ U+2016, — U+2014, ¢ £ ¬ ¥ ¦)
// are written as the CP932 character they stand for (～ － ∥ ― ￠ ￡ ￢ ￥ ￤).
std::optional<QByteArray> encode(const QString& text);
// The text of `bytes`, or nothing when they are not valid CP932.
std::optional<QString> decode(QByteArrayView bytes);

} // namespace mv::shell::cp932

namespace mv::shell {

// True when every character of `text` can be stored in the settings file.
bool Is_Cp932_Encodable(const QString& text);

} // namespace mv::shell
