#pragma once
// One row of an edit window's field table: everything about a field in one place. The
// window lists its fields; EditWindow::buildFields creates each control with its label,
// places it, binds it to its column, limits its length and gives it its input mode.
// Tab follows the places: the header panel first, then the areas in the order the
// window numbers them, row by row, left pair before right pair; a field's own buttons
// ("選択", "Ｃ") come right after it.

#include "datafile/core/Family.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"

#include <QString>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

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

// The header panel is area 0; the window numbers its tab pages and frames from 1.
inline constexpr int kHeader = 0;

enum class FieldKind {
    Text,    // a text box
    Locked,  // read-only, grey and out of the Tab chain: shown from a linked row
    Counter, // the record's own ID: locked and right-aligned, never written
    Hidden,  // bound but never shown: the value behind a combo box or options
    Combo,   // an editable combo box (bound through a hidden field)
    Memo,    // multi-line, both scroll bars, the whole width of its area, CR LF stored
    Date,    // a date "yyyy/m/d" with its locked era box (name + "1") and a "Ｃ" button that
             // fills both from the calendar (opened on today)
    ShownDate, // a linked row's date with its era box, both locked, no button
    Note,    // multi-line beside its label, two lines high, vertical scroll bar, CR LF stored
    Lookup,  // a typed record ID, right-aligned, with its "選択" button
};

// Where the controls made for a field go: members of the window that works with them.
// Whatever a row does not name is made all the same, and reached through its field only.
struct FieldHandles {
    QLabel** label = nullptr;
    QLineEdit** box = nullptr;      // the text box (also of a date, a link, a hidden value)
    QLineEdit** era = nullptr;      // a date's era box
    QPushButton** button = nullptr; // a link's "選択", a date's "Ｃ"
    QComboBox** combo = nullptr;
};

enum class FieldWidth {
    Fill,  // as wide as its columns
    Name,  // as wide as its columns, at least 320 pixels
    Id,    // an ID, a displacement
    Short, // a postcode, a prefecture
    Phone, // a telephone number, a class or rank combo
    Date,  // a date
    Money, // an amount in yen
};

struct Field {
    QString name;    // the control's objectName; its label is "lbl_" + the name without its prefix
    QString caption; // the label's text; empty: no label
    QString column;  // the bound column; empty: the window binds it, or nothing does
    int maxLength = 0;
    int ime = shell::ime::NoControl;
    FieldKind kind = FieldKind::Text;
    int area = kHeader;
    int row = 0;
    int pair = 0; // 0: label in grid column 0, control in 1; 1: label in 2, control in 3
    int span = 1; // grid columns the control takes; -1 to the right edge
    FieldWidth width = FieldWidth::Fill;
    QString button; // Lookup and Date: the objectName of the field's button
    FieldHandles into; // the window's members that take the controls made
};

using FieldTable = std::vector<Field>;

// A date field of a window's list of dates: control name, label and column.
struct DateSpec {
    const char16_t* name;
    const char16_t* label;
    const char16_t* column;
};

// Date `index` of a window's dates as a field at `row` of `area`, the whole row wide, its
// calendar button cmd_Date(index).
Field dateField(const DateSpec& date, int index, int area, int row, FieldHandles into = {});

// The address block of customers, partners and employees: postcode, prefecture, town,
// building, telephone and fax, mobile, from `firstRow` down, and the mail address at
// `mailRow` (the window puts its own rows between). Controls are named txt_<who>_...,
// columns <family's table word>_郵便番号 ...
FieldTable addressBlock(const QString& who, Family family, int area, int firstRow, int mailRow);

} // namespace mv::datafile
