#pragma once
// Internal to the database layer: the engine connection of a database on a PostgreSQL
// server (db/pg/PgConnection.h), speaking the program's SQL as the SQLite connection does.
//
// What the server does otherwise, and how it is made to behave alike:
//   - a failed statement aborts the whole transaction there; inside a transaction every
//     statement runs under a savepoint of its own, so a failure undoes only itself;
//   - a COMMIT of an aborted transaction rolls it back without an error: refused here;
//   - the rowid of the last INSERT is the identity key its RETURNING hands back;
//   - read-only queries are told apart by their words (the server has no statement flag).

#include "db/Connection.h"
#include "db/pg/PgConnection.h"

#include <QHash>

namespace mv::db::detail {

class ServerConnection : public EngineConnection {
public:
    static std::shared_ptr<ServerConnection> open(const pg::ConnectionSettings& settings, bool readOnly);
    // What identifies the database: its URI without a password.
    static QString keyOf(const pg::ConnectionSettings& settings) { return settings.uri(); }

    QString location() const override { return m_location; }
    bool isServer() const override { return true; }
    bool exists(const QString& sql, const QVariantList& values, const QString& source) override;
    std::optional<Row> firstRow(const QString& sql, const QVariantList& values, const QString& source) override;
    Snapshot snapshot(const QString& sql, const QVariantList& values, const QString& source) override;
    void forEach(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit,
                 const QString& source) override;
    int execute(const QString& sql, const QVariantList& values, const QString& source) override;
    qint64 lastInsertId() const override { return m_lastInsertId; }
    void executeScript(const QString& sql, const QString& source) override;
    qint64 reserveCounter(const QString& table, const QString& keyColumn, const QString& source) override;
    void begin(int depth, const QString& source) override;
    void commit(int depth, const QString& source) override;
    void rollback(int depth) noexcept override;

    pg::PgConnection& server() { return *m_pg; }

private:
    explicit ServerConnection(const pg::ConnectionSettings& settings);
    template <typename Action>
    auto statement(const QString& source, Action&& action) -> decltype(action());
    void readUnchecked(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit,
                       const QString& source);
    QString identityColumn(const QString& table, const QString& source);

    std::unique_ptr<pg::PgConnection> m_pg;
    QString m_location;
    qint64 m_lastInsertId = 0;
    QHash<QString, QString> m_identity; // table -> its identity column, or empty
};

// How a statement of the program's SQL reads, from its words outside literals, quoted
// names and comments (exposed for tests).
struct StatementShape {
    QString firstWord;  // upper case
    bool writes = false; // it would change data or the schema
    bool several = false; // more than one statement
    QString insertTable; // INSERT INTO <table>: the table as written, unquoted
    bool returns = false; // it has a RETURNING clause
};
StatementShape shapeOf(const QString& sql);

} // namespace mv::db::detail
