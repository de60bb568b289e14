// Number and date checks, text helpers, and the document command line from the
// application associations through to the process that is started.
#include "shell/core/Config.h"
#include "shell/core/Utilities.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace mv::shell;
using namespace Qt::StringLiterals;

// init saves settings().data and cleanup restores it, because several tests overwrite the
// association table and option values.
class TestUtilities : public QObject {
    Q_OBJECT

    ConfigData m_saved;

    // Associations used by the command-line cases (index 0 is never used).
    static void setAssociations()
    {
        // Entries 1 to 4 are filled; App_Count limits how far the lookup reads.
        ConfigData& data = settings().data;
        data.App_Count = 4;
        data.App_Extension[1] = u".txt"_s;
        data.App_Path[1] = u"xdg-open"_s;
        data.App_Extension[2] = u".pdf"_s;
        // The blanks around the program are trimmed when the command is built, and the space
        // inside its path makes quoting necessary.
        data.App_Path[2] = u"  /opt/Viewer App/view  "_s;
        // "なし" is the entry used for files without an extension.
        data.App_Extension[3] = u"なし"_s;
        data.App_Path[3] = u"/usr/bin/less"_s;
        data.App_Extension[4] = u".TXT"_s; // never reached: the first match wins
        data.App_Path[4] = u"second"_s;
    }

private slots:
    void init() { m_saved = settings().data; }
    void cleanup() { settings().data = m_saved; }

    // Result 1 gives the value rounded half to even into 16 bits; result 0 means not a number, or
    // out of range after rounding. Full-width digits, signs and points are accepted.
    void checkNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("value");

