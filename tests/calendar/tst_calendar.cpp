// Month arithmetic of the calendars, without windows: the 42-cell layout, month
// and year steps, the year selector's items and the reading of the selectors.

#include "calendar/core/Calendar.h"
#include "support/TestMain.h"

#include <QTest>

using mv::calendar::CalendarMonth;
using Outcome = mv::calendar::SelectorReading::Outcome;

// Tests the calendar's pure month arithmetic; no widget is created.
class TestCalendarMonth : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void cellsFollowTheWeekdays();
    void monthSteps_data();
    void monthSteps();
    void dayClampedWhenTheMonthChanges_data();
    void dayClampedWhenTheMonthChanges();
    void yearSelectorItems();
    void yearItemNamesTheEraOfFirstJanuary_data();
    void yearItemNamesTheEraOfFirstJanuary();
    void dateWithWeekday();
    void selectors_data();
    void selectors();
};

// Each row gives the weekday of the 1st (1 Sunday .. 7 Saturday) and the day count, so firstCell
// is firstWeekday - 1 and lastCell is firstCell + days - 1. August 2026 starts on a Saturday (7),
// so day 1 is in cell 6 and day 31 in cell 36, the latest last cell in the table.
void TestCalendarMonth::layout_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstWeekday"); // 1 Sunday .. 7 Saturday
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("lastCell");

    QTest::newRow("31 days from Wednesday (2000/3)") << 2000 << 3 << 4 << 31 << 3 << 33;
    // 2000 is divisible by 400 and so is leap; 1900 is divisible by 100 but not by 400, so its
    // February has 28 days.
    QTest::newRow("leap February, year divisible by 400") << 2000 << 2 << 3 << 29 << 2 << 30;
    QTest::newRow("February of 1900 is not leap") << 1900 << 2 << 5 << 28 << 4 << 31;
    QTest::newRow("leap February 2024") << 2024 << 2 << 5 << 29 << 4 << 32;
    QTest::newRow("28 days from Sunday fill four rows") << 2026 << 2 << 1 << 28 << 0 << 27;
    QTest::newRow("30 days from Wednesday") << 2026 << 4 << 4 << 30 << 3 << 32;
    QTest::newRow("30 days from Monday") << 2026 << 6 << 2 << 30 << 1 << 30;
    QTest::newRow("30 days from Saturday reach the sixth row") << 2025 << 11 << 7 << 30 << 6 << 35;
    QTest::newRow("31 days from Saturday use cells 6 to 36") << 2026 << 8 << 7 << 31 << 6 << 36;
    QTest::newRow("year end December") << 1999 << 12 << 4 << 31 << 3 << 33;
    QTest::newRow("year start January") << 2000 << 1 << 7 << 31 << 6 << 36;
}

// Besides the rows' own cells, cellOf must give -1 for day 0 and for the day after the last. Every
// one of the 42 cells, read through both cells() and dayAt(), holds its day number or 0 when
// blank.
void TestCalendarMonth::layout()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstWeekday);
    QFETCH(int, days);
    QFETCH(int, firstCell);
    QFETCH(int, lastCell);

    const CalendarMonth m(year, month);
    QCOMPARE(m.firstWeekday(), firstWeekday);
    QCOMPARE(m.dayCount(), days);
    QCOMPARE(m.cellOf(1), firstCell);
    QCOMPARE(m.cellOf(days), lastCell);
    QCOMPARE(m.cellOf(days + 1), -1);
    QCOMPARE(m.cellOf(0), -1);

    const auto cells = m.cells();
    for (int i = 0; i < CalendarMonth::kCells; ++i) {
        // For March 2000 (firstCell 3, lastCell 33): cell 3 holds 1, cell 33 holds 31, and cells 0
        // to 2 and 34 to 41 hold 0.
        const int expected = (i >= firstCell && i <= lastCell) ? i - firstCell + 1 : 0;
        QCOMPARE(cells[i], expected);
        QCOMPARE(m.dayAt(i), expected);
    }
}

