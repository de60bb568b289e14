/*
 * Computes the 6-by-7 month grid, Sunday first, from the weekday Qt gives for the 1st and from the
 * month's length. cellOf and dayAt are inverses of each other through firstCell, and cells() fills
 * all 42 slots with dayAt. addMonths works on a single running month count, so crossing a year
 * needs no special case. The free functions build the year selector's items and the dated caption
 * through db::dates, and readSelectors parses the two selector texts through leadingNumber, the
 * year before the month.
 */
#include "Calendar.h"

#include "db/Dates.h"

#include <QRegularExpression>

#include <cmath>

namespace mv::calendar {

CalendarMonth::CalendarMonth(int year, int month)
    : m_year(year)
    , m_month(month)
{
    // Q_ASSERT checks only in debug builds; a release build keeps whatever month it is given.
    Q_ASSERT(month >= 1 && month <= 12);
}

int CalendarMonth::firstWeekday() const
{
    // Qt counts Monday 1 ... Sunday 7; the calendars count Sunday 1 ... Saturday 7.
    return QDate(m_year, m_month, 1).dayOfWeek() % 7 + 1;
}

int CalendarMonth::dayCount() const
{
    return QDate(m_year, m_month, 1).daysInMonth();
}

int CalendarMonth::cellOf(int day) const
{
    if (day < 1 || day > dayCount())
        return -1;
    // Example: a month whose 1st is a Wednesday has firstWeekday 4, so day 1 is cell 3 and day 31
    // is cell 33.
    return day + firstWeekday() - 2;
}

int CalendarMonth::dayAt(int cell) const
{
    // This is the inverse of cellOf. With the 1st in cell 3, cell 0 gives day -2 and so shows 0.
    const int day = cell - firstCell() + 1;
    return (day >= 1 && day <= dayCount()) ? day : 0;
}

std::array<int, CalendarMonth::kCells> CalendarMonth::cells() const
{
    std::array<int, kCells> out{};
    for (int i = 0; i < kCells; ++i)
        out[i] = dayAt(i);
    return out;
}

CalendarMonth CalendarMonth::addMonths(int months) const
{
    // Example: January 2000 minus one month gives index 23999, then year 1999 and month 23999 -
    // 23988 + 1 = 12.
    const int index = m_year * 12 + (m_month - 1) + months;
    // Floor division keeps months before year 0 in 1..12 as well.
    const int year = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return CalendarMonth(year, index - year * 12 + 1);
}

QDate shiftMonths(const QDate& date, int months)
{
    return date.addMonths(months);
}

QDate shiftYears(const QDate& date, int years)
{
    return date.addYears(years);
}

QString yearSelectorItem(int year)
{
    // Only the era and its year: the era form of 1 January up to its "年".
    const QString era = db::dates::toEra(QDate(year, 1, 1));
    const qsizetype end = era.indexOf(u'年');
    return QStringLiteral("%1 -").arg(year, 4, 10, QLatin1Char('0')) + era.left(end + 1);
}

QStringList yearSelectorItems(const QDate& date)
{
    QStringList items;
    for (int year = date.year() - kYearSelectorSpan; year <= date.year() + kYearSelectorSpan; ++year)
        items.append(yearSelectorItem(year));
    return items;
}

QString dateWithWeekday(const QDate& date)
{
    if (!date.isValid())
        return {};
    return db::dates::toDisplay(date) + QStringLiteral(" (") + db::dates::weekdayName(date) + u')';
}

std::optional<double> leadingNumber(const QString& text)
{
    // Compiled once. "12abc" reads as 12 and ".5" as 0.5. An exponent is not part of the match, so
    // "1e3" reads as 1.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+))"));
    const auto match = number.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

std::optional<int> wholeIn(const QString& text, int lowest, int highest)
{
    const auto value = leadingNumber(text);
    // "12.0" passes as 12 and "12.5" fails. Anything outside lowest..highest fails as well.
    if (!value || *value != std::floor(*value) || *value < lowest || *value > highest)
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

SelectorReading readSelectors(const QString& yearText, const QString& monthText)
{
    using Outcome = SelectorReading::Outcome;
    if (yearText.isEmpty() || monthText.isEmpty())
        return {};
    // The year is checked first, so when both texts are wrong the answer is YearError.
    const auto year = wholeIn(yearText, 100, 9999);
    if (!year)
        return {Outcome::YearError};
    const auto month = wholeIn(monthText, 1, 12);
    if (!month)
        return {Outcome::MonthError};
    return {Outcome::Month, *year, *month};
}

} // namespace mv::calendar
