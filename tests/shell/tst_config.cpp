// The settings file: bytes against files built by hand from the record layout,
// damaged input, and text the file's code page cannot hold.

#include "shell/core/Config.h"
#include "shell/LoadConfig.h"
#include "shell/core/Cp932.h"

#include "support/FileSizeLimit.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>

#include <bit>
#include <functional>
#include <limits>

using namespace mv;
using Icon = platform::MessageBoxes::Icon;
using Edit = std::function<void(shell::ConfigData&)>;
// Lets a std::function travel through QTest data columns, which QFETCH can only do for registered
// metatypes.
Q_DECLARE_METATYPE(Edit)

namespace {

QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

// CP932 bytes of the Japanese texts used below, taken from the code page's table.
const QByteArray Kojin = hex("8cc2906c");        // 個人
const QByteArray Kaisha = hex("89ef8ed0");       // 会社
const QByteArray ZenA = hex("8260");             // Ａ
const QByteArray ZenB = hex("8261");             // Ｂ
const QByteArray ZenC = hex("8262");             // Ｃ
const QByteArray Otokuisaki = hex("82a893be88d390e6");     // お得意先
const QByteArray TorihikiAri = hex("8ee688f882ab82a082e8");  // 取引きあり
const QByteArray TorihikiNashi = hex("8ee688f882ab82c882b5"); // 取引きなし
const QByteArray Dealer = hex("83668342815b8389815b");  // ディーラー
const QByteArray Shuuri = hex("8f43979d8d488fea");      // 修理工場
const QByteArray Buhin = hex("9594956994cc948489ef8ed0"); // 部品販売会社
const QByteArray Shaken = hex("8ed48c9f8fea");          // 車検場
const QByteArray Ginkou = hex("8be28d73");              // 銀行
const QByteArray Memochou = hex("8381838292a0");        // メモ帳
const QByteArray Paintbrush = hex("8379834383938367837583898356"); // ペイントブラシ
const QByteArray Taro = hex("91be9859");                // 太郎
const QByteArray Tokyo = hex("938c8b9e9373");           // 東京都
const QByteArray Kabu = hex("878a8382815b835e8378815b838b"); // ㈱モータベール
const QByteArray HankakuTesuto = hex("c3bdc4");         // ﾃｽﾄ
// Written in its IBM form. cp932Refusals shows that the NEC-selected copy reads back as the same
// character.
const QByteArray Kou = hex("fa5c");                     // 纊 (IBM extension)
const QByteArray Maru1 = hex("8740");                   // ①

// A little writer of the file's primitive forms.
struct Bytes {
    QByteArray out;

    // Every number in the file is little-endian: four bytes here, two in i16.
    Bytes& i32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
        return *this;
    }
    Bytes& i16(qint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
        return *this;
    }
    Bytes& f64(double v)
    {
        char b[8];
        // Writes the double's IEEE bit pattern unchanged, so NaN and other odd values reach the
        // file exactly as given.
        qToLittleEndian(std::bit_cast<quint64>(v), b);
        out.append(b, 8);
        return *this;
    }
    Bytes& raw(const QByteArray& b)
    {
        out += b;
        return *this;
    }
    // The 16-bit prefix counts the encoded bytes, not characters. Two kanji give a count of 4.
    Bytes& str(const QByteArray& cp932)
    {
        i16(static_cast<qint16>(cp932.size()));
        return raw(cp932);
    }
    // An array of `total` elements: index 0 and everything not given are empty.
    Bytes& strs(const QList<QByteArray>& fromIndex1, int total)
    {
        // Element 0 is always written empty. strs({a, b}, 4) writes "", a, b, "", and each of the
        // four has its own 2-byte count.
        str(QByteArray());
        for (int i = 1; i < total; ++i)
            str(i - 1 < fromIndex1.size() ? fromIndex1[i - 1] : QByteArray());
        return *this;
    }
};

QByteArray counting(int size, int first)
{
    QByteArray b;
    for (int i = 0; i < size; ++i)
        b.append(char(first + i));
    return b;
}

QByteArray trailer(double completeTime, qint16 saveDates, qint16 resetFlag, qint16 noticeMinites)
{
    // 18 bytes: the four-character tag, an 8-byte double, then three 2-byte values.
    return Bytes().raw("MVX1").f64(completeTime).i16(saveDates).i16(resetFlag).i16(noticeMinites).out;
}

QList<QByteArray> numbered(const char* prefix, int count)
{
    // numbered("k", 3) gives k1, k2, k3, filling elements 1 to 3 when passed to strs.
    QList<QByteArray> list;
    for (int i = 1; i <= count; ++i)
        list.append(prefix + QByteArray::number(i));
    return list;
}

