// The CSV file: cells a spreadsheet would run as formulas are led by an apostrophe,
// and a full disk is said in so many words while an earlier file stays as it was.

#include "shell/core/CsvWriter.h"

#include "support/FileSizeLimit.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using mv::shell::CsvWriter;
using mv::shell::csvField;

// Checks two things the writer promises: how one cell is escaped, and that a failed write reports
// a message while leaving any previous file untouched.
class TestCsvWriter : public QObject {
    Q_OBJECT
private slots:
    // A leading =, +, -, @, tab or CR gets an apostrophe, unless the whole cell is a plain signed
    // number such as -5, -1.5 or +12; CR, LF and the commas and quotes of the HYPERLINK row wrap
    // the cell in double quotes with inner quotes doubled, the apostrophe going inside.
    void fields_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "山田" << "山田";
        QTest::newRow("formula") << "=1+2" << "'=1+2";
        QTest::newRow("hyperlink with a comma") << "=HYPERLINK(\"x\",\"y\")" << "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\"";
        QTest::newRow("plus") << "+81-3-1234" << "'+81-3-1234";
        QTest::newRow("minus formula") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("CR is quoted too") << "\r=1" << "\"'\r=1\"";
        // A lone dash is not a number, so it is marked.
        QTest::newRow("dash alone") << "-" << "'-";
        QTest::newRow("negative number") << "-5" << "-5";
        QTest::newRow("negative decimal") << "-1.5" << "-1.5";
        QTest::newRow("signed number") << "+12" << "+12";
        // The trailing LF makes -5 no longer a plain number, so it is both marked and quoted.
        QTest::newRow("number then a line") << "-5\n" << "\"'-5\n\"";
        QTest::newRow("formula sign inside") << "a=b" << "a=b";
        QTest::newRow("date") << "2019/4/1" << "2019/4/1";
        QTest::newRow("empty") << "" << "";
    }
    void fields()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        QCOMPARE(csvField(cell), written);
    }

    void fullDiskIsSaid_data()
    {
        QTest::addColumn<int>("rows"); // a short file fails in commit, a long one while writing
        QTest::newRow("short") << 20;
        QTest::newRow("long") << 40000;
    }
    void fullDiskIsSaid()
    {
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("一覧.csv"));
        {
            QFile earlier(path);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        std::optional<QString> failure;
        {
            mv::test::FileSizeLimit limit(200);
            CsvWriter writer(path);
            // open() must report nothing, so the failure can only arrive while rows are written or
            // at commit.
            QVERIFY(!writer.open());
            for (int i = 0; i < rows; ++i)
                writer.writeRow({QStringLiteral("顧客%1").arg(i), QStringLiteral("東京都千代田区")});
            failure = writer.commit();
        }
        // value_or turns a missing failure into an empty string so the compare still fails; the
        // message names the path and splits its two sentences with CR LF.
        QCOMPARE(failure.value_or(QString()),
                 QStringLiteral("ファイル(") + path + QStringLiteral(")に書き込めません。\r\nディスクの空き容量が不足しています。"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("一覧.csv")}); // no leftover
    }
};

MV_TEST_CLASS(TestCsvWriter)
#include "tst_csvwriter.moc"
