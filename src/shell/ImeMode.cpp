/*
 * Stores a field's input-method mode as a property and turns it into input-method hints. It
 * applies a list of modes only while Opt_IMEMode is on.
 */
#include "ImeMode.h"

#include "shell/core/Config.h"

#include <QWidget>

namespace mv::shell {
namespace {

constexpr Qt::InputMethodHints kOurHints = Qt::ImhPreferLatin | Qt::ImhNoPredictiveText;

Qt::InputMethodHints hintsFor(int mode)
{
    switch (mode) {
    case 5:
    case 6:
    case 7: return Qt::ImhNoPredictiveText;
    case 8: return Qt::ImhPreferLatin | Qt::ImhNoPredictiveText;
    default: return Qt::ImhNone;
    }
}

} // namespace

void Set_IME_Mode(QWidget* field, int mode)
{
    if (!field)
        return;
    field->setProperty(kImeModeProperty, mode);
    // Only the bits of kOurHints are replaced. A field with ImhHiddenText given mode 8 keeps that
    // hint and gains ImhPreferLatin and ImhNoPredictiveText.
    field->setInputMethodHints((field->inputMethodHints() & ~kOurHints) | hintsFor(mode));
}

void Apply_IME_Modes(std::initializer_list<std::pair<QWidget*, int>> fields)
{
    const bool on = settings().extra.Opt_IMEMode == 1;
    for (const auto& [field, mode] : fields)
        Set_IME_Mode(field, on ? mode : 0);
}

} // namespace mv::shell