// Checks every month from 1900 to 2100, so both the 1900 and 2100 non-leap Februaries and the 2000
// leap one are covered.
void TestCalendarMonth::cellsFollowTheWeekdays()
{
    // Every day of two centuries stands in its weekday's column (Sunday first),
    // and every month fits the 42 cells.
    for (int year = 1900; year <= 2100; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const CalendarMonth m(year, month);
            for (int day = 1; day <= m.dayCount(); ++day) {
                const int cell = m.cellOf(day);
                QVERIFY(cell >= 0 && cell < CalendarMonth::kCells);
                // QDate::dayOfWeek counts 1 Monday .. 7 Sunday, so taking it modulo 7 puts Sunday
                // at 0, which matches the Sunday-first column given by cell % 7.
                QCOMPARE(cell % 7, QDate(year, month, day).dayOfWeek() % 7);
                QCOMPARE(m.dayAt(cell), day);
            }
        }
    }
}

// Steps may exceed a year or go negative and carry into the year: 2026/6 minus 30 months is
// 2023/12, since 6 - 30 = -24 months before December 2025 is December 2023.
void TestCalendarMonth::monthSteps_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("toYear");
    QTest::addColumn<int>("toMonth");

    QTest::newRow("December to January") << 2000 << 12 << 1 << 2001 << 1;
    QTest::newRow("January back to December") << 2001 << 1 << -1 << 2000 << 12;
    QTest::newRow("a year ahead") << 2026 << 6 << 12 << 2027 << 6;
    QTest::newRow("a year back") << 2026 << 6 << -12 << 2025 << 6;
    QTest::newRow("18 months ahead") << 2026 << 6 << 18 << 2027 << 12;
    QTest::newRow("30 months back") << 2026 << 6 << -30 << 2023 << 12;
    QTest::newRow("no step") << 2026 << 6 << 0 << 2026 << 6;
}

void TestCalendarMonth::monthSteps()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, steps);
    QFETCH(int, toYear);
    QFETCH(int, toMonth);

    // The result is compared whole with ==; next() and previous() are checked only on the rows
    // that step by exactly one month.
    QCOMPARE(CalendarMonth(year, month).addMonths(steps), CalendarMonth(toYear, toMonth));
    if (steps == 1)
        QCOMPARE(CalendarMonth(year, month).next(), CalendarMonth(toYear, toMonth));
    if (steps == -1)
        QCOMPARE(CalendarMonth(year, month).previous(), CalendarMonth(toYear, toMonth));
}

// The day is kept when the target month has it and otherwise becomes that month's last day: 31
// January moves to 29 February in 2024 and to 28 February in 2023, and 29 February 2024 moves to
// 28 February a year on but stays 29 four years on.
void TestCalendarMonth::dayClampedWhenTheMonthChanges_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("years");
    QTest::addColumn<QDate>("to");

    QTest::newRow("31 Jan to leap February") << QDate(2024, 1, 31) << 1 << 0 << QDate(2024, 2, 29);
    QTest::newRow("31 Jan to common February") << QDate(2023, 1, 31) << 1 << 0 << QDate(2023, 2, 28);
    QTest::newRow("31 March back to February") << QDate(2026, 3, 31) << -1 << 0 << QDate(2026, 2, 28);
    QTest::newRow("31 May to June") << QDate(2026, 5, 31) << 1 << 0 << QDate(2026, 6, 30);
    QTest::newRow("mid-December over the year end") << QDate(2026, 12, 15) << 1 << 0 << QDate(2027, 1, 15);
    QTest::newRow("29 February a year on") << QDate(2024, 2, 29) << 0 << 1 << QDate(2025, 2, 28);
    QTest::newRow("29 February four years on") << QDate(2024, 2, 29) << 0 << 4 << QDate(2028, 2, 29);
}

void TestCalendarMonth::dayClampedWhenTheMonthChanges()
{
    QFETCH(QDate, from);
    QFETCH(int, months);
    QFETCH(int, years);
    QFETCH(QDate, to);

    // A row with a nonzero year count tests shiftYears; the others test shiftMonths.
    const QDate moved = years != 0 ? mv::calendar::shiftYears(from, years) : mv::calendar::shiftMonths(from, months);
    QCOMPARE(moved, to);
}

// For a date in 2000 the list runs from ten years before to ten years after, 21 items. Index
// kYearSelectorSpan holds the given year, so the span is the count of years on each side.
void TestCalendarMonth::yearSelectorItems()
{
    const QStringList items = mv::calendar::yearSelectorItems(QDate(2000, 3, 15));
    QCOMPARE(items.size(), 21);
    QCOMPARE(items.first(), QStringLiteral("1990 -平成2年"));
    QCOMPARE(items.at(mv::calendar::kYearSelectorSpan), QStringLiteral("2000 -平成12年"));
    QCOMPARE(items.last(), QStringLiteral("2010 -平成22年"));
}

