/*
 * Gives the server connection (pg::PgConnection) the rules the SQLite side keeps. shapeOf scans
 * SQL text once, skipping comments, string literals and quoted names, to tell reads from writes,
 * find the table an INSERT or UPDATE writes and catch several statements in one text. Reads,
 * writes and cursors are checked against that shape before they run. Inside a transaction each
 * statement runs under a savepoint through statement(), so its failure is undone alone. Writes
 * fill the sort-key columns of the written table, and an INSERT reports its new identity key as
 * last_insert_rowid() would.
 */
#include "db/ServerConnection.h"

#include "db/Database.h"
#include "db/JapaneseCollation.h"
#include "db/SortKeys.h"
#include "db/pg/PgSchema.h"
#include "db/pg/PgSql.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QStringList>

#include <sqlite3.h>

namespace mv::db::detail {
namespace {

bool isWordChar(QChar c)
{
    // The dollar sign counts as part of a word, so a bare name such as a$b reads as one name.
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Reads a name at `i` (quoted "..", [..], `..` or bare); advances past it.
QString nameAt(const QString& sql, qsizetype& i)
{
    const qsizetype n = sql.size();
    // Leading spaces are skipped, so a caller may pass the position just after a keyword; at the
    // end of the text the name is empty.
    while (i < n && sql[i].isSpace())
        ++i;
    if (i >= n)
        return {};
    const QChar open = sql[i];
    if (open == u'"' || open == u'[' || open == u'`') {
        // A bracket closes with ']'; a double quote or a backtick closes with itself.
        const QChar close = open == u'[' ? QChar(u']') : open;
        QString name;
        for (++i; i < n; ++i) {
            if (sql[i] == close) {
                // Only inside double quotes does a doubled mark stand for one in the name: "a""b"
                // reads as a"b, and i moves past both marks.
                if (close == u'"' && i + 1 < n && sql[i + 1] == u'"') {
                    name += u'"';
                    ++i;
                    continue;
                }
                // Steps past the closing mark so the caller's position is just after the name; a
                // name whose quote is never closed takes the rest of the text.
                ++i;
                break;
            }
            name += sql[i];
        }
        return name;
    }
    // A bare name is the run of word characters; at a character that is neither a quote nor a word
    // character the name is empty and i stays where it was.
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
    // Words that make a statement a write. INTO also catches SELECT ... INTO, which makes a new
    // table on the server.
    static const QStringList writing{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                     QStringLiteral("MERGE"), QStringLiteral("INTO"), QStringLiteral("CREATE"),
                                     QStringLiteral("DROP"), QStringLiteral("ALTER"), QStringLiteral("TRUNCATE"),
                                     QStringLiteral("COPY"), QStringLiteral("GRANT"), QStringLiteral("REVOKE")};
    StatementShape shape;
    QStringList words;
    // A ';' only sets ended; several is set when another token follows. So "SELECT 1;" and "SELECT
    // 1; -- note" are one statement, and "SELECT 1; SELECT 2" is several.
    bool ended = false;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A line comment runs to the newline, and none of its words are counted.
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // A block comment with no closing mark swallows the rest of the text.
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
                // A string literal is skipped whole, with '' read as a quote inside it, so
                // 'DELETE' in a literal does not mark the statement as a write.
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
                // Quoted names are skipped whole, so a column named "update" is never taken for a
                // keyword.
                nameAt(sql, i);
            } else if (isWordChar(c)) {
                const qsizetype start = i;
                while (i < n && isWordChar(sql[i]))
                    ++i;
                const QString word = sql.mid(start, i - start).toUpper();
                // firstWord is the first bare word of the text; a second statement's words never
                // replace it.
                if (shape.firstWord.isEmpty() && words.isEmpty())
                    shape.firstWord = word;
                // Only the first INSERT INTO gives the inserted table; the name after INTO is read
                // from a copy of the position, so scanning goes on from INTO itself.
                if (word == u"INTO" && !words.isEmpty() && words.back() == u"INSERT" && shape.insertTable.isEmpty()) {
                    qsizetype at = i;
                    shape.insertTable = nameAt(sql, at);
                    // schema.table: the table is the last part
                    while (at < n && sql[at] == u'.') {
                        ++at;
                        shape.insertTable = nameAt(sql, at);
                    }
                }
                // UPDATE after FOR or KEY is a row lock (FOR UPDATE, FOR NO KEY UPDATE), and after
                // DO it belongs to ON CONFLICT DO UPDATE, whose table is the insert's. An ONLY
                // before the table name is skipped.
                if (word == u"UPDATE" && shape.updateTable.isEmpty()
                    && (words.isEmpty() || (words.back() != u"FOR" && words.back() != u"KEY" && words.back() != u"DO"))) {
                    qsizetype at = i;
                    QString table = nameAt(sql, at);
                    if (table.compare(QStringLiteral("ONLY"), Qt::CaseInsensitive) == 0)
                        table = nameAt(sql, at);
                    while (at < n && sql[at] == u'.') {
                        ++at;
                        table = nameAt(sql, at);
                    }
                    shape.updateTable = table;
                }
                // A statement with its own RETURNING already hands rows back; execute then leaves
                // it as it is.
                if (word == u"RETURNING")
                    shape.returns = true;
                // FOR UPDATE / FOR NO KEY UPDATE lock rows, they write nothing.
                const bool lockClause = word == u"UPDATE" && !words.isEmpty() && (words.back() == u"FOR" || words.back() == u"KEY");
                if (writing.contains(word) && !lockClause)
                    shape.writes = true;
                words << word;
            } else {
                // Punctuation and operators carry no word and are stepped over.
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
    // Only the copy gets the read-only option; the caller's settings are left as they are.
    pg::ConnectionSettings used = settings;
    if (readOnly) {
        // Set for the session by the server itself, so that every reconnection keeps it.
        const QString options = settings.value(QStringLiteral("options"));
        used = settings.with(QStringLiteral("options"),
                             (options.isEmpty() ? QString() : options + u' ') + QStringLiteral("-c default_transaction_read_only=on"));
    }
    std::shared_ptr<ServerConnection> connection(new ServerConnection(used));
    // The location is taken from the caller's settings, so the added read-only option does not
    // show in it.
    connection->m_location = settings.uri();
    const QString source = QStringLiteral("Database.Open");
    connection->m_pg->open(source);
    // A read-only session skips the sort-key work and the notification setup, both of which write.
    if (!readOnly) {
        connection->findSortKeys(source);
        connection->bringSortKeysUpToDate(source);
        // Without them the other desks' lists only miss this desk's changes: a role that may
        // not make triggers still works on the data.
        try {
            pg::ensureChangeNotifications(*connection->m_pg, source);
        } catch (const Exception& e) {
            // A server that cannot be reached fails the open; any other failure here only leaves a
            // warning.
            if (e.error().number == pg::ServerUnreachable)
                throw;
            qWarning("The change notifications could not be made: %s", e.what());
        }
    }
    return connection;
}

// Inside a transaction the statement runs under a savepoint: its failure is undone alone and
// the transaction goes on, as it does on SQLite.
template <typename Action>
auto ServerConnection::statement(const QString& source, Action&& action) -> decltype(action())
{
    // Outside a transaction, or when the session holds none (the connection was lost and opened
    // again), the action runs as it is.
    if (transactionDepth == 0 || !m_pg->inTransaction())
        return action();
    // A transaction the server has already failed takes no more statements, so it is refused
    // before anything is sent.
    if (m_pg->transactionFailed())
        throw Exception(refusal(SQLITE_ABORT, QStringLiteral("トランザクションは中断されています。"), source));
    // The savepoint is released on success, so the one name mv_statement never piles up on the
    // server.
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
        // The statement's savepoint is rolled back only while the connection and its transaction
        // still stand; the statement's own exception is rethrown in every case.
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
    // A text with nothing but spaces and comments has no first word and is refused as misuse.
    if (shape.firstWord.isEmpty())
        throw Exception(refusal(SQLITE_MISUSE, QStringLiteral("SQL 文がありません。"), source));
    if (shape.several)
        throw Exception(refusal(SQLITE_MISUSE, QStringLiteral("一度に実行できる SQL 文は一つだけです。"), source));
    // A read must begin with SELECT, WITH or VALUES and hold no writing word: "WITH x AS (DELETE
    // ...) SELECT ..." begins with WITH, but its DELETE makes it a write.
    const bool reads = shape.firstWord == u"SELECT" || shape.firstWord == u"WITH" || shape.firstWord == u"VALUES";
    if (!reads || shape.writes)
        throw Exception(refusal(SQLITE_READONLY, QStringLiteral("読み取り専用の問い合わせでデータは変更できません。"), source));
    // Inside a transaction a new connection would lose the transaction, so the read runs once
    // under the savepoint, with no retry.
    if (transactionDepth > 0) {
        statement(source, [&] { m_pg->forEach(sql, values, visit, source); });
        return;
    }
    // Outside a transaction a read that found the connection gone (a server restarted since
    // the last action) is read once more on a new one, as long as it handed out no row; a
    // server that stays away gives the one message of 3151.
    bool visited = false;
    // Records whether any row reached the caller; a retry after that would hand the same rows to
    // it a second time.
    const auto counting = [&](const Row& row) {
        visited = true;
        return visit(row);
    };
    try {
        m_pg->forEach(sql, values, counting, source);
    } catch (const Exception& e) {
        if (e.error().number != pg::ServerUnreachable || visited)
            throw;
        // There is one retry only; if it fails as well, its error goes to the caller.
        m_pg->forEach(sql, values, counting, source);
    }
}

bool ServerConnection::exists(const QString& sql, const QVariantList& values, const QString& source)
{
    bool found = false;
    // The visitor sets found and returns false, so reading stops at the first row.
    readUnchecked(sql, values, [&](const Row&) { return !(found = true); }, source);
    return found;
}

std::optional<Row> ServerConnection::firstRow(const QString& sql, const QVariantList& values, const QString& source)
{
    std::optional<Row> first;
    readUnchecked(sql, values, [&](const Row& row) {
        first = row;
        // Returning false stops the read after one row; with no rows, first stays empty.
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
    // The column names come from the first row, so an empty result gives an empty column set.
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
    // Answers are cached per table, the empty one for a table without an identity column included,
    // so each table is asked once per connection.
    auto it = m_identity.constFind(table);
    if (it != m_identity.constEnd())
        return *it;
    const auto row = m_pg->firstRow(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = to_regclass(?) "
                                                   "AND attidentity <> '' AND NOT attisdropped"),
                                    {pg::quoteName(table)}, source);
    // A table the server does not know gives NULL from to_regclass, so no row, and the empty
    // answer.
    const QString column = row ? row->value(0).toString() : QString();
    m_identity.insert(table, column);
    return column;
}

void ServerConnection::counterPast(const QString& table, const QString& identity, qint64 key, const QString& source)
{
    // The sequence name is cached per table; an empty name means the column has no sequence, and
    // nothing is done.
    auto it = m_sequences.constFind(table);
    if (it == m_sequences.constEnd()) {
        const auto row = m_pg->firstRow(QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"), {pg::quoteName(table), identity}, source);
        it = m_sequences.insert(table, row ? row->value(0).toString() : QString());
    }
    if (it->isEmpty())
        return;
    // The sequence's name comes quoted from the server itself.
    m_pg->firstRow(QStringLiteral("SELECT setval(?::regclass, ?, true) FROM %1 "
                                  "WHERE ? > CASE WHEN is_called THEN last_value ELSE last_value - 1 END")
                       .arg(*it),
                   {*it, key, key}, source);
}

int ServerConnection::execute(const QString& sql, const QVariantList& values, const QString& source)
{
    const StatementShape shape = shapeOf(sql);
    if (shape.several)
        throw Exception(refusal(SQLITE_MISUSE, QStringLiteral("一度に実行できる SQL 文は一つだけです。"), source));
    // The identity column is looked up only for an INSERT without a RETURNING of its own.
    const QString identity = shape.insertTable.isEmpty() || shape.returns ? QString() : identityColumn(shape.insertTable, source);
    // The written table is the inserted table, or else the updated one; a DELETE has neither, and
    // its write fills no sort keys.
    const QString written = shape.insertTable.isEmpty() ? shape.updateTable : shape.insertTable;
    // Without an identity column the statement runs as given, and the server's count of changed
    // rows is returned.
    if (identity.isEmpty()) {
        return statement(source, [&] {
            const int changed = m_pg->execute(sql, values, source);
            fillWrittenSortKeys(written, source);
            return changed;
        });
    }
    // The key of the last row added, as SQLite's last_insert_rowid() gives it.
    QString text = sql.trimmed();
    // Trailing semicolons are cut so that RETURNING joins the statement itself.
    while (text.endsWith(u';'))
        text.chop(1);
    text += QStringLiteral(" RETURNING ") + pg::quoteName(identity);
    // A statement that may give rows keys of their own (it names the key column): the
    // counter follows them, as SQLite's AUTOINCREMENT follows the largest key stored.
    const bool ownKeys = sql.contains(identity);
    return statement(source, [&] {
        int added = 0;
        qint64 last = 0, largest = 0;
        // Each returned row is one added row: last is the key of the final one, largest the
        // greatest, and the count stands in for the changed rows.
        m_pg->forEach(text, values, [&](const Row& row) {
            ++added;
            last = row.value(0).toLongLong();
            largest = std::max(largest, last);
            return true;
        }, source);
        // An INSERT ... SELECT that added nothing leaves the last insert id from before.
        if (added > 0)
            m_lastInsertId = last;
        if (added > 0 && ownKeys)
            counterPast(shape.insertTable, identity, largest, source);
        fillWrittenSortKeys(written, source);
        return added;
    });
}

void ServerConnection::executeScript(const QString& sql, const QString& source)
{
    statement(source, [&] {
        m_pg->executeScript(pg::translate(sql).sql, source);
        // The shape is read from the text as given, before translation. A script may write to any
        // table, so every sort-key table is filled.
        if (shapeOf(sql).writes) {
            for (const SortKeyTable& table : m_sortKeys)
                fillSortKeys(table, source);
        }
    });
}

// ---- cursors -------------------------------------------------------------------------------

QString ServerConnection::cursorQuery(const QString& sql, const QString& source)
{
    const StatementShape shape = shapeOf(sql);
    // The checks of a read are repeated here, because the text becomes part of DECLARE or of a
    // subquery; an empty text has no first word and is refused as well.
    if (shape.several)
        throw Exception(refusal(SQLITE_MISUSE, QStringLiteral("一度に実行できる SQL 文は一つだけです。"), source));
    const bool reads = shape.firstWord == u"SELECT" || shape.firstWord == u"WITH" || shape.firstWord == u"VALUES";
    if (!reads || shape.writes)
        throw Exception(refusal(SQLITE_READONLY, QStringLiteral("レコードソースには SELECT 文を指定してください。"), source));
    QString text = sql.trimmed();
    // A trailing semicolon would end the enclosing statement early, so it is cut.
    while (text.endsWith(u';'))
        text.chop(1);
    return text;
}

template <typename Action>
auto ServerConnection::cursorStatement(const QString& source, Action&& action) -> decltype(action())
{
    // Inside a transaction it runs under the statement savepoint with no retry; outside one, a
    // lost connection gets one more try on a new connection.
    if (transactionDepth > 0)
        return statement(source, action);
    try {
        return action();
    } catch (const Exception& e) {
        // As a read: a server restarted since the last action is met on a new connection.
        if (e.error().number != pg::ServerUnreachable)
            throw;
        return action();
    }
}

QString ServerConnection::declareCursor(const QString& sql, const QVariantList& values, const QString& source)
{
    // Names are numbered per connection, so several sources can hold cursors at once. WITH HOLD
    // keeps the cursor open after the transaction that made it ends, and NO SCROLL makes it
    // forward only.
    const QString name = QStringLiteral("mv_cursor_%1").arg(++m_cursors);
    const QString declare = QStringLiteral("DECLARE %1 NO SCROLL CURSOR WITH HOLD FOR ").arg(name) + cursorQuery(sql, source);
    cursorStatement(source, [&] { m_pg->execute(declare, values, source); });
    return name;
}

pg::PgConnection::Batch ServerConnection::firstRows(const QString& sql, const QVariantList& values, int count, const QString& source)
{
    // On lines of their own: a comment at the end of the source must not swallow the bound.
    const QString bounded = QStringLiteral("SELECT * FROM (\n%1\n) AS mv_first LIMIT %2").arg(cursorQuery(sql, source)).arg(count);
    // For count 50 and source "SELECT * FROM T", the server runs SELECT * FROM ( SELECT * FROM T )
    // AS mv_first LIMIT 50.
    return cursorStatement(source, [&] { return m_pg->batch(bounded, values, source); });
}

pg::PgConnection::Batch ServerConnection::fetchCursor(const QString& name, int count, const QString& source)
{
    // This has no retry, unlike cursorStatement: a cursor lives in its session, so a new
    // connection would not know the name.
    return statement(source, [&] { return m_pg->batch(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(count).arg(name), {}, source); });
}

void ServerConnection::closeCursor(const QString& name) noexcept
{
    // When the connection is closed or the transaction has failed, nothing is sent; any error
    // while closing is swallowed, since the method is noexcept.
    if (!m_pg->isOpen() || m_pg->transactionFailed())
        return; // gone with the connection, or with the transaction's end
    try {
        statement(QStringLiteral("RecordSource.Close"), [&] {
            m_pg->executeScript(QStringLiteral("CLOSE %1").arg(name), QStringLiteral("RecordSource.Close"));
        });
    } catch (const Exception&) {
        // a cursor a rollback already took along
    }
}

QString ServerConnection::integerKeyOf(const QString& table, const QString& source)
{
    // Only a primary key of exactly one column of an integer type counts: a table keyed on two
    // columns, or on a text column, gives the empty name.
    const auto row = m_pg->firstRow(
        QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
                       "WHERE i.indrelid = to_regclass(?) AND i.indisprimary AND i.indnatts = 1 "
                       "AND a.atttypid IN ('bigint'::regtype, 'integer'::regtype, 'smallint'::regtype)"),
        {pg::quoteName(table)}, source);
    return row ? row->value(0).toString() : QString();
}

std::vector<ServerConnection::Origin> ServerConnection::originsOf(const std::vector<quint32>& tables, const std::vector<int>& columns,
                                                                  const QString& source)
{
    // A column of a view names the view; the view's stored query names where its own
    // columns come from (resorigtbl, resorigcol), down to a table.
    static const QRegularExpression entry(QStringLiteral(":resno (\\d+) :resname .*? :ressortgroupref \\d+ :resorigtbl (\\d+) :resorigcol (\\d+)"));
    // Each column whose table cannot be found keeps an empty Origin.
    std::vector<Origin> out(tables.size());
    QHash<quint32, std::pair<QString, char>> relations; // oid -> name, kind
    QHash<quint32, QHash<int, std::pair<quint32, int>>> viewColumns;
    // Answers are cached per OID. An OID with no row in pg_class gives an empty name and kind
    // '\0', which ends the walk.
    auto relation = [&](quint32 oid) {
        auto it = relations.constFind(oid);
        if (it != relations.constEnd())
            return *it;
        std::pair<QString, char> found;
        if (const auto row = m_pg->firstRow(QStringLiteral("SELECT relname, relkind::text FROM pg_class WHERE oid = ?"), {qlonglong(oid)}, source))
        {
            const QByteArray kind = row->value(1).toString().toLatin1();
            found = {row->value(0).toString(), kind.isEmpty() ? '\0' : kind.at(0)};
        }
        relations.insert(oid, found);
        return found;
    };
    for (std::size_t i = 0; i < tables.size(); ++i) {
        quint32 oid = tables[i];
        int column = columns[i];
        // OID 0 or column 0 means the column is computed, not taken from a relation. Depth 16
        // bounds the walk through views over views.
        for (int depth = 0; oid != 0 && column > 0 && depth < 16; ++depth) {
            const auto [name, kind] = relation(oid);
            // Kind 'r' is a plain table and 'p' a partitioned one. Here the column number gives
            // the column's name, and the walk ends.
            if (kind == 'r' || kind == 'p') {
                if (const auto row = m_pg->firstRow(QStringLiteral("SELECT attname FROM pg_attribute WHERE attrelid = ? AND attnum = ?"),
                                                    {qlonglong(oid), column}, source))
                    out[i] = Origin{name, row->value(0).toString()};
                break;
            }
            // Any kind other than a view ends the walk without an origin.
            if (kind != 'v')
                break;
            if (!viewColumns.contains(oid)) {
                QHash<int, std::pair<quint32, int>> map;
                if (const auto row = m_pg->firstRow(QStringLiteral("SELECT ev_action::text FROM pg_rewrite WHERE ev_class = ? AND rulename = '_RETURN'"),
                                                    {qlonglong(oid)}, source)) {
                    // The view query's own target list: its entries' fields, without the
                    // nodes nested in them (subqueries carry target lists of their own).
                    const QString tree = row->value(0).toString();
                    // The stored query is text with nodes in braces. Its Query node is at depth 1,
                    // and the entries of the ":targetList " field are at depth 2. Collecting ends
                    // at the next depth-1 field, and the deeper nodes inside an entry, such as its
                    // expression, are left out.
                    QString targets;
                    int depth = 0;
                    bool inList = false;
                    for (qsizetype at = 0; at < tree.size(); ++at) {
                        const QChar c = tree.at(at);
                        if (c == u'{')
                            ++depth;
                        else if (c == u'}')
                            --depth;
                        else if (depth == 1 && c == u':') {
                            if (inList)
                                break;
                            inList = QStringView(tree).mid(at).startsWith(u":targetList ");
                        }
                        if (inList && depth == 2 && c != u'{' && c != u'}')
                            targets += c;
                    }
                    // Each entry maps the view column's number (resno) to the table and column it
                    // comes from. A computed entry has resorigtbl 0, which ends the walk.
                    for (auto it = entry.globalMatch(targets); it.hasNext();) {
                        const auto m = it.next();
                        map.insert(m.captured(1).toInt(), {m.captured(2).toUInt(), m.captured(3).toInt()});
                    }
                }
                viewColumns.insert(oid, map);
            }
            // A column the map does not hold gives {0, 0}, which ends the walk for that column.
            const auto next = viewColumns.value(oid).value(column, {0u, 0});
            oid = next.first;
            column = next.second;
        }
    }
    return out;
}

// ---- sort keys ------------------------------------------------------------------------------

void ServerConnection::findSortKeys(const QString& source)
{
    // Every "<text>_ソートキー" column beside its text column, in tables with a one-column key.
    m_sortKeys.clear();
    // For each plain table of the current schema, every pair of a text column and the column named
    // as that text plus the suffix, with the table's one-column primary key; ordering by table
    // name keeps each table's rows together.
    const auto rows = m_pg->query(
        QStringLiteral("SELECT c.relname, t.attname, "
                       "  (SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) "
                       "    WHERE i.indrelid = c.oid AND i.indisprimary AND i.indnatts = 1) "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "JOIN pg_attribute k ON k.attrelid = c.oid AND k.attnum > 0 AND NOT k.attisdropped "
                       "JOIN pg_attribute t ON t.attrelid = c.oid AND t.attnum > 0 AND NOT t.attisdropped AND t.attname || ? = k.attname "
                       "WHERE c.relkind = 'r' AND n.nspname = current_schema() ORDER BY c.relname, k.attnum"),
        {kSortKeySuffix}, source);
    for (const Row& row : rows) {
        const QString table = row.value(0).toString();
        const QString key = row.value(2).toString();
        // A table with no one-column primary key gives NULL here and is left out, since its rows
        // could not be updated by key.
        if (key.isEmpty())
            continue;
        // Rows come grouped by table, so a new entry starts whenever the table name changes.
        if (m_sortKeys.empty() || m_sortKeys.back().name != table)
            m_sortKeys.push_back(SortKeyTable{table, key, {}});
        m_sortKeys.back().texts << row.value(1).toString();
    }
}

void ServerConnection::fillSortKeys(const SortKeyTable& table, const QString& source)
{
    // For texts A and B the select reads key, A, A's key IS NULL, B, B's key IS NULL, and keeps
    // only rows where some key is NULL; so text i sits at column 1 + 2i and its flag at 2 + 2i.
    QStringList texts, missing, sets;
    for (const QString& text : table.texts) {
        const QString key = pg::quoteName(sortKeyOf(text));
        texts << pg::quoteName(text) << key + QStringLiteral(" IS NULL");
        missing << key + QStringLiteral(" IS NULL");
        // coalesce keeps a key that is already set, so the empty placeholder given for a text that
        // needs no key changes nothing.
        sets << QStringLiteral("%1 = coalesce(%1, ?)").arg(key);
    }
    const QString name = pg::quoteName(table.name);
    const QString keyColumn = pg::quoteName(table.key);
    const auto rows = m_pg->query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                                      .arg(keyColumn, texts.join(u", "), name, missing.join(QStringLiteral(" OR "))),
                                  {}, source);
    if (rows.empty())
        return;
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(name, sets.join(u", "), keyColumn);
    for (const Row& row : rows) {
        QVariantList values;
        for (qsizetype i = 0; i < table.texts.size(); ++i) {
            const QVariant text = row.value(int(1 + 2 * i));
            const bool needed = row.value(int(2 + 2 * i)).toBool();
            // A NULL text has the empty key: first in the list, as its NULL key is on SQLite.
            values << (!needed ? QVariant(QByteArray("")) : text.isNull() ? QVariant(QByteArray("")) : QVariant(japaneseSortKey(text.toString())));
        }
        // The row's key goes last, for the WHERE placeholder of the update.
        values << row.value(0);
        // One UPDATE per row that lacks a key.
        m_pg->execute(update, values, source);
    }
}

void ServerConnection::fillWrittenSortKeys(const QString& table, const QString& source)
{
    if (table.isEmpty())
        return;
    for (const SortKeyTable& keys : m_sortKeys) {
        // Only the written table's own sort-key columns are filled; a table without any is left
        // alone.
        if (keys.name == table) {
            fillSortKeys(keys, source);
            return;
        }
    }
}

void ServerConnection::bringSortKeysUpToDate(const QString& source)
{
    if (m_sortKeys.empty())
        return;
    // Keys made by another collator version may hold another order: the version the
    // database records asks for them to be made again, all at once.
    const int version = japaneseCollationVersion();
    bool remake = false;
    // A database without the mv_schema table has no recorded version, and its keys are kept.
    if (version != 0 && m_pg->firstRow(QStringLiteral("SELECT to_regclass('mv_schema') IS NOT NULL"), {}, source)->value(0).toBool()) {
        const auto recorded = m_pg->firstRow(QStringLiteral("SELECT sortkey_version FROM mv_schema"), {}, source);
        remake = recorded && recorded->value(0).toLongLong() != version;
    }
    // Clearing, refilling and recording the version run as one transaction, so a failure leaves
    // the old keys and the old version together.
    m_pg->executeScript(QStringLiteral("BEGIN"), source);
    try {
        for (const SortKeyTable& table : m_sortKeys) {
            if (remake) {
                QStringList clear;
                for (const QString& text : table.texts)
                    clear << pg::quoteName(sortKeyOf(text)) + QStringLiteral(" = NULL");
                m_pg->execute(QStringLiteral("UPDATE %1 SET %2").arg(pg::quoteName(table.name), clear.join(u", ")), {}, source);
            }
            fillSortKeys(table, source);
        }
        if (remake)
            m_pg->execute(QStringLiteral("UPDATE mv_schema SET sortkey_version = ?"), {version}, source);
        m_pg->executeScript(QStringLiteral("COMMIT"), source);
    } catch (...) {
        // On failure the transaction is rolled back if it still stands, and the error is rethrown
        // to fail the open.
        try {
            if (m_pg->isOpen() && m_pg->inTransaction())
                m_pg->executeScript(QStringLiteral("ROLLBACK"), source);
        } catch (const Exception&) {
            // the connection is gone, and the transaction with it
        }
        throw;
    }
}

qint64 ServerConnection::reserveCounter(const QString& table, const QString& keyColumn, const QString& source)
{
    // The identity sequence hands the number out for good: no rollback gives it back. Rows
    // another tool stored with their own keys may have passed it; the counter follows them.
    return statement(source, [&] {
        const QString quotedTable = pg::quoteName(table);
        const auto sequence = m_pg->firstRow(QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"), {quotedTable, keyColumn}, source);
        // max over an empty table is NULL, read as 0, so the first counter is 1.
        const auto highest = m_pg->firstRow(QStringLiteral("SELECT max(%1) FROM %2").arg(pg::quoteName(keyColumn), quotedTable), {}, source);
        const qint64 max = highest ? highest->value(0).toLongLong() : 0;
        if (!sequence || sequence->value(0).isNull())
            return max + 1;
        const QString name = sequence->value(0).toString();
        qint64 next = m_pg->firstRow(QStringLiteral("SELECT nextval(?::regclass)"), {name}, source)->value(0).toLongLong();
        // With last number 10 and max 15, nextval gives 11, which is not above 15: the counter
        // becomes 16, and setval(16, true) makes the next nextval 17.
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
    // Depth 1 opens the transaction; each deeper level is a savepoint named after its depth, the
    // name that commit and rollback use at that depth.
    m_pg->executeScript(depth == 1 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ") + savepointName(depth), source);
}

void ServerConnection::beginExclusive(const QString& name, int waitMs, const QString& source)
{
    // An advisory lock of the transaction, keyed by the name: the server lets it go with the
    // transaction, also when the desk that held it dies. It is tried rather than waited for
    // in the server, so the wait is bounded here whatever the server's lock_timeout.
    m_pg->executeScript(QStringLiteral("BEGIN"), source);
    try {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            // hashtext turns the name into the lock's key, so every desk asking for the same name
            // contends for one lock.
            const auto got = m_pg->firstRow(QStringLiteral("SELECT pg_try_advisory_xact_lock(hashtext(?))"), {name}, source);
            if (got && got->value(0).toBool())
                return;
            // The lock is tried again every 100 ms until waitMs has passed; with waitMs 0 it is
            // tried once.
            if (waited.elapsed() >= waitMs)
                throw Exception(Error{Busy, QStringLiteral("他の端末が処理中です。(%1)").arg(name), source});
            QThread::msleep(100);
        }
    } catch (...) {
        // Any failure, the Busy timeout included, rolls back the BEGIN before the error goes on.
        rollback(1);
        throw;
    }
}

bool ServerConnection::hasIndex(const QString& name, const QString& source)
{
    return statement(source, [&] {
        // The index is looked for by name in the current schema only.
        return m_pg->firstRow(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?"),
                              {name}, source)
            .has_value();
    });
}

void ServerConnection::commit(int depth, const QString& source)
{
    // A failed transaction cannot be committed; it must be rolled back first.
    if (m_pg->transactionFailed())
        throw Exception(refusal(SQLITE_ABORT, QStringLiteral("トランザクションは中断されています。"), source));
    if (depth == 1 && !m_pg->inTransaction()) // the connection was lost and opened again
        throw Exception(Error{pg::ServerUnreachable, pg::kServerUnreachable + QStringLiteral("\r\n") + m_pg->settings().address(), source});
    m_pg->executeScript(depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + savepointName(depth),
                        source);
}

void ServerConnection::rollback(int depth) noexcept
{
    // Without an open connection or a transaction there is nothing to undo; a failure here is only
    // logged, since the method is noexcept.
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
