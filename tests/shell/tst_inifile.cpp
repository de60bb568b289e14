// The initialisation files: tag rules, folders per file, and unreadable lines.

#include "shell/core/Config.h"

#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QTest>

using namespace mv;

namespace {

using Field = QString shell::IniPaths::*;

// Every path the files can set, by its name.
const QList<QPair<QString, Field>>& fields()
{
    using P = shell::IniPaths;
    // Each entry pairs the tag name used in the files, written between angle brackets, with the
    // member it sets; Help_File is the exception, built from the Help_Path_Name and Help_File_Name
    // tags. The same list drives both the expected values and the field-by-field comparison.
    static const QList<QPair<QString, Field>> all = {
        {"Report_Kokyaku_Detail", &P::Report_Kokyaku_Detail},
        {"Report_Kokyaku_Detail_a", &P::Report_Kokyaku_Detail_a},
        {"Report_Kokyaku_Detail_1", &P::Report_Kokyaku_Detail_1},
        {"Report_Kokyaku_Detail_1a", &P::Report_Kokyaku_Detail_1a},
        {"Report_Kokyaku_List", &P::Report_Kokyaku_List},
        {"Report_Kokyaku_Letter", &P::Report_Kokyaku_Letter},
        {"Report_Sharyou_Detail", &P::Report_Sharyou_Detail},
        {"Report_Sharyou_Detail_a", &P::Report_Sharyou_Detail_a},
        {"Report_Sharyou_List", &P::Report_Sharyou_List},
        {"Report_Insurance_Detail", &P::Report_Insurance_Detail},
        {"Report_Insurance_Detail_a", &P::Report_Insurance_Detail_a},
        {"Report_Insurance_List", &P::Report_Insurance_List},
        {"Report_Company_Detail", &P::Report_Company_Detail},
        {"Report_Company_List", &P::Report_Company_List},
        {"Report_Company_Letter", &P::Report_Company_Letter},
        {"Report_ServiceMan_Detail", &P::Report_ServiceMan_Detail},
        {"Report_ServiceMan_List", &P::Report_ServiceMan_List},
        {"Report_ServiceMan_Letter", &P::Report_ServiceMan_Letter},
        {"Sound_StartUp", &P::Sound_StartUp},
        {"Sound_Ending", &P::Sound_Ending},
        {"Sound_Youkoso", &P::Sound_Youkoso},
        {"Sound_BeginMsg", &P::Sound_BeginMsg},
        {"Help_File", &P::Help_File},
    };
    return all;
}

// "Name=value" lines into the paths they describe; "{dir}" is the program folder
// with its separator. Paths not named stay empty.
shell::IniPaths expectedPaths(const QStringList& lines, const QString& dir)
{
    shell::IniPaths paths;
    for (const QString& line : lines) {
        // The name ends at the first '=' and the value keeps everything after it, further '='
        // signs included.
        const QString name = line.section(u'=', 0, 0);
        const QString value = line.section(u'=', 1).replace(u"{dir}"_qs, dir);
        bool known = false;
        for (const auto& [fieldName, field] : fields()) {
            if (fieldName == name) {
                paths.*field = value;
                known = true;
            }
        }
        // An unknown name aborts the run, so a misspelt expectation cannot pass by leaving both
        // sides empty.
        if (!known)
            qFatal("unknown field %s", qPrintable(name));
    }
    return paths;
}

} // namespace

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    // Settings are global; Qt calls init before every test function and data row, so each row
    // starts from empty paths.
    void init() { shell::settings() = shell::Settings{}; }

    void rules_data()
    {
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("user"); // null: no user file
        QTest::addColumn<QStringList>("expected");

        // Report_Path_Name set to # puts the program folder before each report file, and
        // Sound_Path_Name gives sound files the /snd/ prefix; every other tag carries its own name
        // in lower case, e.g. <Sound_Ending>,sound_ending expects /snd/sound_ending.
        QByteArray everyTag = "<Report_Path_Name>,#\r\n<Sound_Path_Name>,/snd/\r\n";
        QStringList everyPath;
        for (const auto& [name, field] : fields()) {
            // Help_File has no tag of its own name, so it is added below.
            if (name == u"Help_File")
                continue;
            everyTag += "<" + name.toLatin1() + ">," + name.toLower().toLatin1() + "\r\n";
            everyPath << name + (name.startsWith(u"Sound") ? u"=/snd/"_qs : u"={dir}"_qs) + name.toLower();
        }
        everyTag += "<Help_Path_Name>,#\r\n<Help_File_Name>,help/Motorvale.html\r\n";
        everyPath << u"Help_File={dir}help/Motorvale.html"_qs;
        QTest::newRow("every tag") << everyTag << QByteArray() << everyPath;

        // A folder applies only to entries after it: a.rpt, read before /r/, stays bare.
        QTest::newRow("report before its folder")
            << QByteArray("<Report_Kokyaku_List>,a.rpt\n<Report_Path_Name>,/r/\n<Report_Sharyou_List>,b.rpt\n")
            << QByteArray() << QStringList{"Report_Kokyaku_List=a.rpt", "Report_Sharyou_List=/r/b.rpt"};
        // The folder is joined as written, with no separator added: /r plus a.rpt gives /ra.rpt.
        QTest::newRow("folder without separator")
            << QByteArray("<Report_Path_Name>,/r\n<Report_Kokyaku_List>,a.rpt\n") << QByteArray()
            << QStringList{"Report_Kokyaku_List=/ra.rpt"};
        // # stands for the program folder only as the whole value; #s/ is used literally.
        QTest::newRow("# only as the whole value")
            << QByteArray("<Sound_Path_Name>,#\n<Sound_Ending>,e.wav\n<Sound_Path_Name>,#s/\n<Sound_StartUp>,s.wav\n")
            << QByteArray() << QStringList{"Sound_Ending={dir}e.wav", "Sound_StartUp=#s/s.wav"};
        // Quotes let a field hold commas; an unquoted value ends at the first comma, so c,d.rpt
        // yields c.
        QTest::newRow("quoted value with a comma")
            << QByteArray("\"<Report_Path_Name>\",\"/r,1/\"\n\"<Report_Kokyaku_List>\",\"a,b.rpt\"\n"
                          "<Report_Sharyou_List>,c,d.rpt\n")
            << QByteArray() << QStringList{"Report_Kokyaku_List=/r,1/a,b.rpt", "Report_Sharyou_List=/r,1/c"};
        // Blanks outside quotes are trimmed, those inside kept.
        QTest::newRow("blanks around fields")
            << QByteArray("  \"<Report_Kokyaku_List>\" , \" a b.rpt \"\n\t<Report_Sharyou_List> ,  b.rpt \n")
            << QByteArray() << QStringList{"Report_Kokyaku_List= a b.rpt ", "Report_Sharyou_List=b.rpt"};
        // Non-ASCII bytes are read as CP932, half-width single-byte characters included, and both
        // CR LF and LF end a line.
        QTest::newRow("CP932 text, CR LF and LF")
            << QByteArray("<Report_Path_Name>,#\r\n<Report_Kokyaku_List>,reports/" + QByteArray::fromHex("8cda8b7188ea9797") +
                          ".rpt\r\n<Report_Sharyou_List>,") + QByteArray::fromHex("c3bdc4") + ".rpt\n"
            << QByteArray() << QStringList{u"Report_Kokyaku_List={dir}reports/顧客一覧.rpt"_qs, u"Report_Sharyou_List={dir}ﾃｽﾄ.rpt"_qs};
        // Each bad line is skipped: a tag in the wrong case, a name without brackets, a tag with
        // no value, an unclosed quote, bytes that do not decode, an empty line and text after a
        // closing quote. The one good line among them is still read.
        QTest::newRow("unknown tags and unreadable lines")
            << QByteArray("<report_kokyaku_list>,lower\nReport_Kokyaku_List,bare\n<Report_Kokyaku_List>\n"
                          "<Report_Kokyaku_List>,\"unclosed\n<Report_Kokyaku_List>,\x81\x7f\n\n"
                          "<Report_Sharyou_List>,kept.rpt\n<Report_Kokyaku_List>,\"x\"y\n")
            << QByteArray() << QStringList{"Report_Sharyou_List=kept.rpt"};
        // A bare CR ends a line, and a last line with no line end is still read.
        QTest::newRow("lone CR ends a line")
            << QByteArray("<Report_Path_Name>,/r/\r<Report_Kokyaku_List>,a.rpt\r<Sound_Ending>,e.wav")
            << QByteArray() << QStringList{"Report_Kokyaku_List=/r/a.rpt", "Sound_Ending=e.wav"};
        // A UTF-8 byte-order mark makes the rest of the file read as UTF-8.
        QTest::newRow("UTF-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBF<Report_Kokyaku_List>,\xE9\xA1\xA7\xE5\xAE\xA2.rpt\r\n<Sound_Ending>,e.wav\n")
            << QByteArray() << QStringList{u"Report_Kokyaku_List=顧客.rpt"_qs, "Sound_Ending=e.wav"};
        // Later lines win within a file, and the user file, read second, wins over the system
        // file.
        QTest::newRow("later entry replaces earlier")
            << QByteArray("<Report_Kokyaku_List>,a.rpt\n<Sound_Ending>,e.wav\n<Report_Kokyaku_List>,b.rpt\n")
            << QByteArray("<Sound_Ending>,f.wav\n") << QStringList{"Report_Kokyaku_List=b.rpt", "Sound_Ending=f.wav"};
        // Folders set in the system file do not carry into the user file, so b.rpt and e.wav stay
        // bare.
        QTest::newRow("folders start empty in each file")
            << QByteArray("<Report_Path_Name>,/r/\n<Sound_Path_Name>,/s/\n<Report_Kokyaku_List>,a.rpt\n")
            << QByteArray("<Report_Sharyou_List>,b.rpt\n<Sound_Ending>,e.wav\n")
            << QStringList{"Report_Kokyaku_List=/r/a.rpt", "Report_Sharyou_List=b.rpt", "Sound_Ending=e.wav"};
        // A help file name with no new help folder is appended to the help path already stored,
        // giving help/a.htmlb.html after the program folder.
        QTest::newRow("user file with only the help file name")
            << QByteArray("<Help_Path_Name>,#\n<Help_File_Name>,help/a.html\n") << QByteArray("<Help_File_Name>,b.html\n")
            << QStringList{"Help_File={dir}help/a.htmlb.html"};
        // A fresh help folder in the user file replaces the whole help path.
        QTest::newRow("help folder from the user file")
            << QByteArray("<Help_Path_Name>,#\n<Help_File_Name>,help/a.html\n")
            << QByteArray("<Help_Path_Name>,/h/\n<Help_File_Name>,b.html\n") << QStringList{"Help_File=/h/b.html"};
    }
    void rules()
    {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(QStringList, expected);
        // Files are written through the test platform; the user file only when the row gives one.
        test::TestPlatform tp;
        tp.writeFile("\\MtrvlSys.ini", system);
        if (!user.isNull())
            tp.writeFile("\\MtrvlUser.ini", user);

        // Read_Ini_File returns 0 for a file it read and 1 for a missing one, as the rows without
        // a user file show.
        QCOMPARE(shell::Read_Ini_File(u"\\MtrvlSys.ini"_qs), qint16(0));
        QCOMPARE(shell::Read_Ini_File(u"\\MtrvlUser.ini"_qs), qint16(user.isNull() ? 1 : 0));

        const shell::IniPaths want = expectedPaths(expected, tp.folder.withSeparator());
        const shell::IniPaths& got = shell::settings().paths;
        for (const auto& [name, field] : fields())
            QVERIFY2(got.*field == want.*field,
                     qPrintable(name + u": got \""_qs + got.*field + u"\", expected \""_qs + want.*field + u'"'));
        // No row, the unreadable lines included, may show a message box.
        QVERIFY(tp.messages.shown.isEmpty());
    }

    // Fields are set beforehand so that a read which cleared them would show; a missing file
    // returns 1 and leaves them all as they were.
    void missingFileChangesNothing()
    {
        test::TestPlatform tp;
        shell::settings().paths.Help_File = u"/h/x.html"_qs;
        shell::settings().paths.Sound_Ending = u"/s/e.wav"_qs;
        const shell::IniPaths before = shell::settings().paths;
        QCOMPARE(shell::Read_Ini_File(u"\\MtrvlSys.ini"_qs), qint16(1));
        QVERIFY(shell::settings().paths == before);
    }
};

MV_TEST_CLASS(TestIniFile)
#include "tst_inifile.moc"
