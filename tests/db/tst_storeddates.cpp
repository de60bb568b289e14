// Reading stored dates and times: the exact stored forms, the looser forms older rows may
// hold, and text that is no date or time.

#include "db/Dates.h"
#include "support/TestMain.h"

#include <QObject>
#include <QTest>

using namespace mv::db;

// Each _data function fills rows that the same-named test runs one by one; an invalid QDate or
// QTime as the expected value means the text must be rejected, not repaired into some nearby
// value.
class TestStoredDates : public QObject {
    Q_OBJECT

private slots:
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("stored form") << "2026-06-10" << QDate(2026, 6, 10);
        QTest::newRow("leap day") << "2028-02-29" << QDate(2028, 2, 29);
        // A single-digit month and day without leading zeros are accepted, as are slashes and a
        // trailing time below.
        QTest::newRow("short month and day") << "2026-6-1" << QDate(2026, 6, 1);
        QTest::newRow("slashes") << "2026/06/10" << QDate(2026, 6, 10);
        QTest::newRow("date and time") << "2026-06-10 09:00:00" << QDate(2026, 6, 10);
        // February 30 and month 13 give an invalid date rather than rolling over into March or the
        // next year.
        QTest::newRow("no such day") << "2026-02-30" << QDate();
        QTest::newRow("month 13") << "2026-13-01" << QDate();
        // Full-width digits and letters are refused even where the rest of the text has the stored
        // shape.
        QTest::newRow("full-width digits") << "２０２６-06-10" << QDate();
        QTest::newRow("letters") << "2026-0a-10" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(dates::fromStorage(text), expected);
    }

    // Era texts begin with Meiji; earlier dates have none.
    void eras_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("era");
        QTest::newRow("first day of Meiji") << QDate(1868, 1, 25) << "明治元年1月25日";
        // The day before Meiji and a far earlier year give empty text, which the test below does
        // not read back.
        QTest::newRow("the day before") << QDate(1868, 1, 24) << "";
        QTest::newRow("year 545") << QDate(545, 3, 1) << "";
        QTest::newRow("last day of Meiji") << QDate(1912, 7, 29) << "明治45年7月29日";
        // 1912 holds two eras split at 30 July; the new era's first year is written 元年, not 1.
        QTest::newRow("first day of Taisho") << QDate(1912, 7, 30) << "大正元年7月30日";
        QTest::newRow("last day of Showa") << QDate(1989, 1, 7) << "昭和64年1月7日";
        QTest::newRow("Heisei") << QDate(2000, 12, 31) << "平成12年12月31日";
        QTest::newRow("Reiwa") << QDate(2026, 6, 10) << "令和8年6月10日";
        QTest::newRow("no date") << QDate() << "";
    }
    void eras()
    {
        QFETCH(QDate, date);
        QFETCH(QString, era);
        QCOMPARE(dates::toEra(date), era);
        if (!era.isEmpty()) // what is shown reads back as the same date
            QCOMPARE(dates::parseTyped(era, QDate(2026, 6, 10)), std::optional<QDate>(date));
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("stored form") << "09:05:07" << QTime(9, 5, 7);
        QTest::newRow("last second") << "23:59:59" << QTime(23, 59, 59);
        // Hours and minutes alone are accepted, the seconds becoming zero.
        QTest::newRow("hours and minutes") << "9:05" << QTime(9, 5);
        // Hour 24 and minute 60 are out of range and give an invalid time.
        QTest::newRow("hour 24") << "24:00:00" << QTime();
        QTest::newRow("minute 60") << "10:60:00" << QTime();
        QTest::newRow("full-width digit") << "0９:05:07" << QTime();
        QTest::newRow("empty") << "" << QTime();
    }
    void times()
    {
        QFETCH(QString, text);
        QFETCH(QTime, expected);
        QCOMPARE(dates::timeFromStorage(text), expected);
    }
};

MV_TEST_CLASS(TestStoredDates)
#include "tst_storeddates.moc"
