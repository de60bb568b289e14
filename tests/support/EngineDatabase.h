#pragma once
// The database a test works on, on this run's engine.
//
// A test makes its database as a file, as always (from a template, with its rows). On a
// server run (MOTORVALE_TEST_ENGINE=postgresql: ctest's second run of a folder's tests,
// see mv_add_server_test) that file is then copied, rows and all, into a database of its
// own on the test server, exactly as the program moves a file up to a server, and the
// test is handed the server's handle. On a file run the handle names the file itself.
//
// A test that wants more rows after the copy writes them through the handle (or with
// `otherTool`), never into the file: on a server run the file is only the starting point.

#include "db/Database.h"
#include "db/DatabaseCopy.h"
#include "db/DatabaseHandle.h"
#include "db/pg/PgSql.h"
#include "pg/PgFixture.h"

#include <QDir>
#include <QTest>

#include <memory>

#include <sqlite3.h>

namespace mv::test {

// Whether this run puts the tests' databases on the server.
inline bool onServer()
{
    return qEnvironmentVariable("MOTORVALE_TEST_ENGINE") == QLatin1String("postgresql");
}

// The template files of the built program folder.
inline db::DatabaseTemplates testTemplates()
{
    const QDir folder(QStringLiteral(MV_PROGRAM_DIR));
    return {folder.filePath(QStringLiteral("初期化DB1.mdb")), folder.filePath(QStringLiteral("初期化DB2.mdb"))};
}

// Writes as another program would, without the program's layer: sqlite3's own connection
// to the file at `path`, or (with `server`) a plain server connection, the SQL translated
// to the server's dialect as the program's own statements are.
inline void writeAsOtherTool(const QString& path, const PgDatabase* server, const QString& sql)
{
    if (server) {
        server->connect()->executeScript(db::pg::translate(sql).sql);
        return;
    }
    sqlite3* raw = nullptr;
    QVERIFY(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &message);
    const QString text = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close_v2(raw);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
}

class EngineDatabase {
public:
    EngineDatabase() = default;

    // `filePath` is the test's finished database file (a data file or a work schedule made
    // from its template). On a server run a failed copy stops the test run loudly.
    explicit EngineDatabase(const QString& filePath)
        : m_path(filePath)
        , m_handle(db::DatabaseHandle::file(filePath))
    {
        if (!onServer())
            return;
        m_server = std::make_unique<PgDatabase>();
        if (!m_server->ready())
            qFatal("no test server: %s", qPrintable(m_server->problem)); // never a silent pass
        const auto target = db::DatabaseHandle::server(m_server->settings);
        // The program's open connections to the file are let go first: the copy reads it alone.
        const auto copied = db::copyDatabase(m_handle, target, testTemplates());
        if (!copied)
            qFatal("the test database did not reach the server: %s", qPrintable(copied.error().message));
        m_handle = target;
    }

    // The database of this run: the file, or its copy on the server.
    const db::DatabaseHandle& handle() const { return m_handle; }
    bool server() const { return m_server != nullptr; }
    // The file the test made (on a server run, only the copy's starting point).
    const QString& filePath() const { return m_path; }

    // The shared connection of this run's database.
    db::Database db() const { return m_handle.open(); }

    // Writes as another program would, without the program's layer: sqlite3's own
    // connection to the file, or a plain server connection (the SQL is translated to the
    // server's dialect as the program's own statements are).
    void otherTool(const QString& sql) const
    {
        writeAsOtherTool(m_path, m_server.get(), sql);
    }

    // Makes the engine itself refuse (abort with the text "refused") a row of `table` whose
    // `column` reads `value`, on `when` ("INSERT" or "UPDATE"): a trigger on either engine.
    void refuse(const QString& table, const QString& column, const QString& value, const QString& when = QStringLiteral("INSERT")) const
    {
        const QString name = QStringLiteral("refuse_") + when.toLower();
        if (!m_server) {
            db().executeScript(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN NEW.%4 = '%5' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(name, when, table, column, value));
            return;
        }
        m_server->connect()->executeScript(
            QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $mv$ BEGIN "
                           "IF NEW.%2 = '%3' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $mv$; "
                           "CREATE TRIGGER %1 BEFORE %4 ON %5 FOR EACH ROW EXECUTE FUNCTION %1()")
                .arg(name, db::pg::quoteName(column), value, when, db::pg::quoteName(table)));
    }

private:
    QString m_path;
    std::unique_ptr<PgDatabase> m_server;
    db::DatabaseHandle m_handle;
};

} // namespace mv::test
