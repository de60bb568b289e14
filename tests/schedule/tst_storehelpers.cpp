// The task store's shared text and date helpers, as tables of cases.

#include "db/DayFraction.h"
#include "schedule/core/TaskStore.h"
#include "schedule/core/TaskTexts.h"
#include "support/TestMain.h"

#include <QObject>
#include <QTest>

#include <array>

using namespace mv::schedule;

// Each slot ending in _data builds a table of rows, and QTest runs the slot of the same name once
// per row, reading that row's columns with QFETCH.
class TestStoreHelpers : public QObject {
    Q_OBJECT

private slots:
    void statusName_data();
    void statusName();
    void timeText_data();
    void timeText();
    void objectNames();
    void beforeText_data();
    void beforeText();
    void countTextLines_data();
    void countTextLines();
    void spinValue_data();
    void spinValue();
    void splitNumberList_data();
    void splitNumberList();
    void splitNumberListStopsAtTheArraysEnd();
    void dateSpan_data();
    void dateSpan();
    void formats_data();
    void formats();
    void dayFraction_data();
    void dayFraction();
};

void TestStoreHelpers::statusName_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    // Codes 0 to 4 and 99 have names. The rows for 5 and -1 expect an empty string, so a code
    // outside the table gives an empty name rather than failing.
    QTest::newRow("0") << 0 << "未着手";
    QTest::newRow("1") << 1 << "作業中";
    QTest::newRow("2") << 2 << "完了";
    QTest::newRow("3") << 3 << "取り消し";
    QTest::newRow("4") << 4 << "定期";
    QTest::newRow("99") << 99 << "ﾃﾝﾌﾟﾚｰﾄ";
    QTest::newRow("5") << 5 << "";
    QTest::newRow("-1") << -1 << "";
}

void TestStoreHelpers::statusName()
{
    QFETCH(int, value);
    QFETCH(QString, name);
    QCOMPARE(Get_Status_Name(value), name);
}

void TestStoreHelpers::timeText_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    // With flag 0, the hour and minute come out as zero-padded full-width digits joined by a
    // full-width colon, and seconds are dropped. With flag 1, the all-day text replaces any time,
    // even an invalid QTime().
    QTest::newRow("9:05") << 0 << QTime(9, 5) << "０９：０５";
    QTest::newRow("17:00") << 0 << QTime(17, 0) << "１７：００";
    QTest::newRow("seconds dropped") << 0 << QTime(23, 59, 59) << "２３：５９";
    QTest::newRow("all day") << 1 << QTime(17, 0) << "終日";
    QTest::newRow("all day, no time") << 1 << QTime() << "終日";
}

void TestStoreHelpers::timeText()
{
    QFETCH(int, flag);
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(Get_Time_Text(flag, time), text);
}

void TestStoreHelpers::objectNames()
{
    // Make_Object_Name joins kind and name with a full-width colon and one half-width space, and
    // gives the bare name when the kind is empty. Add_Next_Name puts the reading in full-width
    // brackets after a space and leaves it out when empty. It returns a null QString when the name
    // is empty, even if a reading is given. The last check shows the two helpers compose.
    QCOMPARE(Make_Object_Name("顧客", "山本"), QStringLiteral("顧客： 山本"));
    QCOMPARE(Make_Object_Name("", "山本"), QStringLiteral("山本"));
    QCOMPARE(Add_Next_Name("山本", "ヤマモト"), QStringLiteral("山本 （ヤマモト）"));
    QCOMPARE(Add_Next_Name("山本", ""), QStringLiteral("山本"));
    QCOMPARE(Add_Next_Name("", "ヤマモト"), QString());
    QCOMPARE(Make_Object_Name("顧客", Add_Next_Name("山本 太郎", "ヤマモト タロウ")), QStringLiteral("顧客： 山本 太郎 （ヤマモト タロウ）"));
}

void TestStoreHelpers::beforeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("out");
    // Found is true only when the separator follows at least one non-blank character, after
    // leading blanks are trimmed. Only the first separator counts, so "a(b(c" gives "a".
    QTest::newRow("kind of a link") << "顧客： 山本" << "：" << true << "顧客";
    QTest::newRow("leading blanks removed") << "  顧客：山本" << "：" << true << "顧客";
    QTest::newRow("date before bracket") << "2026/06/10(水)" << "(" << true << "2026/06/10";
    QTest::newRow("separator first") << "(水)" << "(" << false << "";
    QTest::newRow("separator first after blanks") << "   (水)" << "(" << false << "";
    QTest::newRow("no separator") << "2026/6/10" << "(" << false << "";
    QTest::newRow("empty") << "" << "(" << false << "";
    QTest::newRow("first of several") << "a(b(c" << "(" << true << "a";
}

