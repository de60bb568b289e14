// Backup generations: the online copy while the program's own sources read and while
// other programs write or have crashed, pruning by day, the automatic backups' reporting,
// `motorvale --backup` and its exit statuses, the desktop entry, and the settings on the
// environment dialog's ﾊﾞｯｸｱｯﾌﾟ tab.

#include "app/AutoBackup.h"
#include "app/BackupDialog.h"
#include "app/core/Backups.h"
#include "app/core/CommandLine.h"
#include "app/EnvironmentDialog.h"
#include "db/Database.h"
#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "shell/LoadConfig.h"
#include "support/DatabaseChild.h"
#include "support/FileSizeLimit.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace mv;
using app::BackupProblem;

namespace {

// Wipes the per-user "Motorvale" QSettings store. Tests call it before and after each run, so
// values one test stores there cannot reach the next.
void clearProgramSettings()
{
    QSettings(QSettings::UserScope, QStringLiteral("Motorvale"), QStringLiteral("Motorvale")).clear();
}

// A database with one table of `rows` rows, wide enough to span many pages.
QString makeDatabase(const QString& path, int rows)
{
    // Opens the file, creating it if missing, and fills it. With 200 random bytes written as 400
    // hex characters per memo, 3000 rows (as init() asks) spread over many database pages.
    const db::Database d = db::Database::open(path, db::Database::OpenMode::CreateIfMissing);
    d.executeScript(QStringLiteral("CREATE TABLE T_Item (id INTEGER PRIMARY KEY, name TEXT, memo TEXT);"));
    // The recursive CTE counts i from 1 while i < the bound value, so rows = 50 inserts ids 1..50
    // named 顧客1..顧客50; the count is bound rather than pasted into the SQL.
    d.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "INSERT INTO T_Item SELECT i, '顧客' || i, hex(randomblob(200)) FROM n"),
              {rows});
    return path;
}

// Everything a copy holds, to compare with the original.
QString contents(const QString& path)
{
    // Opens the copy read-only as a private connection. Produces "count:" followed by every row
    // joined with "|", read from a subquery ordered by id. Two files with the same rows give the
    // same text, and a 3000-row table's text starts with "3000:".
    const db::Database d = db::Database::openPrivate(path, db::Database::OpenMode::ReadOnly);
    return d.firstRow(QStringLiteral("SELECT count(*) || ':' || group_concat(id || name || memo, '|') FROM "
                                     "(SELECT * FROM T_Item ORDER BY id)"))
        ->value(0)
        .toString();
}

QString integrity(const QString& path)
{
    // The first row of SQLite's integrity_check, which is the word "ok" for a sound file; callers
    // compare against exactly that.
    return db::Database::openPrivate(path, db::Database::OpenMode::ReadOnly)
        .firstRow(QStringLiteral("PRAGMA integrity_check"))
        ->value(0)
        .toString();
}

QStringList names(const QStringList& paths)
{
    // Reduces full paths to bare file names, so comparisons do not depend on where the temporary
    // folder lies.
    QStringList out;
    for (const QString& p : paths)
        out << QFileInfo(p).fileName();
    return out;
}

// A folder's entries as "name" for a whole generation (both copies and nothing else) and
// "name/file,file" (or "name/" when empty) for any other folder; files as their name.
QStringList describeFolder(const QString& folder)
{
    QStringList out;
    const QDir dir(folder);
    // Hidden entries are listed too, so the dotted ".partial" folders of interrupted backups show
    // up in the description.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!entry.isDir()) {
            out << entry.fileName();
            continue;
        }
        // The inner list is sorted before the comparison, so a folder holding exactly the two
        // copies reads as a whole generation whatever order the file system gives.
        QStringList files = QDir(entry.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        std::sort(files.begin(), files.end());
        if (files == QStringList{"データファイル.mdb", "ワークスケジュール.mdb"})
            out << entry.fileName();
        else
            out << entry.fileName() + u'/' + files.join(u',');
    }
    // The final sort makes the description independent of listing order; pruningByDay sorts its
    // expected list the same way.
    std::sort(out.begin(), out.end());
    return out;
}

