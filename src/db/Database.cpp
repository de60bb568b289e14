/*
 * Gives Database its engine connections and carries out the SQLite connection's queries, writes,
 * counters and transactions. Database::open shares one connection per normalised file path (or
 * "server:" key) per thread through weak pointers, and each Database call forwards to the
 * EngineConnection with a source name used in errors. SQLite queries pass through prepareQuery,
 * which refuses statements that write, and run under withBusyRetry. Every Row of one result shares
 * one ColumnSet. A write fills its sort keys only after its statement is done, and transaction
 * depth 1 is BEGIN IMMEDIATE/COMMIT while deeper depths are savepoints named by depth.
 */
#include "db/Database.h"

#include "db/Condition.h"
#include "db/Connection.h"
#include "db/ServerConnection.h"
#include "db/pg/PgConnection.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QHash>

#include <sqlite3.h>

namespace mv::db {
namespace {

// canonicalFilePath() resolves links and "." or ".." but is empty for a file that does not exist
// yet (Create before the file is made), so the absolute path stands in until then.
QString normalisedPath(const QString& path)
{
    const QFileInfo info(path);
    // Absolute, so that a name beginning "file:" is never read as an SQLite URI.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// thread_local gives each thread its own map, so a connection opened with SQLITE_OPEN_NOMUTEX is
// handed out only on the thread that opened it. Weak pointers keep nothing alive: the last
// Database holding a connection closes it.
QHash<QString, std::weak_ptr<detail::EngineConnection>>& sharedConnections()
{
    thread_local QHash<QString, std::weak_ptr<detail::EngineConnection>> connections;
    return connections;
}

// Column names are read once per statement; every Row built from it shares this one ColumnSet.
std::shared_ptr<const ColumnSet> columnsOf(const detail::Statement& stmt)
{
    QStringList names;
    const int count = stmt.columnCount();
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names << stmt.columnName(i);
    return std::make_shared<const ColumnSet>(std::move(names));
}

// Reads the current row's first `count` columns, converted by Statement::column.
QVariantList valuesOf(const detail::Statement& stmt, int count)
{
    QVariantList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values << stmt.column(i);
    return values;
}

// The read-only test comes before binding: a text such as "DELETE FROM t" given to snapshot()
// throws SQLITE_READONLY here. When it throws, the local stmt goes back to the connection's cache.
detail::Statement prepareQuery(detail::Connection& connection, const QString& sql, const QVariantList& values,
                               const QString& source)
{
    detail::Statement stmt = connection.prepare(sql, source);
    if (!stmt.readOnly()) {
        throw Exception(Error{SQLITE_READONLY, QStringLiteral("読み取り専用の問い合わせでデータは変更できません。"), source});
    }
    stmt.bind(values, source);
    return stmt;
}

} // namespace

// A default Snapshot has no ColumnSet; a static empty set gives callers a reference instead of a
// null.
const ColumnSet& Snapshot::columns() const
{
    static const ColumnSet none;
    return m_columns ? *m_columns : none;
}

// A copy of the first row, or nullopt for an empty result.
std::optional<Row> Snapshot::first() const
{
    if (m_rows.empty())
        return std::nullopt;
    return m_rows.front();
}

namespace {

// Existing breaks out of the switch and falls to the ReadWrite return below.
detail::Connection::Access accessOf(Database::OpenMode mode)
{
    switch (mode) {
    case Database::OpenMode::CreateIfMissing:
        return detail::Connection::Access::Create;
    case Database::OpenMode::ReadOnly:
        return detail::Connection::Access::ReadOnly;
    case Database::OpenMode::Existing:
        break;
    }
    return detail::Connection::Access::ReadWrite;
}

} // namespace

// The lookup key is taken before opening. For a file that CreateIfMissing is about to make, it is
// the absolute path. Once the file exists its canonical name can differ (a linked folder), so the
// entry is stored under the recomputed name. Each insert also drops expired entries, so the map
// does not keep entries for connections that have closed.
Database Database::open(const QString& path, OpenMode mode)
{
    // A read-only view must not become the writers' shared connection, nor borrow theirs.
    if (mode == OpenMode::ReadOnly)
        return openPrivate(path, mode);
    const QString key = normalisedPath(path);
    auto& shared = sharedConnections();
    if (auto existing = shared.value(key).lock())
        return Database(std::move(existing));
    std::shared_ptr<detail::EngineConnection> connection = detail::Connection::open(key, accessOf(mode));
    // The file exists now; key it by its canonical name from here on.
    const QString canonical = normalisedPath(path);
    shared.insert(canonical, connection);
    for (auto it = shared.begin(); it != shared.end();) // forget connections that closed
        it = it->expired() ? shared.erase(it) : std::next(it);
    return Database(std::move(connection));
}

// A fresh connection on every call, never entered in the shared map and never taken from it.
Database Database::openPrivate(const QString& path, OpenMode mode)
{
    return Database(detail::Connection::open(normalisedPath(path), accessOf(mode)));
}

// An unshared or read-only server connection is always new. Shared ones follow the same
// weak-pointer map and pruning as open().
Database Database::openServer(const pg::ConnectionSettings& settings, OpenMode mode, bool shared)
{
    const bool readOnly = mode == OpenMode::ReadOnly;
    if (!shared || readOnly)
        return Database(detail::ServerConnection::open(settings, readOnly));
    // Keyed apart from every file path: a URI is never a canonical path.
    const QString key = QStringLiteral("server:") + detail::ServerConnection::keyOf(settings);
    auto& connections = sharedConnections();
    if (auto existing = connections.value(key).lock())
        return Database(std::move(existing));
    std::shared_ptr<detail::EngineConnection> connection = detail::ServerConnection::open(settings, false);
    connections.insert(key, connection);
    for (auto it = connections.begin(); it != connections.end();)
        it = it->expired() ? connections.erase(it) : std::next(it);
    return Database(std::move(connection));
}

QString Database::path() const
{
    return m_connection ? m_connection->location() : QString();
}

bool Database::isServer() const
{
    return m_connection && m_connection->isServer();
}

// Null for a server connection or a Database with no connection, since the cast fails.
std::shared_ptr<detail::Connection> Database::sqliteConnection() const
{
    return std::dynamic_pointer_cast<detail::Connection>(m_connection);
}

// Every forwarding method below goes through this, so a default Database throws SQLITE_MISUSE
// under the caller's own source name.
detail::EngineConnection& Database::checkedConnection(const QString& source) const
{
    if (!m_connection)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("データベースが開かれていません。"), source});
    return *m_connection;
}

