// Where an installed program keeps what it writes: the settings file and the user's
// initialisation file move to the user's configuration folder, while the program
// folder (read-only, under /usr) still supplies the system file and "#".

#include "shell/core/Config.h"
#include "shell/LoadConfig.h"

#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace mv;

namespace {

// A program folder whose settings live elsewhere, as for an installed program.
class InstalledFolder final : public platform::ProgramFolder {
public:
    // The folder returned by path(), where the shipped files are read from.
    QString program;
    // The folder returned by settingsPath(), where settings and the user's file are written.
    QString settings;
    QString path() const override { return program; }
    QString settingsPath() const override { return settings; }
};

// Parent folders are created first because callers pass paths inside folders that may not exist
// yet. A failing QVERIFY here returns only from this helper, while still marking the test as
// failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestSettingsFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // own means the program folder keeps its own settings. A writable folder outside /usr keeps
    // them, while a folder under /usr or one that cannot be written sends them to the user folder,
    // even when root could write under /usr.
    void chosenByPlaceAndWritability_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("own");
        QTest::newRow("build tree") << "/home/u/motorvale/build/bin" << true << true;
        QTest::newRow("installed, root may write") << "/usr/lib/motorvale" << true << false;
        QTest::newRow("installed locally") << "/usr/local/lib/motorvale" << true << false;
        // The path is tidied before the check, so doubled slashes, "." and a trailing slash still
        // count as /usr.
        QTest::newRow("/usr spelled untidily") << "//usr/./lib/motorvale/" << true << false;
        // /usr has to be a whole folder name, not just the first characters of one, so "/usr-old"
        // keeps its own settings.
        QTest::newRow("a folder merely named like it") << "/usr-old/motorvale" << true << true;
        QTest::newRow("copied folder, read-only") << "/opt/motorvale" << false << false;
        QTest::newRow("copied folder, writable") << "/opt/motorvale" << true << true;
    }
    void chosenByPlaceAndWritability()
    {
        QFETCH(QString, programFolder);
        QFETCH(bool, writable);
        QFETCH(bool, own);
        const QString user = QStringLiteral("/home/u/.config/Motorvale");
        QCOMPARE(platform::settingsFolderFor(programFolder, writable, user), own ? programFolder : user);
    }

    // The first start is today's first start; confirming it writes only to the user's
    // folder, which need not exist yet.
    void settingsFileLivesInTheUsersFolder()
    {
        test::TestPlatform tp;
        QTemporaryDir home;
        InstalledFolder folder;
        folder.program = tp.folder.path();
        folder.settings = home.filePath(QStringLiteral(".config/Motorvale"));
        // Starts from the current services and replaces only the folder, so the settings path
        // points into the temporary home.
        platform::Services seams = platform::services();
        seams.folder = &folder;
        const platform::InstalledServices installed(seams);

        shell::settings() = shell::Settings{};
        // With no settings file, Load_Config returns 2 and shows exactly one message, the
        // first-start greeting.
        QCOMPARE(shell::Load_Config(), qint16(2));
        QCOMPARE(tp.messages.shown.size(), 1);
        QVERIFY(tp.messages.shown[0].text.startsWith(QStringLiteral("ご利用ありがとうございます。")));

        shell::Default_Config();
        shell::settings().data.Owner_Company = QStringLiteral("㈱モータベール");
        QVERIFY(shell::Write_Config());
        // Writing creates .config/Motorvale, which did not exist before, and puts Motorvale.cfg
        // there.
        QVERIFY(QFileInfo::exists(folder.settings + QStringLiteral("/Motorvale.cfg")));
        // The program folder must still be empty, which shows that nothing was written beside the
        // program.
        QVERIFY(QDir(folder.program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

        shell::settings() = shell::Settings{};
        tp.messages.clear();
        // A second load finds the file: it returns 0, shows no message and restores the company
        // name written above.
        QCOMPARE(shell::Load_Config(), qint16(0));
        QVERIFY(tp.messages.shown.isEmpty());
        QCOMPARE(shell::settings().data.Owner_Company, QStringLiteral("㈱モータベール"));
        // Resets the global settings so later tests start from a default-constructed Settings.
        shell::settings() = shell::Settings{};
    }

    // The user's file is the one in the user's folder; "#" there still means the
    // program folder, where the shipped files are.
    void usersInitialisationFileLivesInTheUsersFolder()
    {
        test::TestPlatform tp;
        QTemporaryDir home;
        InstalledFolder folder;
        folder.program = tp.folder.path();
        folder.settings = home.path();
        platform::Services seams = platform::services();
        seams.folder = &folder;
        const platform::InstalledServices installed(seams);

        shell::settings() = shell::Settings{};
        // Both folders hold a MtrvlUser.ini naming different help files, so the result shows which
        // one was read.
        writeFile(folder.program + QStringLiteral("/MtrvlUser.ini"), "\"<Help_File_Name>\",\"program.html\"\r\n");
        writeFile(folder.settings + QStringLiteral("/MtrvlUser.ini"),
                  "\"<Help_Path_Name>\",\"#\"\r\n\"<Help_File_Name>\",\"help/mine.html\"\r\n");
        QCOMPARE(shell::Read_Ini_File(QStringLiteral("\\MtrvlUser.ini"), shell::IniPlace::SettingsFolder),
                 qint16(0));
        // The user's file was read, and its "#" path resolved to the program folder, giving
        // program folder + /help/mine.html.
        QCOMPARE(shell::settings().paths.Help_File, folder.program + QStringLiteral("/help/mine.html"));

        QVERIFY(QFile::remove(folder.settings + QStringLiteral("/MtrvlUser.ini")));
        // Once the file in the settings folder is removed, the read returns 1, even though the
        // program folder still holds a file of that name.
        QCOMPARE(shell::Read_Ini_File(QStringLiteral("\\MtrvlUser.ini"), shell::IniPlace::SettingsFolder),
                 qint16(1));
        shell::settings() = shell::Settings{};
    }
};

MV_TEST_CLASS(TestSettingsFolder)
#include "tst_settingsfolder.moc"