// A settings file with every field set to a value of its own, so that a field read
// into the wrong place shows.
struct Sample {
    qint32 mark1 = 1;
    qint32 mark2 = 1;
    // 4 + 4 + 40 makes a 48-byte header. damagedFile relies on this for "header only" and for the
    // first text count at bytes 48 and 49.
    QByteArray headerReserved = counting(40, 0x01);
    QByteArray dbPathData = "/data/" + Taro + "/db1.mdb";
    // Counts for arrays of 6, 6, 21 and 31 elements. damagedFile shows that a count above 5, 5, 20
    // or 30, or below 0, marks the file as damaged.
    qint16 kubunnCount = 1;
    qint16 lankCount = 5;
    qint16 companyCount = 20;
    qint16 appCount = 30;
    QByteArray ownerCompany = Kabu;
    qint16 spbMinite = 59;
    // Times of day are fractions of a day: 13.5 / 24 is 13:30. Both 1.0 and NaN make the file
    // damaged.
    double beginTime = 13.5 / 24;
    qint16 optSound = 1;
    qint16 alarmFlag = 1;
    qint16 imeMode = 1;
    // Whether ConfigExtra is written: the IME mode plus 10 reserved bytes, 12 bytes in all.
    bool extra = true;
    QByteArray extraReserved = counting(10, 0xA1);
    // Trailer values: 0.75 is 18:00, 365 days kept, flag 1, and 360 minutes.
    QByteArray tail = trailer(0.75, 365, 1, 360);

    // Offset just past field 30, before ConfigExtra. damagedFile cuts the file at this offset.
    qsizetype dataEnd = 0; // set by build()

    QByteArray build()
    {
        Bytes b;
        b.i32(mark1).i32(mark2).raw(headerReserved);
        // Eleven texts in record order. The empty fifth text stays empty in sampleSettings too.
        b.str(dbPathData).str("/data/db2.mdb").str("100-0001").str(Tokyo).str("").str(ownerCompany).str(Taro);
        b.str("03-1234-5678").str("03-1234-5679").str("090-1111-2222").str(HankakuTesuto);
        b.i16(optSound).i16(0);                                  // Opt_Sound, Opt_Open_Schedule
        // Count 1, but element 5 carries text. sampleSettings expects that text read into index 5
        // anyway.
        b.i16(kubunnCount).strs({Kojin, "", "", "", Kaisha}, 6); // an element beyond the count
        b.i16(lankCount).strs({ZenA, ZenB, ZenC, "D", "E"}, 6);
        b.strs({Otokuisaki, TorihikiAri, TorihikiNashi, "c4", "c5"}, 6);
        QList<QByteArray> companies = numbered("k", 19);
        companies.append(Kou);
        b.i16(companyCount).strs(companies, 21);
        QList<QByteArray> names = numbered("n", 29);
        names.append(Maru1);
        b.i16(appCount).strs(numbered(".e", 30), 31).strs(numbered("/bin/p", 30), 31).strs(names, 31);
        // In sampleSettings order: SpbMinite, Sch_Notice_Flag 0, Sch_Alarm_Flag, Begin_TimeFlag 1,
        // Begin_Time, Complete_TimeFlag 1.
        b.i16(spbMinite).i16(0).i16(alarmFlag).i16(1).f64(beginTime).i16(1);
        dataEnd = b.out.size();
        if (extra)
            b.i16(imeMode).raw(extraReserved);
        // The trailer always follows. Without extra it sits right at dataEnd, and
        // configExtraCondition checks the reader still finds it there.
        return b.raw(tail).out;
    }
};

// What Sample's file holds, written out independently of it.
shell::Settings sampleSettings()
{
    // Written field by field, not decoded from Sample, so a reader that misplaces a field cannot
    // agree with it by sharing the same error.
    shell::Settings s;
    s.header.Format_Mark1 = 1;
    s.header.Format_Mark2 = 1;
    s.header.reserved = counting(40, 0x01);
    shell::ConfigData& d = s.data;
    d.DB_Path_DataFile = u"/data/太郎/db1.mdb"_qs;
    d.DB_Path_Schedule = u"/data/db2.mdb"_qs;
    d.Owner_Post_No = u"100-0001"_qs;
    d.Owner_Address1 = u"東京都"_qs;
    d.Owner_Company = u"㈱モータベール"_qs;
    d.Owner_Daihyou = u"太郎"_qs;
    d.Owner_Tel_No = u"03-1234-5678"_qs;
    d.Owner_Fax_No = u"03-1234-5679"_qs;
    d.Owner_Keitai_No = u"090-1111-2222"_qs;
    d.Owner_Comment = u"ﾃｽﾄ"_qs;
    d.Opt_Sound = 1;
    d.Opt_Open_Schedule = 0;
    d.Def_Kubunn_Count = 1;
    d.Def_Kubunn = {"", u"個人"_qs, "", "", "", u"会社"_qs};
    d.Def_Lank_Count = 5;
    d.Def_Lank = {"", u"Ａ"_qs, u"Ｂ"_qs, u"Ｃ"_qs, "D", "E"};
    d.Def_Lank_Comment = {"", u"お得意先"_qs, u"取引きあり"_qs, u"取引きなし"_qs, "c4", "c5"};
    d.Company_Kubunn_Count = 20;
    for (int i = 1; i <= 19; ++i)
        d.Company_Kubunn[i] = "k" + QString::number(i);
    d.Company_Kubunn[20] = u"纊"_qs;
    d.App_Count = 30;
    for (int i = 1; i <= 30; ++i) {
        d.App_Extension[i] = ".e" + QString::number(i);
        d.App_Path[i] = "/bin/p" + QString::number(i);
        d.App_Name[i] = "n" + QString::number(i);
    }
    // Overrides the "n30" the loop set, matching the last element of the names list in
    // Sample::build.
    d.App_Name[30] = u"①"_qs;
    d.SpbMinite = 59;
    d.Sch_Notice_Flag = 0;
    d.Sch_Alarm_Flag = 1;
    d.Begin_TimeFlag = 1;
    d.Begin_Time = 13.5 / 24;
    // These four values come from the trailer, not from fields 1 to 30.
    d.Complete_TimeFlag = 1;
    d.Complete_Time = 0.75;
    d.SchSaveDates = 365;
    d.Sch_Regular_Reset_Flag = 1;
    d.NoticeMinites = 360;
    s.extra.Opt_IMEMode = 1;
    s.extra.reserved = counting(10, 0xA1);
    return s;
}

