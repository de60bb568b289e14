#include "db/ServerConnection.h"

#include "db/Database.h"
#include "db/pg/PgSql.h"

#include <QStringList>

#include <sqlite3.h>

namespace mv::db::detail {
namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Reads a name at `i` (quoted "..", [..], `..` or bare); advances past it.
QString nameAt(const QString& sql, qsizetype& i)
{
    const qsizetype n = sql.size();
    while (i < n && sql[i].isSpace())
        ++i;
    if (i >= n)
        return {};
    const QChar open = sql[i];
    if (open == u'"' || open == u'[' || open == u'`') {
        const QChar close = open == u'[' ? QChar(u']') : open;
        QString name;
        for (++i; i < n; ++i) {
            if (sql[i] == close) {
                if (close == u'"' && i + 1 < n && sql[i + 1] == u'"') {
                    name += u'"';
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            name += sql[i];
        }
        return name;
    }
    const qsizetype start = i;
    while (i < n && isWordChar(sql[i]))
        ++i;
    return sql.mid(start, i - start);
}

Error refusal(int number, const QString& text, const QString& source)
{
    return Error{number, text, source};
}

} // namespace

StatementShape shapeOf(const QString& sql)
{
    static const QStringList writing{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                     QStringLiteral("MERGE"), QStringLiteral("INTO"), QStringLiteral("CREATE"),
                                     QStringLiteral("DROP"), QStringLiteral("ALTER"), QStringLiteral("TRUNCATE"),
                                     QStringLiteral("COPY"), QStringLiteral("GRANT"), QStringLiteral("REVOKE")};
    StatementShape shape;
    QStringList words;
    bool ended = false;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u';') {
            ended = true;
            ++i;
        } else {
            if (ended) {
                shape.several = true;
                ended = false;
            }
            if (c == u'\'') {
                for (++i; i < n; ++i) {
                    if (sql[i] == u'\'') {
                        if (i + 1 < n && sql[i + 1] == u'\'') {
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                }
            } else if (c == u'"' || c == u'[' || c == u'`') {
                nameAt(sql, i);
            } else if (isWordChar(c)) {
                const qsizetype start = i;
                while (i < n && isWordChar(sql[i]))
                    ++i;
                const QString word = sql.mid(start, i - start).toUpper();
                if (shape.firstWord.isEmpty() && words.isEmpty())
                    shape.firstWord = word;
                if (word == u"INTO" && !words.isEmpty() && words.back() == u"INSERT" && shape.insertTable.isEmpty()) {
                    qsizetype at = i;
                    shape.insertTable = nameAt(sql, at);
                    // schema.table: the table is the last part
                    while (at < n && sql[at] == u'.') {
                        ++at;
                        shape.insertTable = nameAt(sql, at);
                    }
                }
                if (word == u"RETURNING")
                    shape.returns = true;
                // FOR UPDATE / FOR NO KEY UPDATE lock rows, they write nothing.
                const bool lockClause = word == u"UPDATE" && !words.isEmpty() && (words.back() == u"FOR" || words.back() == u"KEY");
                if (writing.contains(word) && !lockClause)
                    shape.writes = true;
                words << word;
            } else {
                ++i;
            }
        }
    }
    return shape;
}

ServerConnection::ServerConnection(const pg::ConnectionSettings& settings)
    : m_pg(std::make_unique<pg::PgConnection>(settings)), m_location(settings.uri())
{
}

std::shared_ptr<ServerConnection> ServerConnection::open(const pg::ConnectionSettings& settings, bool readOnly)
{
    pg::ConnectionSettings used = settings;
    if (readOnly) {
        // Set for the session by the server itself, so that every reconnection keeps it.
        const QString options = settings.value(QStringLiteral("options"));
        used = settings.with(QStringLiteral("options"),
                             (options.isEmpty() ? QString() : options + u' ') + QStringLiteral("-c default_transaction_read_only=on"));
    }
    std::shared_ptr<ServerConnection> connection(new ServerConnection(used));
    connection->m_location = settings.uri();
    connection->m_pg->open(QStringLiteral("Database.Open"));
    return connection;
}

// Inside a transaction the statement runs under a savepoint: its failure is undone alone and
// the transaction goes on, as it does on SQLite.
template <typename Action>
auto ServerConnection::statement(const QString& source, Action&& action) -> decltype(action())
{
    if (transactionDepth == 0 || !m_pg->inTransaction())
        return action();
    if (m_pg->transactionFailed())
        throw Exception(refusal(SQLITE_ABORT, QStringLiteral("トランザクションは中断されています。"), source));
    m_pg->executeScript(QStringLiteral("SAVEPOINT mv_statement"), source);
    try {
        if constexpr (std::is_void_v<decltype(action())>) {
            action();
            m_pg->executeScript(QStringLiteral("RELEASE SAVEPOINT mv_statement"), source);
        } else {
            auto result = action();
            m_pg->executeScript(QStringLiteral("RELEASE SAVEPOINT mv_statement"), source);
            return result;
        }
    } catch (...) {
        if (m_pg->isOpen() && m_pg->inTransaction()) {
            try {
                m_pg->executeScript(QStringLiteral("ROLLBACK TO SAVEPOINT mv_statement; RELEASE SAVEPOINT mv_statement"), source);
            } catch (const Exception&) {
                // the connection is gone; the statement's own error says so
            }
        }
        throw;
    }
}

void ServerConnection::readUnchecked(const QString& sql, const QVariantList& values,
                                     const std::function<bool(const Row&)>& visit, const QString& source)
{
    const StatementShape shape = shapeOf(sql);
    if (shape.firstWord.isEmpty())
        throw Exception(refusal(SQLITE_MISUSE, QStringLiteral("SQL 文がありません。"), source));
    if (shape.several)
        throw Exception(refusal(SQLITE_MISUSE, QStringLiteral("一度に実行できる SQL 文は一つだけです。"), source));
    const bool reads = shape.firstWord == u"SELECT" || shape.firstWord == u"WITH" || shape.firstWord == u"VALUES";
    if (!reads || shape.writes)
        throw Exception(refusal(SQLITE_READONLY, QStringLiteral("読み取り専用の問い合わせでデータは変更できません。"), source));
    statement(source, [&] { m_pg->forEach(sql, values, visit, source); });
}

bool ServerConnection::exists(const QString& sql, const QVariantList& values, const QString& source)
{
    bool found = false;
    readUnchecked(sql, values, [&](const Row&) { return !(found = true); }, source);
    return found;
}

std::optional<Row> ServerConnection::firstRow(const QString& sql, const QVariantList& values, const QString& source)
{
    std::optional<Row> first;
    readUnchecked(sql, values, [&](const Row& row) {
        first = row;
        return false;
    }, source);
    return first;
}

Snapshot ServerConnection::snapshot(const QString& sql, const QVariantList& values, const QString& source)
{
    std::vector<Row> rows;
    readUnchecked(sql, values, [&](const Row& row) {
        rows.push_back(row);
        return true;
    }, source);
    auto columns = std::make_shared<const ColumnSet>(rows.empty() ? QStringList() : rows.front().columns().names());
    return Snapshot(std::move(columns), std::move(rows));
}

void ServerConnection::forEach(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit,
                               const QString& source)
{
    readUnchecked(sql, values, visit, source);
}

QString ServerConnection::identityColumn(const QString& table, const QString& source)
{
    auto it = m_identity.constFind(table);
    if (it != m_identity.constEnd())
        return *it;
    const auto row = m_pg->firstRow(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) "
                                                   "AND attidentity <> '' AND NOT attisdropped"),
                                    {pg::quoteName(table)}, source);
    const QString column = row ? row->value(0).toString() : QString();
    m_identity.insert(table, column);
    return column;
}