QStringList Database::columnNames(const QString& tableOrView) const
{
    const QString sql = isServer() ? QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) "
                                                    "AND attnum > 0 AND NOT attisdropped ORDER BY attnum")
                                   : QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid");
    QStringList names;
    const QString name = isServer() ? quoteIdentifier(tableOrView) : tableOrView;
    for (const Row& row : snapshot(sql, {name}))
        names << row.value(0).toString();
    return names;
}

bool Database::hasIndex(const QString& name) const
{
    const QString source = QStringLiteral("Database.HasIndex");
    return checkedConnection(source).hasIndex(name, source);
}

bool Database::exists(const QString& sql, const QVariantList& values) const
{
    const QString source = QStringLiteral("Database.Exists");
    return checkedConnection(source).exists(sql, values, source);
}

std::optional<Row> Database::firstRow(const QString& sql, const QVariantList& values) const
{
    const QString source = QStringLiteral("Database.FirstRow");
    return checkedConnection(source).firstRow(sql, values, source);
}

Snapshot Database::snapshot(const QString& sql, const QVariantList& values) const
{
    const QString source = QStringLiteral("Database.Snapshot");
    return checkedConnection(source).snapshot(sql, values, source);
}

void Database::forEach(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit) const
{
    const QString source = QStringLiteral("Database.ForEach");
    checkedConnection(source).forEach(sql, values, visit, source);
}

int Database::execute(const QString& sql, const QVariantList& values) const
{
    const QString source = QStringLiteral("Database.Execute");
    return checkedConnection(source).execute(sql, values, source);
}

qint64 Database::lastInsertId() const
{
    return checkedConnection(QStringLiteral("Database.LastInsertId")).lastInsertId();
}