// Makes what describeFolder() describes.
void makeEntries(const QString& folder, const QStringList& entries)
{
    // "name" makes a folder with both copies, "name/a,b" one with just those files, and "name/" an
    // empty folder, because SkipEmptyParts drops the empty word. Each file holds the single byte
    // "x", not a database.
    for (const QString& entry : entries) {
        const QString name = entry.section(u'/', 0, 0);
        QStringList files = entry.contains(u'/') ? entry.section(u'/', 1).split(u',', Qt::SkipEmptyParts)
                                                 : QStringList{"データファイル.mdb", "ワークスケジュール.mdb"};
        QVERIFY(QDir().mkpath(folder + u'/' + name));
        for (const QString& file : files) {
            QFile f(folder + u'/' + name + u'/' + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    }
}

} // namespace

// Each test gets a fresh TestPlatform and two databases in its folder. The expected names show
// that its clock names the first generation 2026-06-10_095500 until a test sets it.
class TestAutoBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    // Paths of the two source databases and of the backup folder. init() does not create the
    // folder.
    QString dataPath, schedulePath, folder;

    // Builds a backup request from the fixture's paths. The time is read from the test clock when
    // this is called, so a test that sets the clock first gets that time in the generation's name.
    app::BackupRequest request(int days = 7) const
    {
        app::BackupRequest request;
        request.dataFile = db::DatabaseHandle::file(dataPath);
        request.schedule = db::DatabaseHandle::file(schedulePath);
        request.folder = folder;
        request.days = days;
        request.now = tp->clock.now();
        return request;
    }

    // The settings file of the program folder, naming the two databases.
    void writeSettingsFile(const QString& data, const QString& schedule)
    {
        // Starts from default settings and sets only the two database paths. Write_Config() stores
        // them as the settings file the command line then reads.
        shell::settings() = shell::Settings{};
        shell::Default_Config();
        shell::settings().data.DB_Path_DataFile = data;
        shell::settings().data.DB_Path_Schedule = schedule;
        QVERIFY(shell::Write_Config());
    }

    // Prepends the program name as the first argument, as a real argv would carry it.
    app::CommandLineResult commandLine(const QStringList& options)
    {
        return app::runCommandLine(QStringList{QStringLiteral("motorvale")} + options, {});
    }

private Q_SLOTS:
    // 3000 data rows make the copy long enough to meet concurrent readers and writers; 50 rows
    // suffice for the schedule.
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
        // The platform is dropped before the settings are cleared.
        tp.reset();
        clearProgramSettings();
    }

    // A window's list holds the file open and reads while the copy is taken; the copy is a
    // whole database, and the windows may write again at once.
    void backupWhileASourceReadsIsWholeAndCurrent()
    {
        // Fetching only 10 rows of 3000 leaves the list mid-read, so its connection still holds
        // the file open while the backup runs.
        db::RecordSource list(dataPath, QStringLiteral("SELECT * FROM T_Item ORDER BY id"));
        list.refresh();
        list.fetchMore(10);
        QVERIFY(!list.allFetched());

        const app::BackupResult result = app::takeBackup(request());
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(names(result.written), (QStringList{"データファイル.mdb", "ワークスケジュール.mdb"}));
        QCOMPARE(result.generation, QDir(folder).filePath(QStringLiteral("2026-06-10_095500")));
        for (const QString& copy : result.written)
            QCOMPARE(integrity(copy), QStringLiteral("ok"));
        QCOMPARE(contents(result.written[0]), contents(dataPath));
        QVERIFY(contents(result.written[0]).startsWith(QStringLiteral("3000:")));
        QCOMPARE(contents(result.written[1]), contents(schedulePath));
        // The insert goes through a connection of its own. The list's row count of 3001 below
        // means it then reads the new row too.
        db::Database::open(dataPath).execute(QStringLiteral("INSERT INTO T_Item VALUES (9999, '後の追加', 'x')"));
        // The list goes on reading where it was, on the windows' own connection.
        QCOMPARE(list.rowCount(), 3001);
    }

    // Another program commits to the database as fast as it can. The copy is taken under
    // one read transaction: it ends in bounded time, is consistent, and the writer only
    // ever waits briefly and never fails.
    void aSteadyWriterNeitherStallsTheBackupNorFails()
    {
        // Large enough that a copy in steps would meet many commits on its way.
        db::Database::open(dataPath).execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 3001 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                           "INSERT INTO T_Item SELECT i, '顧客' || i, hex(randomblob(200)) FROM n"));
        // The writer polls for this file, so the test stops the writer by creating it.
        const QString stop = tp->folder.file(QStringLiteral("stop-writing"));
        test::DatabaseChild writer;
        // The lambda runs in the child process, so its SQLite connection and commits are another
        // program's to the backup.
        QVERIFY(writer.start([&](test::DatabaseChild& self) {
            sqlite3* db = test::DatabaseChild::open(dataPath, 5000);
            int failures = 0;
            qint64 longest = 0;
            QElapsedTimer running;
            running.start();
            // Until told to stop, or long after any backup should have ended.
            for (int n = 0; running.elapsed() < 60000 && !QFileInfo::exists(stop); ++n) {
                QElapsedTimer commit;
                commit.start();
                // Cycles the updated id through 1..3000, e.g. n = 3000 updates id 1 again. The row
                // count stays at 20000, which the backups below check.
                const QByteArray sql = "UPDATE T_Item SET name = 'w" + QByteArray::number(n) + "' WHERE id = "
                    + QByteArray::number(1 + n % 3000);
                // Any commit that does not return SQLITE_OK counts as a failure; the test requires
                // zero.
                if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    ++failures;
                longest = std::max(longest, commit.elapsed());
                // Signals ready only after the first commit, so the backups start against a writer
                // that is already active.
                if (n == 0)
                    self.ready();
                ::usleep(2000);
            }
            sqlite3_close(db);
            // Reports "failures longest-commit-ms" as one line, which the test splits on the
            // space.
            self.send(QByteArray::number(failures) + ' ' + QByteArray::number(longest));
            return 0;
        }));

        QElapsedTimer taken;
        taken.start();
        // The seconds 0, 1 and 2 give the three backups distinct generation names,
        // 2026-06-10_100000 to _100002.
        for (int i = 0; i < 3; ++i) {
            tp->clock.set(2026, 6, 10, 10, 0, i);
            const app::BackupResult result = app::takeBackup(request());
            QVERIFY2(result.ok(), qPrintable(result.message));
            QCOMPARE(integrity(result.written[0]), QStringLiteral("ok"));
            // 3000 rows from init() plus ids 3001..20000 make 20000, and the writer only renames
            // rows.
            QVERIFY(contents(result.written[0]).startsWith(QStringLiteral("20000:")));
        }
        // The time is taken before the stop file is written, so only the three backups are
        // measured.
        const qint64 elapsed = taken.elapsed();
        QVERIFY(QFile(stop).open(QIODevice::WriteOnly));
        QVERIFY2(elapsed < 15000, qPrintable(QString::number(elapsed)));
        const QList<QByteArray> report = writer.waitForEnd().split(' ');
        QCOMPARE(report.size(), 2);
        QCOMPARE(report[0].toInt(), 0);                              // no commit failed
        // Compares against the longest single commit the child measured, in milliseconds.
        QVERIFY2(report[1].toInt() < 1500, report[1].constData()); // and none waited long
    }

    // A lock held at the moment the copy starts is waited for; a crashed writer's journal
    // is rolled back, and the copy holds the rows as they were before its transaction.
    void aShortLockOrACrashedWriterIsNoUnreadableDatabase()
    {
        // Captured before any lock or interrupted write, as the state both copies must match.
        const QString before = contents(dataPath);
        {
            test::DatabaseChild locker;
            // The child holds an exclusive lock as the copy starts. Success here shows the backup
            // waited for the lock rather than failing.
            QVERIFY(test::holdExclusiveLock(locker, dataPath, 600));
            const app::BackupResult result = app::takeBackup(request());
            QVERIFY2(result.ok(), qPrintable(result.message));
            QCOMPARE(contents(result.written[0]), before);
        }

        // Leaves the database with a hot journal from an update that never committed.
        QVERIFY(test::leaveHotJournal(dataPath, QStringLiteral("UPDATE T_Item SET memo = hex(randomblob(300));")));
        // A non-empty journal proves the rollback case is really exercised.
        QVERIFY(QFileInfo(dataPath + QStringLiteral("-journal")).size() > 0);
        // A new minute gives this backup a generation name distinct from the first one at
        // 09:55:00.
        tp->clock.set(2026, 6, 10, 10, 0);
        const app::BackupResult result = app::takeBackup(request());
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(integrity(result.written[0]), QStringLiteral("ok"));
        QCOMPARE(contents(result.written[0]), before);
        // The original file itself reads as before, so the interrupted update was rolled back, not
        // applied.
        QCOMPARE(contents(dataPath), before);
    }

    // Generations are kept by day: all of today's, and the newest of each of the last
    // days that have one. Only whole generations of ours are ever removed; partial copies
    // of interrupted backups go.
    void pruningByDay_data()
    {
        // "existing" uses the notation of makeEntries and describeFolder.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("days");
        QTest::addColumn<QStringList>("remaining"); // besides the new 2026-06-10_095500

        // With days = 1 every generation of 06-10 stays. So does the single one of the day before:
        // eight restarts in one morning remove nothing.
        QTest::newRow("a morning of restarts keeps yesterday")
            << QStringList{"2026-06-09_180000", "2026-06-10_080000", "2026-06-10_081000", "2026-06-10_082000",
                           "2026-06-10_083000", "2026-06-10_084000", "2026-06-10_085000", "2026-06-10_090000"}
            << 1
            << QStringList{"2026-06-09_180000", "2026-06-10_080000", "2026-06-10_081000", "2026-06-10_082000",
                           "2026-06-10_083000", "2026-06-10_084000", "2026-06-10_085000", "2026-06-10_090000"};
        // With days = 2 the two earlier days with backups are 06-09 and 06-08; their newest,
        // 190000 and 170000, stay, while 06-05 and the older of each day go.
        QTest::newRow("the newest of each earlier day")
            << QStringList{"2026-06-05_120000", "2026-06-08_090000", "2026-06-08_170000", "2026-06-09_100000",
                           "2026-06-09_190000"}
            << 2 << QStringList{"2026-06-08_170000", "2026-06-09_190000"};
        // Only days that have a backup count: with days = 2, April and May stay though over a
        // month old, and March goes.
        QTest::newRow("days are those that have a backup")
            << QStringList{"2026-03-01_100000", "2026-04-01_100000", "2026-05-01_100000"} << 2
            << QStringList{"2026-04-01_100000", "2026-05-01_100000"};
        // The "_2" suffix marks a second generation of the same second and counts as the newer, so
        // the plain one is removed.
        QTest::newRow("a second of the same second is newer")
            << QStringList{"2026-06-09_120000", "2026-06-09_120000_2"} << 7 << QStringList{"2026-06-09_120000_2"};
        // The 2099 names are skipped when counting days, so days = 1 still keeps 06-09 and removes
        // 06-08. The future folders themselves stay.
        QTest::newRow("named later than now: neither counted nor removed")
            << QStringList{"2099-01-01_000000", "2099-01-02_000000", "2026-06-09_120000", "2026-06-08_120000"} << 1
            << QStringList{"2026-06-09_120000", "2099-01-01_000000", "2099-01-02_000000"};
        // Of these, only 2000-01-04_000000, holding just the data file copy, is removed. Folders
        // with other files, empty ones, one with an impossible date and one with a free name all
        // stay.
        QTest::newRow("foreign folders stay whole")
            << QStringList{"2000-01-01_000000/notes.txt,データファイル.mdb", "2000-13-45_999999/",
                           "2000-01-02_000000/", "2000-01-03_000000/データファイル.mdb,ワークスケジュール.mdb,sub", "2026-06-01 手作業の控え/データファイル.mdb",
                           "2000-01-04_000000/データファイル.mdb", "2026-06-09_120000"}
            << 1
            << QStringList{"2000-01-01_000000/notes.txt,データファイル.mdb", "2000-01-02_000000/",
                           "2000-01-03_000000/sub,データファイル.mdb,ワークスケジュール.mdb", "2000-13-45_999999/", "2026-06-01 手作業の控え/データファイル.mdb",
                           "2026-06-09_120000"};
        // Dotted ".partial" folders go, including one named for the current time. Another hidden
        // folder of the user's stays.
        QTest::newRow("partial copies of interrupted backups go")
            << QStringList{".2026-06-09_120000.partial/データファイル.mdb,データファイル.mdb-journal",
                           ".2026-06-10_095500.partial/", ".hidden-of-the-user/x"}
            << 7 << QStringList{".hidden-of-the-user/x"};
    }
    void pruningByDay()
    {
        QFETCH(QStringList, existing);
        QFETCH(int, days);
        QFETCH(QStringList, remaining);
        makeEntries(folder, existing);
        const app::BackupResult result = app::takeBackup(request(days));
        QVERIFY2(result.ok(), qPrintable(result.message));
        // The new generation is added and the list sorted, because describeFolder returns its
        // entries sorted.
        remaining << QStringLiteral("2026-06-10_095500");
        std::sort(remaining.begin(), remaining.end());
        QCOMPARE(describeFolder(folder), remaining);
    }

    // A clock that was once ahead: the generation just written stays, and the program says
    // so once; a last backup dated in the future does not stop today's.
    void aClockThatWasAheadLosesNoBackup()
    {
        // Three generations named in 2099, with days = 1 and a last backup time dated in 2099.
        makeEntries(folder, {"2099-01-01_000000", "2099-01-02_000000", "2099-01-03_000000"});
        app::writeBackupSettings({folder, 1});
        app::setLastBackupTime(QDateTime(QDate(2099, 1, 3), QTime(0, 0)));
        app::AutoBackup backups;
        // Although the stored last backup lies in the future, the tick still backs up today.
        backups.tick();
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/2026-06-10_095500")));
        QCOMPARE(app::lastBackupTime(), tp->clock.now());
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY2(tp->messages.shown[0].text.startsWith(
                     QStringLiteral("バックアップフォルダに、現在の日時より後の日時の名前のバックアップがあります。\r\n")),
                 qPrintable(tp->messages.shown[0].text));
        // The future names are listed newest first, one per CR LF line.
        QVERIFY(tp->messages.shown[0].text.endsWith(QStringLiteral("\r\n2099-01-03_000000\r\n2099-01-02_000000\r\n2099-01-01_000000")));
        tp->clock.set(2026, 6, 11, 9, 0);
        backups.tick();
        // The next day's tick backs up without repeating the message.
        QCOMPARE(tp->messages.shown.size(), 1);
        // 5 is the three 2099 generations plus those of 06-10 and 06-11, both kept with days = 1.
        QCOMPARE(app::listGenerations(folder).size(), 5);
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
            // 4096 bytes of "x" give a file with no SQLite header.
            f.write(QByteArray(4096, 'x'));
        }
        app::BackupResult result;
        {
            // The limit of 100 KiB is scoped, so it is lifted before the checks. The 3000-row data
            // copy cannot fit under it.
            std::optional<test::FileSizeLimit> limit;
            if (breakWhat == u"disk full")
                limit.emplace(100 * 1024);
            result = app::takeBackup(request());
        }
        QCOMPARE(int(result.problem), problem);
        QVERIFY(!result.message.isEmpty());
        // The folder exists but is empty, so no generation folder and no hidden partial copy was
        // left.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    // `motorvale --backup FOLDER`: what it prints and its exit status for each failure.
    void backupOptionExitStatuses_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QStringList>("options"); // F stands for the backup folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        // Exit statuses by case: 2 for arguments, 3 for settings, 4 for a database, 5 for the
        // folder, 6 for a full disk and 7 for a lock held throughout.
        const QStringList backupF{"--backup", "F"};
        QTest::newRow("no settings file") << "no settings" << backupF << 3 << "設定ファイル(";
        QTest::newRow("data file not registered") << "no data path" << backupF << 3
                                                  << "データファイル用データベースが登録されていません。";
        QTest::newRow("database missing") << "data missing" << backupF << 4 << "データベース(";
        QTest::newRow("empty database file") << "data empty" << backupF << 4 << "データベース(";
        QTest::newRow("locked by a writer throughout") << "data locked" << backupF << 7 << "データベース(";
        QTest::newRow("folder unwritable") << "folder under a file" << backupF << 5 << "バックアップフォルダ(";
        QTest::newRow("disk full") << "disk full" << backupF << 6 << "ディスクの空き容量が不足しているため";
        QTest::newRow("no folder given") << "" << QStringList{"--backup"} << 2
                                         << "引数が正しくありません: --backup の後にフォルダがありません。";
        // "--help" after --backup is taken as a missing folder, not as the folder name; the test's
        // last check confirms no folder of that name is made.
        QTest::newRow("an option where the folder goes") << "" << QStringList{"--backup", "--help"} << 2
                                                         << "引数が正しくありません: --backup の後にフォルダがありません。";
        QTest::newRow("unknown option, echoed as given") << "" << QStringList{"--bakup", "F", "-x"} << 2
                                                         << "引数が正しくありません: 「--bakup」「-x」は使えないオプションです。";
    }
    void backupOptionExitStatuses()
    {
        QFETCH(QString, setUp);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        // The "no data path" case writes a settings file with an empty data path.
        if (setUp != u"no settings")
            writeSettingsFile(setUp == u"no data path" ? QString() : dataPath, schedulePath);
        if (setUp == u"data missing")
            QVERIFY(QFile::remove(dataPath));
        if (setUp == u"data empty")
            QVERIFY(QFile(dataPath).resize(0));
        QString target = folder;
        // A path below a regular file can never be created, so the folder is unwritable.
        if (setUp == u"folder under a file")
            target = tp->writeFile(QStringLiteral("a-file"), "x") + QStringLiteral("/backups");
        // Replaces only a word that is exactly "F", so other options stay as given.
        options.replaceInStrings(QRegularExpression(QStringLiteral("^F$")), target);

        // Declared outside the branch so the child keeps its lock while the command runs.
        test::DatabaseChild locker;
        if (setUp == u"data locked") {
            db::setEngineOptions({100, 2});
            QVERIFY(test::holdExclusiveLock(locker, dataPath, 5000));
        }
        app::CommandLineResult result;
        {
            std::optional<test::FileSizeLimit> limit;
            if (setUp == u"disk full")
                limit.emplace(100 * 1024);
            result = commandLine(options);
        }
        // The engine options are returned to defaults before any comparison can end the test
        // early.
        db::setEngineOptions({});
        QCOMPARE(result.exitCode, exitCode);
        QVERIFY(!result.runWindows);
        QVERIFY2(result.err.startsWith(error), qPrintable(result.err));
        // Failures write only to the error output.
        QCOMPARE(result.out, QString());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFileInfo::exists(tp->folder.file(QStringLiteral("--help"))));
    }

    // A generation, the old ones removed by day, and a warning (exit 0) for generations
    // named later than now, which stay; Qt's own options are accepted.
    void backupOptionWritesAGenerationAndKeepsTheSettingsDays()
    {
        // The settings file names the databases; the --backup folder given below is the one used.
        writeSettingsFile(dataPath, schedulePath);
        // Days = 2 comes from these backup settings, while the folder stored with it is not used.
        app::writeBackupSettings({tp->folder.file(QStringLiteral("elsewhere")), 2});
        makeEntries(folder, {"2026-01-01_000000", "2026-01-02_000000", "2026-01-03_000000", "2099-01-01_000000"});
        const app::CommandLineResult result =
            commandLine({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--backup"), folder});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.err, QStringLiteral("警告: 現在の日時より後の日時の名前のバックアップがあります"
                                            "（時計が進んでいた可能性があります。削除していません）: ")
                     + folder + QStringLiteral("/2099-01-01_000000\n"));
        // Newest first. With days = 2, 01-03 and 01-02 are the newest of the last two days with
        // backups, so only 01-01 is removed. The 2099 generation stays with a warning.
        QCOMPARE(names(app::listGenerations(folder)),
                 (QStringList{"2099-01-01_000000", "2026-06-10_095500", "2026-01-03_000000", "2026-01-02_000000"}));
        const QString written = folder + QStringLiteral("/2026-06-10_095500/データファイル.mdb");
        QVERIFY(result.out.startsWith(QStringLiteral("バックアップしました: ") + written + u'\n'));
        QVERIFY(result.out.endsWith(QStringLiteral("古い世代を削除しました: ") + folder
                                    + QStringLiteral("/2026-01-01_000000\n")));
        QCOMPARE(contents(written), contents(dataPath));
        // The settings file is only read.
        QVERIFY(!QFileInfo::exists(tp->folder.file(QStringLiteral("elsewhere"))));
    }

    void optionsOrWindows_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("commandLine");
        QTest::newRow("none") << QStringList{"motorvale"} << false;
        // Qt's own options alone still start the windows, while any option or word of ours, even
        // after Qt's, selects the command line.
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
        // The program is copied into the test folder, where it then looks for its settings file,
        // as the Motorvale.cfg path in the error shows.
        const QString program = tp->folder.file(QStringLiteral("motorvale"));
        QVERIFY(QFile::copy(QStringLiteral(MV_PROGRAM_DIR "/motorvale"), program));
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With every display variable removed, the runs below prove the options need no display.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // HOME and XDG folders point into a temporary folder, so the desktop entry and icon are
        // written there.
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
        // Status 3, since the program folder holds no settings file yet.
        QCOMPARE(code, 3);
        QVERIFY2(err.startsWith(QStringLiteral("設定ファイル(") + tp->folder.file(QStringLiteral("Motorvale.cfg"))),
                 qPrintable(err));

        writeSettingsFile(dataPath, schedulePath);
        std::tie(code, out, err) = run({QStringLiteral("--backup"), folder});
        QCOMPARE(code, 0);
        QCOMPARE(err, QString());
        // One "バックアップしました" line for each of the two databases, both in one generation.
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
        // A program path with a blank and Japanese characters: Exec quotes it, and Path is its
        // folder unquoted.
        const QString text = app::desktopEntryText(QStringLiteral("/opt/車 販売/motorvale"),
                                                   QStringLiteral("/home/u/icons/motorvale.svg"));
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        // Per the desktop entry rules, inside quotes $ and " get a backslash, and then every
        // backslash is doubled. So "/a$b\"c" appears in the file as /a\\$b\\\"c, as the second
        // call checks.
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
        // The first tick backs up and records the time; a later tick on the same day, at 17:00,
        // makes no second generation.
        backups.tick();
        QCOMPARE(app::listGenerations(folder).size(), 1);
        QCOMPARE(app::lastBackupTime(), tp->clock.now());
        tp->clock.set(2026, 6, 10, 17, 0);
        backups.tick();
        QCOMPARE(app::listGenerations(folder).size(), 1);

        // The folder cannot be written on the next two days: one message.
        app::writeBackupSettings({tp->writeFile(QStringLiteral("a-file"), "x") + QStringLiteral("/b"), 7});
        // Two daily attempts into the unwritable folder fail, but only the first shows a message.
        tp->clock.set(2026, 6, 11, 9, 0);
        backups.tick();
        tp->clock.set(2026, 6, 12, 9, 0);
        backups.tick();
        QCOMPARE(tp->messages.shown.size(), 1);
        QVERIFY(tp->messages.shown[0].text.startsWith(QStringLiteral("自動バックアップができませんでした。\r\nバックアップフォルダ(")));
        tp->messages.clear();

        // A failure at the end is not shown; it is kept as the pending report for the next start.
        const app::BackupResult end = backups.atEnd();
        QCOMPARE(end.problem, BackupProblem::FolderUnwritable);
        QVERIFY(tp->messages.shown.isEmpty());
        QCOMPARE(app::pendingBackupReport(), end.message);

        // The next run shows it once, and then backs up into a folder that works again.
        app::writeBackupSettings({folder, 7});
        app::AutoBackup next;
        // Two ticks but one message: the pending report is shown once, prefixed, and then cleared.
        next.tick();
        next.tick();
        QCOMPARE(tp->messages.texts(),
                 QStringList{QStringLiteral("前回の終了時に自動バックアップができませんでした。\r\n") + end.message});
        QCOMPARE(app::pendingBackupReport(), QString());
        // 2 generations: 06-10's and the new one of 06-12.
        QCOMPARE(app::listGenerations(folder).size(), 2);

        // Without both databases there is nothing to back up, and nothing to say.
        shell::settings().data.DB_Path_Schedule.clear();
        tp->clock.set(2026, 6, 13, 9, 0);
        // With the schedule path cleared, the tick neither backs up nor reports, and atEnd()
        // reports success.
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
            auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("spn_Backup_Days"));
            // Until one is chosen, a folder the user sees in the home folder, shown on the tab.
            QCOMPARE(box->text(), QDir::homePath() + QStringLiteral("/Motorvale/バックアップ"));
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lbl_Backup_Default"))->text(),
                     QStringLiteral("既定のフォルダ: ") + QDir::homePath() + QStringLiteral("/Motorvale/バックアップ"));
            // 7 days is the default shown before anything is stored.
            QCOMPARE(spin->value(), 7);
            // Valid database paths, so the blank backup folder is the only thing refused.
            dialog.findChild<QLineEdit*>(QStringLiteral("txt_DB_Path(0)"))->setText(dataPath);
            dialog.findChild<QLineEdit*>(QStringLiteral("txt_DB_Path(1)"))->setText(schedulePath);

            // Blanks alone count as no folder.
            box->setText(QStringLiteral("  "));
            dialog.findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
            QCOMPARE(tp->messages.texts(), QStringList{QStringLiteral("バックアップフォルダが指定されていません。")});
            // Refused: 0 is returned, no settings file is written, and the dialog turns to the
            // backup tab, index 4.
            QCOMPARE(dialog.iRetValue, std::int16_t(0));
            QVERIFY(!QFileInfo::exists(shell::configFilePath()));
            QCOMPARE(dialog.findChild<QTabWidget*>()->currentIndex(), 4);

            // The scripted answer is returned by the next file or folder request.
            tp->files.script(chosen);
            dialog.findChild<QPushButton*>(QStringLiteral("cmd_Backup_Folder"))->click();
            QCOMPARE(tp->files.requests.last().kind, QStringLiteral("folder"));
            QCOMPARE(box->text(), chosen);
            spin->setValue(12);
            dialog.findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
            // -1 once OK succeeds with a folder chosen and 12 days.
            QCOMPARE(dialog.iRetValue, std::int16_t(-1));
        }
        QCOMPARE(app::readBackupSettings().folder, chosen);
        QCOMPARE(app::readBackupSettings().days, 12);
        // The settings file's layout is that of the system: the backup is not in it.
        QFile file(shell::configFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The folder chosen is kept apart from the settings file, whose bytes never contain it.
        QVERIFY(!file.readAll().contains(QFile::encodeName(chosen)));

        // Cancel keeps what was stored.
        app::form_Config dialog;
        // Changed, then cancelled; the 12 stored days remain.
        dialog.findChild<QSpinBox*>(QStringLiteral("spn_Backup_Days"))->setValue(3);
        dialog.findChild<QPushButton*>(QStringLiteral("cmd_Cancel"))->click();
        QCOMPARE(app::readBackupSettings().days, 12);
    }

    // Both 参照 for the backup file start in the backup folder: restore's opens among the
    // generations, newest first; backup's names a new file in a save dialog.
    void referStartsInTheBackupFolder()
    {
        app::writeBackupSettings({folder, 7});
        app::form_Backup dialog;
        // Mode 1 is restore: the request asks for the newest file and starts in the backup folder.
        dialog.Set_Backup_Mode(1);
        tp->files.script(folder + QStringLiteral("/2026-06-09_120000/データファイル.mdb"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmd_Refer"))->click();
        QCOMPARE(tp->files.requests.size(), 1);
        QCOMPARE(tp->files.requests[0].kind, QStringLiteral("newest"));
        QCOMPARE(tp->files.requests[0].folder, folder);
        QCOMPARE(tp->files.requests[0].filter, QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ (*.mdb)"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txt_Backup"))->text(),
                 folder + QStringLiteral("/2026-06-09_120000/データファイル.mdb"));

        // Mode 0 is backup: a save request whose suggested name, data_20260610.mdb, comes from the
        // clock's date.
        dialog.Set_Backup_Mode(0);
        tp->files.script(folder + QStringLiteral("/控え.mdb"));
        dialog.findChild<QPushButton*>(QStringLiteral("cmd_Refer"))->click();
        QCOMPARE(tp->files.requests.size(), 2);
        QCOMPARE(tp->files.requests[1].kind, QStringLiteral("save"));
        QCOMPARE(tp->files.requests[1].fileName, folder + QStringLiteral("/data_20260610.mdb"));
        QCOMPARE(tp->files.requests[1].filter, QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｧｲﾙ (*.mdb)"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txt_Backup"))->text(), folder + QStringLiteral("/控え.mdb"));
    }
};

MV_TEST_CLASS(TestAutoBackup)
#include "tst_autobackup.moc"
