// Opening database files (missing, damaged, shared), read-only snapshots, engine error
// numbers from real constraints and locks, and transactions.

#include "DbFixture.h"

#include "db/DatabaseHandle.h"
#include "db/Result.h"

#include "db/Error.h"
#include "db/RecordSource.h"
#include "db/Transaction.h"
#include "support/TestMain.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace mv::db;
using mv::test::DbFixture;
using mv::test::errorOf;

// Each test builds its own DbFixture in a fresh temporary folder, so rows added or locks taken in
// one test never reach another; all run against the fixture's four makers (ID 1 placeholder, then
// トヨタ 2, 日産 3, ホンダ 4) and three vehicle types.
class TestDatabase : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so every later test that meets a held lock gets its 3426
    // after these short waits rather than stalling.
    void initTestCase()
    {
        // Locks in these tests are met at once; keep the waits short.
        setEngineOptions(EngineOptions{50, 3});
    }

    void missingFileIsAnErrorAndIsNotCreated()
    {
        QTemporaryDir dir;
        // The folder is new and empty, so the path surely does not exist; the last check then
        // proves that opening did not create the file.
        const QString path = dir.filePath(QStringLiteral("無い.mdb"));
        // Database::open, unlike the fixture's openPrivate with CreateIfMissing, must throw for a
        // missing file; errorOf hands back the thrown error.
        const auto error = errorOf([&] { Database::open(path); });
        QVERIFY(error);
        QCOMPARE(error->number, 14); // SQLITE_CANTOPEN
        // The description must name the path, so whoever reads the error can tell which file was
        // meant.
        QVERIFY(error->description.contains(path));
        QCOMPARE(error->source, QStringLiteral("Database.Open"));
        QVERIFY(!QFile::exists(path));
    }

    void damagedFilesAreReported_data()
    {
        QTest::addColumn<QString>("kind");
        // Each row's kind selects how the damaged file's bytes are built in the test below.
        QTest::newRow("random bytes") << "random";
        QTest::newRow("text file") << "text";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("truncated database") << "truncated";
        QTest::newRow("header only") << "header";
    }
    // For every kind, opening and then reading both fixture tables must throw an error numbered 26
    // or 11, and the damaged file must be left untouched.
    void damagedFilesAreReported()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("damaged.mdb"));
        QByteArray bytes;
        if (kind == u"random") {
            bytes.resize(64 * 1024);
            // A fixed seed gives the same 64 KiB on every run, so a failure can be reproduced.
            QRandomGenerator gen(1234);
            for (auto& b : bytes)
                b = char(gen.bounded(256));
        } else if (kind == u"text") {
            // Readable text with CR LF line ends and no database header.
            bytes = "[MtrvlSys]\r\nReport=#\\reports\r\n";
        } else if (kind != u"empty") {
            // A real database with enough rows to span many pages, cut short.
            DbFixture fixture;
            // 3000 extra makers push the file over 100 KiB, as 405 checks, so that half of it
            // still has a valid header but lacks many pages.
            fixture.addMakers(3000);
            QFile real(fixture.path);
            QVERIFY(real.open(QIODevice::ReadOnly));
            const QByteArray whole = real.readAll();
            QVERIFY(whole.size() > 100 * 1024);
            // The SQLite header is the first 100 bytes: "header" keeps only it, with no pages;
            // "truncated" keeps the first half of the file.
            bytes = kind == u"header" ? whole.left(100) : whole.left(whole.size() / 2);
        }
        {
            // The file is written in its own scope so the QFile is flushed and closed before the
            // engine opens the path; for "empty", nothing is written and a zero-byte file remains.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const auto error = errorOf([&] {
            auto db = Database::open(path);
            // Whatever opening let through must fail on reading, not crash.
            db.snapshot(QStringLiteral("SELECT * FROM T_メーカー"));
            db.snapshot(QStringLiteral("SELECT * FROM T_車種"));
        });
        QVERIFY2(error, qPrintable(kind));
        QVERIFY(error->number == 26 || error->number == 11); // not a database / malformed
        QVERIFY(!error->description.isEmpty());
        // Neither the open nor the failed reads may rewrite or grow the damaged file; for "empty",
        // the size stays 0.
        QCOMPARE(QFileInfo(path).size(), qint64(bytes.size())); // left as it was
    }

    void openSetsForeignKeysAndRollbackJournal()
    {
        DbFixture fixture;
        const auto db = fixture.db();
        QCOMPARE(db.firstRow(QStringLiteral("SELECT * FROM pragma_foreign_keys"))->value(0).toInt(), 1);
        QCOMPARE(db.firstRow(QStringLiteral("SELECT * FROM pragma_journal_mode"))->value(0).toString(), QStringLiteral("delete"));
    }

    void oneConnectionPerFileAndThread()
    {
        DbFixture fixture;
        const auto a = Database::open(fixture.path);
        // The "/./" spelling of the same path must still reach the shared connection, so the
        // sharing is keyed on the resolved file, not on the text.
        const auto b = Database::open(fixture.dir.path() + QStringLiteral("/./data.mdb"));
        QCOMPARE(a.connection(), b.connection());
        // openPrivate gives a connection of its own even while a shared one is open.
        QVERIFY(Database::openPrivate(fixture.path).connection() != a.connection());

    }

    // A handle names a database; opening it is opening the file, sharing its connection,
    // and a missing file fails as the file's own open does.
    void aHandleOpensTheDatabaseItNames()
    {
        DbFixture fixture;
        const DatabaseHandle handle = DatabaseHandle::file(fixture.path);
        QCOMPARE(handle.engine(), DatabaseHandle::Engine::SqliteFile);
        QVERIFY(handle.exists());
        QCOMPARE(handle.filePath(), fixture.path);
        QCOMPARE(handle.open().connection(), Database::open(fixture.path).connection());
        QVERIFY(handle.openPrivate().connection() != handle.open().connection());

        // An empty path gives a null handle, equal to a default-constructed one and never
        // existing.
        const DatabaseHandle none = DatabaseHandle::file(QString());
        QVERIFY(none.isNull());
        QVERIFY(!none.exists());
        QCOMPARE(none, DatabaseHandle());

        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("無い.mdb"));
        QVERIFY(!DatabaseHandle::file(missing).exists());
        // Opening through a handle fails with the same 14 as Database::open and likewise leaves no
        // file behind.
        const auto error = errorOf([&] { DatabaseHandle::file(missing).open(); });
        QVERIFY(error);
        QCOMPARE(error->number, 14); // SQLITE_CANTOPEN
        QVERIFY(!QFile::exists(missing));
    }

    // A store's work as a result: its value, or the engine's error in place of the throw.
    void attemptTurnsTheEngineErrorIntoAResult()
    {
        DbFixture fixture;
        const Database db = Database::open(fixture.path);
        // attempt runs the callable and stores its value; ok() is true and * yields 42.
        const Result<int> counted = attempt([&] { return db.firstRow(QStringLiteral("SELECT 41 + 1"))->value(0).toInt(); });
        QVERIFY(counted.ok());
        QCOMPARE(*counted, 42);
        // The snapshot refuses the DELETE, so the Result holds that error in place of a throw; the
        // count of 3 on 480 shows that no row was deleted.
        const Result<void> refused = attempt([&] { db.snapshot(QStringLiteral("DELETE FROM T_車種")); });
        QVERIFY(!refused.ok());
        QVERIFY(refused.error().number != 0);
        QCOMPARE(fixture.count(QStringLiteral("T_車種")), 3);
    }

    void closingTheLastSourceLetsGoOfTheFile()
    {
        DbFixture fixture;
        // 500 extra makers make the list unable to fetch every row on refresh, which 492 checks,
        // so a statement stays open on the file.
        fixture.addMakers(500);
        auto other = Database::openPrivate(fixture.path);
        {
            // A list still reading its rows holds a read lock on the file...
            RecordSource list(fixture.path, QStringLiteral("T_メーカー"));
            list.refresh();
            QVERIFY(!list.allFetched());
            // BEGIN EXCLUSIVE cannot be granted while that open read holds its lock, so after the
            // short waits set in initTestCase it fails with 3426.
            const auto error = errorOf([&] { other.executeScript(QStringLiteral("BEGIN EXCLUSIVE")); });
            QVERIFY(error);
            QCOMPARE(error->number, 3426);
        }
        // ...and lets go of it when it goes, so the file can be copied or replaced.
        other.executeScript(QStringLiteral("BEGIN EXCLUSIVE; ROLLBACK;"));
    }

    void snapshotsReadRows()
    {
        DbFixture fixture;
        const auto db = fixture.db();
        // The ? excludes the placeholder ID 1, and the ordering makes トヨタ (ID 2) the first row.
        const QString sql = QStringLiteral("SELECT メーカー_ＩＤ, メーカー_名前 FROM T_メーカー WHERE メーカー_ＩＤ <> ? ORDER BY メーカー_ＩＤ");
        QVERIFY(db.exists(sql, {1}));
        QVERIFY(!db.exists(QStringLiteral("SELECT 1 FROM T_メーカー WHERE メーカー_名前 = ?"), {QStringLiteral("無し")}));

        const auto first = db.firstRow(sql, {1});
        QVERIFY(first);
        QCOMPARE(first->value(0).toLongLong(), 2);
        QCOMPARE(first->value(u"メーカー_名前").toString(), QStringLiteral("トヨタ"));
        // A value read by column name and by index 1 are the same column.
        QCOMPARE(first->value(u"メーカー_名前"), first->value(1));

        const auto snapshot = db.snapshot(sql, {1});
        QStringList names;
        for (const Row& row : snapshot)
            names << row.value(1).toString();
        QCOMPARE(names, (QStringList{"トヨタ", "日産", "ホンダ"}));

        QStringList walked;
        // The callback's result tells forEach whether to go on: after トヨタ the size is 1 and it
        // returns true; after 日産 the size is 2, it returns false, and ホンダ is never visited.
        db.forEach(sql, {1}, [&](const Row& row) {
            walked << row.value(1).toString();
            return walked.size() < 2;
        });
        QCOMPARE(walked, (QStringList{"トヨタ", "日産"}));

        // A column name not in the row throws rather than returning an empty value.
        const auto unknown = errorOf([&] { first->value(u"無い列"); });
        QVERIFY(unknown);
        QCOMPARE(unknown->number, int(UnknownColumn));
    }

    // Every character of a stored text comes back, U+FEFF at its start included, so a
    // record saved without a change keeps its bytes.
    void storedTextsKeepEveryCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFFトヨタ");
        QTest::newRow("two of them") << QStringLiteral("\uFEFF\uFEFFa");
        QTest::newRow("U+FEFF alone") << QStringLiteral("\uFEFF");
        QTest::newRow("U+FEFF inside") << QStringLiteral("a\uFEFFb");
    }
    void storedTextsKeepEveryCharacter()
    {
        QFETCH(QString, text);
        DbFixture fixture;
        fixture.db().execute(QStringLiteral("UPDATE T_メーカー SET メーカー_メモ = ? WHERE メーカー_ＩＤ = 2"), {text});
        // The expected hex is the UTF-8 bytes in upper case, as SQLite's hex() prints them; for
        // example, U+FEFF alone is EFBBBF.
        const QString hex = QString::fromLatin1(text.toUtf8().toHex().toUpper());
        const QString readHex = QStringLiteral("SELECT hex(メーカー_メモ) FROM T_メーカー WHERE メーカー_ＩＤ = 2");
        QCOMPARE(fixture.db().firstRow(readHex)->value(0).toString(), hex);
        QCOMPARE(fixture.db().firstRow(QStringLiteral("SELECT メーカー_メモ FROM T_メーカー WHERE メーカー_ＩＤ = 2"))->value(0).toString(), text);

        RecordSource source(fixture.path, QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ = 2"));
        source.refresh();
        QCOMPARE(source.value(u"メーカー_メモ").toString(), text);
        source.edit();
        // The value is written back unchanged; the byte check on 559 catches any layer that drops
        // a leading U+FEFF on reading or saving.
        source.setValue(u"メーカー_メモ", source.value(u"メーカー_メモ"));
        source.save();
        QCOMPARE(fixture.db().firstRow(readHex)->value(0).toString(), hex);
    }

    void snapshotsRefuseWritesAndSecondStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("a delete") << "DELETE FROM T_車種" << QVariantList{};
        QTest::newRow("a second statement") << "SELECT 1; DELETE FROM T_車種" << QVariantList{};
        QTest::newRow("a comment hiding nothing but a second statement")
            << "SELECT * FROM T_車種; -- x\nDROP TABLE T_車種" << QVariantList{};
        // Both rows with a wrong number of values must fail the same way as writes do, in snapshot
        // and in exists alike.
        QTest::newRow("too few values") << "SELECT * FROM T_車種 WHERE 車種_ＩＤ = ?" << QVariantList{};
        QTest::newRow("too many values") << "SELECT * FROM T_車種" << QVariantList{1};
    }
    void snapshotsRefuseWritesAndSecondStatements()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        DbFixture fixture;
        QVERIFY(errorOf([&] { fixture.db().snapshot(sql, values); }));
        QVERIFY(errorOf([&] { fixture.db().exists(sql, values); }));
        // A count still at 3 shows that none of the DELETE or DROP texts ran, not even the one
        // hidden after a comment.
        QCOMPARE(fixture.count(QStringLiteral("T_車種")), 3);
    }

    void constraintsGiveTheSystemsNumbers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("number");
        // Code 'T' is already held by トヨタ, so the UNIQUE index refuses it.
        QTest::newRow("duplicate unique code") << "INSERT INTO T_メーカー (メーカー_コード) VALUES (?)" << QVariantList{"T"} << 3022;
        QTest::newRow("duplicate primary key") << "INSERT INTO T_メーカー (メーカー_ＩＤ) VALUES (?)" << QVariantList{2} << 3022;
        // Maker 2 is the one that カローラ (type 2) links to.
        QTest::newRow("delete of a linked row") << "DELETE FROM T_メーカー WHERE メーカー_ＩＤ = ?" << QVariantList{2} << 3200;
        QTest::newRow("link to no row") << "UPDATE T_車種 SET 車種_メーカー_ＩＤ = ? WHERE 車種_ＩＤ = 2" << QVariantList{99} << 3200;
        // '2026/6/10' does not come back unchanged from date(), so the CHECK on the registration
        // date refuses it.
        QTest::newRow("check keeps SQLite's code") << "UPDATE T_メーカー SET メーカー_登録日 = ? WHERE メーカー_ＩＤ = 2"
                                                   << QVariantList{"2026/6/10"} << 275; // SQLITE_CONSTRAINT_CHECK
        QTest::newRow("syntax keeps SQLite's code") << "UPDATE T_メーカー SET WHERE" << QVariantList{} << 1;
        // Maker 4 is ホンダ, which the fixture's extra trigger TR_ホンダ refuses with RAISE(ABORT).
        QTest::newRow("a trigger's refusal is the general error")
            << "UPDATE T_車種 SET 車種_メーカー_ＩＤ = ? WHERE 車種_ＩＤ = 2" << QVariantList{4} << 1;
    }
    void constraintsGiveTheSystemsNumbers()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(int, number);
        DbFixture fixture(QStringLiteral("CREATE TRIGGER TR_ホンダ BEFORE UPDATE ON T_車種 WHEN NEW.車種_メーカー_ＩＤ = 4 "
                                         "BEGIN SELECT RAISE(ABORT, 'ホンダは選べません'); END;"));
        const auto error = errorOf([&] { fixture.db().execute(sql, values); });
        QVERIFY(error);
        QCOMPARE(error->number, number);
        QVERIFY(!error->description.isEmpty());
        QCOMPARE(error->source, QStringLiteral("Database.Execute"));
        // Nothing was changed.
        QCOMPARE(fixture.count(QStringLiteral("T_メーカー")), 4);
        QCOMPARE(fixture.db().firstRow(QStringLiteral("SELECT 車種_メーカー_ＩＤ FROM T_車種 WHERE 車種_ＩＤ = 2"))->value(0).toInt(), 2);
    }

    void aLockedDatabaseGives3426AndTheSameSaveWorksOnceItIsFree()
    {
        DbFixture fixture;
        // The row edited here is the one the check on 641 reads back as ID 2.
        RecordSource source(fixture.path, QStringLiteral("T_メーカー"));
        source.refresh();
        source.moveTo(1);
        source.edit();
        source.setValue(u"メーカー_名前", QStringLiteral("トヨタ自動車"));

        auto other = Database::openPrivate(fixture.path); // another program holding the write lock
        // BEGIN IMMEDIATE takes the write lock, and with no COMMIT the other connection keeps it.
        other.executeScript(QStringLiteral("BEGIN IMMEDIATE; UPDATE T_メーカー SET メーカー_メモ = 'x' WHERE メーカー_ＩＤ = 3;"));
        auto error = errorOf([&] { source.save(); });
        QVERIFY(error);
        QCOMPARE(error->number, 3426);
        QCOMPARE(error->source, QStringLiteral("RecordSource.Update"));
        // The failed save leaves the edit pending, so the same save() on 640 can be retried
        // without setting the value again.
        QCOMPARE(source.editMode(), EditMode::Editing); // still in hand, nothing lost

        // An exclusive lock keeps out readers too.
        other.executeScript(QStringLiteral("COMMIT; BEGIN EXCLUSIVE;"));
        RecordSource reader(fixture.path, QStringLiteral("SELECT * FROM T_車種"));
        error = errorOf([&] { reader.refresh(); });
        QVERIFY(error);
        QCOMPARE(error->number, 3426);

        // Once the lock is released, both the retried save and the reader's refresh go through.
        other.executeScript(QStringLiteral("ROLLBACK"));
        source.save();
        QCOMPARE(Database::openPrivate(fixture.path)
                     .firstRow(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー WHERE メーカー_ＩＤ = 2"))
                     ->value(0)
                     .toString(),
                 QStringLiteral("トヨタ自動車"));
        reader.refresh();
        QCOMPARE(reader.rowCount(), 3);
    }

    void aFailedMultiRowSaveLeavesNothing()
    {
        DbFixture fixture;
        // Each source starts on its placeholder row with ID 1, and addNew adds a new record to it.
        RecordSource makers(fixture.path, QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ = 1"));
        RecordSource types(fixture.path, QStringLiteral("SELECT * FROM T_車種 WHERE 車種_ＩＤ = 1"));
        makers.refresh();
        types.refresh();
        const auto error = errorOf([&] {
            // Both sources name the same file, and the test expects all three saves to fall inside
            // this one transaction.
            Transaction tx(makers.database());
            // addNew returns the new maker's key, which 665 then uses as the vehicle type's link.
            const qint64 maker = makers.addNew();
            makers.setValue(u"メーカー_名前", QStringLiteral("マツダ"));
            makers.setValue(u"メーカー_コード", QStringLiteral("M"));
            makers.save();
            types.addNew();
            types.setValue(u"車種_名前", QStringLiteral("ロードスター"));
            types.setValue(u"車種_メーカー_ＩＤ", maker);
            types.save();
            makers.addNew();
            makers.setValue(u"メーカー_コード", QStringLiteral("T")); // duplicate: the save fails here
            // This save throws 3022; tx is then destroyed without commit, which undoes the two
            // saves before it.
            makers.save();
            tx.commit();
        });
        QVERIFY(error);
        QCOMPARE(error->number, 3022);
        QCOMPARE(fixture.count(QStringLiteral("T_メーカー")), 4);
        QCOMPARE(fixture.count(QStringLiteral("T_車種")), 3);
        QVERIFY(!fixture.db().exists(QStringLiteral("SELECT 1 FROM T_メーカー WHERE メーカー_名前 = 'マツダ'")));
    }

    void nestedScopesAreSavepoints()
    {
        DbFixture fixture;
        const auto db = fixture.db();
        {
            Transaction outer(db);
            db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES ('外')"));
            {
                Transaction inner(db);
                // This scope ends without commit, so only its own row is undone and the outer
                // scope goes on.
                db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES ('内')"));
                // left without commit: only its own row goes
            }
            {
                Transaction inner(db);
                db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES ('内2')"));
                inner.commit();
            }
            outer.commit();
        }
        // IDs above 4 are this test's rows only, and '内' (U+5185) sorts before '外' (U+5916), so 内2
        // comes first.
        const auto names = db.snapshot(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー WHERE メーカー_ＩＤ > 4 ORDER BY 1"));
        QCOMPARE(names.size(), 2);
        QCOMPARE(names.at(0).value(0).toString(), QStringLiteral("内2"));
        QCOMPARE(names.at(1).value(0).toString(), QStringLiteral("外"));

        // Committing the outer scope while an inner one is open is refused.
        Transaction outer(db);
        auto inner = std::make_unique<Transaction>(db);
        // The outer scope's commit throws while the inner scope is open; reset() ends the inner
        // scope without commit, after which the outer commit succeeds.
        QVERIFY(errorOf([&] { outer.commit(); }));
        inner.reset();
        outer.commit();
    }

    void aDeferredLinkFailsTheCommitNotTheProgram()
    {
        DbFixture fixture(QStringLiteral(
            "CREATE TABLE T_明細 (明細_ＩＤ INTEGER PRIMARY KEY AUTOINCREMENT,"
            " 明細_車種_ＩＤ INTEGER REFERENCES T_車種 (車種_ＩＤ) DEFERRABLE INITIALLY DEFERRED);"));
        const auto db = fixture.db();
        const auto error = errorOf([&] {
            Transaction tx(db);
            db.execute(QStringLiteral("INSERT INTO T_明細 (明細_車種_ＩＤ) VALUES (99)"));
            tx.commit();
        });
        QVERIFY(error);
        QCOMPARE(error->number, 3200);
        // The failed commit must leave no row at all, not just the refused link.
        QCOMPARE(fixture.count(QStringLiteral("T_明細")), 0);
        // The connection is usable again afterwards.
        Transaction tx(db);
        db.execute(QStringLiteral("INSERT INTO T_明細 (明細_車種_ＩＤ) VALUES (2)"));
        tx.commit();
        QCOMPARE(fixture.count(QStringLiteral("T_明細")), 1);
    }
};

MV_TEST_CLASS(TestDatabase)
#include "tst_database.moc"
