#pragma once
// An open database: an SQLite file, or a database on a PostgreSQL server (opened through
// db/DatabaseHandle.h). Database is a cheap value: copies share one connection.
//
// Sharing: open() gives one connection per database file and thread, shared by every
// Database and RecordSource of that file on that thread, and closed when the last of them
// goes (so a backup can copy the file once its windows are closed). Sharing matters for
// more than speed: a list that is still reading keeps a read lock on the file, and with
// one connection per source a save from an edit window would then wait on the list.
//
// Every failure throws mv::db::Exception with the system's number (db/Error.h) and the
// operation as its source.

#include "db/Condition.h"
#include "db/Row.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mv::db {

namespace detail {
class Connection;
class EngineConnection;
}
namespace pg {
class ConnectionSettings;
}

// How long a busy or locked database is waited for, and how often the step is repeated,
// before 3426 is reported. Process-wide; tests shorten it.
struct EngineOptions {
    int busyTimeoutMs = 5000;
    int busyAttempts = 3;
};
EngineOptions engineOptions();
void setEngineOptions(const EngineOptions& options);

// A read-only copy of a SELECT's rows, taken when it is opened.
class Snapshot {
public:
    Snapshot() = default;
    Snapshot(std::shared_ptr<const ColumnSet> columns, std::vector<Row> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {
    }

    bool isEmpty() const { return m_rows.empty(); }
    int size() const { return int(m_rows.size()); }
    const ColumnSet& columns() const;
    const Row& at(int index) const { return m_rows.at(std::size_t(index)); }
    std::optional<Row> first() const;

    auto begin() const { return m_rows.begin(); }
    auto end() const { return m_rows.end(); }

private:
    std::shared_ptr<const ColumnSet> m_columns;
    std::vector<Row> m_rows;
};

class Database {
public:
    enum class OpenMode {
        Existing,        // the system's way: a missing file is an error, never created
        CreateIfMissing, // template building and test fixtures
        ReadOnly,        // a missing file is an error, and the file is never written, not
                         // even its journal mode or indexes (always a connection of its own);
                         // only a crashed writer's journal is rolled back, so the file can be read
    };

    Database() = default;

    // The shared connection of this file on this thread (see above).
    static Database open(const QString& path, OpenMode mode = OpenMode::Existing);
    // A connection of its own, shared with nobody (a second program's view of the file).
    static Database openPrivate(const QString& path, OpenMode mode = OpenMode::Existing);
    // The database on a server, shared per thread like a file (keyed by its address and
    // name) or of its own. The server is reached now, so an unreachable one fails here
    // (3151). ReadOnly: the server refuses every write of the connection; CreateIfMissing
    // is Existing (a server database is made by its administrator).
    static Database openServer(const pg::ConnectionSettings& settings, OpenMode mode = OpenMode::Existing,
                               bool shared = true);

    bool isOpen() const { return m_connection != nullptr; }
    // Where the engines' SQL differs (db/Condition.h).
    Dialect dialect() const { return isServer() ? Dialect::PostgreSql : Dialect::SQLite; }
    // The columns of a table or view in their order; empty when there is none of that name.
    QStringList columnNames(const QString& tableOrView) const;
    // Whether an index of that name exists.
    bool hasIndex(const QString& name) const;
    // The file path; for a server database its URI without a password.
    QString path() const;
    bool isServer() const;

    // Read-only queries. `sql` is one SELECT with ? placeholders for `values`; a statement
    // that would change the database is refused.
    bool exists(const QString& sql, const QVariantList& values = {}) const;
    std::optional<Row> firstRow(const QString& sql, const QVariantList& values = {}) const;
    Snapshot snapshot(const QString& sql, const QVariantList& values = {}) const;
    // Walks the rows as they are read, without keeping them; `visit` returns false to stop.
    void forEach(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit) const;

    // One statement that changes data; returns the number of rows changed.
    int execute(const QString& sql, const QVariantList& values = {}) const;
    // The rowid (on the server: the identity key) of the row the last INSERT on this
    // connection added.
    qint64 lastInsertId() const;
    // Several statements without values (schemas, fixtures).
    void executeScript(const QString& sql) const;

    // Reserves the next counter of `table` for a row about to be added: the number is
    // written to sqlite_sequence at once (in its own short transaction when none is open;
    // on the server taken from the key's identity sequence, which no rollback gives back),
    // so it is never handed out again, even when the add is cancelled.
    qint64 reserveCounter(const QString& table, const QString& keyColumn) const;

    // Inside a write transaction: holds `table`'s row whose `keyColumn` is `id` until the
    // transaction ends, so that savers of the same record (and its child rows) take turns.
    // On the server a SELECT ... FOR UPDATE; an SQLite transaction (BEGIN IMMEDIATE)
    // already holds the whole file. Outside a transaction it is refused (SQLITE_MISUSE).
    void lockRow(const QString& table, const QString& keyColumn, const QVariant& id) const;

    std::shared_ptr<detail::EngineConnection> connection() const { return m_connection; }
    // The SQLite connection, for the statements of the layer's own readers; null on a server.
    std::shared_ptr<detail::Connection> sqliteConnection() const;

private:
    explicit Database(std::shared_ptr<detail::EngineConnection> connection) : m_connection(std::move(connection)) {}
    detail::EngineConnection& checkedConnection(const QString& source) const;

    std::shared_ptr<detail::EngineConnection> m_connection;
};

} // namespace mv::db
