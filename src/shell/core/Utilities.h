#pragma once
// Shared checks and small utilities: number and date checks of typed input, text
// clean-up, and the command line that opens a document with its associated
// program. None keeps state; the associations come from the settings.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace mv::shell {

// The value of a typed number, or nothing when the text is not one. A number is:
// optional sign, digits with an optional decimal point, an optional exponent ("1e2"),
// with white space around it; full-width digits, signs and point read like their
// half-width forms. The whole text must be the number, so "12abc" is refused.
std::optional<double> readTypedNumber(const QString& text);
// Rounds to the nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double x);

// 1 when `text` reads as a number that rounds (halves to even) into -32768..32767;
// then `value` and `valueText` (its decimal form) are set. 0 otherwise, and the
// outputs are left as they were. The number rules are those of readTypedNumber.
std::int16_t Check_Numeric(const QString& text, std::int16_t& value, QString& valueText);

// -1 when `text` passes Check_Numeric and lower <= value <= upper, else 0. `value`
// is set whenever the text is a number, in range or not.
std::int16_t Check_Range(const QString& text, std::int16_t lower, std::int16_t upper, std::int16_t& value);

// 1 when `text` is empty (both outputs "") or a date (outputs "yyyy/m/d" and the
// era form "平成12年1月1日"); 0 when it is not a date, with both outputs "".
// Dates are read by the typed-date rules, m/d in the current year of the Clock.
std::int16_t Check_Date(const QString& text, QString& dateText, QString& eraText);

// A value as text; a null or invalid value gives "".
QString Null_To_Str(const QVariant& value);

// Every CR and every LF becomes one space (CR LF gives two spaces).
QString Remove_NewLine(const QString& text);

// A memo as a text box shows it (every line break one LF) and as the file keeps it: the
// text stored when the box still shows it unchanged, so a record saved without edits
// keeps its bytes; else the box's lines joined by CR LF, as the system has always stored them.
QString memoShown(const QString& stored);
QString memoToStore(const QString& shown, const QString& stored);

// Builds the command line that opens `filePath`: -1 with `commandLine` set, or 0
// (and "") when no association applies. ".EXE"/".BAT" files are their own command
// line; any other file is opened by the program of the first association whose
// extension matches (compared in capitals; "なし" for a name without a period).
std::int16_t Make_Command_Line(const QString& filePath, QString& commandLine);

// The same association rules with the program and the file kept apart, so that a
// file name holding double quotes or spaces still reaches the program as one
// argument. Opening a document should go this way rather than through the text.
struct Command {
    QString program;
    QStringList arguments;
};
std::optional<Command> Make_Command(const QString& filePath);

} // namespace mv::shell
