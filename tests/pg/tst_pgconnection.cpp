// One libpq connection against the test server: values both ways, rows read as they
// come, and the engine's refusals in the system's numbers and words.
#include "support/TestMain.h"

#include "PgFixture.h"

#include "db/Database.h"
#include "db/DatabaseHandle.h"
#include "db/RecordSource.h"

#include <QDate>
#include <QDateTime>
#include <QScopeGuard>
#include <QTest>

using mv::db::Exception;
using mv::db::pg::ConnectionSettings;
using mv::db::pg::PgConnection;

class PgConnectionTest : public QObject {
    Q_OBJECT

private slots:
    // A value bound into a column of each type reads back as the SQLite side gives it.
    void valuesRoundTrip_data()
    {
        // Each row supplies the column type spliced into CREATE TABLE, the value bound through the
        // placeholder, and the QVariant expected back, including its exact type.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QVariant>("expected");

        // The explicit size 7 keeps every byte of the literal; the plain const char* form would
        // stop at the leading zero byte.
        const QByteArray bytes("\x00\x01\xff\"'\\x", 7);
        // Shifting 1 left by 40 gives 1099511627776, which no 32-bit integer can hold, so this row
        // checks that the full 64-bit value survives.
        QTest::newRow("bigint") << "bigint" << QVariant(qlonglong(1) << 40) << QVariant(qlonglong(1) << 40);
        // Integer columns of any width read back as qlonglong, even when the bound value was a
        // plain int.
        QTest::newRow("integer") << "integer" << QVariant(-7) << QVariant(qlonglong(-7));
        QTest::newRow("smallint") << "smallint" << QVariant(12) << QVariant(qlonglong(12));
        QTest::newRow("double") << "double precision" << QVariant(0.1) << QVariant(0.1);
        // A numeric column holding a whole number reads back as qlonglong, whether it was bound as
        // the int 10 or the double 10.0.
        QTest::newRow("numeric whole") << "numeric" << QVariant(10) << QVariant(qlonglong(10));
        QTest::newRow("numeric 10.0") << "numeric" << QVariant(10.0) << QVariant(qlonglong(10));
        // A numeric column holding a fraction keeps its double type.
        QTest::newRow("numeric fraction") << "numeric" << QVariant(1.5) << QVariant(1.5);
        QTest::newRow("text") << "text" << QVariant(QStringLiteral("山本 'ハルカゼ' ? ＩＤ\r\n"))
                              << QVariant(QStringLiteral("山本 'ハルカゼ' ? ＩＤ\r\n"));
        // A null QString bound into a text column reads back as an empty string, not as SQL NULL.
        QTest::newRow("empty text is not NULL") << "text" << QVariant(QString()) << QVariant(QString(""));
        QTest::newRow("bytea") << "bytea" << QVariant(bytes) << QVariant(bytes);
        QTest::newRow("empty bytea") << "bytea" << QVariant(QByteArray("")) << QVariant(QByteArray(""));
        QTest::newRow("boolean") << "boolean" << QVariant(true) << QVariant(true);
        // true bound into a bigint column reads back as qlonglong 1.
        QTest::newRow("boolean as integer") << "bigint" << QVariant(true) << QVariant(qlonglong(1));
        // Dates, times and timestamps read back as ISO text, never as QDate or QTime. For example,
        // QTime(9, 5) in a time column gives "09:05:00".
        QTest::newRow("QDate as stored text") << "text" << QVariant(QDate(2026, 6, 10)) << QVariant(QStringLiteral("2026-06-10"));
        QTest::newRow("date column") << "date" << QVariant(QDate(2026, 6, 10)) << QVariant(QStringLiteral("2026-06-10"));
        QTest::newRow("time column") << "time" << QVariant(QTime(9, 5)) << QVariant(QStringLiteral("09:05:00"));
        QTest::newRow("timestamp column") << "timestamp" << QVariant(QDateTime(QDate(2026, 6, 10), QTime(9, 55)))
                                          << QVariant(QStringLiteral("2026-06-10 09:55:00"));
        // An invalid QVariant binds SQL NULL and reads back as an invalid QVariant.
        QTest::newRow("NULL") << "bigint" << QVariant() << QVariant();
        // An invalid QDate binds NULL instead of some text form of itself.
        QTest::newRow("null date is NULL") << "text" << QVariant(QDate()) << QVariant();
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, type);
        QFETCH(QVariant, bound);
        QFETCH(QVariant, expected);
        MV_PG_DATABASE(db);
        auto connection = db.connect();
        // The table and its only column share the name 値. The type text is spliced in as given, so
        // "double precision" stays two words.
        connection->executeScript(QStringLiteral("CREATE TABLE 値 (値 %1)").arg(type));
        // execute returns the number of rows affected, which is 1 for one inserted row.
        QCOMPARE(connection->execute(QStringLiteral("INSERT INTO 値 (値) VALUES (?)"), {bound}), 1);
        const auto row = connection->firstRow(QStringLiteral("SELECT 値 FROM 値"));
        QVERIFY(row);
        const QVariant read = row->value(0);
        // QVariant's == can treat numbers of different types as equal, so the type id is compared
        // on its own to tell qlonglong from double.
        QCOMPARE(read.typeId(), expected.typeId());
        QCOMPARE(read.isNull(), expected.isNull());
        QCOMPARE(read, expected);
        // The column name must come back in the same characters it was created with.
        QCOMPARE(row->columns().name(0), QStringLiteral("値"));
    }

    void parameterCountMustMatch()
    {
        MV_PG_DATABASE(db);
        auto connection = db.connect();
        // Two placeholders but only one value must be refused with ParameterCount rather than sent
        // to the server.
        MV_EXPECT_DB_ERROR(mv::db::pg::ParameterCount, connection->execute(QStringLiteral("SELECT ?, ?"), {1}));
        // After that refusal the same connection still works: 41 + 1 reads back as qlonglong 42.
        QCOMPARE(connection->firstRow(QStringLiteral("SELECT ? + 1"), {41})->value(0), QVariant(qlonglong(42)));
    }

    // The first row of a short statement asks the server for no cancel (each one costs it a
    // process); stopping a long one does.
    void aShortResultIsReadNotCancelled()
    {
        MV_PG_DATABASE(db);
        auto connection = db.connect();
        // cancelsSent counts cancel requests. It is read before the loop so the checks below
        // compare only the difference.
        const qint64 before = connection->cancelsSent();
        // Five firstRow reads of a 3-row result must add no cancel, because each short result is
        // read to its end.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(connection->firstRow(QStringLiteral("SELECT n FROM generate_series(1, 3) AS n"))->value(0), QVariant(qlonglong(1)));
        QCOMPARE(connection->cancelsSent(), before);
        // The callback returns false on the first of 100000 rows, which stops the read early. That
        // stop is the one case expected to send a cancel.
        connection->forEach(QStringLiteral("SELECT n, repeat('x', 100) FROM generate_series(1, 100000) AS n"), {},
                            [](const mv::db::Row&) { return false; });
        QCOMPARE(connection->cancelsSent(), before + 1);
        // After a cancelled read, the next statement on the same connection returns its own
        // result.
        QCOMPARE(connection->firstRow(QStringLiteral("SELECT 7"))->value(0), QVariant(qlonglong(7)));
    }

    // A list's first screen does not pull the whole result over; stopping leaves the
    // connection (and an open transaction) usable.
    void rowsComeOneByOne()
    {
        MV_PG_DATABASE(db);
        auto connection = db.connect();
        // The first pass reads outside any transaction. The second reads inside a transaction
        // opened by BEGIN, which stays open after the loop.
        for (const bool inTransaction : {false, true}) {
            if (inTransaction)
                connection->executeScript(QStringLiteral("BEGIN; CREATE TABLE t (a bigint);"));
            // rowsReceived counts rows that reached the client, so the difference shows how much
            // of the result was pulled over.
            const qint64 before = connection->rowsReceived();
            int seen = 0;
            connection->forEach(QStringLiteral("SELECT n, repeat('x', 100) FROM generate_series(1, ?) AS n"), {100000},
                                [&seen](const mv::db::Row& row) {
                                    ++seen;
                                    // The callback keeps reading while n < 50. At n = 50 it
                                    // returns false, so it runs exactly 50 times.
                                    return row.value(0).toLongLong() < 50;
                                });
            QCOMPARE(seen, 50);
            // The under-1000 bound is checked only outside the transaction. On failure, the
            // message shows the real count.
            if (!inTransaction)
                QVERIFY2(connection->rowsReceived() - before < 1000, qPrintable(QString::number(connection->rowsReceived() - before)));
            QCOMPARE(connection->firstRow(QStringLiteral("SELECT 7"))->value(0), QVariant(qlonglong(7)));
        }
        // The insert works only if t still exists, that is, if the transaction opened on the
        // second pass was not lost when the read stopped.
        connection->execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        connection->executeScript(QStringLiteral("COMMIT"));
        QCOMPARE(connection->query(QStringLiteral("SELECT a FROM t")).size(), std::size_t(1));
    }

    void refusalsGetTheSystemNumbers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("number");
        // Maker 1 is already seeded by the script below, so inserting it again is a duplicate key.
        QTest::newRow("duplicate key") << "INSERT INTO T_メーカー (メーカー_ＩＤ, メーカー_名前) VALUES (1, 'x')" << int(mv::db::DuplicateKey);
        // Maker 99 does not exist, so the foreign key refuses the model row. This is reported as
        // RelatedRecords, like the delete below.
        QTest::newRow("link to nothing") << "INSERT INTO T_車種 (車種_名前, 車種_メーカー_ＩＤ) VALUES ('x', 99)" << int(mv::db::RelatedRecords);
        QTest::newRow("delete of a linked row") << "DELETE FROM T_メーカー WHERE メーカー_ＩＤ = 1" << int(mv::db::RelatedRecords);
        // Errors that are neither keys nor links, such as syntax errors or unknown tables, fall
        // back to the general ServerError number.
        QTest::newRow("syntax") << "SELEC 1" << int(mv::db::pg::ServerError);
        QTest::newRow("unknown table") << "SELECT * FROM T_ない" << int(mv::db::pg::ServerError);
    }
    void refusalsGetTheSystemNumbers()
    {
        QFETCH(QString, sql);
        QFETCH(int, number);
        MV_PG_DATABASE(db);
        auto connection = db.connect();
        // The tables are created with quoted names, while the statements under test use the same
        // names unquoted. The script seeds maker 1 and one model that references it.
        connection->executeScript(QStringLiteral(
            "CREATE TABLE \"T_メーカー\" (\"メーカー_ＩＤ\" bigint PRIMARY KEY, \"メーカー_名前\" text);"
            "CREATE TABLE \"T_車種\" (\"車種_ＩＤ\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, \"車種_名前\" text,"
            " \"車種_メーカー_ＩＤ\" bigint REFERENCES \"T_メーカー\");"
            "INSERT INTO \"T_メーカー\" VALUES (1, '');"
            "INSERT INTO \"T_車種\" (\"車種_名前\", \"車種_メーカー_ＩＤ\") VALUES ('', 1);"));
        try {
            connection->execute(sql);
            // Reaching QFAIL means the statement was accepted; every row expects a refusal.
            QFAIL("no error");
        } catch (const Exception& e) {
            // The number is the system's own code, while the description must still carry the
            // server's SQLSTATE.
            QCOMPARE(e.error().number, number);
            QVERIFY2(e.error().description.contains(u"SQLSTATE"), qPrintable(e.error().description));
        }
        // A refusal leaves the connection usable.
        QCOMPARE(connection->firstRow(QStringLiteral("SELECT count(*) FROM T_車種"))->value(0), QVariant(qlonglong(1)));
    }

    // A row another desk holds past the lock timeout is "busy", as SQLite's locks are.
    void lockedRowIsBusy()
    {
        MV_PG_DATABASE(db);
        auto holder = db.connect();
        auto waiter = db.connect();
        // Both connections come from the same fixture database, so they see the same table t.
        holder->executeScript(QStringLiteral("CREATE TABLE t (a bigint); INSERT INTO t VALUES (1);"));
        // The holder's transaction stays open after its UPDATE, keeping the row lock until the
        // COMMIT below.
        holder->executeScript(QStringLiteral("BEGIN; UPDATE t SET a = 2;"));
        // With a 100 ms lock timeout, the waiter gives up quickly instead of blocking the test on
        // the held row.
        waiter->executeScript(QStringLiteral("SET lock_timeout = '100ms'"));
        // A lock-timeout failure must map to Busy, not to ServerError.
        MV_EXPECT_DB_ERROR(mv::db::Busy, waiter->execute(QStringLiteral("UPDATE t SET a = 3")));
        holder->executeScript(QStringLiteral("COMMIT"));
        // Once the holder commits and releases the lock, the same update succeeds and affects the
        // single row.
        QCOMPARE(waiter->execute(QStringLiteral("UPDATE t SET a = 3")), 1);
    }

    // Connections that fail say one thing, with the address and never the password.
    void unreachableServerMessage_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        // Each row overrides one connection keyword. The reason is the extra line expected after
        // the address, and it stays empty when no server answers.
        QTest::newRow("no such database") << "dbname" << "mvtest_none" << "\r\nデータベース「mvtest_none」がありません。";
        QTest::newRow("no such user") << "user" << "mvtest_nobody" << "\r\nユーザー「mvtest_nobody」がありません。";
        // A host starting with "/" names a socket folder in libpq. The folder holds no server, so
        // there is no reason line.
        QTest::newRow("no server in that folder") << "host" << "/tmp/motorvale-pg-none" << "";
    }
    void unreachableServerMessage()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        MV_PG_DATABASE(db);
        const ConnectionSettings settings =
            db.settings.with(QStringLiteral("password"), QStringLiteral("s3cret-word")).with(keyword, value);
        // The host is read after the override, so in the folder row the expected address shows
        // that folder.
        const QString host = settings.value(QStringLiteral("host"));
        // The connection is built directly from the settings, so open is the first contact with
        // the server.
        PgConnection connection(settings);
        try {
            // The string passed to open becomes the error's source, as the check below shows.
            connection.open(QStringLiteral("open"));
            QFAIL("connected");
        } catch (const Exception& e) {
            QCOMPARE(e.error().number, int(mv::db::pg::ServerUnreachable));
            QCOMPARE(e.error().description,
                     QStringLiteral("データベースサーバーに接続できません。\r\nサーバー：%1 ポート：5432").arg(host) + reason);
            QCOMPARE(e.error().source, QStringLiteral("open"));
        }
        // address() is built only from host and port. The checks here pin its exact form and that
        // the password stays out of it.
        QCOMPARE(settings.address(), QStringLiteral("サーバー：%1 ポート：5432").arg(host));
        QVERIFY(!settings.address().contains(u"s3cret"));
    }

    // The server goes away under an open connection and comes back: the actions in
    // between report it, the first one after works again.
    void serverStoppedAndRestarted()
    {
        MV_PG_DATABASE(db);
        auto connection = db.connect();
        connection->executeScript(QStringLiteral("CREATE TABLE t (a bigint); INSERT INTO t VALUES (5);"));
        const QString expected = QStringLiteral("データベースサーバーに接続できません。\r\nサーバー：%1 ポート：5432")
                                     .arg(db.settings.value(QStringLiteral("host")));

        // control("halt") stops the test server while this connection is still open.
        QVERIFY(db.control(QStringLiteral("halt")));
        // The guard resumes the server if a failed check leaves the test early, so later tests
        // still find it running.
        auto restart = qScopeGuard([&db] { db.control(QStringLiteral("resume")); });
        // The read fails twice: the first failure loses the connection, and the second must give
        // the same error, not a different one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                connection->firstRow(QStringLiteral("SELECT a FROM t"), {}, QStringLiteral("read"));
                QFAIL("read while the server is down");
            } catch (const Exception& e) {
                QCOMPARE(e.error().number, int(mv::db::pg::ServerUnreachable));
                QCOMPARE(e.error().description, expected);
                QCOMPARE(e.error().source, QStringLiteral("read"));
            }
        }
        // After the failures, the connection reports itself closed.
        QVERIFY(!connection->isOpen());

        // The guard is dismissed so that resume is sent once, by the checked call below.
        restart.dismiss();
        QVERIFY(db.control(QStringLiteral("resume")));
        // The first read after the restart reopens the connection by itself and returns the seeded
        // 5.
        QCOMPARE(connection->firstRow(QStringLiteral("SELECT a FROM t"))->value(0), QVariant(qlonglong(5)));
        QVERIFY(connection->isOpen());
    }

    // The same through the layer: the shared connection of a database and a list on it say
    // 3151 with the address while the server is down, and both work again once it is back,
    // on the first action, without being opened again.
    void theLayerReconnectsAfterARestart()
    {
        MV_PG_DATABASE(db);
        // 300 rows are seeded so that the list's first refresh cannot fetch them all.
        db.connect()->executeScript(QStringLiteral("CREATE TABLE t (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, a bigint); "
                                                   "INSERT INTO t (a) SELECT generate_series(1, 300);"));
        // The handle is built from the same settings as the fixture, so the database and the list
        // reach the same server.
        const auto handle = mv::db::DatabaseHandle::server(db.settings);
        const mv::db::Database database = handle.open();
        mv::db::RecordSource list(handle, QStringLiteral("SELECT * FROM t ORDER BY id"));
        list.refresh();
        // Some rows are still unfetched at this point, so the list holds an unfinished read when
        // the server stops.
        QVERIFY(!list.allFetched());
        const QString expected = QStringLiteral("データベースサーバーに接続できません。\r\nサーバー：%1 ポート：5432")
                                     .arg(db.settings.value(QStringLiteral("host")));

        QVERIFY(db.control(QStringLiteral("halt")));
        auto restart = qScopeGuard([&db] { db.control(QStringLiteral("resume")); });
        // Each action is run while the server is down and must fail with ServerUnreachable and the
        // same addressed message: a read, a write, and a refresh of the list.
        for (const auto& action : std::vector<std::function<void()>>{
                 [&] { database.firstRow(QStringLiteral("SELECT a FROM t")); },
                 [&] { database.execute(QStringLiteral("UPDATE t SET a = 0")); },
                 [&] { list.refresh(); }}) {
            try {
                action();
                QFAIL("an action while the server is down");
            } catch (const Exception& e) {
                QCOMPARE(e.error().number, int(mv::db::pg::ServerUnreachable));
                QCOMPARE(e.error().description, expected);
            }
        }

        // The guard is dismissed before the explicit resume, so the server is not resumed twice.
        restart.dismiss();
        QVERIFY(db.control(QStringLiteral("resume")));
        // Neither the database nor the list is reopened. Each must work on its first action after
        // the restart, with all 300 rows present.
        QCOMPARE(database.firstRow(QStringLiteral("SELECT count(*) FROM t"))->value(0).toLongLong(), 300);
        list.refresh();
        QCOMPARE(list.rowCount(), 300);
        // Updating row 1 changes exactly one row, so writes work again too.
        QCOMPARE(database.execute(QStringLiteral("UPDATE t SET a = a + 1 WHERE id = ?"), {1}), 1);
    }

    void settingsFromUriOrKeywords()
    {
        // The URI form carries user, password, host, port, database name and a query parameter.
        // Each is read back below by its libpq keyword.
        const auto uri = ConnectionSettings::parse(QStringLiteral("postgresql://mv:pw@db.example:6543/販売?sslmode=require"));
        QVERIFY(uri);
        QCOMPARE(uri->value(QStringLiteral("host")), QStringLiteral("db.example"));
        QCOMPARE(uri->value(QStringLiteral("port")), QStringLiteral("6543"));
        QCOMPARE(uri->value(QStringLiteral("dbname")), QStringLiteral("販売"));
        QCOMPARE(uri->value(QStringLiteral("sslmode")), QStringLiteral("require"));
        // Only host and port go into the address, so the password from the URI does not appear.
        QCOMPARE(uri->address(), QStringLiteral("サーバー：db.example ポート：6543"));
        // A space-separated list of keyword=value pairs is accepted as well as a URI.
        const auto keywords = ConnectionSettings::parse(QStringLiteral("service=motorvale user=mv"));
        QVERIFY(keywords);
        QCOMPARE(keywords->value(QStringLiteral("service")), QStringLiteral("motorvale"));
        // An unknown parameter, in either form, makes parse return an empty result instead of
        // settings.
        QVERIFY(!ConnectionSettings::parse(QStringLiteral("postgresql://mv:pw@db.example:6543/x?nosuch=1")));
        QVERIFY(!ConnectionSettings::parse(QStringLiteral("nosuchkeyword=1")));
    }
};

MV_TEST_CLASS(PgConnectionTest)
#include "tst_pgconnection.moc"