QByteArray readAll(const QString& path)
{
    // A missing or unreadable file yields an empty array, which compares equal to an empty file.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QString cfgPath(const test::TestPlatform& tp)
{
    return QDir(tp.folder.path()).filePath("Motorvale.cfg");
}

void compareRecords(const shell::Settings& actual, const shell::Settings& expected)
{
    // Three separate comparisons, so a failure names which record differs.
    QCOMPARE(actual.header, expected.header);
    QCOMPARE(actual.data, expected.data);
    QCOMPARE(actual.extra, expected.extra);
}

const QString FirstRunText = u"ご利用ありがとうございます。まず実行環境の設定が必要となります。\r\n"
                             u"［ＯＫ］を応答すると、環境設定ウィンドウを開きますので、環境情報を設定ください。"_qs;

QString damagedText(const QString& path, const QString& kept)
{
    return u"設定ファイル("_qs + path + u")が破損しているため、読み込めませんでした。\r\n破損したファイルは「"_qs +
           kept + u"」として保存しました。\r\n初期設定でプログラムを開始します。"_qs;
}

} // namespace

namespace QTest {
template <>
char* toString(const shell::ConfigData& d)
{
    // Enough to see which field differs.
    const QStringList kubunn(d.Def_Kubunn.begin(), d.Def_Kubunn.end());
    const QStringList parts{d.DB_Path_DataFile, d.Owner_Company, QString::number(d.Def_Kubunn_Count),
                      kubunn.join(u'|'), QString::number(d.App_Count), QString::number(d.SpbMinite),
                      QString::number(d.Begin_Time), QString::number(d.Complete_Time),
                      QString::number(d.SchSaveDates), QString::number(d.NoticeMinites)};
    return qstrdup(parts.join(u" / ").toUtf8().constData());
}
} // namespace QTest

class TestConfig : public QObject {
    Q_OBJECT

private slots:
    // shell::settings() is one shared object that every test writes. It is reset before each test
    // so values never carry over.
    void init() { shell::settings() = shell::Settings{}; }

    void writesDefaultsByteForByte()
    {
        test::TestPlatform tp;
        shell::ConfigData& d = shell::settings().data;
        // Texts without a default are left as they are by Default_Config.
        d.DB_Path_DataFile = u"/data/太郎/db1.mdb"_qs;
        d.Owner_Company = u"㈱モータベール"_qs;
        d.Owner_Comment = u"ﾃｽﾄ"_qs;
        // Element 0 of each array is never written, as strs shows, so this text must not appear in
        // the file.
        d.Def_Kubunn[0] = u"never written"_qs;
        shell::Default_Config();
        QVERIFY(shell::Write_Config());
        QVERIFY(tp.messages.shown.isEmpty());

        Bytes b;
        // Marks 1 and 1 with 40 zero reserved bytes. Because both marks are 1, ConfigExtra follows
        // field 30.
        b.i32(1).i32(1).raw(QByteArray(40, '\0'));
        b.str("/data/" + Taro + "/db1.mdb").str("").str("").str("").str("").str(Kabu).str("").str("").str("").str("");
        b.str(HankakuTesuto);
        // Opt_Sound 0 and Opt_Open_Schedule 1, in Sample's field order.
        b.i16(0).i16(1);
        // Default counts: two categories, three ranks, five partner kinds and two programs, with
        // every unused element written empty.
        b.i16(2).strs({Kojin, Kaisha}, 6);
        b.i16(3).strs({ZenA, ZenB, ZenC}, 6).strs({Otokuisaki, TorihikiAri, TorihikiNashi}, 6);
        b.i16(5).strs({Dealer, Shuuri, Buhin, Shaken, Ginkou}, 21);
        b.i16(2).strs({".txt", ".bmp"}, 31).strs({"xdg-open", "xdg-open"}, 31).strs({Memochou, Paintbrush}, 31);
        // SpbMinite 15, notice 1, alarm 1, Begin_TimeFlag 0, Begin_Time 0.375 (09:00) and
        // Complete_TimeFlag 0.
        b.i16(15).i16(1).i16(1).i16(0).f64(0.375).i16(0);
        b.i16(0).raw(QByteArray(10, '\0'));
        // Default trailer: 17:00, 7 days kept, flag 0, 5 minutes. fieldsAfterExtra expects the
        // same values when the trailer is missing.
        b.raw(trailer(17.0 / 24.0, 7, 0, 5));

        const QByteArray written = readAll(cfgPath(tp));
        // Hex with spaces makes a failed comparison show the differing byte.
        QCOMPARE(written.toHex(' '), b.out.toHex(' '));
        // "個人": a byte count of 4, not a character count of 2.
        QVERIFY(written.contains(hex("0400") + Kojin));
    }

