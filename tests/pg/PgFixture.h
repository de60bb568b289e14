#pragma once
// A database of its own on the test server, dropped again at the end.
//
// The server is the CTest fixture's (tests/support/pgserver.sh); its URI comes in
// MOTORVALE_TEST_PG. Without it a test fails: a run that cannot reach its server must
// never look like a passed one.

#include "db/pg/PgConnection.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <memory>

namespace mv::test {

struct PgDatabase {
    db::pg::ConnectionSettings admin;
    db::pg::ConnectionSettings settings;
    QString name;
    QString problem;

    PgDatabase()
    {
        const QString uri = qEnvironmentVariable("MOTORVALE_TEST_PG");
        if (uri.isEmpty()) {
            problem = QStringLiteral("MOTORVALE_TEST_PG is not set: run the test through ctest, which starts the server");
            return;
        }
        const auto parsed = db::pg::ConnectionSettings::parse(uri);
        if (!parsed) {
            problem = QStringLiteral("MOTORVALE_TEST_PG is not a connection URI: ") + uri;
            return;
        }
        admin = *parsed;
        static int counter = 0;
        name = QStringLiteral("mvtest_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        try {
            db::pg::PgConnection connection(admin);
            connection.executeScript(QStringLiteral("CREATE DATABASE %1").arg(name));
        } catch (const db::Exception& e) {
            problem = e.error().description;
            return;
        }
        settings = admin.with(QStringLiteral("dbname"), name);
    }
    ~PgDatabase()
    {
        if (settings.keywordValues().isEmpty())
            return;
        try {
            db::pg::PgConnection connection(admin);
            connection.executeScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (const db::Exception&) {
            // the server is gone; its folder goes with the fixture
        }
    }
    bool ready() const { return problem.isEmpty(); }
    std::unique_ptr<db::pg::PgConnection> connect() const { return std::make_unique<db::pg::PgConnection>(settings); }

    // Stops ("halt") or starts again ("resume") the test server.
    bool control(const QString& command) const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(MV_SOURCE_DIR "/tests/support/pgserver.sh"), {command, admin.value(QStringLiteral("host"))});
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
};

} // namespace mv::test

#define MV_PG_DATABASE(var)                                                                                            \
    mv::test::PgDatabase var;                                                                                          \
    QVERIFY2(var.ready(), qPrintable(var.problem))

// Runs the statement (the rest of the arguments) and checks that it throws the system's `expectedNumber`.
#define MV_EXPECT_DB_ERROR(expectedNumber, ...)                                                                          \
    do {                                                                                                               \
        try {                                                                                                          \
            __VA_ARGS__;                                                                                               \
            QFAIL("no error thrown by " #__VA_ARGS__);                                                                   \
        } catch (const mv::db::Exception& e) {                                                                         \
            QCOMPARE(e.error().number, int(expectedNumber));                                                                   \
        }                                                                                                              \
    } while (false)
