#pragma once
// What the benchmarks need to run on a PostgreSQL server: the engine option, a server to
// run on (given by its URI, or a temporary one started as the tests start theirs), fresh
// databases on it made from a generated file, and the floor they are measured against:
// the same statements run through plain libpq.
//
//   --engine sqlite                   the generated file itself (the default)
//   --engine postgresql               a temporary local server (tests/support/pgserver.sh),
//                                     stopped and removed at the end
//   --engine postgresql=<URI>         the server of a "postgresql://" URI; the benchmark
//                                     makes its databases there (CREATE DATABASE) and drops them
//
// A temporary server listens on a Unix socket only, so the figures are those of a local
// server without network latency.

#include "db/DatabaseCopy.h"
#include "db/DatabaseHandle.h"
#include "db/pg/PgConnection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

struct pg_conn;

namespace mv::bench {

struct EngineOption {
    bool server = false;
    QString uri; // empty: start a temporary server
};

// Takes the engine option out of `args` (the other arguments stay, in order). Nothing, with
// a line on stderr, when the option is malformed.
std::optional<EngineOption> takeEngineOption(QStringList& args);

// The templates of the built program folder.
db::DatabaseTemplates programTemplates();

// A server for one benchmark run and the databases made on it, all dropped at the end.
class BenchServer {
public:
    explicit BenchServer(const EngineOption& option);
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    bool ready() const { return m_problem.isEmpty(); }
    const QString& problem() const { return m_problem; }

    // A new empty database, or a copy of another database of this server made by the
    // server itself (CREATE DATABASE … TEMPLATE: nobody may be connected to `from`).
    std::optional<db::DatabaseHandle> newDatabase(const QString& from = {});
    // The data of `file` on a new database of the server, moved there as the program moves
    // a file (db::copyDatabase). Nothing, with a line on stderr, when it fails.
    std::optional<db::DatabaseHandle> copyOf(const QString& file);

private:
    QString m_folder; // the temporary server's folder, or empty
    db::pg::ConnectionSettings m_admin;
    QStringList m_databases;
    QString m_problem;
};

// One plain libpq connection: the floor of the server figures. The program's SQL is
// translated as the database layer translates it (db/pg/PgSql.h) and run with its values
// as text; every value of every row is read.
class PlainServer {
public:
    explicit PlainServer(const db::pg::ConnectionSettings& settings);
    ~PlainServer();
    PlainServer(const PlainServer&) = delete;
    PlainServer& operator=(const PlainServer&) = delete;

    bool ready() const;
    // Runs one statement (PQexecParams, the whole result at once) and reads every value;
    // the rows it gave. `bytes` adds up the lengths of the values.
    int run(const QString& sql, const QVariantList& values, qsizetype* bytes = nullptr);
    // The first column of every row, as text (EXPLAIN's plan).
    QStringList lines(const QString& sql, const QVariantList& values);
    // Statements without values, as written: BEGIN, COMMIT.
    void exec(const char* sql);
    // Inserts `rows` into `table` with one prepared statement (bytes as binary bytea).
    void insertRows(const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows);

private:
    pg_conn* m_conn = nullptr;
    int m_prepared = 0;
};

} // namespace mv::bench