    void readsHandBuiltFile()
    {
        test::TestPlatform tp;
        Sample sample;
        // Anything after the trailer is ignored.
        tp.writeFile("\\Motorvale.cfg", sample.build() + QByteArray(7, '\x5a'));
        // 0 means the file was read as a whole.
        QCOMPARE(shell::Read_Config(), qint16(0));
        compareRecords(shell::settings(), sampleSettings());
        QVERIFY(tp.messages.shown.isEmpty());
    }

    // A file written on Windows with those single bytes in a text is read, not set aside,
    // and written back byte for byte.
    void windowsSingleBytesAreKept()
    {
        test::TestPlatform tp;
        Sample sample;
        sample.dbPathData = hex("2fa080fd");
        sample.ownerCompany = hex("8cc2a0");
        const QByteArray original = sample.build();
        tp.writeFile("\\Motorvale.cfg", original);
        QCOMPARE(shell::Read_Config(), qint16(0));
        QVERIFY(tp.messages.shown.isEmpty());
        // The test expects these single bytes to come back as private-use characters and U+0080.
        // Writing turns them back into the same bytes, as the final comparison shows.
        QCOMPARE(shell::settings().data.DB_Path_DataFile, u"/\uF8F0\u0080\uF8F1"_qs);
        QCOMPARE(shell::settings().data.Owner_Company, u"個\uF8F0"_qs);
        QVERIFY(shell::Write_Config());
        QCOMPARE(readAll(cfgPath(tp)).toHex(' '), original.toHex(' '));
    }

    void roundTripKeepsEveryByte()
    {
        // Reserved bytes of both records and fields 31 to 34 come back as read.
        test::TestPlatform tp;
        Sample sample;
        const QByteArray original = sample.build();
        tp.writeFile("\\Motorvale.cfg", original);
        QCOMPARE(shell::Read_Config(), qint16(0));
        QVERIFY(shell::Write_Config());
        QCOMPARE(readAll(cfgPath(tp)).toHex(' '), original.toHex(' '));

        // 20.25 / 24 is 20:15, and zeros test the lower end of each trailer field.
        shell::settings().data.Complete_Time = 20.25 / 24;
        shell::settings().data.SchSaveDates = 0;
        shell::settings().data.Sch_Regular_Reset_Flag = 0;
        shell::settings().data.NoticeMinites = 0;
        const shell::Settings before = shell::settings();
        QVERIFY(shell::Write_Config());
        // Reset to defaults, so every value compared afterwards must have come from the file.
        shell::settings() = shell::Settings{};
        QCOMPARE(shell::Read_Config(), qint16(0));
        compareRecords(shell::settings(), before);
    }

    // The rows give ConfigExtra only when mark1 is 1 and mark2 is at least 1. Sample writes the 12
    // bytes on exactly those rows, so a reader that disagrees misreads the trailer.
    void configExtraCondition_data()
    {
        QTest::addColumn<int>("mark1");
        QTest::addColumn<int>("mark2");
        QTest::addColumn<bool>("extraInFile");
        QTest::newRow("1 and 1") << 1 << 1 << true;
        QTest::newRow("1 and 7") << 1 << 7 << true;
        QTest::newRow("1 and 0") << 1 << 0 << false;
        QTest::newRow("1 and -1") << 1 << -1 << false;
        QTest::newRow("2 and 1") << 2 << 1 << false;
        QTest::newRow("0 and 0") << 0 << 0 << false;
    }
    void configExtraCondition()
    {
        QFETCH(int, mark1);
        QFETCH(int, mark2);
        QFETCH(bool, extraInFile);
        test::TestPlatform tp;
        shell::ConfigExtra inMemory;
        inMemory.Opt_IMEMode = 0;
        // Values no file holds, so an extra record the reader left alone shows up in the
        // comparison.
        inMemory.reserved = QByteArray(10, '\x55');
        shell::settings().extra = inMemory;

        Sample sample;
        sample.mark1 = mark1;
        sample.mark2 = mark2;
        sample.extra = extraInFile;
        tp.writeFile("\\Motorvale.cfg", sample.build());
        QCOMPARE(shell::Read_Config(), qint16(0));

        shell::Settings expected = sampleSettings();
        expected.header.Format_Mark1 = mark1;
        expected.header.Format_Mark2 = mark2;
        if (!extraInFile)
            expected.extra = inMemory; // Opt_IMEMode keeps its value in memory
        compareRecords(shell::settings(), expected);
    }