int ServerConnection::execute(const QString& sql, const QVariantList& values, const QString& source)
{
    const StatementShape shape = shapeOf(sql);
    if (shape.several)
        throw Exception(refusal(SQLITE_MISUSE, QStringLiteral("一度に実行できる SQL 文は一つだけです。"), source));
    const QString identity = shape.insertTable.isEmpty() || shape.returns ? QString() : identityColumn(shape.insertTable, source);
    if (identity.isEmpty())
        return statement(source, [&] { return m_pg->execute(sql, values, source); });
    // The key of the last row added, as SQLite's last_insert_rowid() gives it.
    QString text = sql.trimmed();
    while (text.endsWith(u';'))
        text.chop(1);
    text += QStringLiteral(" RETURNING ") + pg::quoteName(identity);
    return statement(source, [&] {
        int added = 0;
        qint64 last = 0;
        m_pg->forEach(text, values, [&](const Row& row) {
            ++added;
            last = row.value(0).toLongLong();
            return true;
        }, source);
        if (added > 0)
            m_lastInsertId = last;
        return added;
    });
}

void ServerConnection::executeScript(const QString& sql, const QString& source)
{
    statement(source, [&] { m_pg->executeScript(pg::translate(sql).sql, source); });
}

qint64 ServerConnection::reserveCounter(const QString& table, const QString& keyColumn, const QString& source)
{
    // The identity sequence hands the number out for good: no rollback gives it back. Rows
    // another tool stored with their own keys may have passed it; the counter follows them.
    return statement(source, [&] {
        const QString quotedTable = pg::quoteName(table);
        const auto sequence = m_pg->firstRow(QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"), {quotedTable, keyColumn}, source);
        const auto highest = m_pg->firstRow(QStringLiteral("SELECT max(%1) FROM %2").arg(pg::quoteName(keyColumn), quotedTable), {}, source);
        const qint64 max = highest ? highest->value(0).toLongLong() : 0;
        if (!sequence || sequence->value(0).isNull())
            return max + 1;
        const QString name = sequence->value(0).toString();
        qint64 next = m_pg->firstRow(QStringLiteral("SELECT nextval(?::regclass)"), {name}, source)->value(0).toLongLong();
        if (next <= max) {
            next = max + 1;
            m_pg->firstRow(QStringLiteral("SELECT setval(?::regclass, ?, true)"), {name, next}, source);
        }
        return next;
    });
}

namespace {
QString savepointName(int depth)
{
    return QStringLiteral("mv_save_%1").arg(depth);
}
} // namespace

void ServerConnection::begin(int depth, const QString& source)
{
    m_pg->executeScript(depth == 1 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ") + savepointName(depth), source);
}

void ServerConnection::commit(int depth, const QString& source)
{
    if (m_pg->transactionFailed())
        throw Exception(refusal(SQLITE_ABORT, QStringLiteral("トランザクションは中断されています。"), source));
    if (depth == 1 && !m_pg->inTransaction()) // the connection was lost and opened again
        throw Exception(Error{pg::ServerUnreachable, pg::kServerUnreachable + QStringLiteral("\r\n") + m_pg->settings().address(), source});
    m_pg->executeScript(depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + savepointName(depth),
                        source);
}

void ServerConnection::rollback(int depth) noexcept
{
    if (!m_pg->isOpen() || !m_pg->inTransaction())
        return;
    try {
        m_pg->executeScript(depth == 1 ? QStringLiteral("ROLLBACK")
                                       : QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(savepointName(depth)),
                            QStringLiteral("Transaction.Rollback"));
    } catch (const Exception& e) {
        qWarning("Transaction rollback failed: %s", e.what());
    }
}

} // namespace mv::db::detail
