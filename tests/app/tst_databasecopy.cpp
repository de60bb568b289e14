// Moving a database between a file and the test server: the copy both ways, its refusals,
// --copy-database's exit statuses and texts, a copy killed half-way, and the backups and
// restore of a server database.

#include "app/BackupDialog.h"
#include "app/core/Backups.h"
#include "app/core/CommandLine.h"
#include "app/core/DatabaseSettings.h"
#include "db/Database.h"
#include "db/DatabaseCopy.h"
#include "db/Transaction.h"
#include "db/WidthFold.h"
#include "db/pg/PgConnection.h"
#include "db/pg/PgSchema.h"
#include "pg/PgFixture.h"
#include "shell/core/Config.h"
#include "support/DatabaseChild.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <memory>

using namespace mv;
using db::DatabaseHandle;
using Kind = db::CopyFailure::Kind;

namespace {

// Both template files from the program folder, handed to every copyDatabase call here and to the
// backup request in serverBackupAndRestore.
const db::DatabaseTemplates kTemplates{QStringLiteral(MV_PROGRAM_DIR "/初期化DB1.mdb"),
                                       QStringLiteral(MV_PROGRAM_DIR "/初期化DB2.mdb")};

// Every row of every table of a file, as text, in key order: what two files must share.
QStringList fileContent(const QString& path)
{
    // Opened read-only, so comparing two files never changes either of them.
    const db::Database database = db::Database::openPrivate(path, db::Database::OpenMode::ReadOnly);
    QStringList lines;
    // Tables are listed by name and SQLite's own tables (the sqlite_ prefix) are left out, so two
    // files list their tables in the same order and the counter in sqlite_sequence is compared on
    // its own through fileCounter.
    const auto tables = database.snapshot(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    for (const db::Row& table : tables) {
        const QString name = table.value(0).toString();
        // Each row becomes one line, "table|v1|v2|…", in rowid order: NULL is written as the text
        // NULL and a byte array as hex, so a row (1, NULL, bytes 0x0a) of table T gives
        // "T|1|NULL|0a".
        database.forEach(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name), {}, [&](const db::Row& row) {
            QStringList values;
            for (const QVariant& v : row.values())
                values << (v.isNull() ? QStringLiteral("NULL") : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString());
            lines << name + u'|' + values.join(u'|');
            return true;
        });
    }
    return lines;
}

// The customers' names in the list's order (by reading): the sort keys must have come along.
// A copied (or restored) server database works as one the program made: the search
// functions are there, and a changed reading gets its sort key again.
void checkServerWorks(const db::Database& database)
{
    // A reading in half-width katakana: the server's WIDTH_FOLD must give exactly what the
    // program's own db::foldWidth gives for it.
    const QString narrow = QStringLiteral("ｻﾄｳ ｶﾞｯｺｳ");
    QCOMPARE(database.firstRow(QStringLiteral("SELECT WIDTH_FOLD(?)"), {narrow})->value(0).toString(), db::foldWidth(narrow));
    // The smallest customer id, so the update below touches one row that surely exists.
    const qint64 id = database.firstRow(QStringLiteral("SELECT min(顧客_ＩＤ) FROM T_顧客"))->value(0).toLongLong();
    // Only the reading is set, yet the next check expects the server itself to have filled the
    // sort key column again with a non-empty value.
    database.execute(QStringLiteral("UPDATE T_顧客 SET 顧客_名前_フリガナ = ? WHERE 顧客_ＩＤ = ?"), {narrow, id});
    QVERIFY(!database.firstRow(QStringLiteral("SELECT 顧客_名前_フリガナ_ソートキー FROM T_顧客 WHERE 顧客_ＩＤ = ?"), {id})
                 ->value(0).toByteArray().isEmpty());
}

// Ties in the sort key fall back to the id, so two databases with equal readings still give one
// fixed order to compare.
QStringList customerOrder(const db::Database& database)
{
    QStringList names;
    database.forEach(QStringLiteral("SELECT 顧客_名前 FROM T_顧客 ORDER BY 顧客_名前_フリガナ_ソートキー, 顧客_ＩＤ"), {},
                     [&](const db::Row& row) {
                         names << row.value(0).toString();
                         return true;
                     });
    return names;
}

// A data file with `extra` customers beyond a few chosen ones, and a counter reserved past
// the last row (an add that was cancelled).
bool makeDataFile(const QString& path, int extra = 0)
{
    // Starts from a copy of the data-file template, whose placeholder customer row stays in the
    // file; false lets the caller's QVERIFY fail.
    if (!test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path))
        return false;
    const db::Database database = db::Database::openPrivate(path);
    // All inserts go in one transaction, committed before the counter is reserved.
    db::Transaction transaction(database);
    const QString insert = QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ, 顧客_登録日, 顧客_メモ) VALUES (?, ?, ?, ?)");
    // The three rows mix half-width katakana, full-width katakana and hiragana readings, a NULL
    // next to an empty date and memo, and a memo with a newline and quotes: values a copy must
    // carry over unchanged.
    database.execute(insert, {QStringLiteral("山田太郎"), QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ"), QStringLiteral("2026-06-10"), QVariant()});
    database.execute(insert, {QStringLiteral("伊藤花子"), QStringLiteral("イトウハナコ"), QString(), QStringLiteral("改行\nと'引用'")});
    database.execute(insert, {QStringLiteral("阿部一郎"), QStringLiteral("あべいちろう"), QStringLiteral("1999-12-31"), QString()});
    // Extra rows get the reading ｺｷｬｸ and the index zero-padded to six digits, so i = 42 gives
    // ｺｷｬｸ000042 and the readings sort in the order the rows were added.
    for (int i = 0; i < extra; ++i)
        database.execute(insert, {QStringLiteral("顧客%1").arg(i), QStringLiteral("ｺｷｬｸ%1").arg(i, 6, 10, QChar(u'0')),
                                  QStringLiteral("2025-01-01"), QStringLiteral("メモ%1").arg(i)});
    transaction.commit();
    // After the commit the counter is moved past the last row with no row for it, as a cancelled
    // add leaves it; fileCounter reads that value back.
    database.reserveCounter(QStringLiteral("T_顧客"), QStringLiteral("顧客_ＩＤ"));
    return true;
}

qint64 fileCounter(const QString& path)
{
    // The AUTOINCREMENT counter of T_顧客 as kept in sqlite_sequence.
    return db::Database::openPrivate(path, db::Database::OpenMode::ReadOnly)
        .firstRow(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'T_顧客'"))
        ->value(0)
        .toLongLong();
}

app::CommandLineResult command(const QStringList& arguments)
{
    // The program name goes in front as the first argument, as a real command line has it.
    return app::runCommandLine(QStringList{QStringLiteral("motorvale")} + arguments, {});
}

} // namespace

class TestDatabaseCopy : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;
    // Every path a test uses lies in the TestPlatform's folder, which the next test's fresh
    // TestPlatform replaces.
    QString file(const QString& name) const { return tp->folder.file(name); }

private Q_SLOTS:
    void init()
    {
        // The command line looks for the templates next to the database files, so both are copied
        // in before each test.
        tp = std::make_unique<test::TestPlatform>();
        // The command line finds the templates in the program folder.
        for (const QString& name : {QStringLiteral("初期化DB1.mdb"), QStringLiteral("初期化DB2.mdb")})
            QVERIFY(test::copyProgramFile(name, file(name)));
    }
    void cleanup() { tp.reset(); }

    // File -> server -> file gives back the very rows, and on the server the lists sort as
    // in the file and the counter goes on after the reserved one.
    void dataFileRoundTrip()
    {
        MV_PG_DATABASE(server);
        const QString source = file(QStringLiteral("source.mdb"));
        QVERIFY(makeDataFile(source));
        // The counter after the reservation made by makeDataFile: if it stands at N, the server's
        // next reservation must give N + 1.
        const qint64 reserved = fileCounter(source);
        const DatabaseHandle onServer = DatabaseHandle::server(server.settings);

        // The error is read only when the copy failed, so the message argument is an empty string
        // on success.
        const auto up = db::copyDatabase(DatabaseHandle::file(source), onServer, kTemplates);
        QVERIFY2(up.ok(), qPrintable(up ? QString() : up.error().message));
        QCOMPARE(up->kind, db::pg::DatabaseKind::DataFile);
        const db::Database serverDb = onServer.openPrivate();
        QCOMPARE(customerOrder(serverDb), customerOrder(db::Database::openPrivate(source)));
        // The reservation on the server returns reserved + 1: the counter came across as it was,
        // not reset to the highest id present.
        QCOMPARE(serverDb.reserveCounter(QStringLiteral("T_顧客"), QStringLiteral("顧客_ＩＤ")), reserved + 1);

        const QString back = file(QStringLiteral("back.mdb"));
        // Back down into a file that does not exist yet; the reservation at the server above is
        // why the file's counter ends at reserved + 1.
        const auto down = db::copyDatabase(onServer, DatabaseHandle::file(back), kTemplates);
        QVERIFY2(down.ok(), qPrintable(down ? QString() : down.error().message));
        // The server's counter moved on by one (reserved above); every row is the source's.
        QCOMPARE(fileContent(back), fileContent(source));
        QCOMPARE(fileCounter(back), reserved + 1);
        // The copy into a file goes through a hidden ".name.copying" file beside it, which must be
        // gone once the copy has succeeded.
        QVERIFY(!QFileInfo::exists(file(QStringLiteral(".back.mdb.copying"))));
        // Run last, because it changes a customer's reading on the server, which would have made
        // back.mdb differ from the source.
        checkServerWorks(serverDb);
    }

    void scheduleRoundTrip()
    {
        MV_PG_DATABASE(server);
        const QString source = file(QStringLiteral("work.mdb"));
        // The schedule template, which copyDatabase must recognise as a work schedule rather than
        // a data file.
        QVERIFY(test::copyProgramFile(QStringLiteral("初期化DB2.mdb"), source));
        {
            const db::Database database = db::Database::openPrivate(source);
            // One task with a time of day and a fractional notice setting, one made by a rule with
            // the day it was made for: both must come back as the same rows.
            database.execute(QStringLiteral("INSERT INTO T_作業 (状態フラグ, 内容, 着手予定_日付, 着手予定_時刻, 着手通知_分設定) VALUES (1, '車検', '2026-06-10', '09:30:00', 2.5)"));
            // A task a rule made keeps the day it was made for.
            database.execute(QStringLiteral("INSERT INTO T_作業 (状態フラグ, 内容, 着手予定_日付, 定期_フラグ, 定期_ＩＤ, 定期_日付) "
                                            "VALUES (0, '洗車', '2026-06-11', 1, 7, '2026-06-10')"));
        }
        const DatabaseHandle onServer = DatabaseHandle::server(server.settings);
        const auto up = db::copyDatabase(DatabaseHandle::file(source), onServer, kTemplates);
        QVERIFY2(up.ok(), qPrintable(up ? QString() : up.error().message));
        QCOMPARE(up->kind, db::pg::DatabaseKind::Schedule);
        const QString back = file(QStringLiteral("work-back.mdb"));
        const auto down = db::copyDatabase(onServer, DatabaseHandle::file(back), kTemplates);
        QVERIFY2(down.ok(), qPrintable(down ? QString() : down.error().message));
        QCOMPARE(fileContent(back), fileContent(source));
    }

    // A work schedule of an earlier build, without the day its rule made a task for, is still
    // a work schedule: it is copied either way, the missing column read as NULL.
    void earlierScheduleIsCopied()
    {
        MV_PG_DATABASE(server);
        const QString source = file(QStringLiteral("old.mdb"));
        QVERIFY(test::copyProgramFile(QStringLiteral("初期化DB2.mdb"), source));
        {
            const db::Database database = db::Database::openPrivate(source);
            // SQLite will not drop a column that an index uses, so the index goes first.
            database.execute(QStringLiteral("DROP INDEX UX_作業_定期_日付"));
            database.execute(QStringLiteral("ALTER TABLE T_作業 DROP COLUMN 定期_日付"));
            database.execute(QStringLiteral("INSERT INTO T_作業 (状態フラグ, 内容, 着手予定_日付, 定期_フラグ, 定期_ＩＤ) VALUES (0, '洗車', '2026-06-11', 1, 7)"));
        }
        const auto tasks = [](const db::Database& database) {
            return database.firstRow(QStringLiteral("SELECT count(*), count(定期_日付) FROM T_作業"))->values();
        };
        // Every task counted, none with a rule day, since count(column) skips NULLs: the pair a
        // copy either way must keep.
        const qint64 count = db::Database::openPrivate(source).firstRow(QStringLiteral("SELECT count(*) FROM T_作業"))->value(0).toLongLong();
        const QVariantList expected{count, qint64(0)};

        const DatabaseHandle onServer = DatabaseHandle::server(server.settings);
        const auto up = db::copyDatabase(DatabaseHandle::file(source), onServer, kTemplates);
        QVERIFY2(up.ok(), qPrintable(up ? QString() : up.error().message));
        QCOMPARE(up->kind, db::pg::DatabaseKind::Schedule);
        const db::Database serverDb = onServer.openPrivate();
        QCOMPARE(tasks(serverDb), expected);

        // The server database of an earlier build, down to a file.
        serverDb.execute(QStringLiteral("ALTER TABLE T_作業 DROP COLUMN 定期_日付"));
        const QString back = file(QStringLiteral("old-back.mdb"));
        const auto down = db::copyDatabase(onServer, DatabaseHandle::file(back), kTemplates);
        QVERIFY2(down.ok(), qPrintable(down ? QString() : down.error().message));
        QCOMPARE(tasks(db::Database::openPrivate(back)), expected);
    }

    void commandExitsAndTexts()
    {
        // Three server databases: an empty target, one holding a table of another program, and one
        // filled by a first copy whose schema version is then raised to 99.
        MV_PG_DATABASE(server);
        MV_PG_DATABASE(foreign);
        MV_PG_DATABASE(newer);
        const QString source = file(QStringLiteral("source.mdb"));
        QVERIFY(makeDataFile(source));
        const QString uri = server.settings.uri();
        foreign.connect()->executeScript(QStringLiteral("CREATE TABLE invoices (id integer)"));
        QCOMPARE(command({QStringLiteral("--copy-database"), source, newer.settings.uri()}).exitCode, 0);
        newer.connect()->executeScript(QStringLiteral("UPDATE mv_schema SET version = 99"));
        // A password added to the target URI: the command must refuse it and no error text may
        // repeat it.
        const QString withPassword = uri + QStringLiteral("&password=s3cret-word");

        const app::CommandLineResult copied = command({QStringLiteral("--copy-database"), source, uri});
        QCOMPARE(copied.exitCode, 0);
        // On success the report names the kind of database, then the source and the target after
        // an arrow.
        QVERIFY2(copied.out.startsWith(QStringLiteral("データファイルをコピーしました: ") + source + QStringLiteral(" → ")), qPrintable(copied.out));
        // three customers and the template's placeholder row
        QVERIFY(copied.out.contains(QStringLiteral("  T_顧客: 4 行\n")));

        struct Case {
            QStringList arguments;
            int exit;
            QString err;
        };
        // Each refused run must give its exit status, contain its text on stderr and print nothing
        // on stdout; the list covers a non-empty or foreign target, the same database on both
        // sides, a newer or foreign or missing source, an existing file as target, a password in
        // the target URI and a missing target argument.
        const Case cases[] = {
            // the same server database again: it holds the copy now
            {{source, uri}, app::ExitTargetNotEmpty, QStringLiteral("は空ではないため、コピーできません。")},
            {{source, foreign.settings.uri()}, app::ExitTargetNotEmpty,
             QStringLiteral("このデータベースは自動車販売店管理システムのデータベースではないため、開けません。")},
            {{source, source}, app::ExitWrongArguments, QStringLiteral("コピー元とコピー先に同じデータベースが指定されています。")},
            {{newer.settings.uri(), file(QStringLiteral("n.mdb"))}, app::ExitDatabase,
             QStringLiteral("このデータベースはこのプログラムより新しいバージョン（99）で作られているため、開けません。")},
            {{foreign.settings.uri(), file(QStringLiteral("f.mdb"))}, app::ExitDatabase,
             QStringLiteral("このデータベースは自動車販売店管理システムのデータベースではないため、開けません。")},
            {{file(QStringLiteral("nothing.mdb")), uri}, app::ExitDatabase,
             QStringLiteral("コピー元のデータベース(") + file(QStringLiteral("nothing.mdb")) + QStringLiteral(")が存在しません。")},
            {{uri, source}, app::ExitTargetNotEmpty, QStringLiteral("まだないファイルか空のファイルを指定してください。")},
            {{file(QStringLiteral("初期化DB1.mdb")), withPassword}, app::ExitWrongArguments,
             QStringLiteral("コピー先の接続URIにパスワードが含まれています。")},
            {{source}, app::ExitWrongArguments, QStringLiteral("--copy-database の後にコピー元とコピー先を指定してください。")},
        };
        // The password check runs for every case, not only the one carrying the password.
        for (const Case& c : cases) {
            const app::CommandLineResult r = command(QStringList{QStringLiteral("--copy-database")} + c.arguments);
            QVERIFY2(r.exitCode == c.exit && r.err.contains(c.err) && r.out.isEmpty(),
                     qPrintable(c.arguments.join(u' ') + QStringLiteral(" -> %1 ").arg(r.exitCode) + r.err));
            QVERIFY(!r.err.contains(QStringLiteral("s3cret")));
        }
        // Nothing was left by the refused copies.
        QVERIFY(!QFileInfo::exists(file(QStringLiteral("n.mdb"))));
        // The refused copies into the foreign database left it as it was: still foreign, not
        // emptied or filled.
        QCOMPARE(db::pg::checkServerSchema(*foreign.connect(), db::pg::DatabaseKind::DataFile).state, db::pg::SchemaState::Foreign);
    }

    // kill -9 while the copy runs: the target holds nothing, and a new copy succeeds.
    void killedCopyLeavesNothing_data()
    {
        // One run copies into the server, the other from the server into a new file.
        QTest::addColumn<bool>("toServer");
        QTest::newRow("file to server") << true;
        QTest::newRow("server to file") << false;
    }
    void killedCopyLeavesNothing()
    {
        QFETCH(bool, toServer);
        MV_PG_DATABASE(server);
        const QString source = file(QStringLiteral("big.mdb"));
        // 40000 extra customers make the copy last long enough to be caught half-way.
        QVERIFY(makeDataFile(source, 40000));
        const DatabaseHandle onServer = DatabaseHandle::server(server.settings);
        const QString target = file(QStringLiteral("target.mdb"));
        DatabaseHandle from = DatabaseHandle::file(source), to = onServer;
        // Copying from the server needs it filled first, by an ordinary copy that must succeed.
        if (!toServer) {
            QVERIFY(db::copyDatabase(DatabaseHandle::file(source), onServer, kTemplates).ok());
            from = onServer;
            to = DatabaseHandle::file(target);
        }

        test::DatabaseChild child;
        // The copy runs in a child process so that it can be killed; the child reports ready
        // before copying and exits 0 on success, 1 on failure.
        QVERIFY(child.start([&](test::DatabaseChild& self) {
            self.ready();
            return db::copyDatabase(from, to, kTemplates).ok() ? 0 : 1;
        }));
        // Killed once the copy has its transaction (server) or its partial file (file).
        const auto admin = std::make_unique<db::pg::PgConnection>(server.admin);
        QElapsedTimer waited;
        waited.start();
        bool midway = false;
        // Polls every 2 ms for at most 20 s: into the server, for a backend of that database in an
        // open transaction running an INSERT; into a file, for a non-empty hidden .copying file.
        while (!midway && waited.elapsed() < 20000) {
            if (toServer)
                midway = admin->firstRow(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND xact_start IS NOT NULL "
                                                        "AND query LIKE 'INSERT%'"),
                                         {server.name})
                             ->value(0)
                             .toLongLong()
                    > 0;
            else
                midway = QFileInfo(file(QStringLiteral(".target.mdb.copying"))).size() > 0;
            if (!midway)
                QThread::msleep(2);
        }
        QVERIFY2(midway, "the copy was never seen under way");
        child.kill();

        // Once the server has ended the dead client's transaction and its backend is gone, within
        // 10 s, the schema check must find the database empty, so nothing of the half-done copy
        // was committed.
        if (toServer) {
            // The server ends the dead client's transaction; wait for its backend to go.
            QTRY_COMPARE_WITH_TIMEOUT(admin->firstRow(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = ?"),
                                                      {server.name})->value(0).toLongLong(), qint64(0), 10000);
            QCOMPARE(db::pg::checkServerSchema(*server.connect(), db::pg::DatabaseKind::DataFile).state, db::pg::SchemaState::Empty);
        } else {
            // Only the target's own name is checked: the half-written data stayed under the hidden
            // .copying name.
            QVERIFY(!QFileInfo::exists(target));
        }
        // The same copy again, in the same direction, must succeed despite what the killed one
        // left, and carry every customer.
        const auto again = db::copyDatabase(from, to, kTemplates);
        QVERIFY2(again.ok(), qPrintable(again ? QString() : again.error().message));
        const db::Database copy = to.openPrivate();
        QCOMPARE(copy.firstRow(QStringLiteral("SELECT count(*) FROM T_顧客"))->value(0).toLongLong(),
                 db::Database::openPrivate(source).firstRow(QStringLiteral("SELECT count(*) FROM T_顧客"))->value(0).toLongLong());
    }

    // A server database's generation is a pair of SQLite files that sqlite3 and the program
    // read; restoring one replaces the server's content, after keeping what it had.
    void serverBackupAndRestore()
    {
        MV_PG_DATABASE(data);
        MV_PG_DATABASE(work);
        const QString source = file(QStringLiteral("source.mdb"));
        QVERIFY(makeDataFile(source));
        const DatabaseHandle dataDb = DatabaseHandle::server(data.settings), workDb = DatabaseHandle::server(work.settings);
        // Both server databases are filled, one from a data file and one from the schedule
        // template, so the backup writes two files.
        QVERIFY(db::copyDatabase(DatabaseHandle::file(source), dataDb, kTemplates).ok());
        QVERIFY(db::copyDatabase(DatabaseHandle::file(file(QStringLiteral("初期化DB2.mdb"))), workDb, kTemplates).ok());

        app::BackupRequest request;
        request.dataFile = dataDb;
        request.schedule = workDb;
        request.folder = file(QStringLiteral("backups"));
        request.now = tp->clock.now();
        request.templates = kTemplates;
        const app::BackupResult backup = app::takeBackup(request);
        QVERIFY2(backup.ok(), qPrintable(backup.message));
        // Two files: the data file's at index 0, named by kDataFileBackupName, and the schedule's
        // at index 1, used for the refused restore below.
        QCOMPARE(backup.written.size(), qsizetype(2));
        const QString dataCopy = backup.written.at(0);
        QCOMPARE(QFileInfo(dataCopy).fileName(), app::kDataFileBackupName);

        // The data file backup is read by the sqlite3 tool: integrity_check prints ok,
        // foreign_key_check prints nothing when no key is broken, and the query prints the stored
        // registration date.
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {dataCopy, QStringLiteral("PRAGMA integrity_check; PRAGMA foreign_key_check; "
                                               "SELECT 顧客_登録日 FROM T_顧客 WHERE 顧客_名前 = '山田太郎';")});
        QVERIFY(sqlite.waitForFinished(30000));
        QCOMPARE(sqlite.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()), QStringLiteral("ok\n2026-06-10\n"));
        QCOMPARE(fileContent(dataCopy), fileContent(source));

        // A change after the backup, undone by the restore; the restore keeps it first.
        dataDb.openPrivate().execute(QStringLiteral("DELETE FROM T_顧客 WHERE 顧客_名前 = ?"), {QStringLiteral("伊藤花子")});
        // The backup kept before the restore is taken at a later time than the first one.
        request.now = request.now.addSecs(60);
        request.beforeRestore = true;
        const app::BackupResult kept = app::takeBackup(request);
        QVERIFY2(kept.ok(), qPrintable(kept.message));
        // Replace mode copies over a server database that already holds data, which a plain copy
        // refuses.
        const auto restored = db::copyDatabase(DatabaseHandle::file(dataCopy), dataDb, kTemplates, db::CopyMode::Replace);
        QVERIFY2(restored.ok(), qPrintable(restored ? QString() : restored.error().message));
        QCOMPARE(customerOrder(dataDb.openPrivate()), customerOrder(db::Database::openPrivate(source)));
        checkServerWorks(dataDb.openPrivate());
        // The backup kept before the restore still lacks the deleted customer: with four customer
        // rows in the source it holds three.
        QCOMPARE(db::Database::openPrivate(kept.written.at(0)).firstRow(QStringLiteral("SELECT count(*) FROM T_顧客"))->value(0).toLongLong(),
                 qint64(customerOrder(db::Database::openPrivate(source)).size() - 1));

        // A schedule file is not restored over the data file's server database.
        const auto wrongKind = db::copyDatabase(DatabaseHandle::file(backup.written.at(1)), dataDb, kTemplates, db::CopyMode::Replace);
        QVERIFY(!wrongKind.ok());
        QCOMPARE(wrongKind.error().kind, Kind::TargetNotEmpty);
        QCOMPARE(customerOrder(dataDb.openPrivate()).size(), customerOrder(db::Database::openPrivate(source)).size());
    }

    // The backup dialog over a server database: 参照 names the backup after the database,
    // and a restore into its empty database takes only a backup of the database chosen.
    void backupDialogOnAnEmptyServerDatabase()
    {
        MV_PG_DATABASE(data);
        // Starts from empty program settings with only a backup folder and a value of 7 set.
        app::programSettings()->clear();
        app::writeBackupSettings({file(QStringLiteral("backups")), 7});
        const auto& s = data.settings;
        app::DatabaseSettings chosen;
        // Slot 0 (the data file) set to the server database with host, port, name and user; the
        // last two entries stay empty.
        chosen.databases[0] = {app::DatabaseEngine::Server,
                               {s.value(QStringLiteral("host")), s.value(QStringLiteral("port")), data.name,
                                s.value(QStringLiteral("user")), QString(), QString()}};
        app::writeDatabaseSettings(chosen);
        // Fresh shell settings, so the dialog reads only what was written above.
        shell::settings() = shell::Settings{};

        app::form_Backup dialog;
        dialog.Set_Backup_Mode(0);
        // The file dialog is cancelled, yet its request, with the suggested name, is still
        // recorded.
        tp->files.script(std::nullopt);
        dialog.findChild<QPushButton*>(QStringLiteral("cmd_Refer"))->click();
        // The suggested backup name is the database name, an underscore and the test clock's day.
        QCOMPARE(QFileInfo(tp->files.requests.value(0).fileName).fileName(), data.name + QStringLiteral("_20260610.mdb"));

        // Restore mode: a file is restored into the configured server database, which is still
        // empty.
        dialog.Set_Backup_Mode(1);
        auto* backup = dialog.findChild<QLineEdit*>(QStringLiteral("txt_Backup"));
        auto* exec = dialog.findChild<QPushButton*>(QStringLiteral("cmd_Exec"));
        const QString schedule = file(QStringLiteral("初期化DB2.mdb"));
        backup->setText(schedule);
        exec->click();
        // The schedule template is refused as the wrong kind, and the server database stays
        // without a single table.
        QCOMPARE(tp->messages.shown.last().text,
                 QStringLiteral("コピー元のデータベース(") + schedule
                     + QStringLiteral(")はワークスケジュールのデータベースのため、データファイルのデータベースにはコピーできません。"));
        QCOMPARE(data.connect()->firstRow(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"))->value(0).toLongLong(), 0);

        // The data-file template is accepted, and the server then holds a schema of the current
        // version.
        backup->setText(file(QStringLiteral("初期化DB1.mdb")));
        exec->click();
        QVERIFY2(tp->messages.shown.last().text.startsWith(QStringLiteral("リストア処理は正常終了しました。")),
                 qPrintable(tp->messages.shown.last().text));
        auto connection = data.connect();
        QCOMPARE(int(db::pg::checkServerSchema(*connection, db::pg::DatabaseKind::DataFile).state), int(db::pg::SchemaState::Current));
        // Cleared again so that later tests do not find this server entry in the settings.
        app::programSettings()->clear();
    }
};

MV_TEST_CLASS(TestDatabaseCopy)
#include "tst_databasecopy.moc"