    void nextWriteAddsConfigExtra()
    {
        test::TestPlatform tp;
        shell::settings().extra.Opt_IMEMode = 1;
        Sample sample;
        sample.mark2 = 0;
        sample.extra = false;
        tp.writeFile("\\Motorvale.cfg", sample.build());
        QCOMPARE(shell::Read_Config(), qint16(0));
        QCOMPARE(shell::settings().extra.Opt_IMEMode, qint16(1));

        // Written as it stands in memory, the file carries the 12 bytes already, and
        // fields 31 to 34 survive even though the header does not announce them.
        QVERIFY(shell::Write_Config());
        // Cleared so the comparison proves the data was read back from disk, trailer fields
        // included.
        shell::settings().data = shell::ConfigData{};
        QCOMPARE(shell::Read_Config(), qint16(0));
        QCOMPARE(shell::settings().data, sampleSettings().data);

        // The environment dialog marks the format before it writes.
        shell::settings().header.Format_Mark2 = 1;
        QVERIFY(shell::Write_Config());
        Sample expected;
        // The reserved bytes were never read from a file, so they go out as zeros. The IME mode of
        // 1 matches Sample's default.
        expected.extraReserved = QByteArray(10, '\0');
        QCOMPARE(readAll(cfgPath(tp)).toHex(' '), expected.build().toHex(' '));
    }

