/*
 * Turns the text of a date box, or of an hour and minute pair, into a value or a refusal.
 * readTypedDay cuts off a bracketed suffix, lets shell::Check_Date accept the rest and has
 * db::dates::parseTyped build the date; readTypedTime checks the two boxes in a fixed order and
 * returns the first refusal it meets.
 */
#include "schedule/core/TypedDateTime.h"

#include "db/Dates.h"
#include "schedule/core/TaskStore.h"
#include "schedule/core/TaskTexts.h"
#include "shell/core/Utilities.h"

#include <cmath>

namespace mv::schedule {
namespace {

constexpr int kHourMaximum = 23;   // the hour box's tag
constexpr int kMinuteMaximum = 59; // the minute box's tag

bool wholeFromZeroTo(double value, int maximum)
{
    // Comparing with floor refuses fractions: 9.5 hours is refused, 9.0 is accepted.
    return value == std::floor(value) && value >= 0 && value <= maximum;
}

} // namespace

std::optional<QDate> readTypedDay(const QString& text, const QDate& today)
{
    QString before;
    const QString dateOnly = Get_Before_Text(text, before, QStringLiteral("(")) ? before : text;
    QString dateText;
    QString eraText;
    // Blank text, a 0 from Check_Date and an empty date text all mean the box holds no date.
    if (dateOnly.trimmed().isEmpty() || shell::Check_Date(dateOnly, dateText, eraText) == 0 || dateText.isEmpty())
        return std::nullopt;
    return db::dates::parseTyped(dateText, today);
}

std::variant<QTime, TimeRefusal> readTypedTime(const QString& hourText, const QString& minuteText)
{
    if (hourText.isEmpty())
        return TimeRefusal{true, true};
    // Both emptiness checks run before any number check, so an hour of "x" with an empty minute is
    // refused as the minute missing.
    if (minuteText.isEmpty())
        return TimeRefusal{false, true};
    const std::optional<double> hour = shell::readTypedNumber(hourText);
    if (!hour)
        return TimeRefusal{true, false};
    const std::optional<double> minute = shell::readTypedNumber(minuteText);
    if (!minute)
        return TimeRefusal{false, false};
    if (!wholeFromZeroTo(*hour, kHourMaximum))
        return TimeRefusal{true, false};
    if (!wholeFromZeroTo(*minute, kMinuteMaximum))
        return TimeRefusal{false, false};
    return QTime(int(*hour), int(*minute));
}

} // namespace mv::schedule