// An item names the era in force on 1 January of its year, so 1989, 2019 and 1926 keep the earlier
// era's last year number.
void TestCalendarMonth::yearItemNamesTheEraOfFirstJanuary_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("item");

    QTest::newRow("1989 still Showa on 1 January") << 1989 << QStringLiteral("1989 -昭和64年");
    QTest::newRow("1990") << 1990 << QStringLiteral("1990 -平成2年");
    QTest::newRow("2019 still Heisei on 1 January") << 2019 << QStringLiteral("2019 -平成31年");
    QTest::newRow("2020") << 2020 << QStringLiteral("2020 -令和2年");
    QTest::newRow("1926 still Taisho") << 1926 << QStringLiteral("1926 -大正15年");
    QTest::newRow("1927") << 1927 << QStringLiteral("1927 -昭和2年");
}

void TestCalendarMonth::yearItemNamesTheEraOfFirstJanuary()
{
    QFETCH(int, year);
    QFETCH(QString, item);
    QCOMPARE(mv::calendar::yearSelectorItem(year), item);
}

// Year, month and day are written without zero padding, then the weekday in parentheses; an
// invalid date gives an empty string.
void TestCalendarMonth::dateWithWeekday()
{
    QCOMPARE(mv::calendar::dateWithWeekday(QDate(2000, 3, 15)), QStringLiteral("2000/3/15 (水)"));
    QCOMPARE(mv::calendar::dateWithWeekday(QDate(2026, 6, 7)), QStringLiteral("2026/6/7 (日)"));
    QCOMPARE(mv::calendar::dateWithWeekday(QDate()), QString());
}

// Outcomes are stored as ints in the data columns. An empty year or month gives Nothing, leading
// blanks are allowed, and a bare year without the era part is accepted. 99, 10000, a fraction or a
// missing number is a year error. The year is checked first, so "abc" with month 13 reports the
// year.
void TestCalendarMonth::selectors_data()
{
    QTest::addColumn<QString>("yearText");
    QTest::addColumn<QString>("monthText");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");

    const int nothing = int(Outcome::Nothing), yearError = int(Outcome::YearError);
    const int monthError = int(Outcome::MonthError), ok = int(Outcome::Month);
    QTest::newRow("year empty") << "" << "3" << nothing << 0 << 0;
    QTest::newRow("month empty") << "2000 -平成12年" << "" << nothing << 0 << 0;
    QTest::newRow("item of the list") << "2000 -平成12年" << "3" << ok << 2000 << 3;
    QTest::newRow("leading blanks") << "  2005 -平成17年" << " 12" << ok << 2005 << 12;
    QTest::newRow("typed year alone") << "2031" << "1" << ok << 2031 << 1;
    QTest::newRow("year not a number") << "平成12年" << "3" << yearError << 0 << 0;
    QTest::newRow("year before the calendar") << "99" << "3" << yearError << 0 << 0;
    QTest::newRow("year after the calendar") << "10000" << "3" << yearError << 0 << 0;
    QTest::newRow("year with a fraction") << "2000.5" << "3" << yearError << 0 << 0;
    QTest::newRow("year checked before month") << "abc" << "13" << yearError << 0 << 0;
    QTest::newRow("month 13") << "2000" << "13" << monthError << 0 << 0;
    QTest::newRow("month 0") << "2000" << "0" << monthError << 0 << 0;
    QTest::newRow("month negative") << "2000" << "-1" << monthError << 0 << 0;
    QTest::newRow("month with a fraction") << "2000" << "2.5" << monthError << 0 << 0;
    QTest::newRow("month not a number") << "2000" << "三" << monthError << 0 << 0;
}

// Year and month are compared only when the outcome is Month; the zeros in the error rows are
// never read.
void TestCalendarMonth::selectors()
{
    QFETCH(QString, yearText);
    QFETCH(QString, monthText);
    QFETCH(int, outcome);
    QFETCH(int, year);
    QFETCH(int, month);

    const auto reading = mv::calendar::readSelectors(yearText, monthText);
    QCOMPARE(int(reading.outcome), outcome);
    if (reading.outcome == Outcome::Month) {
        QCOMPARE(reading.year, year);
        QCOMPARE(reading.month, month);
    }
}

MV_TEST_CLASS(TestCalendarMonth)
#include "tst_calendar.moc"