        QTest::newRow("integer") << u"12"_s << 1 << 12;
        QTest::newRow("surrounding spaces") << u" 12 "_s << 1 << 12;
        QTest::newRow("signed") << u"-7"_s << 1 << -7;
        QTest::newRow("plus sign") << u"+7"_s << 1 << 7;
        QTest::newRow("exponent") << u"1e2"_s << 1 << 100;
        // .6 rounds to 1, and 5. is read as 5.
        QTest::newRow("leading point") << u".6"_s << 1 << 1;
        QTest::newRow("trailing point") << u"5."_s << 1 << 5;
        QTest::newRow("2.5 to even") << u"2.5"_s << 1 << 2;
        QTest::newRow("3.5 to even") << u"3.5"_s << 1 << 4;
        QTest::newRow("-2.5 to even") << u"-2.5"_s << 1 << -2;
        QTest::newRow("2.51 up") << u"2.51"_s << 1 << 3;
        QTest::newRow("-0.4 is 0") << u"-0.4"_s << 1 << 0;
        QTest::newRow("full-width") << u"１２３"_s << 1 << 123;
        // "－１２．５" reads as -12.5, which rounds to the even -12.
        QTest::newRow("full-width sign and point") << u"－１２．５"_s << 1 << -12;
        QTest::newRow("upper edge") << u"32767"_s << 1 << 32767;
        QTest::newRow("rounds onto upper edge") << u"32767.4"_s << 1 << 32767;
        QTest::newRow("lower edge") << u"-32768"_s << 1 << -32768;
        // -32768.5 rounds to the even -32768, which is still in range.
        QTest::newRow("half below lower edge rounds to even edge") << u"-32768.5"_s << 1 << -32768;
        QTest::newRow("above range") << u"32768"_s << 0 << 0;
        // 32767.5 rounds to the even 32768, one past the maximum, so the text is rejected.
        QTest::newRow("rounds above range") << u"32767.5"_s << 0 << 0;
        QTest::newRow("below range") << u"-32769"_s << 0 << 0;
        // 1e400 is beyond the range of a double and is rejected like any out-of-range value.
        QTest::newRow("huge exponent") << u"1e400"_s << 0 << 0;
        QTest::newRow("empty") << QString() << 0 << 0;
        QTest::newRow("blank") << u"   "_s << 0 << 0;
        QTest::newRow("letters") << u"abc"_s << 0 << 0;
        // The whole text must be a number; a number followed by letters is not one.
        QTest::newRow("trailing letters") << u"12abc"_s << 0 << 0;
        QTest::newRow("inner space") << u"1 2"_s << 0 << 0;
        QTest::newRow("sign alone") << u"-"_s << 0 << 0;
        QTest::newRow("point alone") << u"."_s << 0 << 0;
        QTest::newRow("thousands separator") << u"1,000"_s << 0 << 0;
    }

    void checkNumeric()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(int, value);
        // Both outputs are preset so the failing rows can prove nothing is written. On success
        // outText becomes the decimal text of the rounded value.
        std::int16_t outValue = 99;
        QString outText = u"unchanged"_s;
        QCOMPARE(int(Check_Numeric(text, outValue, outText)), result);
        if (result == 1) {
            QCOMPARE(int(outValue), value);
            QCOMPARE(outText, QString::number(value));
        } else {
            QCOMPARE(int(outValue), 99);
            QCOMPARE(outText, u"unchanged"_s);
        }
    }

    // Result -1 means inside the inclusive range and 0 means outside it. A number that fits 16
    // bits is written to out even when it lies outside the range, while text that is not a number
    // or exceeds 16 bits leaves out at 99.
    void checkRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("value");

        QTest::newRow("inside") << u"5"_s << 0 << 10 << -1 << 5;
        QTest::newRow("on lower") << u"0"_s << 0 << 10 << -1 << 0;
        QTest::newRow("on upper") << u"10"_s << 0 << 10 << -1 << 10;
        QTest::newRow("below") << u"-1"_s << 0 << 10 << 0 << -1;
        QTest::newRow("above") << u"11"_s << 0 << 10 << 0 << 11;
        // Rounding comes before the range test: 10.5 becomes the even 10 and passes, while 10.51
        // becomes 11 and fails.
        QTest::newRow("rounded into range") << u"10.5"_s << 0 << 10 << -1 << 10;
        QTest::newRow("rounded out of range") << u"10.51"_s << 0 << 10 << 0 << 11;
        QTest::newRow("whole 16-bit range") << u"-32768"_s << -32768 << 32767 << -1 << -32768;
        QTest::newRow("beyond 16 bits") << u"40000"_s << -32768 << 32767 << 0 << 99;
        QTest::newRow("empty") << QString() << 0 << 10 << 0 << 99;
        QTest::newRow("not a number") << u"x"_s << 0 << 10 << 0 << 99;
    }

    void checkRange()
    {
        QFETCH(QString, text);
        QFETCH(int, lower);
        QFETCH(int, upper);
        QFETCH(int, result);
        QFETCH(int, value);
        std::int16_t out = 99;
        QCOMPARE(int(Check_Range(text, std::int16_t(lower), std::int16_t(upper), out)), result);
        QCOMPARE(int(out), value);
    }

    // Empty text is accepted with both outputs empty. Otherwise the date comes back as
    // year/month/day without padding, together with its era form. Reiwa begins on 2019/5/1, and
    // its first year is written as "元年".
    void checkDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("era");

        QTest::newRow("empty") << QString() << 1 << QString() << QString();
        // A two-digit year 97 becomes 1997, which is 平成9年.
        QTest::newRow("two-digit year") << u"97/1/31"_s << 1 << u"1997/1/31"_s << u"平成9年1月31日"_s;
        QTest::newRow("heisei") << u"2000/1/1"_s << 1 << u"2000/1/1"_s << u"平成12年1月1日"_s;
        QTest::newRow("first day of reiwa") << u"2019/5/1"_s << 1 << u"2019/5/1"_s << u"令和元年5月1日"_s;
        QTest::newRow("last day of heisei") << u"2019/4/30"_s << 1 << u"2019/4/30"_s << u"平成31年4月30日"_s;
        QTest::newRow("era text") << u"平成12年1月1日"_s << 1 << u"2000/1/1"_s << u"平成12年1月1日"_s;
        QTest::newRow("reiwa text") << u"令和8年6月10日"_s << 1 << u"2026/6/10"_s << u"令和8年6月10日"_s;
        QTest::newRow("zero-padded") << u"2026/06/09"_s << 1 << u"2026/6/9"_s << u"令和8年6月9日"_s;
        QTest::newRow("full-width") << u"２０２６／６／１０"_s << 1 << u"2026/6/10"_s << u"令和8年6月10日"_s;
        // Month and day alone take the Clock's year (2024, a leap year).
        QTest::newRow("leap day this year") << u"2/29"_s << 1 << u"2024/2/29"_s << u"令和6年2月29日"_s;
        QTest::newRow("no such day") << u"2/30"_s << 0 << QString() << QString();
        QTest::newRow("month 13") << u"2026/13/1"_s << 0 << QString() << QString();
        QTest::newRow("letters") << u"abc"_s << 0 << QString() << QString();
        // A single blank is rejected, so blank text is not treated as empty.
        QTest::newRow("blank is not empty") << u" "_s << 0 << QString() << QString();
    }

    void checkDate()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QString, date);
        QFETCH(QString, era);
        mv::test::TestPlatform tp;
        // Fixes the clock at 2024-06-10 so the month-and-day rows take the year 2024.
        tp.clock.set(2024, 6, 10);
        // The failing rows expect both outputs empty, so a failure clears them rather than leaving
        // "old".
        QString outDate = u"old"_s;
        QString outEra = u"old"_s;
        QCOMPARE(int(Check_Date(text, outDate, outEra)), result);
        QCOMPARE(outDate, date);
        QCOMPARE(outEra, era);
    }

    // An invalid variant, a null string and a null number all give empty text; other values give
    // their text.
    void nullToStr_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");

        QTest::newRow("invalid") << QVariant() << QString();
        QTest::newRow("null string") << QVariant(QMetaType::fromType<QString>()) << QString();
        QTest::newRow("null of a number type") << QVariant(QMetaType::fromType<int>(), nullptr) << QString();
        QTest::newRow("text") << QVariant(u"山田"_s) << u"山田"_s;
        QTest::newRow("number") << QVariant(42) << u"42"_s;
    }

    void nullToStr()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(Null_To_Str(value), text);
    }

    void removeNewLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // CR and LF are each replaced by a single space, so CR LF becomes two spaces.
        QTest::newRow("CR LF gives two spaces") << u"一行目\r\n二行目"_s << u"一行目  二行目"_s;
        QTest::newRow("lone CR and LF") << u"a\rb\nc"_s << u"a b c"_s;
        QTest::newRow("no line break") << u"そのまま"_s << u"そのまま"_s;
        QTest::newRow("null") << QString() << QString();
    }

    void removeNewLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Remove_NewLine(text), expected);
    }

    // A match returns -1 with the program and path each quoted. No match returns 0 and an empty
    // output. Extensions are compared without case and the first matching entry wins. The path and
    // program are trimmed, and .exe and .BAT files run by themselves.
    void makeCommandLine_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("commandLine");

        QTest::newRow("extension in other case") << u"/path/a.TXT"_s << -1 << u"\"xdg-open\" \"/path/a.TXT\""_s;
        QTest::newRow("spaces trimmed") << u"  /path/a.txt  "_s << -1 << u"\"xdg-open\" \"/path/a.txt\""_s;
        QTest::newRow("program trimmed and quoted")
            << u"/d/My File.pdf"_s << -1 << u"\"/opt/Viewer App/view\" \"/d/My File.pdf\""_s;
        QTest::newRow("no period takes なし") << u"/path/README"_s << -1 << u"\"/usr/bin/less\" \"/path/README\""_s;
        QTest::newRow("already quoted path left alone")
            << u"\"/path/README\""_s << -1 << u"\"/usr/bin/less\" \"/path/README\""_s;
        QTest::newRow(".exe alone") << u"/bin/tool.exe"_s << -1 << u"\"/bin/tool.exe\""_s;
        // Each quote inside the file name is doubled inside the quoted argument.
        QTest::newRow("double quote in the name is doubled")
            << u"/d/say \"hi\".txt"_s << -1 << u"\"xdg-open\" \"/d/say \"\"hi\"\".txt\""_s;
        QTest::newRow(".BAT alone") << u"/bin/run.BAT"_s << -1 << u"\"/bin/run.BAT\""_s;
        QTest::newRow("unknown extension") << u"/path/a.doc"_s << 0 << QString();
        // "a." has the extension ".", which matches no entry, so it does not fall back to "なし".
        QTest::newRow("trailing period is an extension") << u"/path/a."_s << 0 << QString();
        // The extension runs from the last period anywhere in the path.
        QTest::newRow("period in a folder name") << u"/home/u/.cache/notes"_s << 0 << QString();
    }

    void makeCommandLine()
    {
        QFETCH(QString, path);
        QFETCH(int, result);
        QFETCH(QString, commandLine);
        setAssociations();
        QString out = u"old"_s;
        // out is preset to "old" so the rows with result 0 show it being cleared.
        QCOMPARE(int(Make_Command_Line(path, out)), result);
        QCOMPARE(out, commandLine);
    }

    void makeCommandLineWithoutAssociations()
    {
        setAssociations();
        // With App_Count at 0, even the .exe rule is not reached, as the existing comment notes.
        settings().data.App_Count = 0;
        QString out = u"old"_s;
        // The count is tested before the extension: not even .exe starts itself.
        QCOMPARE(int(Make_Command_Line(u"/bin/tool.exe"_s, out)), 0);
        QCOMPARE(out, QString());
    }

    // Entries are read only up to App_Count, and an empty extension does not match a file without
    // a period. Once entry 2 is "なし", README matches it and uses entry 2's program.
    void noPeriodMatchesOnlyNashi()
    {
        ConfigData& data = settings().data;
        data.App_Count = 2;
        data.App_Extension[1] = QString(); // an empty entry is not "no extension"
        data.App_Path[1] = u"wrong"_s;
        data.App_Extension[2] = u".txt"_s;
        data.App_Path[2] = u"xdg-open"_s;
        QString out;
        QCOMPARE(int(Make_Command_Line(u"/path/README"_s, out)), 0);
        data.App_Extension[2] = u"なし"_s;
        QCOMPARE(int(Make_Command_Line(u"/path/README"_s, out)), -1);
        QCOMPARE(out, u"\"xdg-open\" \"/path/README\""_s);
    }

    // Make_Command gives a program and an argument list instead of one line. A quoted program
    // followed by its own argument in the association is split into the two, and the file name
    // follows as one element, with its quotes and blanks unchanged.
    void documentCommandKeepsTheFileWhole()
    {
        mv::test::TestPlatform tp;
        setAssociations();
        settings().data.App_Path[1] = u"\"/usr/bin/editor\" --new-window"_s;

        // A file name with quotes and blanks is still one argument, after the
        // program's own arguments from the association.
        const QString hostile = u"/d/x\" --exec \"y.txt"_s;
        const auto command = Make_Command(hostile);
        QVERIFY(command);
        QCOMPARE(command->program, u"/usr/bin/editor"_s);
        QCOMPARE(command->arguments, (QStringList{u"--new-window"_s, hostile}));

        // An .exe is started directly: the trimmed path is the program, and there are no
        // arguments.
        const auto exe = Make_Command(u" /bin/tool.exe "_s);
        QVERIFY(exe);
        QCOMPARE(exe->program, u"/bin/tool.exe"_s);
        QVERIFY(exe->arguments.isEmpty());
        // An extension with no entry gives no command.
        QVERIFY(!Make_Command(u"/path/a.doc"_s));
    }

    // A file whose name begins or ends with blanks is opened by that very name; a name
    // typed with stray blanks around it still finds its file.
    void documentNamedWithBlanksIsOpened()
    {
        mv::test::TestPlatform tp;
        setAssociations();
        QTemporaryDir dir;
        // Each file really exists under a name with blanks, so the untrimmed name is handed over.
        // The exe case hands its name as the program and the others as the last argument.
        for (const QString& name : {u"memo.txt  "_s, u" memo.txt"_s, u"tool.exe "_s}) {
            const QString path = dir.filePath(name);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            const auto command = Make_Command(path);
            QVERIFY2(command, qPrintable(name));
            const QString handed = command->arguments.isEmpty() ? command->program : command->arguments.constLast();
            QCOMPARE(handed, path);
            QVERIFY(QFileInfo(handed).isFile());
        }
        // No file of the typed name: the trimmed one is meant.
        QFile(dir.filePath(u"memo.txt"_s)).open(QIODevice::WriteOnly);
        // When no file exists under the typed name, the trimmed name is the one handed over.
        QCOMPARE(Make_Command(u"  "_s + dir.filePath(u"memo.txt"_s) + u"   "_s)->arguments.constLast(),
                 dir.filePath(u"memo.txt"_s));
    }
};

MV_TEST_CLASS(TestUtilities)
#include "tst_utilities.moc"
