#pragma once
// Input-method modes of text fields. The system names a mode per field by the
// kind of text it takes; they apply only while the option Opt_IMEMode is on.
//
//   0 no control                 -> no hints of ours
//   4 full-width hiragana        -> no hints: the input method composes Japanese
//   5 full-width katakana        -> ImhNoPredictiveText
//   6 half-width katakana        -> ImhNoPredictiveText
//   7 full-width alphanumeric    -> ImhNoPredictiveText
//   8 half-width alphanumeric    -> ImhPreferLatin | ImhNoPredictiveText
//
// Qt has no hint for kana or for character width, so 5, 6 and 7 only keep the
// input method from predicting words (readings, model names, rank letters are
// typed as they are); 8 asks for plain Latin input (IDs, numbers, dates, paths).
// Other numbers are kept on the field but give no hints. Hints a field set for
// itself (a password field's, say) are left alone.

#include <initializer_list>
#include <utility>

class QWidget;

namespace mv::shell {

// The modes by name.
namespace ime {
inline constexpr int NoControl = 0;
inline constexpr int Hiragana = 4;
inline constexpr int FullKatakana = 5;
inline constexpr int HalfKatakana = 6;
inline constexpr int FullAlnum = 7;
inline constexpr int HalfAlnum = 8;
} // namespace ime

// The dynamic property on a field that holds its mode number.
inline constexpr const char* kImeModeProperty = "IMEMode";

void Set_IME_Mode(QWidget* field, int mode);

// Sets each field's mode when Opt_IMEMode is 1, and mode 0 on all of them otherwise.
void Apply_IME_Modes(std::initializer_list<std::pair<QWidget*, int>> fields);

} // namespace mv::shell
