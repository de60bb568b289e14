#include "db/Database.h"

#include "db/Condition.h"
#include "db/Connection.h"

#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

namespace mv::db {
namespace {

QString normalisedPath(const QString& path)
{
    const QFileInfo info(path);
    // Absolute, so that a name beginning "file:" is never read as an SQLite URI.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QHash<QString, std::weak_ptr<detail::Connection>>& sharedConnections()
{
    thread_local QHash<QString, std::weak_ptr<detail::Connection>> connections;
    return connections;
}

std::shared_ptr<const ColumnSet> columnsOf(const detail::Statement& stmt)
{
    QStringList names;
    const int count = stmt.columnCount();
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names << stmt.columnName(i);
    return std::make_shared<const ColumnSet>(std::move(names));
}

QVariantList valuesOf(const detail::Statement& stmt, int count)
{
    QVariantList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values << stmt.column(i);
    return values;
}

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

const ColumnSet& Snapshot::columns() const
{
    static const ColumnSet none;
    return m_columns ? *m_columns : none;
}

std::optional<Row> Snapshot::first() const
{
    if (m_rows.empty())
        return std::nullopt;
    return m_rows.front();
}

namespace {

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

Database Database::open(const QString& path, OpenMode mode)
{
    // A read-only view must not become the writers' shared connection, nor borrow theirs.
    if (mode == OpenMode::ReadOnly)
        return openPrivate(path, mode);
    const QString key = normalisedPath(path);
    auto& shared = sharedConnections();
    if (auto existing = shared.value(key).lock())
        return Database(std::move(existing));
    auto connection = detail::Connection::open(key, accessOf(mode));
    // The file exists now; key it by its canonical name from here on.
    const QString canonical = normalisedPath(path);
    shared.insert(canonical, connection);
    for (auto it = shared.begin(); it != shared.end();) // forget connections that closed
        it = it->expired() ? shared.erase(it) : std::next(it);
    return Database(std::move(connection));
}

Database Database::openPrivate(const QString& path, OpenMode mode)
{
    return Database(detail::Connection::open(normalisedPath(path), accessOf(mode)));
}

QString Database::path() const
{
    return m_connection ? m_connection->path() : QString();
}

detail::Connection& Database::checkedConnection(const QString& source) const
{
    if (!m_connection)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("データベースが開かれていません。"), source});
    return *m_connection;
}

bool Database::exists(const QString& sql, const QVariantList& values) const
{
    const QString source = QStringLiteral("Database.Exists");
    auto& connection = checkedConnection(source);
    return connection.withBusyRetry([&] {
        auto stmt = prepareQuery(connection, sql, values, source);
        return stmt.step(source);
    });
}

std::optional<Row> Database::firstRow(const QString& sql, const QVariantList& values) const
{
    const QString source = QStringLiteral("Database.FirstRow");
    auto& connection = checkedConnection(source);
    return connection.withBusyRetry([&]() -> std::optional<Row> {
        auto stmt = prepareQuery(connection, sql, values, source);
        if (!stmt.step(source))
            return std::nullopt;
        auto columns = columnsOf(stmt);
        return Row(columns, valuesOf(stmt, columns->size()));
    });
}

Snapshot Database::snapshot(const QString& sql, const QVariantList& values) const
{
    const QString source = QStringLiteral("Database.Snapshot");
    auto& connection = checkedConnection(source);
    return connection.withBusyRetry([&] {
        auto stmt = prepareQuery(connection, sql, values, source);
        auto columns = columnsOf(stmt);
        std::vector<Row> rows;
        while (stmt.step(source))
            rows.emplace_back(columns, valuesOf(stmt, columns->size()));
        return Snapshot(columns, std::move(rows));
    });
}

void Database::forEach(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit) const
{
    const QString source = QStringLiteral("Database.ForEach");
    auto& connection = checkedConnection(source);
    // Only the first step is retried: once rows have been handed out a retry would repeat them.
    auto stmt = connection.withBusyRetry([&] {
        auto s = prepareQuery(connection, sql, values, source);
        if (!s.step(source))
            return detail::Statement();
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

int Database::execute(const QString& sql, const QVariantList& values) const
{
    const QString source = QStringLiteral("Database.Execute");
    auto& connection = checkedConnection(source);
    const int changed = connection.withBusyRetry([&] {
        auto stmt = connection.prepare(sql, source);
        stmt.bind(values, source);
        while (stmt.step(source)) {
        }
        return sqlite3_changes(connection.handle());
    });
    // Not retried with the statement: the statement has been done.
    connection.fillWrittenSortKeys(source);
    return changed;
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(checkedConnection(QStringLiteral("Database.LastInsertId")).handle());
}

void Database::executeScript(const QString& sql) const
{
    const QString source = QStringLiteral("Database.ExecuteScript");
    checkedConnection(source).executeScript(sql, source);
}

qint64 Database::reserveCounter(const QString& table, const QString& keyColumn) const
{
    const QString source = QStringLiteral("RecordSource.AddNew");
    auto& connection = checkedConnection(source);
    return connection.withBusyRetry([&] {
        const bool ownTransaction = connection.transactionDepth == 0;
        if (ownTransaction)
            connection.executeScript(QStringLiteral("BEGIN IMMEDIATE"), source);
        try {
            const bool sequenceTable =
                exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"));
            qint64 next = 0;
            if (sequenceTable) {
                if (auto row = firstRow(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table}))
                    next = row->value(0).toLongLong();
            }
            if (auto row = firstRow(QStringLiteral("SELECT max(%1) FROM %2").arg(quoteIdentifier(keyColumn), quoteIdentifier(table))))
                next = std::max(next, row->value(0).toLongLong());
            ++next;
            if (sequenceTable) {
                if (execute(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), {next, table}) == 0)
                    execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, next});
            }
            if (ownTransaction)
                connection.executeScript(QStringLiteral("COMMIT"), source);
            return next;
        } catch (...) {
            if (ownTransaction && !sqlite3_get_autocommit(connection.handle()))
                sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    });
}

} // namespace mv::db