void TestStoreHelpers::beforeText()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(bool, found);
    QFETCH(QString, out);
    // Seeding the output with text proves Get_Before_Text overwrites it even when it fails: every
    // false row expects "".
    QString actual = "not cleared";
    QCOMPARE(Get_Before_Text(text, actual, separator), found);
    QCOMPARE(actual, out);
}

void TestStoreHelpers::countTextLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("breaks");
    // The function counts line breaks, not lines. CR LF counts once and a lone CR counts as one
    // break. A final break followed only by blanks (full-width ones too) is not counted, so
    // "a\nb\n" gives 1 and "a\r\n" gives 0. An empty line inside the text still counts both of its
    // breaks.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one line") << "朝礼" << 0;
    QTest::newRow("two lines") << "朝礼\n予定確認" << 1;
    QTest::newRow("two lines, CR LF") << "朝礼\r\n予定確認" << 1;
    QTest::newRow("three lines") << "a\nb\nc" << 2;
    QTest::newRow("three lines, CR LF") << "a\r\nb\r\nc" << 2;
    QTest::newRow("lone CR") << "a\rb" << 1;
    QTest::newRow("break at the end") << "a\nb\n" << 1;
    QTest::newRow("CR LF at the end") << "a\r\n" << 0;
    QTest::newRow("blanks after the last break") << "a\nb\n  　" << 1;
    QTest::newRow("empty line inside") << "a\n\nb" << 2;
}

void TestStoreHelpers::countTextLines()
{
    QFETCH(QString, text);
    QFETCH(int, breaks);
    QCOMPARE(Count_Text_Lines(text), breaks);
}

void TestStoreHelpers::spinValue_data()
{
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("result");
    // The value moves by step onto the unit grid, wraps within 0..maximum, and is formatted as two
    // digits. Going down from 7 by 15 snaps to 0 instead of wrapping. Going up from 7 lands on 15.
    // Going down from 0 wraps to 45, the highest multiple of 15 not above 59. Going up from 57 by
    // 5 passes 59 and wraps to "00". A step and unit of 0 leave 7 as "07".
    QTest::newRow("minute up past the end") << 45 << 59 << 15 << 15 << "00";
    QTest::newRow("minute down below 0") << 0 << 59 << -15 << 15 << "45";
    QTest::newRow("minute down off the grid") << 7 << 59 << -15 << 15 << "00";
    QTest::newRow("minute up off the grid") << 7 << 59 << 15 << 15 << "15";
    QTest::newRow("minute down from a multiple") << 30 << 59 << -15 << 15 << "15";
    QTest::newRow("minute up by 5") << 52 << 59 << 5 << 5 << "55";
    QTest::newRow("minute up by 5 past the end") << 57 << 59 << 5 << 5 << "00";
    QTest::newRow("hour up past the end") << 23 << 23 << 1 << 1 << "00";
    QTest::newRow("hour down below 0") << 0 << 23 << -1 << 1 << "23";
    QTest::newRow("hour up") << 8 << 23 << 1 << 1 << "09";
    QTest::newRow("hour down") << 10 << 23 << -1 << 1 << "09";
    QTest::newRow("no step set") << 7 << 59 << 0 << 0 << "07";
}

void TestStoreHelpers::spinValue()
{
    QFETCH(int, v);
    QFETCH(int, maximum);
    QFETCH(int, step);
    QFETCH(int, unit);
    QFETCH(QString, result);
    QCOMPARE(Spin_Value_Proc(v, maximum, step, unit), result);
}

void TestStoreHelpers::splitNumberList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("numbers"); // the first entries of the array afterwards
    const QList<int> untouched{-7, -7, -7, -7, -7, -7, -7};
    // The result is the index of the last entry written, or -1 when none is. Only pieces closed by
    // a comma are stored, so a trailing " 3" is lost. Empty pieces take no slot. Blanks anywhere
    // in a piece are removed, so " 1 2 ," stores 12.
    QTest::newRow("weekdays") << " 0, 1, 0, 1, 0, 0, 0," << 6 << QList<int>{0, 1, 0, 1, 0, 0, 0};
    QTest::newRow("days of the month") << " 31, 15, 1," << 2 << QList<int>{31, 15, 1, -7, -7, -7, -7};
    QTest::newRow("trailing piece without comma dropped") << " 1, 2, 3" << 1 << QList<int>{1, 2, -7, -7, -7, -7, -7};
    QTest::newRow("only a piece without comma") << "31" << -1 << untouched;
    QTest::newRow("empty") << "" << -1 << untouched;
    QTest::newRow("blanks only") << "   " << -1 << untouched;
    QTest::newRow("empty pieces skipped") << ",,5,,6," << 1 << QList<int>{5, 6, -7, -7, -7, -7, -7};
    QTest::newRow("blanks inside a number ignored") << " 1 2 , 3 ," << 1 << QList<int>{12, 3, -7, -7, -7, -7, -7};
    QTest::newRow("full-width blanks around") << "　1, 2,　" << 1 << QList<int>{1, 2, -7, -7, -7, -7, -7};
}