void Database::executeScript(const QString& sql) const
{
    const QString source = QStringLiteral("Database.ExecuteScript");
    checkedConnection(source).executeScript(sql, source);
}

qint64 Database::reserveCounter(const QString& table, const QString& keyColumn) const
{
    const QString source = QStringLiteral("RecordSource.AddNew");
    return checkedConnection(source).reserveCounter(table, keyColumn, source);
}

// The row is locked only inside a transaction. On SQLite, BEGIN IMMEDIATE already holds the file's
// single write lock, so nothing more is done. On a server, SELECT ... FOR UPDATE holds the row
// until the transaction ends; table and keyColumn go into the SQL text as given.
void Database::lockRow(const QString& table, const QString& keyColumn, const QVariant& id) const
{
    const QString source = QStringLiteral("Database.LockRow");
    detail::EngineConnection& connection = checkedConnection(source);
    if (connection.transactionDepth == 0)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("トランザクションの外では行を確保できません。"), source});
    if (!connection.isServer())
        return;
    connection.firstRow(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? FOR UPDATE").arg(table, keyColumn), {id}, source);
}

} // namespace mv::db

// ---- The SQLite engine -------------------------------------------------------------------

namespace mv::db::detail {

// True when the first step yields a row. A busy refusal repeats prepare, bind and step together.
bool Connection::exists(const QString& sql, const QVariantList& values, const QString& source)
{
    return withBusyRetry([&] {
        auto stmt = prepareQuery(*this, sql, values, source);
        return stmt.step(source);
    });
}

// Only the first row is read; the statement is reset when the lambda's stmt goes back to the
// cache.
std::optional<Row> Connection::firstRow(const QString& sql, const QVariantList& values, const QString& source)
{
    return withBusyRetry([&]() -> std::optional<Row> {
        auto stmt = prepareQuery(*this, sql, values, source);
        if (!stmt.step(source))
            return std::nullopt;
        auto columns = columnsOf(stmt);
        return Row(columns, valuesOf(stmt, columns->size()));
    });
}

// The whole result is read into memory. A busy retry starts with a new rows vector, so rows read
// before the refusal are not kept twice.
Snapshot Connection::snapshot(const QString& sql, const QVariantList& values, const QString& source)
{
    return withBusyRetry([&] {
        auto stmt = prepareQuery(*this, sql, values, source);
        auto columns = columnsOf(stmt);
        std::vector<Row> rows;
        while (stmt.step(source))
            rows.emplace_back(columns, valuesOf(stmt, columns->size()));
        return Snapshot(columns, std::move(rows));
    });
}

// `visit` returning false stops the walk. A busy error after the first row is thrown, not retried.
// An empty result comes back as a default Statement, whose bool is false.
void Connection::forEach(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit,
                         const QString& source)
{
    // Only the first step is retried: once rows have been handed out a retry would repeat them.
    auto stmt = withBusyRetry([&] {
        auto s = prepareQuery(*this, sql, values, source);
        if (!s.step(source))
            return Statement();
        return s;
    });
    if (!stmt)
        return;
    auto columns = columnsOf(stmt);
    do {
        if (!visit(Row(columns, valuesOf(stmt, columns->size()))))
            return;
    } while (stmt.step(source));
}

// Steps until done, dropping any rows the statement returns. sqlite3_changes is read inside the
// lambda, before anything else runs on the connection, and counts the rows of the last INSERT,
// UPDATE or DELETE.
int Connection::execute(const QString& sql, const QVariantList& values, const QString& source)
{
    const int changed = withBusyRetry([&] {
        auto stmt = prepare(sql, source);
        stmt.bind(values, source);
        while (stmt.step(source)) {
        }
        return sqlite3_changes(m_db);
    });
    // Not retried with the statement: the statement has been done.
    fillWrittenSortKeys(source);
    return changed;
}

qint64 Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

// The next key is the larger of the table's sqlite_sequence entry and its current maximum key,
// plus one. It is then written to sqlite_sequence so that an AUTOINCREMENT insert skips it. For
// example, seq 10 with max(id) 12 gives 13 and seq becomes 13. An empty table gives max NULL, read
// as 0, so 1.
qint64 Connection::reserveCounter(const QString& table, const QString& keyColumn, const QString& source)
{
    return withBusyRetry([&] {
        // Outside a transaction, the read and the write run in their own immediate transaction, so
        // two connections cannot both read the same maximum.
        const bool ownTransaction = transactionDepth == 0;
        if (ownTransaction)
            executeScript(QStringLiteral("BEGIN IMMEDIATE"), source);
        try {
            const bool sequenceTable = exists(
                QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"), {}, source);
            qint64 next = 0;
            if (sequenceTable) {
                if (auto row = firstRow(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table}, source))
                    next = row->value(0).toLongLong();
            }
            if (auto row = firstRow(QStringLiteral("SELECT max(%1) FROM %2").arg(quoteIdentifier(keyColumn), quoteIdentifier(table)),
                                    {}, source))
                next = std::max(next, row->value(0).toLongLong());
            ++next;
            // An UPDATE that changed no row means the table has no sqlite_sequence row yet, so one
            // is inserted.
            if (sequenceTable) {
                if (execute(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), {next, table}, source) == 0)
                    execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, next}, source);
            }
            if (ownTransaction)
                executeScript(QStringLiteral("COMMIT"), source);
            return next;
        } catch (...) {
            // A nonzero autocommit means the failing statement already ended the transaction. The
            // rethrow lets withBusyRetry start the whole reservation over when the database was
            // busy.
            if (ownTransaction && !sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
}

namespace {
// Depth 2 gives "mv_save_2". One name per depth lets each RELEASE or ROLLBACK TO reach its own
// level.
QString savepointName(int depth)
{
    return QStringLiteral("mv_save_%1").arg(depth);
}
} // namespace

void Connection::begin(int depth, const QString& source)
{
    // IMMEDIATE takes the write lock now, so a busy file is met (and retried) here rather
    // than halfway through the rows.
    if (depth == 1)
        withBusyRetry([&] { executeScript(QStringLiteral("BEGIN IMMEDIATE"), source); });
    else
        executeScript(QStringLiteral("SAVEPOINT ") + savepointName(depth), source);
}

// The lock name is not used here, since the file's single write lock serves every name.
void Connection::beginExclusive(const QString& /*name*/, int waitMs, const QString& source)
{
    // A file has one write lock: BEGIN IMMEDIATE takes it, and it is tried again (each try
    // waits the busy timeout) until the wait is up. Readers go on meanwhile.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            executeScript(QStringLiteral("BEGIN IMMEDIATE"), source);
            return;
        } catch (const Exception& e) {
            // A non-busy error is thrown at once; a busy one only after waitMs has passed since
            // the first try.
            if (!e.error().isBusy() || waited.elapsed() >= waitMs)
                throw;
        }
        if (engineOptions().busyTimeoutMs < 50) // no wait of the engine's own: do not spin
            QThread::msleep(50);
    }
}

// The index name is bound as a value and matched exactly in sqlite_master.
bool Connection::hasIndex(const QString& name, const QString& source)
{
    return exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), {name}, source);
}

// Only the outermost COMMIT is retried on busy. RELEASE of a savepoint merges its changes into the
// enclosing level.
void Connection::commit(int depth, const QString& source)
{
    if (depth == 1)
        withBusyRetry([&] { executeScript(QStringLiteral("COMMIT"), source); });
    else
        executeScript(QStringLiteral("RELEASE ") + savepointName(depth), source);
}

// ROLLBACK TO undoes a savepoint's changes but keeps it open, so RELEASE follows to remove it;
// sqlite3_exec runs both statements. Being noexcept, a failure is only logged.
void Connection::rollback(int depth) noexcept
{
    const QByteArray sql = depth == 1 ? QByteArray("ROLLBACK")
                                      : (QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepointName(depth))).toUtf8();
    // A failed statement may already have ended the transaction (SQLite does so on some
    // errors); then there is nothing left to undo.
    if (!sqlite3_get_autocommit(m_db)) {
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qWarning("Transaction rollback failed: %s", sqlite3_errmsg(m_db));
    }
}

} // namespace mv::db::detail
