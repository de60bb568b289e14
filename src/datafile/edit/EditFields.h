#pragma once
// Small builders the edit windows share for their fields, and the input-method
// modes by the names the windows use.

#include "shell/DialogParts.h"
#include "shell/ImeMode.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

namespace mv::datafile {

inline constexpr int kHiragana = shell::ime::Hiragana;
inline constexpr int kFullKatakana = shell::ime::FullKatakana;
inline constexpr int kHalfKatakana = shell::ime::HalfKatakana;
inline constexpr int kFullAlnum = shell::ime::FullAlnum;
inline constexpr int kHalfAlnum = shell::ime::HalfAlnum;

// Room for any counter a data file reaches in practice in a typed ID field (the link
// is checked anyway); four digits would stop every record past 9999 from being linked.
inline constexpr int kIdDigits = 10;

using shell::caption;
using shell::textBox;

// A button that never answers Enter: no button of an edit window does.
inline QPushButton* smallButton(const QString& name, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace mv::datafile