void TestStoreHelpers::splitNumberList()
{
    QFETCH(QString, text);
    QFETCH(int, last);
    QFETCH(QList<int>, numbers);
    std::array<int, 7> array;
    // Any -7 still present after the call marks a slot the call never wrote.
    array.fill(-7);
    QCOMPARE(Split_Number_List(text, array), last);
    QCOMPARE(QList<int>(array.begin(), array.end()), numbers);
}

void TestStoreHelpers::splitNumberListStopsAtTheArraysEnd()
{
    // A stored text longer than the caller's array (a damaged row) never writes past it.
    std::array<int, 4> array{};
    // Six comma-closed pieces meet four slots: writing stops at index 3, and that index is what
    // the call returns.
    QCOMPARE(Split_Number_List(" 1, 2, 3, 4, 5, 6,", array), 3);
    QCOMPARE(QList<int>(array.begin(), array.end()), (QList<int>{1, 2, 3, 4}));
}

void TestStoreHelpers::dateSpan_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("days");
    // The result is to minus from in days, negative when to is earlier. In 2028 the span from
    // February 28 to March 1 includes February 29, which gives 2.
    QTest::newRow("over new year") << QDate(2025, 12, 30) << QDate(2026, 1, 2) << 3;
    QTest::newRow("same day") << QDate(2026, 6, 10) << QDate(2026, 6, 10) << 0;
    QTest::newRow("earlier") << QDate(2026, 6, 10) << QDate(2026, 6, 1) << -9;
    QTest::newRow("leap day") << QDate(2028, 2, 28) << QDate(2028, 3, 1) << 2;
}

void TestStoreHelpers::dateSpan()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, days);
    QCOMPARE(Get_Date_Span(from, to), days);
}

void TestStoreHelpers::formats_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // The formatters run while the table is built, so the formats slot only compares strings. The
    // hour and minute are zero-padded, Format_Time drops seconds, the month and day are unpadded
    // inside brackets, and the full date is zero-padded with the weekday appended in brackets.
    QTest::newRow("hour") << Format_Hour(QTime(9, 5)) << "09";
    QTest::newRow("hour, afternoon") << Format_Hour(QTime(17, 45)) << "17";
    QTest::newRow("minute") << Format_Minute(QTime(9, 5)) << "05";
    QTest::newRow("minute, midnight") << Format_Minute(QTime(0, 0)) << "00";
    QTest::newRow("time") << Format_Time(QTime(9, 5, 30)) << "09:05";
    QTest::newRow("month and day") << Format_Month_Day(QDate(2026, 6, 10)) << "(6/10)";
    QTest::newRow("month and day, January") << Format_Month_Day(QDate(2027, 1, 2)) << "(1/2)";
    QTest::newRow("full date") << Format_Full_Date(QDate(2000, 4, 1)) << "2000/04/01(土)";
    QTest::newRow("full date, Wednesday") << Format_Full_Date(QDate(2026, 6, 10)) << "2026/06/10(水)";
}

void TestStoreHelpers::formats()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestStoreHelpers::dayFraction_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QTime>("time");
    // The fraction counts days. For example, 0.375 × 24 = 9 hours. 8 hours plus 29.6 seconds
    // rounds to 08:00:30. In 2.5 the whole days are dropped and 0.5 becomes 12:00.
    QTest::newRow("0") << 0.0 << QTime(0, 0);
    QTest::newRow("09:00") << 0.375 << QTime(9, 0);
    QTest::newRow("17:15") << (17 * 60 + 15) / 1440.0 << QTime(17, 15);
    QTest::newRow("rounded to the second") << (8 * 3600 + 29.6) / 86400.0 << QTime(8, 0, 30);
    QTest::newRow("a date part is ignored") << 2.5 << QTime(12, 0);
}

void TestStoreHelpers::dayFraction()
{
    QFETCH(double, fraction);
    QFETCH(QTime, time);
    // This helper sits in mv::db::dates, outside the schedule namespace opened at the top, so it
    // needs its full name.
    QCOMPARE(mv::db::dates::timeFromDayFraction(fraction), time);
}

// The moc file included below supplies the meta-object code for the Q_OBJECT class declared in
// this .cpp.
MV_TEST_CLASS(TestStoreHelpers)
#include "tst_storehelpers.moc"
