// Backup generations: the online copy while the program's own sources read, pruning,
// the automatic backups' reporting, `motorvale --backup` and its exit statuses, the
// desktop entry, and the settings on the environment dialog's ﾊﾞｯｸｱｯﾌﾟ tab.

#include "app/AutoBackup.h"
#include "app/BackupDialog.h"
#include "app/Backups.h"
#include "app/CommandLine.h"
#include "app/EnvironmentDialog.h"
#include "db/Database.h"
#include "db/RecordSource.h"
#include "shell/Config.h"
#include "support/FileSizeLimit.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace mv;
using app::BackupProblem;

namespace {

void clearProgramSettings()
{
    QSettings(QSettings::UserScope, QStringLiteral("Motorvale"), QStringLiteral("Motorvale")).clear();
}

// A database with one table of `rows` rows, wide enough to span many pages.
QString makeDatabase(const QString& path, int rows)
{
    const db::Database d = db::Database::open(path, db::Database::OpenMode::CreateIfMissing);
    d.executeScript(QStringLiteral("CREATE TABLE T_Item (id INTEGER PRIMARY KEY, name TEXT, memo TEXT);"));
    d.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "INSERT INTO T_Item SELECT i, '顧客' || i, hex(randomblob(200)) FROM n"),
              {rows});
    return path;
}

// Everything a copy holds, to compare with the original.
QString contents(const QString& path)
{
    const db::Database d = db::Database::openPrivate(path, db::Database::OpenMode::ReadOnly);
    return d.firstRow(QStringLiteral("SELECT count(*) || ':' || group_concat(id || name || memo, '|') FROM "
                                     "(SELECT * FROM T_Item ORDER BY id)"))
        ->value(0)
        .toString();
}

QString integrity(const QString& path)
{
    return db::Database::openPrivate(path, db::Database::OpenMode::ReadOnly)
        .firstRow(QStringLiteral("PRAGMA integrity_check"))
        ->value(0)
        .toString();
}

QStringList names(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

} // namespace

class TestAutoBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    QString dataPath, schedulePath, folder;

    app::BackupRequest request(int generations = 7) const
    {
        return {dataPath, schedulePath, folder, generations, tp->clock.now()};
    }

    // The settings file of the program folder, naming the two databases.
    void writeSettingsFile(const QString& data, const QString& schedule)
    {
        shell::settings() = shell::Settings{};
        shell::Default_Config();
        shell::settings().data.DB_Path_DataFile = data;
        shell::settings().data.DB_Path_Schedule = schedule;
        QVERIFY(shell::Write_Config());
    }

    app::CommandLineResult commandLine(const QStringList& options)
    {
        return app::runCommandLine(QStringList{QStringLiteral("motorvale")} + options, {});
    }

