#pragma once
// Internal to the database layer: the engine connection of a database on a PostgreSQL
// server (db/pg/PgConnection.h), speaking the program's SQL as the SQLite connection does.
//
// What the server does otherwise, and how it is made to behave alike:
//   - a failed statement aborts the whole transaction there; inside a transaction every
//     statement runs under a savepoint of its own, so a failure undoes only itself;
//   - a COMMIT of an aborted transaction rolls it back without an error: refused here;
//   - the rowid of the last INSERT is the identity key its RETURNING hands back;
//   - read-only queries are told apart by their words (the server has no statement flag);
//   - the sort keys of db/SortKeys.h are made here with the program's collator and stored
//     as bytea: after each statement that wrote a table with keys, the keys its trigger
//     cleared (or a new row lacks) are filled inside the same statement's savepoint, and
//     every missing key when the database is opened. A NULL text has the empty key, so it
//     sorts first in either direction, as a NULL key does on SQLite (the server would put
//     NULLs last).

#include "db/Connection.h"
#include "db/pg/PgConnection.h"

#include <QHash>
#include <QStringList>

#include <vector>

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
    void beginExclusive(const QString& name, int waitMs, const QString& source) override;
    bool hasIndex(const QString& name, const QString& source) override;
    void commit(int depth, const QString& source) override;
    void rollback(int depth) noexcept override;

    pg::PgConnection& server() { return *m_pg; }

    // The server-side cursors of record sources (db/RecordSource.h): a list reads its rows a
    // screen at a time, never all of them. WITH HOLD, so a cursor outlives the transaction
    // it was opened in; a rollback that takes it along makes the source open it again.
    QString declareCursor(const QString& sql, const QVariantList& values, const QString& source);
    // The first `count` rows of the same query, bounded on the server: a holdable cursor
    // runs its whole query when it is declared outside a transaction, which a list's first
    // screen need not wait for.
    pg::PgConnection::Batch firstRows(const QString& sql, const QVariantList& values, int count, const QString& source);
    pg::PgConnection::Batch fetchCursor(const QString& name, int count, const QString& source);
    void closeCursor(const QString& name) noexcept;
    // Where the columns of a cursor come from, through views to their tables (PQftable,
    // PQftablecol): per column its table and column, empty for a computed one.
    struct Origin {
        QString table;
        QString column;
    };
    std::vector<Origin> originsOf(const std::vector<quint32>& tables, const std::vector<int>& columns, const QString& source);
    // The table's one-column integer primary key, or empty.
    QString integerKeyOf(const QString& table, const QString& source);

private:
    explicit ServerConnection(const pg::ConnectionSettings& settings);
    template <typename Action>
    auto statement(const QString& source, Action&& action) -> decltype(action());
    void readUnchecked(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit,
                       const QString& source);
    QString identityColumn(const QString& table, const QString& source);
    // Moves the table's counter past `key` when a row was stored with a key of its own.
    void counterPast(const QString& table, const QString& identity, qint64 key, const QString& source);
    // A record source's query, checked to be one read, without its trailing semicolons.
    QString cursorQuery(const QString& sql, const QString& source);
    template <typename Action>
    auto cursorStatement(const QString& source, Action&& action) -> decltype(action());

    // A table with sort keys: its key column and the texts that have "_ソートキー" keys.
    struct SortKeyTable {
        QString name;
        QString key;
        QStringList texts;
    };
    void findSortKeys(const QString& source);
    void bringSortKeysUpToDate(const QString& source);
    void fillSortKeys(const SortKeyTable& table, const QString& source);
    void fillWrittenSortKeys(const QString& table, const QString& source);
    std::vector<SortKeyTable> m_sortKeys;

    std::unique_ptr<pg::PgConnection> m_pg;
    QString m_location;
    qint64 m_lastInsertId = 0;
    QHash<QString, QString> m_identity; // table -> its identity column, or empty
    QHash<QString, QString> m_sequences; // table -> its identity column's sequence
    quint64 m_cursors = 0;
};

// How a statement of the program's SQL reads, from its words outside literals, quoted
// names and comments (exposed for tests).
struct StatementShape {
    QString firstWord;  // upper case
    bool writes = false; // it would change data or the schema
    bool several = false; // more than one statement
    QString insertTable; // INSERT INTO <table>: the table as written, unquoted
    QString updateTable; // UPDATE <table>: the table as written, unquoted
    bool returns = false; // it has a RETURNING clause
};
StatementShape shapeOf(const QString& sql);

} // namespace mv::db::detail