    void fieldsAfterExtra_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<double>("completeTime");
        QTest::addColumn<int>("saveDates");
        QTest::addColumn<int>("resetFlag");
        QTest::addColumn<int>("noticeMinites");
        // Expected values for a missing or refused trailer are the defaults 17/24, 7, 0 and 5,
        // never the in-memory 0.1, 99, 1 and 99 set in fieldsAfterExtra.
        QTest::newRow("none") << QByteArray() << 17.0 / 24 << 7 << 0 << 5;
        QTest::newRow("zero padding") << QByteArray(32, '\0') << 17.0 / 24 << 7 << 0 << 5;
        QTest::newRow("other bytes") << QByteArray("MVX2 something else") << 17.0 / 24 << 7 << 0 << 5;
        QTest::newRow("trailer") << trailer(0.5, 30, 1, 60) << 0.5 << 30 << 1 << 60;
        QTest::newRow("trailer and more") << trailer(0.25, 0, 0, 0) + "more" << 0.25 << 0 << 0 << 0;
        // Fields 1 to 30 and ConfigExtra are whole: a bad trailer costs only its own fields.
        QTest::newRow("short trailer") << trailer(0.5, 30, 1, 60).left(7) << 17.0 / 24 << 7 << 0 << 5;
        // A single bad value throws out all four trailer fields: Complete_Time 0.5 is valid here
        // and is still not taken.
        QTest::newRow("SchSaveDates 366") << trailer(0.5, 366, 1, 60) << 17.0 / 24 << 7 << 0 << 5;
        QTest::newRow("NoticeMinites -1") << trailer(0.5, 30, 1, -1) << 17.0 / 24 << 7 << 0 << 5;
        QTest::newRow("Complete_Time 2.0") << trailer(2.0, 30, 1, 60) << 17.0 / 24 << 7 << 0 << 5;
    }
    void fieldsAfterExtra()
    {
        QFETCH(QByteArray, tail);
        QFETCH(double, completeTime);
        QFETCH(int, saveDates);
        QFETCH(int, resetFlag);
        QFETCH(int, noticeMinites);
        test::TestPlatform tp;
        // A reference into the shared settings, so the comparisons below see what Read_Config
        // stored.
        shell::ConfigData& d = shell::settings().data;
        d.Complete_Time = 0.1;
        d.SchSaveDates = 99;
        d.Sch_Regular_Reset_Flag = 1;
        d.NoticeMinites = 99;

        Sample sample;
        sample.tail = tail;
        tp.writeFile("\\Motorvale.cfg", sample.build());
        QCOMPARE(shell::Read_Config(), qint16(0));
        QCOMPARE(d.Complete_Time, completeTime);
        QCOMPARE(d.SchSaveDates, qint16(saveDates));
        QCOMPARE(d.Sch_Regular_Reset_Flag, qint16(resetFlag));
        QCOMPARE(d.NoticeMinites, qint16(noticeMinites));
    }

    void damagedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        Sample sample;
        const QByteArray whole = sample.build();
        const qsizetype dataEnd = sample.dataEnd;

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("inside the header") << whole.left(20);
        // Exactly the 48-byte header. One byte more, at 49, cuts the first 2-byte count in half.
        QTest::newRow("header only") << whole.left(48);
        QTest::newRow("inside a count") << whole.left(49);
        // 48 header bytes, 2 count bytes, then 5 of the first text's 18 bytes.
        QTest::newRow("inside a text") << whole.left(55);
        QTest::newRow("inside the arrays") << whole.left(whole.size() / 2);
        QTest::newRow("inside the last field") << whole.left(dataEnd - 1);
        // A file whose header announces ConfigExtra but ends at dataEnd is damaged, unlike a
        // missing trailer.
        QTest::newRow("no ConfigExtra") << whole.left(dataEnd);
        QTest::newRow("inside ConfigExtra") << whole.left(dataEnd + 5);

        QByteArray huge = whole;
        // The first text's count becomes ff ff, so it can never fit in what follows.
        huge[48] = '\xff';
        huge[49] = '\xff';
        QTest::newRow("text count past the end") << huge;

        auto variant = [](const char* name, const std::function<void(Sample&)>& change) {
            Sample s;
            change(s);
            QTest::newRow(name) << s.build();
        };
        variant("Def_Kubunn_Count 6", [](Sample& s) { s.kubunnCount = 6; });
        variant("Def_Kubunn_Count -1", [](Sample& s) { s.kubunnCount = -1; });
        variant("Def_Lank_Count 6", [](Sample& s) { s.lankCount = 6; });
        variant("Company_Kubunn_Count 21", [](Sample& s) { s.companyCount = 21; });
        variant("App_Count 31", [](Sample& s) { s.appCount = 31; });
        // The largest positive qint16, far beyond the 31-element array.
        variant("App_Count 32767", [](Sample& s) { s.appCount = 32767; });
        variant("SpbMinite 0", [](Sample& s) { s.spbMinite = 0; });
        variant("Begin_Time NaN", [](Sample& s) { s.beginTime = std::numeric_limits<double>::quiet_NaN(); });
        variant("Begin_Time 1.0", [](Sample& s) { s.beginTime = 1.0; });
        // Three kinds of bad CP932: a second byte not allowed after the lead byte, a lead byte
        // with nothing after it, and a code with no character.
        variant("bad second byte", [](Sample& s) { s.ownerCompany = hex("817f"); });
        variant("lead byte at the end", [](Sample& s) { s.ownerCompany = hex("4182"); });
        variant("unassigned code", [](Sample& s) { s.ownerCompany = hex("8540"); });
    }
    void damagedFile()
    {
        QFETCH(QByteArray, bytes);
        test::TestPlatform tp;
        shell::Default_Config();
        // Markers that differ from the defaults, so a reader that fills memory from the damaged
        // file shows.
        shell::settings().data.DB_Path_DataFile = u"/data/kept.mdb"_qs;
        shell::settings().extra.Opt_IMEMode = 1;
        const shell::Settings before = shell::settings();

        const QString path = cfgPath(tp);
        tp.writeFile("\\Motorvale.cfg", bytes);
        // 1 means damaged. Memory must keep what it held, and the file must be moved aside, not
        // deleted.
        QCOMPARE(shell::Read_Config(), qint16(1));

        compareRecords(shell::settings(), before);
        QVERIFY(!QFileInfo::exists(path));
        // The kept copy must hold the damaged bytes unchanged.
        QCOMPARE(readAll(path + ".damaged"), bytes);
        QCOMPARE(tp.messages.shown.size(), 1);
        QCOMPARE(tp.messages.shown[0].title, u"メッセージ"_qs);
        QCOMPARE(tp.messages.shown[0].icon, Icon::Exclamation);
        QCOMPARE(tp.messages.shown[0].text, damagedText(path, path + ".damaged"));
    }

    void keptCopiesAreNeverOverwritten()
    {
        test::TestPlatform tp;
        const QString path = cfgPath(tp);
        tp.writeFile("\\Motorvale.cfg.damaged", "first");
        tp.writeFile("\\Motorvale.cfg.damaged-2", "second");
        tp.writeFile("\\Motorvale.cfg", "third");

        // At start-up the damaged file leads to the first-run path.
        QCOMPARE(shell::Load_Config(), qint16(2));
        // .damaged and .damaged-2 are taken, so the new copy goes to .damaged-3 and both older
        // copies keep their contents.
        QCOMPARE(readAll(path + ".damaged"), QByteArray("first"));
        QCOMPARE(readAll(path + ".damaged-2"), QByteArray("second"));
        QCOMPARE(readAll(path + ".damaged-3"), QByteArray("third"));
        // Two messages in order: the damage notice, then the first-run text, with Load_Config
        // returning 2.
        QCOMPARE(tp.messages.texts(), QStringList({damagedText(path, path + ".damaged-3"), FirstRunText}));
    }

    void loadConfig()
    {
        test::TestPlatform tp;
        shell::settings().data.Owner_Company = u"unchanged"_qs;
        // With no file, Read_Config returns 1 and shows nothing. The first-run message comes only
        // from Load_Config.
        QCOMPARE(shell::Read_Config(), qint16(1));
        QVERIFY(tp.messages.shown.isEmpty());

        QCOMPARE(shell::Load_Config(), qint16(2));
        // The first run leaves memory as it was.
        QCOMPARE(shell::settings().data.Owner_Company, u"unchanged"_qs);
        QCOMPARE(tp.messages.shown.size(), 1);
        QCOMPARE(tp.messages.shown[0].title, u"メッセージ"_qs);
        QCOMPARE(tp.messages.shown[0].text, FirstRunText);
        QCOMPARE(tp.messages.shown[0].icon, Icon::Information);
        QCOMPARE(tp.messages.shown[0].buttons, platform::MessageBoxes::Buttons::Ok);

        tp.messages.clear();
        Sample sample;
        tp.writeFile("\\Motorvale.cfg", sample.build());
        // A readable file gives 0 and no message.
        QCOMPARE(shell::Load_Config(), qint16(0));
        QVERIFY(tp.messages.shown.isEmpty());
        QCOMPARE(shell::settings().data.Owner_Company, u"㈱モータベール"_qs);
    }

    void textOutsideCp932IsRefused_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("message");
        // Each row changes one text. The message opens with 「 and the field label that
        // Find_Unencodable_Field reports.
        const QString cannotHold = u"」には設定ファイルに保存できない文字が含まれています。\r\n"
                                   u"該当する文字を変更してから再実行してください。"_qs;
        QTest::newRow("data-file path") << Edit([](shell::ConfigData& d) { d.DB_Path_DataFile = u"/data/𠮷野/a.mdb"_qs; })
                                        << u"「データファイル用データベース"_qs + cannotHold;
        QTest::newRow("schedule path") << Edit([](shell::ConfigData& d) { d.DB_Path_Schedule = u"/data/😀.mdb"_qs; })
                                       << u"「ワークスケジュール用データベース"_qs + cannotHold;
        QTest::newRow("company") << Edit([](shell::ConfigData& d) { d.Owner_Company = u"𠮷野商会"_qs; })
                                 << u"「会社名"_qs + cannotHold;
        QTest::newRow("era square") << Edit([](shell::ConfigData& d) { d.Owner_Comment = u"㋿元年"_qs; })
                                   << u"「コメント"_qs + cannotHold;
        QTest::newRow("partner category") << Edit([](shell::ConfigData& d) { d.Company_Kubunn[20] = u"😀"_qs; })
                                          << u"「取引先の種別"_qs + cannotHold;
        QTest::newRow("rank description") << Edit([](shell::ConfigData& d) { d.Def_Lank_Comment[2] = u"€"_qs; })
                                          << u"「顧客情報のランクの説明"_qs + cannotHold;
        QTest::newRow("application program") << Edit([](shell::ConfigData& d) { d.App_Path[3] = u"/opt/😀/view"_qs; })
                                             << u"「ファイル"_qs + cannotHold;
        // In CP932 あ takes two bytes, so 40000 of them need 80000 bytes, past the largest qint16
        // count of 32767.
        QTest::newRow("longer than a count holds")
            << Edit([](shell::ConfigData& d) { d.Owner_Address1 = QString(40000, u'あ'); })
            << u"「住所」が長すぎるため設定ファイルに保存できません。\r\n短くしてから再実行してください。"_qs;
    }
    void textOutsideCp932IsRefused()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, message);
        test::TestPlatform tp;
        shell::Default_Config();
        // A good file first, so the refused write can be shown to leave it byte for byte as it
        // was.
        QVERIFY(shell::Write_Config());
        const QByteArray before = readAll(cfgPath(tp));
        QVERIFY(!shell::Find_Unencodable_Field().has_value());

        edit(shell::settings().data);
        QVERIFY(shell::Find_Unencodable_Field().has_value());
        QVERIFY(message.startsWith(u"「"_qs + *shell::Find_Unencodable_Field() + u"」"_qs));
        // The whole write is refused. No part of the file changes and only one message is shown.
        QVERIFY(!shell::Write_Config());
        QCOMPARE(readAll(cfgPath(tp)), before);
        QCOMPARE(tp.messages.shown.size(), 1);
        QCOMPARE(tp.messages.shown[0].text, message);
        QCOMPARE(tp.messages.shown[0].icon, Icon::Exclamation);
        QCOMPARE(tp.messages.shown[0].title, u"メッセージ"_qs);
    }

    void unwritableFileIsReported()
    {
        test::TestPlatform tp;
        // A folder where the file should be makes the write fail.
        QVERIFY(QDir(tp.folder.path()).mkdir("Motorvale.cfg"));
        shell::Default_Config();
        QVERIFY(!shell::Write_Config());
        QCOMPARE(tp.messages.shown.size(), 1);
        QVERIFY(tp.messages.shown[0].text.startsWith(u"設定ファイル("_qs + cfgPath(tp) + u")に書き込めませんでした。\r\n"_qs));
    }

    // A full disk is said in so many words; the file on disk stays as it was.
    void fullDiskIsReported()
    {
        test::TestPlatform tp;
        tp.writeFile("\\Motorvale.cfg", "old");
        shell::Default_Config();
        {
            // The default file, as writesDefaultsByteForByte lays it out, runs well past 100
            // bytes.
            test::FileSizeLimit limit(100);
            QVERIFY(!shell::Write_Config());
        }
        QCOMPARE(tp.messages.texts(), QStringList{u"設定ファイル("_qs + cfgPath(tp)
                                                  + u")に書き込めませんでした。\r\nディスクの空き容量が不足しています。"_qs});
        // A failed write must not have cut the old file short or replaced it.
        QCOMPARE(readAll(cfgPath(tp)), QByteArray("old"));
    }

    // Microsoft's CP932: NEC row 13 and the IBM extensions (written in their IBM
    // form), half-width katakana, and the full-width forms of its own table.
    void cp932Mapping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("kanji") << u"個人"_qs << Kojin;
        QTest::newRow("half-width katakana") << u"ﾃｽﾄ"_qs << HankakuTesuto;
        QTest::newRow("NEC row 13") << u"①㈱"_qs << hex("8740878a");
        QTest::newRow("IBM extension") << u"纊ⅰ￤"_qs << hex("fa5cfa40fa55");
        QTest::newRow("NEC/JIS duplicates") << u"≒∵￢"_qs << hex("81e081e681ca");
        QTest::newRow("full-width forms") << u"＼～∥－"_qs << hex("815f81608161817c");
        // ASCII backslash and tilde stay single bytes. The full-width forms in the row before are
        // CP932's own characters for them.
        QTest::newRow("ASCII") << u"\\~a"_qs << QByteArray("\\~a");
        // Single bytes ICU leaves unmapped, as Windows reads and writes them; 0x80 and
        // 0xA0 after a lead byte are its second byte.
        QTest::newRow("Windows single bytes") << u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"_qs << hex("80a0fdfeff");
        QTest::newRow("singles among others") << u"a\uF8F0個人\u0080"_qs << hex("61a08cc2906c80");
        QTest::newRow("80 and A0 as second bytes") << u"÷□\uF8F0"_qs << hex("818081a0a0");
    }
    void cp932Mapping()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // value_or turns a refusal into text in the failure output instead of dereferencing an
        // empty optional.
        QCOMPARE(shell::cp932::encode(text).value_or("(refused)").toHex(' '), bytes.toHex(' '));
        QCOMPARE(shell::cp932::decode(bytes).value_or(u"(refused)"_qs), text);
        // Anything that maps both ways must also pass the encodability check used before writing.
        QVERIFY(shell::Is_Cp932_Encodable(text));
    }

    void cp932Refusals()
    {
        // Characters outside CP932, a character whose JIS form CP932 lacks, and a lone surrogate
        // are all refused.
        for (const QString& text : {u"𠮷"_qs, u"😀"_qs, u"€"_qs, u"㋿"_qs, u"ä"_qs, QString(QChar(0xD800))}) {
            QVERIFY2(!shell::cp932::encode(text), qPrintable(text));
            QVERIFY(!shell::Is_Cp932_Encodable(text));
        }
        // A lone lead byte, a bad second byte and an unassigned code all refuse. In "a082" the a0
        // stands alone, as cp932Mapping shows, which leaves 82 without a second byte.
        for (const char* digits : {"817f", "82", "8540", "a082", "81"})
            QVERIFY2(!shell::cp932::decode(hex(digits)), digits);
        // The NEC-selected copies of the IBM extensions still read.
        QCOMPARE(shell::cp932::decode(hex("ed40")).value_or(QString()), u"纊"_qs);
    }

    // The JIS forms that input methods type are written as the CP932 character the
    // user means, and read back in that form.
    void cp932VariantPairs()
    {
        const QString typed = u"九時〜五時 −5 ‖ — ¢£¬¥¦"_qs;
        const QString stored = u"九時～五時 －5 ∥ ― ￠￡￢￥￤"_qs;
        // The typed and stored forms encode to the same bytes, so reading back gives the stored
        // form, not the text the user typed.
        QCOMPARE(shell::cp932::encode(typed).value_or("(refused)").toHex(' '),
                 shell::cp932::encode(stored).value_or("(also refused)").toHex(' '));
        QCOMPARE(shell::cp932::decode(*shell::cp932::encode(typed)).value_or(QString()), stored);

        test::TestPlatform tp;
        shell::Default_Config();
        shell::settings().data.Owner_Comment = typed;
        QVERIFY(shell::Write_Config());
        QVERIFY(tp.messages.shown.isEmpty());
        shell::settings().data.Owner_Comment.clear();
        QCOMPARE(shell::Read_Config(), qint16(0));
        // The same substitution holds through a real write and read of the settings file.
        QCOMPARE(shell::settings().data.Owner_Comment, stored);
    }

    void checkValuesAreClampedOnReading()
    {
        test::TestPlatform tp;
        Sample sample;
        sample.optSound = 5;
        sample.alarmFlag = -1;
        sample.imeMode = 32767;
        tp.writeFile("\\Motorvale.cfg", sample.build());
        QCOMPARE(shell::Read_Config(), qint16(0));
        // Flags outside 0 and 1 are clamped, 5 to 1 and -1 to 0, without counting the file as
        // damaged.
        QCOMPARE(shell::settings().data.Opt_Sound, qint16(1));
        QCOMPARE(shell::settings().data.Sch_Alarm_Flag, qint16(0));
        QCOMPARE(shell::settings().extra.Opt_IMEMode, qint16(1));
        QVERIFY(tp.messages.shown.isEmpty());
    }

    // A settings file that is there but cannot be read is not damage: it stays where
    // it is, memory keeps what it held, and there is no first run to write over it.
    void unreadableFileIsLeftAlone()
    {
        test::TestPlatform tp;
        const QString path = cfgPath(tp);
        // The path exists but cannot be opened as a file. This case is kept apart from a missing
        // file and from a damaged one.
        QVERIFY(QDir(tp.folder.path()).mkdir("Motorvale.cfg"));
        shell::settings().data.Owner_Company = u"unchanged"_qs;

        // 3 means the file could not be read. Unlike damage, it is not moved, and no first run
        // follows.
        QCOMPARE(shell::Load_Config(), qint16(3));
        QCOMPARE(shell::settings().data.Owner_Company, u"unchanged"_qs);
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(!QFileInfo::exists(path + ".damaged"));
        QCOMPARE(tp.messages.shown.size(), 1);
        QCOMPARE(tp.messages.shown[0].icon, Icon::Exclamation);
        QCOMPARE(tp.messages.shown[0].text,
                 u"設定ファイル("_qs + path + u")を読み込めませんでした。\r\n同じ名前のフォルダがあります。\r\n"
                 u"ファイルはそのまま残してあります。読み込めるようにしてから再実行してください。"_qs);
        // A later Read_Config reports the same state, without moving the folder either.
        QCOMPARE(shell::Read_Config(), shell::kConfigUnreadable);
    }
};

MV_TEST_CLASS(TestConfig)
#include "tst_config.moc"
