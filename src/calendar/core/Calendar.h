#pragma once
// Month arithmetic of the calendars: which of the 42 cells (6 weeks of 7 days,
// Sunday first) holds which day, stepping between months and years, the year
// selector's items and the reading of the selectors' texts. No widgets here; the
// calendar dialog and the schedule window draw from it.

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace mv::calendar {

class CalendarMonth {
public:
    static constexpr int kCells = 42;
    static constexpr int kColumns = 7;

    // A month of the Gregorian calendar; `month` 1 to 12.
    CalendarMonth(int year, int month);
    static CalendarMonth of(const QDate& date) { return CalendarMonth(date.year(), date.month()); }

    int year() const { return m_year; }
    int month() const { return m_month; }

    // Weekday of the 1st: 1 = Sunday ... 7 = Saturday.
    int firstWeekday() const;
    int dayCount() const;
    // Cell of day 1 (0 = the Sunday of the first row).
    int firstCell() const { return firstWeekday() - 1; }
    // Cell of `day`, or -1 when the month has no such day.
    int cellOf(int day) const;
    // Day number shown in `cell`, 0 for a cell outside the month.
    int dayAt(int cell) const;
    std::array<int, kCells> cells() const;

    QDate date(int day) const { return QDate(m_year, m_month, day); }
    bool contains(const QDate& date) const
    {
        return date.isValid() && date.year() == m_year && date.month() == m_month;
    }

    CalendarMonth addMonths(int months) const;
    CalendarMonth previous() const { return addMonths(-1); }
    CalendarMonth next() const { return addMonths(1); }

    bool operator==(const CalendarMonth&) const = default;

private:
    int m_year;
    int m_month;
};

// Moves a date by whole months or years; a day the target month lacks becomes its
// last day (31 January + 1 month = 28 or 29 February).
QDate shiftMonths(const QDate& date, int months);
QDate shiftYears(const QDate& date, int years);

// The year selector: 21 items from the date's year - 10 to + 10, each "yyyy -"
// followed by the era and era year of 1 January of that year ("2000 -平成12年").
QStringList yearSelectorItems(const QDate& date);
QString yearSelectorItem(int year);
inline constexpr int kYearSelectorSpan = 10; // the date's own year is item 10

// The calendar's date with its weekday: "2000/3/15 (水)".
QString dateWithWeekday(const QDate& date);

// Reading the selectors after a click in one of them.
struct SelectorReading {
    enum class Outcome { Nothing, YearError, MonthError, Month };
    Outcome outcome = Outcome::Nothing;
    int year = 0;
    int month = 0;
};
// Nothing when either text is empty; YearError when the year text does not start
// with a whole number that is a year of the calendar (100 to 9999); MonthError
// when the month text does not start with a whole number from 1 to 12.
SelectorReading readSelectors(const QString& yearText, const QString& monthText);

// The number a text starts with (blanks before it ignored): sign, digits and an
// optional fraction. Nothing when the text does not start with a number.
std::optional<double> leadingNumber(const QString& text);

} // namespace mv::calendar
