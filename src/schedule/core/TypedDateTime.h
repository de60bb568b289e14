#pragma once
// Reading a typed date box ("yyyy/mm/dd(aaa)", or any date the typed-date rules accept)
// and a pair of hour and minute boxes, as the date-time dialog and the regular-schedule
// dialog check them. Results only; the dialogs show the messages.

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>
#include <variant>

namespace mv::schedule {

// The date of a box: the text before its "(" (Get_Before_Text: the whole text when no "("
// follows its first character), read by Check_Date; nothing when it is not a date.
// Dates typed without a year fall in today's year.
std::optional<QDate> readTypedDay(const QString& text, const QDate& today);

// Why an hour and minute pair was refused, in the order checked: the hour box empty, the
// minute box empty, the hour not a number, the minute not a number, the hour not a whole
// number from 0 to 23, the minute not a whole number from 0 to 59.
struct TimeRefusal {
    bool hour = true;    // which box: the hour (true) or the minute
    bool missing = true; // empty (xMsg_Not_Specified) or wrong (xMsg_Input_Error)
    friend bool operator==(const TimeRefusal&, const TimeRefusal&) = default;
};
std::variant<QTime, TimeRefusal> readTypedTime(const QString& hourText, const QString& minuteText);

// The subjects of the messages about the two boxes.
inline const QString kHourSubject = QStringLiteral("時刻（時）");
inline const QString kMinuteSubject = QStringLiteral("時刻（分）");

} // namespace mv::schedule