private Q_SLOTS:
    void init()
    {
        tp = std::make_unique<test::TestPlatform>();
        shell::settings() = shell::Settings{};
        clearProgramSettings();
        dataPath = makeDatabase(tp->folder.file(QStringLiteral("data.mdb")), 3000);
        schedulePath = makeDatabase(tp->folder.file(QStringLiteral("work.mdb")), 50);
        folder = tp->folder.file(QStringLiteral("backups"));
        shell::settings().data.DB_Path_DataFile = dataPath;
        shell::settings().data.DB_Path_Schedule = schedulePath;
    }
    void cleanup()
    {
        tp.reset();
        clearProgramSettings();
    }

    // A window's list holds the file open and reads; an edit window saves a row through the
    // windows' connection in the middle of the copy. The copy is a whole database with
    // the rows as they are at its end.
    void backupWhileASourceReadsIsWholeAndCurrent()
    {
        db::RecordSource list(dataPath, QStringLiteral("SELECT * FROM T_Item ORDER BY id"));
        list.refresh();
        list.fetchMore(10);
        QVERIFY(!list.allFetched());

        int steps = 0;
        const app::BackupResult result = app::takeBackup(request(), [&] {
            if (++steps == 2)
                db::Database::open(dataPath).execute(
                    QStringLiteral("INSERT INTO T_Item VALUES (9999, '途中の追加', 'x')"));
        });
        QVERIFY2(result.ok(), qPrintable(result.message));
        QVERIFY(steps > 2); // in steps, not in one go
        QCOMPARE(names(result.written), (QStringList{"データファイル.mdb", "ワークスケジュール.mdb"}));
        QCOMPARE(result.generation, QDir(folder).filePath(QStringLiteral("2026-06-10_095500")));
        for (const QString& copy : result.written)
            QCOMPARE(integrity(copy), QStringLiteral("ok"));
        QCOMPARE(contents(result.written[0]), contents(dataPath));
        QVERIFY(contents(result.written[0]).startsWith(QStringLiteral("3001:")));
        QCOMPARE(contents(result.written[1]), contents(schedulePath));
        // The list goes on reading where it was.
        QCOMPARE(list.rowCount(), 3001);
    }

    // Generations beyond the number kept go, oldest first; what the program did not name stays.
    void generationsBeyondTheNumberKeptAreRemovedOldestFirst()
    {
        QDir dir;
        const QStringList old{"2026-06-05_180000", "2026-06-06_180000", "2026-06-07_180000", "2026-06-07_180000_2",
                              "2026-06-09_120000"};
        for (const QString& name : old) {
            QVERIFY(dir.mkpath(folder + u'/' + name));
            QFile f(folder + u'/' + name + QStringLiteral("/データファイル.mdb"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(dir.mkpath(folder + QStringLiteral("/2026-06-01 手作業の控え")));

        const app::BackupResult result = app::takeBackup(request(3));
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(names(result.removed),
                 (QStringList{"2026-06-05_180000", "2026-06-06_180000", "2026-06-07_180000"}));
        QCOMPARE(names(app::listGenerations(folder)),
                 (QStringList{"2026-06-10_095500", "2026-06-09_120000", "2026-06-07_180000_2"}));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/2026-06-01 手作業の控え")));

        // A second backup in the same second is a generation of its own.
        const app::BackupResult again = app::takeBackup(request(3));
        QCOMPARE(QFileInfo(again.generation).fileName(), QStringLiteral("2026-06-10_095500_2"));
        QCOMPARE(names(app::listGenerations(folder)).first(), QStringLiteral("2026-06-10_095500_2"));
    }

    // A failed generation leaves nothing behind: no folder, no partial copy.
    void aFailedBackupLeavesNothing_data()
    {
        QTest::addColumn<QString>("breakWhat");
        QTest::addColumn<int>("problem");
        QTest::newRow("schedule missing") << "schedule missing" << int(BackupProblem::DatabaseMissing);
        QTest::newRow("schedule not a database") << "schedule garbage" << int(BackupProblem::DatabaseUnreadable);
        QTest::newRow("disk full") << "disk full" << int(BackupProblem::DiskFull);
    }
    void aFailedBackupLeavesNothing()
    {
        QFETCH(QString, breakWhat);
        QFETCH(int, problem);
        QVERIFY(QDir().mkpath(folder));
        if (breakWhat == u"schedule missing")
            QVERIFY(QFile::remove(schedulePath));
        if (breakWhat == u"schedule garbage") {
            QFile f(schedulePath);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
        }
        app::BackupResult result;
        {
            std::optional<test::FileSizeLimit> limit;
            if (breakWhat == u"disk full")
                limit.emplace(100 * 1024);
            result = app::takeBackup(request());
        }
        QCOMPARE(int(result.problem), problem);
        QVERIFY(!result.message.isEmpty());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // `motorvale --backup FOLDER`: what it prints and its exit status for each failure.
    void backupOptionExitStatuses_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("no settings file") << "no settings" << 3 << "設定ファイル(";
        QTest::newRow("data file not registered") << "no data path" << 3
                                                  << "データファイル用データベースが登録されていません。";
        QTest::newRow("database missing") << "data missing" << 4 << "データベース(";
        QTest::newRow("folder unwritable") << "folder under a file" << 5 << "バックアップフォルダ(";
        QTest::newRow("disk full") << "disk full" << 6 << "ディスクの空き容量が不足しているため";
        QTest::newRow("no folder given") << "no folder" << 2
                                         << "引数が正しくありません: --backup の後にフォルダがありません。";
        QTest::newRow("unknown option") << "unknown option" << 2
                                        << "引数が正しくありません: 「bakup」は使えないオプションです。";
    }
    void backupOptionExitStatuses()
    {
        QFETCH(QString, setUp);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        if (setUp != u"no settings")
            writeSettingsFile(setUp == u"no data path" ? QString() : dataPath, schedulePath);
        if (setUp == u"data missing")
            QVERIFY(QFile::remove(dataPath));
        QString target = folder;
        if (setUp == u"folder under a file")
            target = tp->writeFile(QStringLiteral("a-file"), "x") + QStringLiteral("/backups");
        QStringList options{QStringLiteral("--backup"), target};
        if (setUp == u"no folder")
            options = QStringList{QStringLiteral("--backup")};
        if (setUp == u"unknown option")
            options = QStringList{QStringLiteral("--bakup"), target};

        app::CommandLineResult result;
        {
            std::optional<test::FileSizeLimit> limit;
            if (setUp == u"disk full")
                limit.emplace(100 * 1024);
            result = commandLine(options);
        }
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(!result.runWindows);
        QVERIFY2(result.err.startsWith(error), qPrintable(result.err));
        QCOMPARE(result.out, QString());
        QVERIFY(app::listGenerations(folder).isEmpty());
    }

    void backupOptionWritesAGenerationAndKeepsTheSettingsNumber()
    {
        writeSettingsFile(dataPath, schedulePath);
        app::writeBackupSettings({tp->folder.file(QStringLiteral("elsewhere")), 2});
        for (int i = 0; i < 3; ++i) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/2026-01-0%1_000000").arg(i + 1)));
        }
        const app::CommandLineResult result = commandLine({QStringLiteral("--backup"), folder});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QString());
        const QStringList generations = app::listGenerations(folder);
        QCOMPARE(generations.size(), 2);
        QCOMPARE(names(generations).last(), QStringLiteral("2026-01-03_000000"));
        const QString written = QDir(generations.first()).filePath(QStringLiteral("データファイル.mdb"));
        QVERIFY(result.out.startsWith(QStringLiteral("バックアップしました: ") + written + u'\n'));
        QVERIFY(result.out.contains(QStringLiteral("古い世代を削除しました: ")));
        QCOMPARE(contents(written), contents(dataPath));
        // The settings file is only read.
        QVERIFY(!QFileInfo::exists(tp->folder.file(QStringLiteral("elsewhere"))));
    }

    void optionsOrWindows_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("none") << QStringList{"motorvale"} << false;
        QTest::newRow("qt's own") << QStringList{"motorvale", "-platform", "offscreen", "-reverse"} << false;
        QTest::newRow("qt's own, then ours") << QStringList{"motorvale", "-style", "fusion", "--help"} << true;
        QTest::newRow("--help") << QStringList{"motorvale", "--help"} << true;
        QTest::newRow("-h") << QStringList{"motorvale", "-h"} << true;
        QTest::newRow("--backup") << QStringList{"motorvale", "--backup", "/x"} << true;
        QTest::newRow("a stray word") << QStringList{"motorvale", "backup"} << true;
    }
    void optionsOrWindows()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, commandLine);
        QCOMPARE(app::wantsCommandLine(arguments), commandLine);
    }

    // The real program, without a display: help, a failure and a backup.
    void theProgramRunsItsOptionsWithoutADisplay()
    {
        const QString program = tp->folder.file(QStringLiteral("motorvale"));
        QVERIFY(QFile::copy(QStringLiteral(MV_PROGRAM_DIR "/motorvale"), program));
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        auto run = [&](const QStringList& arguments) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(program, arguments);
            p.waitForFinished(60000);
            return std::tuple{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                              QString::fromUtf8(p.readAllStandardError())};
        };

        auto [code, out, err] = run({QStringLiteral("--help")});
        QCOMPARE(code, 0);
        for (const char* option : {"--help", "--backup <フォルダ>", "--install-desktop-entry"})
            QVERIFY2(out.contains(QString::fromUtf8(option)), qPrintable(out));

        std::tie(code, out, err) = run({QStringLiteral("--backup"), folder});
        QCOMPARE(code, 3);
        QVERIFY2(err.startsWith(QStringLiteral("設定ファイル(") + tp->folder.file(QStringLiteral("Motorvale.cfg"))),
                 qPrintable(err));

        writeSettingsFile(dataPath, schedulePath);
        std::tie(code, out, err) = run({QStringLiteral("--backup"), folder});
        QCOMPARE(code, 0);
        QCOMPARE(err, QString());
        QCOMPARE(out.count(QStringLiteral("バックアップしました: ")), 2);
        QCOMPARE(app::listGenerations(folder).size(), 1);

        std::tie(code, out, err) = run({QStringLiteral("--install-desktop-entry")});
        QCOMPARE(code, 0);
        const QString entry = home.path() + QStringLiteral("/.local/share/applications/motorvale.desktop");
        QVERIFY2(QFileInfo::exists(entry), qPrintable(out + err));
        QFile icon(home.path() + QStringLiteral("/.local/share/icons/hicolor/scalable/apps/motorvale.svg"));
        QVERIFY(icon.open(QIODevice::ReadOnly));
        QVERIFY(icon.readAll().startsWith("<svg"));
    }

    void desktopEntryNamesTheProgramInJapanese()
    {
        const QString text = app::desktopEntryText(QStringLiteral("/opt/車 販売/motorvale"),
                                                   QStringLiteral("/home/u/icons/motorvale.svg"));
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        for (const char* line : {"Type=Application", "Name[ja]=自動車販売店管理システム",
                                 "Exec=\"/opt/車 販売/motorvale\"", "Path=/opt/車 販売",
                                 "Icon=/home/u/icons/motorvale.svg", "Categories=Office;", "Terminal=false"})
            QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
        // Characters the Exec quoting reserves are escaped.
        QVERIFY(app::desktopEntryText(QStringLiteral("/a$b\"c/motorvale"), QString())
                    .contains(QStringLiteral("Exec=\"/a\\\\$b\\\\\"c/motorvale\"\n")));
    }

    // The daily backup: once a day; a failure shown once; a failure at the end kept
    // for the next start and never shown then.
    void automaticBackupsAndTheirReports()
    {
        app::writeBackupSettings({folder, 7});
        app::AutoBackup backups;
        backups.tick();
        QCOMPARE(app::listGenerations(folder).size(), 1);
        QCOMPARE(app::lastBackupTime(), tp->clock.now());
        tp->clock.set(2026, 6, 10, 17, 0);
        backups.tick();
        QCOMPARE(app::listGenerations(folder).size(), 1);

        // The folder cannot be written on the next two days: one message.
        app::writeBackupSettings({tp->writeFile(QStringLiteral("a-file"), "x") + QStringLiteral("/b"), 7});
        tp->clock.set(2026, 6, 11, 9, 0);
        backups.tick();
        tp->clock.set(2026, 6, 12, 9, 0);
        backups.tick();
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY(tp->messages.shown[0].text.startsWith(QStringLiteral("自動バックアップができませんでした。\r\nバックアップフォルダ(")));
        tp->messages.clear();

        const app::BackupResult end = backups.atEnd();
        QCOMPARE(end.problem, BackupProblem::FolderUnwritable);
        QVERIFY(tp->messages.shown.isEmpty());
        QCOMPARE(app::pendingBackupReport(), end.message);

        // The next run shows it once, and then backs up into a folder that works again.
        app::writeBackupSettings({folder, 7});
        app::AutoBackup next;
        next.tick();
        next.tick();
        QCOMPARE(tp->messages.texts(),
                 QStringList{QStringLiteral("前回の終了時に自動バックアップができませんでした。\r\n") + end.message});
        QCOMPARE(app::pendingBackupReport(), QString());
        QCOMPARE(app::listGenerations(folder).size(), 2);

        // Without both databases there is nothing to back up, and nothing to say.
        shell::settings().data.DB_Path_Schedule.clear();
        tp->clock.set(2026, 6, 13, 9, 0);
        next.tick();
        QVERIFY(next.atEnd().ok());
        QCOMPARE(app::listGenerations(folder).size(), 2);
    }

    void environmentDialogKeepsTheBackupSettings()
    {
        const QString chosen = tp->folder.file(QStringLiteral("chosen"));
        {
            app::form_Config dialog;
            auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("txt_Backup_Folder"));
            auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("spn_Backup_Generations"));
            QCOMPARE(box->text(), app::defaultBackupFolder());
            QCOMPARE(spin->value(), 7);
            dialog.findChild<QLineEdit*>(QStringLiteral("txt_DB_Path(0)"))->setText(dataPath);
            dialog.findChild<QLineEdit*>(QStringLiteral("txt_DB_Path(1)"))->setText(schedulePath);

            box->setText(QStringLiteral("  "));
            dialog.findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
            QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("バックアップフォルダが指定されていません。")});
            QCOMPARE(dialog.iRetValue, std::int16_t(0));
            QVERIFY(!QFileInfo::exists(shell::configFilePath()));
            QCOMPARE(dialog.findChild<QTabWidget*>()->currentIndex(), 4);

            tp->files.script(chosen);
            dialog.findChild<QPushButton*>(QStringLiteral("cmd_Backup_Folder"))->click();
            QCOMPARE(tp->files.requests.last().kind, QStringLiteral("folder"));
            QCOMPARE(box->text(), chosen);
            spin->setValue(12);
            dialog.findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
            QCOMPARE(dialog.iRetValue, std::int16_t(-1));
        }
        QCOMPARE(app::readBackupSettings().folder, chosen);
        QCOMPARE(app::readBackupSettings().generations, 12);
        // The settings file's layout is that of the system: the backup is not in it.
        QFile file(shell::configFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains(QFile::encodeName(chosen)));

        // Cancel keeps what was stored.
        app::form_Config dialog;
        dialog.findChild<QSpinBox*>(QStringLiteral("spn_Backup_Generations"))->setValue(3);
        dialog.findChild<QPushButton*>(QStringLiteral("cmd_Cancel"))->click();
        QCOMPARE(app::readBackupSettings().generations, 12);
    }

    // Restore's 参照 starts among the generations, newest first; backup's is unchanged.
    void restoreReferStartsInTheBackupFolder()
    {
        app::writeBackupSettings({folder, 7});
        app::form_Backup dialog;
        dialog.Set_Backup_Mode(1);
        tp->files.script(folder + QStringLiteral("/2026-06-09_120000/データファイル.mdb"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmd_Refer"))->click();
        QCOMPARE(tp->files.requests.size(), 1);
        QCOMPARE(tp->files.requests[0].kind, QStringLiteral("newest"));
        QCOMPARE(tp->files.requests[0].folder, folder);
        QCOMPARE(tp->files.requests[0].filter, QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ (*.mdb)"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txt_Backup"))->text(),
                 folder + QStringLiteral("/2026-06-09_120000/データファイル.mdb"));
    }
};

MV_TEST_CLASS(TestAutoBackup)
#include "tst_autobackup.moc"
