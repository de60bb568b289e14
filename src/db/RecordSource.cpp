/*
 * Runs a record source's SELECT, or a table named on its own, over either a SQLite file or a
 * server connection, caches the rows it reads, and keeps a current position with add, edit,
 * delete, find and bookmark operations over that cache. refresh() starts a run: it discards the
 * previous run's rows, prepares a Cursor (FileCursor or ServerCursor), reads a first batch and,
 * for a file, keeps reading on later event-loop turns until the statement ends. Later reads go
 * through ensureFetched() and fetchRow(), which append to m_rows and announce new rows with
 * rowsFetched. Writes go to one table, found from the columns' origins and that table's integer
 * key; for a server source this is looked up only when first needed, by ensureWriteTarget(). Each
 * run gets its own id, so bookmarks and queued timers from an earlier run are recognised and
 * refused.
 */
#include "db/RecordSource.h"

#include "db/Connection.h"
#include "db/ServerConnection.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <unordered_set>

namespace mv::db {
namespace {

// Rows read by refresh(): enough that a source of a few rows (an edit window's record)
// is read to its end at once and its read lock let go.
constexpr int kInitialFetch = 64;

// A file's statement that is not read to its end holds a read lock that keeps every other
// program (another desk on this machine) from committing. So the rest of a longer source is
// read right after refresh(), this many rows per turn of the event loop, and the statement
// given back: the lock lasts as long as the reading, never as long as the list stays open.
constexpr int kBackgroundRows = 2048;

// A process-wide counter starting at 1, so every refresh gets a new id; a bookmark or a queued
// readOn() that carries an older id no longer matches.
quint64 nextRunId()
{
    static std::atomic<quint64> run{0};
    return ++run;
}

// find() wraps the source in a subquery, where a trailing ';' is not allowed. For example, "SELECT
// * FROM t; " becomes "SELECT * FROM t".
QString withoutTrailingSemicolons(QString sql)
{
    while (!sql.isEmpty() && (sql.back() == u';' || sql.back().isSpace()))
        sql.chop(1);
    return sql;
}

// Both SQLite abort codes count, so a statement cut off by a rollback on the same connection is
// run again by FileCursor instead of failing.
bool isAbort(const Exception& e)
{
    return e.error().number == SQLITE_ABORT || e.error().number == SQLITE_ABORT_ROLLBACK;
}

// Builds this layer's own errors (misuse, not updatable, no current row), with the operation as
// their source.
Exception layerError(int number, const QString& description, const QString& source)
{
    return Exception(Error{number, description, source});
}

// Runs a database call on behalf of a record-source operation, so that its error names
// that operation ("RecordSource.Update") rather than the call inside it.
template <typename Action>
auto as(const QString& operation, Action&& action) -> decltype(action())
{
    // Only this layer's Exception is rewritten: the number and description are kept and only the
    // source is replaced. Other exceptions pass through unchanged.
    try {
        return action();
    } catch (const Exception& e) {
        Error error = e.error();
        error.source = operation;
        throw Exception(error);
    }
}

} // namespace

// What reads the source's rows, one at a time.
class RecordSource::Cursor {
public:
    virtual ~Cursor() = default;
    // True: a row is ready to be read by column().
    virtual bool step(const QString& operation) = 0;
    // Valid only after step() has returned true, and only for the row that step made current.
    virtual QVariant column(int index) const = 0;
};

namespace {

// The statement that reads the source's rows, and how many it has handed out: if a
// rollback on the shared connection aborts it, it is run again and those rows skipped.
class FileCursor : public RecordSource::Cursor {
public:
    // Prepared and bound by prepareCursor(). It is owned here, so dropping the cursor gives the
    // statement back.
    detail::Statement stmt;
    int consumed = 0;

    // Retries up to the connection's busyAttempts(). For example, with 100 rows consumed, an abort
    // on the 101st resets the statement, steps over the 100 rows again, and then tries the 101st
    // once more.
    bool step(const QString& operation) override
    {
        auto& connection = stmt.connection();
        for (int attempt = 1;; ++attempt) {
            try {
                if (!stmt.step(operation))
                    return false;
                ++consumed;
                return true;
            } catch (const Exception& e) {
                // Any other error, or a failure on the last attempt, goes to the caller, where
                // fetchRow() drops the cursor.
                const bool retry = (e.error().isBusy() || isAbort(e)) && attempt < connection.busyAttempts();
                if (!retry)
                    throw;
                stmt.reset();
                for (int skipped = 0; skipped < consumed; ++skipped) {
                    if (!stmt.step(operation))
                        return false; // fewer rows than before: the source ends here
                }
            }
        }
    }
    QVariant column(int index) const override { return stmt.column(index); }
};

// A cursor on the server, read a batch at a time: the first screen of a long list costs
// one short batch, not the whole list. That first batch is a bounded query; the cursor is
// declared only when the reading goes past it, and skips the rows already read. A rollback
// that took the cursor along (it was opened inside that transaction) opens it again the
// same way.
class ServerCursor : public RecordSource::Cursor {
public:
    // The first kInitialFetch rows arrive as one bounded query. If fewer come back, m_done is set
    // and no server cursor is ever declared.
    ServerCursor(std::shared_ptr<detail::ServerConnection> connection, QString sql, QVariantList values, const QString& operation)
        : m_connection(std::move(connection)), m_sql(std::move(sql)), m_values(std::move(values))
    {
        m_first = m_connection->firstRows(m_sql, m_values, kInitialFetch, operation);
        take(m_first, kInitialFetch);
    }
    // fetch() has already closed a cursor that was read to its end; only a declared cursor that is
    // still open is closed here.
    ~ServerCursor() override
    {
        if (!m_done && !m_name.isEmpty())
            m_connection->closeCursor(m_name);
    }
    // Holds the column names and the origin tables and columns of the result; take() has already
    // moved its rows into the buffer.
    const pg::PgConnection::Batch& first() const { return m_first; }

    // Rows are handed out from the buffer. A new batch is fetched only when the buffer is empty
    // and the end has not been seen.
    bool step(const QString& operation) override
    {
        if (m_buffer.empty() && !m_done)
            fetch(operation);
        if (m_buffer.empty())
            return false;
        m_current = std::move(m_buffer.front());
        m_buffer.pop_front();
        return true;
    }
    QVariant column(int index) const override { return m_current.value(index); }

private:
    // Declares the cursor and moves it past the rows already received.
    void open(const QString& operation)
    {
        m_name = m_connection->declareCursor(m_sql, m_values, operation);
        // Skips in steps of at most 4096 rows. An empty reply means the result is now shorter, so
        // the loop stops. For example, after the 64-row first batch and one 256-row batch, 320
        // rows are skipped in a single fetch.
        for (qint64 skipped = m_received; skipped > 0;) {
            const auto again = m_connection->fetchCursor(m_name, int(std::min<qint64>(skipped, 4096)), operation);
            skipped -= qint64(again.rows.size());
            if (again.rows.empty())
                break;
        }
    }

    // m_batches counts fetches from the cursor, giving sizes of 256, 512, 1024, 2048 and then 4096
    // from the fifth fetch on. The first fetch past the bounded first batch declares the cursor.
    void fetch(const QString& operation)
    {
        // Batches grow as a list is read on (256 rows, then up to 4096): scrolling costs one
        // short batch, reading a whole long list few round trips.
        const int count = std::min(256 << std::min(m_batches++, 4), 4096);
        pg::PgConnection::Batch batch;
        if (m_name.isEmpty()) {
            open(operation);
            batch = m_connection->fetchCursor(m_name, count, operation);
        } else {
            try {
                batch = m_connection->fetchCursor(m_name, count, operation);
            } catch (const Exception& e) {
                // 34000: the cursor is gone (a rollback took it along); open it again.
                if (!e.error().description.contains(QStringLiteral("SQLSTATE 34000")))
                    throw;
                open(operation);
                batch = m_connection->fetchCursor(m_name, count, operation);
            }
        }
        // take() sets m_done on a short batch, and the cursor is then closed at once instead of
        // staying open on the server.
        take(batch, count);
        if (m_done)
            m_connection->closeCursor(m_name);
    }

    // Queues a batch's rows; fewer than asked for ends the reading.
    void take(pg::PgConnection::Batch& batch, int asked)
    {
        // For example, asking for 256 rows and getting 200 ends the reading. A batch of exactly
        // 256 needs one more fetch, which comes back empty, to see the end.
        m_done = int(batch.rows.size()) < asked;
        m_received += qint64(batch.rows.size());
        for (auto& row : batch.rows)
            m_buffer.push_back(std::move(row));
        // Leaves the batch with its column metadata but no rows; this is how m_first is kept.
        batch.rows.clear();
    }

    std::shared_ptr<detail::ServerConnection> m_connection;
    QString m_sql;
    QVariantList m_values;
    QString m_name; // empty until the reading goes past the first batch
    std::deque<QVariantList> m_buffer;
    QVariantList m_current;
    pg::PgConnection::Batch m_first; // the first batch's columns, without its rows
    // Counts the rows received from the server so far, the first batch included; open() skips this
    // many.
    qint64 m_received = 0;
    int m_batches = 0; // fetched from the cursor
    // Set by a short batch; no further fetches follow.
    bool m_done = false;
};

} // namespace

RecordSource::RecordSource(QObject* parent) : QObject(parent) {}

RecordSource::RecordSource(DatabaseHandle database, const QString& source, const QVariantList& values,
                           QObject* parent)
    : QObject(parent), m_database(std::move(database)), m_source(source), m_values(values)
{
}

RecordSource::~RecordSource() = default;

// An open connection is kept when the same database is set again. A different database drops it,
// and the next refresh() opens the new one.
void RecordSource::setDatabase(const DatabaseHandle& database)
{
    if (database != m_database)
        m_db = Database();
    m_database = database;
}

// Takes effect at the next refresh(); the current run keeps its rows.
void RecordSource::setSource(const QString& source, const QVariantList& values)
{
    m_source = source;
    m_values = values;
}

// Overrides the table found from column origins the next time findWriteTarget() runs.
void RecordSource::setWriteTarget(const QString& table)
{
    m_explicitTable = table;
}

const ColumnSet& RecordSource::columns() const
{
    // Before a run, or after close() or a failed refresh, callers get an empty set instead of a
    // null.
    static const ColumnSet none;
    return m_columns ? *m_columns : none;
}

QString RecordSource::sourceSql() const
{
    // A statement starting with SELECT, WITH or VALUES runs as written. Anything else, such as "
    // Orders ", is read as a name: it is trimmed, quoted and selected with SELECT *.
    static const QRegularExpression statement(QStringLiteral("^\\s*(SELECT|WITH|VALUES)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (statement.match(m_source).hasMatch())
        return m_source;
    // A table or stored query by name.
    return QStringLiteral("SELECT * FROM ") + quoteIdentifier(m_source.trimmed());
}

// ---- running the source ---------------------------------------------------------------

void RecordSource::discardRun()
{
    // Clears everything a run holds but keeps the column set, the open database and the run and
    // serial counters. refresh() and close() decide what else goes.
    dropEdit();
    m_cursor.reset();
    m_cursorDone = true;
    m_open = false;
    m_rows.clear();
    m_pendingAdds.clear();
    m_pos = -1;
    m_onDeleted = false;
    m_noMatch = false;
    m_lastModified.reset();
    m_table.clear();
    m_keyName.clear();
    m_keyIndex = -1;
    m_baseColumns.clear();
    m_targetPending = false;
    m_originTables.clear();
    m_originColumns.clear();
}

void RecordSource::close()
{
    // Besides discarding the run, close() drops the columns and the connection and brackets this
    // with reset signals, so views empty themselves; the position ends at -1.
    emit aboutToReset();
    discardRun();
    m_columns.reset();
    m_db = Database();
    emit reset();
    emit currentChanged(-1);
}

void RecordSource::refresh()
{
    const QString operation = QStringLiteral("RecordSource.Refresh");
    emit aboutToReset();
    // While this is set, ensureFetched() emits no rowsFetched, because the reset() emitted at the
    // end covers the rows read here.
    m_resetting = true;
    discardRun();
    // Takes a new id before any reading, so the old run's timers and bookmarks stop matching.
    m_run = nextRunId();
    try {
        if (m_database.isNull())
            throw layerError(SQLITE_MISUSE, QStringLiteral("データベースが指定されていません。"), operation);
        // Opened once and then kept across refreshes of the same database.
        if (!m_db.isOpen())
            m_db = m_database.open();
        prepareCursor(operation);
        m_open = true;
        m_cursorDone = false;
        // Reads at most kInitialFetch rows. If the end is reached here, the cursor is dropped and
        // m_cursorDone is set, so no timer is queued below.
        for (int i = 0; i < kInitialFetch && fetchRow(operation); ++i) {
        }
        m_pos = 0; // the first row, or EOF when there is none
        // Only a file cursor is read on in the background; a server cursor is read as the view or
        // moves ask for rows. The lambda carries the run id, so a later refresh turns it into a
        // no-op.
        if (!m_cursorDone && dynamic_cast<FileCursor*>(m_cursor.get()))
            QTimer::singleShot(0, this, [this, run = m_run] { readOn(run); });
    } catch (...) {
        // A failed refresh leaves the source closed and without columns, still pairs aboutToReset
        // with reset, and then rethrows.
        discardRun();
        m_columns.reset();
        m_resetting = false;
        emit reset();
        emit currentChanged(-1);
        throw;
    }
    m_resetting = false;
    emit reset();
    emit currentChanged(position());
}

void RecordSource::prepareCursor(const QString& operation)
{
    const QString sql = sourceSql();
    // A server result's names and origins come from its first batch. The write target is left
    // pending, so no further query runs now.
    if (auto server = std::dynamic_pointer_cast<detail::ServerConnection>(m_db.connection())) {
        auto cursor = std::make_unique<ServerCursor>(server, sql, m_values, operation);
        m_columns = std::make_shared<const ColumnSet>(cursor->first().names);
        m_originTables = cursor->first().tables;
        m_originColumns = cursor->first().columns;
        m_cursor = std::move(cursor);
        // Sized to the columns but empty, so indexing by column stays in range until
        // ensureWriteTarget() fills it.
        m_baseColumns.assign(std::size_t(columnCount()), QString());
        m_targetPending = true;
        return;
    }
    auto connection = m_db.sqliteConnection();
    auto cursor = std::make_unique<FileCursor>();
    cursor->stmt = connection->prepare(sql, operation);
    // A statement that would write is refused as a source.
    if (!cursor->stmt.readOnly())
        throw layerError(SQLITE_READONLY, QStringLiteral("レコードソースには SELECT 文を指定してください。"), operation);
    cursor->stmt.bind(m_values, operation);

    QStringList names;
    for (int i = 0; i < cursor->stmt.columnCount(); ++i)
        names << cursor->stmt.columnName(i);
    m_columns = std::make_shared<const ColumnSet>(std::move(names));
    // Taken before the move: moving the unique_ptr leaves the FileCursor, and so this pointer,
    // where it is.
    sqlite3_stmt* stmt = cursor->stmt.get();
    m_cursor = std::move(cursor);
    findWriteTarget(
        [&](int i, QString& table, QString& column) {
            // Origins come from SQLite column metadata. Expressions, and columns of a database
            // other than main, have no origin and so are never written.
            const char* dbName = sqlite3_column_database_name(stmt, i);
            const char* tableName = sqlite3_column_table_name(stmt, i);
            const char* columnName = sqlite3_column_origin_name(stmt, i);
            if (!dbName || !tableName || !columnName || qstrcmp(dbName, "main") != 0)
                return false;
            table = QString::fromUtf8(tableName);
            column = QString::fromUtf8(columnName);
            return true;
        },
        [&](const QString& table) {
            // A table counts as keyed only when its primary key is a single column declared
            // INTEGER. A composite or non-integer key gives "", so the table has no key.
            const auto snapshot = m_db.snapshot(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) WHERE pk > 0"), {table});
            if (snapshot.size() == 1 && snapshot.at(0).value(1).toString().compare(u"INTEGER", Qt::CaseInsensitive) == 0)
                return snapshot.at(0).value(0).toString();
            return QString();
        });
}

void RecordSource::ensureWriteTarget() const
{
    if (!m_targetPending)
        return;
    // Cleared before the lookup, so the lookup runs at most once per run, even if it throws.
    m_targetPending = false;
    auto server = std::dynamic_pointer_cast<detail::ServerConnection>(m_db.connection());
    if (!server)
        return;
    const QString operation = QStringLiteral("RecordSource.Edit");
    // One server call resolves every column's origin; its failures carry RecordSource.Edit as
    // their source.
    const auto origins = as(operation, [&] { return server->originsOf(m_originTables, m_originColumns, operation); });
    findWriteTarget(
        [&](int i, QString& table, QString& column) {
            if (std::size_t(i) >= origins.size() || origins[std::size_t(i)].table.isEmpty())
                return false;
            table = origins[std::size_t(i)].table;
            column = origins[std::size_t(i)].column;
            return true;
        },
        [&](const QString& table) { return as(operation, [&] { return server->integerKeyOf(table, operation); }); });
}

void RecordSource::findWriteTarget(const OriginOf& originOf, const std::function<QString(const QString&)>& integerKeyOf) const
{
    // Serves both kinds of connection: originOf gives a column's table and source column, and
    // integerKeyOf gives a table's integer key. For example, with orders.id as the INTEGER key,
    // SELECT o.id, o.day, c.name FROM orders o JOIN customers c gives m_table orders, base columns
    // id, day and "", and key index 0.
    const int count = columnCount();
    m_baseColumns.assign(std::size_t(count), QString());
    QHash<QString, QString> keys; // table -> its INTEGER PRIMARY KEY column (or "")
    // Looks up each table's key once per call, however many columns come from that table.
    auto keyOf = [&](const QString& table) {
        auto it = keys.constFind(table);
        if (it != keys.constEnd())
            return *it;
        const QString key = integerKeyOf(table);
        keys.insert(table, key);
        return key;
    };

    // An explicit target wins. Otherwise, the first column that is its own table's integer key
    // picks the table.
    m_table = m_explicitTable;
    if (m_table.isEmpty()) {
        for (int i = 0; i < count && m_table.isEmpty(); ++i) {
            QString table, column;
            // A table without an integer key maps to "", and the empty-column test keeps that ""
            // from matching.
            if (originOf(i, table, column) && !column.isEmpty() && column.compare(keyOf(table), Qt::CaseInsensitive) == 0)
                m_table = table;
        }
    }
    // With no table, m_keyIndex stays -1 and requireWritable() refuses every write.
    if (m_table.isEmpty())
        return;
    m_keyName = keyOf(m_table);
    for (int i = 0; i < count; ++i) {
        QString table, column;
        if (!originOf(i, table, column) || table.compare(m_table, Qt::CaseInsensitive) != 0)
            continue;
        m_baseColumns[std::size_t(i)] = column;
        // The first column that carries the key becomes the key column; a later copy of it is
        // still a base column.
        if (m_keyIndex < 0 && !m_keyName.isEmpty() && column.compare(m_keyName, Qt::CaseInsensitive) == 0)
            m_keyIndex = i;
    }
}

bool RecordSource::fetchRow(const QString& operation)
{
    // A finished or failed reading reads nothing more, and the rows already read stay cached.
    if (m_cursorDone || !m_cursor)
        return false;
    bool more = false;
    try {
        more = m_cursor->step(operation);
    } catch (...) {
        // An error ends the reading for this run: the cursor is dropped, together with its
        // statement, and the error goes on to the caller.
        m_cursor.reset();
        m_cursorDone = true;
        throw;
    }
    if (!more) {
        // Done: give the statement back, which ends the read and its lock on the file.
        m_cursor.reset();
        m_cursorDone = true;
        // Rows added while the reading was unfinished go at the end now, after every row of the
        // source.
        appendPendingAdds();
        return false;
    }
    QVariantList values;
    const int count = columnCount();
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values << m_cursor->column(i);
    // Keys are compared only when a key column is known.
    if (!m_pendingAdds.empty() && m_keyIndex >= 0) {
        // A row added here that the reading reaches on its own takes its place there.
        const QVariant key = values.at(m_keyIndex);
        auto it = std::find_if(m_pendingAdds.begin(), m_pendingAdds.end(),
                               [&](const CachedRow& row) { return row.values.at(m_keyIndex) == key; });
        if (it != m_pendingAdds.end()) {
            // Keeps the added row's serial, so a bookmark taken on it still finds it, but takes
            // the values as they were read now.
            m_rows.push_back(CachedRow{it->serial, std::move(values)});
            m_pendingAdds.erase(it);
            return true;
        }
    }
    // Serials are never reused within this source, because discardRun() does not reset the
    // counter.
    m_rows.push_back(CachedRow{m_nextSerial++, std::move(values)});
    return true;
}

void RecordSource::appendPendingAdds()
{
    for (auto& row : m_pendingAdds)
        m_rows.push_back(std::move(row));
    m_pendingAdds.clear();
}

int RecordSource::ensureFetched(int count, const QString& operation)
{
    // Reads until count rows are cached or the source ends, and returns how many rows this call
    // added. For example, it returns 0 when the cache was already long enough.
    const int before = fetchedCount();
    try {
        while (fetchedCount() < count && fetchRow(operation)) {
        }
    } catch (...) {
        // Rows read before a failure stay cached and are still announced; then the error goes on.
        if (fetchedCount() > before && !m_resetting)
            emit rowsFetched(before, fetchedCount() - 1);
        throw;
    }
    if (fetchedCount() > before && !m_resetting)
        emit rowsFetched(before, fetchedCount() - 1);
    return fetchedCount() - before;
}

void RecordSource::readOn(quint64 run)
{
    if (run != m_run || !m_open || m_cursorDone)
        return; // refreshed, closed, or read to its end by a move or the list meanwhile
    try {
        // Reads another kBackgroundRows rows each turn; other events are handled between turns.
        ensureFetched(fetchedCount() + kBackgroundRows, QStringLiteral("RecordSource.MoveNext"));
    } catch (const Exception& e) {
        // A timer has no caller to throw to, so the error is reported by signal. Because
        // fetchRow() has already ended the reading, nothing more is queued.
        emit readFailed(e.error());
        return;
    }
    if (!m_cursorDone)
        QTimer::singleShot(0, this, [this, run] { readOn(run); });
}

int RecordSource::fetchMore(int count)
{
    // A closed source, or a request for no rows, reads nothing.
    if (!m_open || count <= 0)
        return 0;
    return ensureFetched(fetchedCount() + count, QStringLiteral("RecordSource.MoveNext"));
}

int RecordSource::rowCount()
{
    if (!m_open)
        return 0;
    // Counting means reading every row, so this also ends the reading and gives the statement
    // back.
    ensureFetched(std::numeric_limits<int>::max(), QStringLiteral("RecordSource.RecordCount"));
    return fetchedCount();
}

// ---- position --------------------------------------------------------------------------

bool RecordSource::bof() const
{
    // A closed source, or an empty one that has been read to its end, is at both BOF and EOF.
    if (!m_open || (m_rows.empty() && m_cursorDone))
        return true;
    // On a deleted row the position is neither BOF nor EOF, and m_pos still holds the index where
    // that row stood.
    return !m_onDeleted && m_pos < 0;
}

bool RecordSource::eof() const
{
    if (!m_open || (m_rows.empty() && m_cursorDone))
        return true;
    return !m_onDeleted && m_pos >= fetchedCount();
}

bool RecordSource::hasCurrent() const
{
    return m_open && !m_onDeleted && m_pos >= 0 && m_pos < fetchedCount();
}

int RecordSource::position() const
{
    // -1 stands for BOF, EOF, a deleted row and a closed source alike.
    return hasCurrent() ? m_pos : -1;
}

void RecordSource::setPosition(int row)
{
    const QString operation = QStringLiteral("RecordSource.Move");
    requireOpen(operation);
    // Moving away ends an add or edit in progress without saving it.
    dropEdit();
    // Reads only as far as the target row. For example, moving to row 300 with 64 rows cached
    // reads 237 more.
    if (row >= 0)
        ensureFetched(row + 1, operation);
    m_onDeleted = false;
    // Clamped to the range -1 to fetchedCount(). For example, with 10 rows in a finished source,
    // setPosition(15) lands on 10, which is EOF, and position() reports -1.
    m_pos = std::clamp(row, -1, fetchedCount());
    emit currentChanged(position());
}

void RecordSource::moveTo(int row)
{
    setPosition(row);
}

void RecordSource::moveFirst()
{
    setPosition(0);
}

void RecordSource::moveNext()
{
    requireOpen(QStringLiteral("RecordSource.MoveNext"));
    if (m_onDeleted) // the row after a deleted one now stands where it stood
        setPosition(m_pos);
    else if (!eof())
        setPosition(m_pos + 1);
}

void RecordSource::movePrevious()
{
    requireOpen(QStringLiteral("RecordSource.MovePrevious"));
    // From a deleted row, m_pos - 1 is the row before it. From row 0 this lands on -1, which is
    // BOF.
    if (m_onDeleted || !bof())
        setPosition(m_pos - 1);
}

void RecordSource::moveLast()
{
    requireOpen(QStringLiteral("RecordSource.MoveLast"));
    // Reads to the end first, so "last" means the source's last row and not just the last cached
    // one.
    rowCount();
    // An empty source gives -1, which is BOF.
    setPosition(fetchedCount() - 1);
}

// ---- columns ---------------------------------------------------------------------------

void RecordSource::requireOpen(const QString& operation) const
{
    if (!m_open)
        throw layerError(NoCurrentRow, QStringLiteral("レコードソースが開かれていません。"), operation);
}

void RecordSource::requireCurrent(const QString& operation) const
{
    requireOpen(operation);
    // A deleted row is reported as deleted, not as a missing current row.
    if (m_onDeleted)
        throw layerError(RowDeleted, QStringLiteral("レコードは削除されています。"), operation);
    if (!hasCurrent())
        throw layerError(NoCurrentRow, QStringLiteral("カレントレコードがありません。"), operation);
}

void RecordSource::requireWritable(const QString& operation) const
{
    requireOpen(operation);
    // For a server source, this is where the write target is first looked up.
    ensureWriteTarget();
    if (m_keyIndex < 0) {
        const QString why = m_table.isEmpty()
            ? QStringLiteral("書き込むテーブルが特定できません。")
            : QStringLiteral("テーブル %1 のキー列がありません。").arg(m_table);
        throw layerError(NotUpdatable, QStringLiteral("このレコードソースは更新できません。") + why, operation);
    }
}

int RecordSource::checkedColumn(int column, const QString& operation) const
{
    // Checked against the run's columns; an index outside them throws and is never clamped.
    if (column < 0 || column >= columnCount())
        throwUnknownColumn(QString::number(column), operation);
    return column;
}

int RecordSource::checkedColumn(QStringView name, const QString& operation) const
{
    // An unknown name throws instead of returning a null value.
    const int column = columns().indexOf(name);
    if (column < 0)
        throwUnknownColumn(name.toString(), operation);
    return column;
}

QVariant RecordSource::value(int column) const
{
    const QString operation = QStringLiteral("RecordSource.Fields");
    // During an add or edit the buffer is read, so a new row's values can be read while no row is
    // current.
    if (m_mode != EditMode::None)
        return m_buffer.at(checkedColumn(column, operation));
    requireCurrent(operation);
    return m_rows[std::size_t(m_pos)].values.at(checkedColumn(column, operation));
}

QVariant RecordSource::value(QStringView name) const
{
    return value(checkedColumn(name, QStringLiteral("RecordSource.Fields")));
}

QVariant RecordSource::valueAt(int row, int column) const
{
    // Neither fetches nor throws: a row that has not been read yet gives an invalid value.
    if (row < 0 || row >= fetchedCount() || column < 0 || column >= columnCount())
        return {};
    return m_rows[std::size_t(row)].values.at(column);
}

std::optional<qint64> RecordSource::currentKey() const
{
    // Resolves the target first, because a server source's key column is not known until then.
    ensureWriteTarget();
    if (m_keyIndex < 0 || !hasCurrent())
        return std::nullopt;
    const QVariant key = m_rows[std::size_t(m_pos)].values.at(m_keyIndex);
    // A null key gives no key, not 0.
    if (!key.isValid())
        return std::nullopt;
    return key.toLongLong();
}

// ---- editing ---------------------------------------------------------------------------

void RecordSource::dropEdit()
{
    // Discards only the buffer and dirty flags of an unsaved add or edit; the table is not
    // touched.
    m_mode = EditMode::None;
    m_buffer.clear();
    m_dirty.clear();
}

qint64 RecordSource::addNew()
{
    const QString operation = QStringLiteral("RecordSource.AddNew");
    requireWritable(operation);
    dropEdit();
    // The key comes from reserveCounter() for the write table and its key column.
    const qint64 reserved = as(operation, [&] { return m_db.reserveCounter(m_table, m_keyName); });
    // Every other column starts null and clean, so save() inserts only the key and the columns set
    // after this.
    m_buffer = QVariantList(columnCount());
    m_buffer[m_keyIndex] = reserved;
    m_dirty.assign(std::size_t(columnCount()), false);
    m_mode = EditMode::Adding;
    return reserved;
}

void RecordSource::edit()
{
    const QString operation = QStringLiteral("RecordSource.Edit");
    requireWritable(operation);
    requireCurrent(operation);
    dropEdit();
    // The buffer starts as a copy of the current row, and only columns set afterwards are written.
    m_buffer = m_rows[std::size_t(m_pos)].values;
    m_dirty.assign(std::size_t(columnCount()), false);
    m_mode = EditMode::Editing;
}

void RecordSource::setValue(int column, const QVariant& value)
{
    const QString operation = QStringLiteral("RecordSource.Fields");
    checkedColumn(column, operation);
    ensureWriteTarget();
    if (m_mode == EditMode::None)
        throw layerError(NotEditing, QStringLiteral("追加または編集を開始していないレコードには書き込めません。"), operation);
    // The key column is refused, and so is any column not taken from the write table, such as a
    // column of another joined table.
    if (column == m_keyIndex || m_baseColumns[std::size_t(column)].isEmpty()) {
        throw layerError(ColumnReadOnly,
                         QStringLiteral("この列は更新できません: %1").arg(columns().name(column)), operation);
    }
    m_buffer[column] = value;
    m_dirty[std::size_t(column)] = true;
}

void RecordSource::setValue(QStringView name, const QVariant& value)
{
    setValue(checkedColumn(name, QStringLiteral("RecordSource.Fields")), value);
}

QVariantList RecordSource::storedValues(const QVariant& key, const QVariantList& fallback) const
{
    // Read back what the table holds now (defaults, the stored form), column by column of
    // this source; columns of other tables keep what the source had.
    QVariantList values = fallback;
    const auto row = m_db.firstRow(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(quoteIdentifier(m_table), quoteIdentifier(m_keyName)),
                                   {key});
    // If no row has this key any more, the fallback is returned unchanged.
    if (!row)
        return values;
    for (int i = 0; i < values.size(); ++i) {
        const QString& base = m_baseColumns[std::size_t(i)];
        if (base.isEmpty())
            continue;
        const int at = row->columns().indexOf(base);
        if (at >= 0)
            values[i] = row->value(at);
    }
    return values;
}

void RecordSource::save()
{
    const QString operation = QStringLiteral("RecordSource.Update");
    if (m_mode == EditMode::None)
        throw layerError(NotEditing, QStringLiteral("追加または編集を開始していないレコードは保存できません。"), operation);

    QStringList names;
    QVariantList values;
    // Only dirty columns are written, under their base column names and in column order.
    for (int i = 0; i < columnCount(); ++i) {
        if (!m_dirty[std::size_t(i)])
            continue;
        names << quoteIdentifier(m_baseColumns[std::size_t(i)]);
        values << m_buffer.at(i);
    }

    if (m_mode == EditMode::Adding) {
        const QVariant key = m_buffer.at(m_keyIndex);
        // Uses one placeholder for the key plus one per dirty column. For example, a key plus a
        // dirty "day" column gives INSERT INTO orders (id, day) VALUES (?, ?), with the names
        // quoted.
        QStringList marks(names.size() + 1, QStringLiteral("?"));
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoteIdentifier(m_table), (QStringList{quoteIdentifier(m_keyName)} + names).join(u", "),
                                     marks.join(u", "));
        as(operation, [&] { return m_db.execute(sql, QVariantList{key} + values); });
        // The cached row is read back from the table, so defaults and stored forms show; it gets a
        // new serial.
        CachedRow row{m_nextSerial++, as(operation, [&] { return storedValues(key, m_buffer); })};
        // m_lastModified bookmarks the row just saved, tied to this run.
        m_lastModified = Bookmark{m_run, row.serial};
        dropEdit();
        // The new row joins the end of the rows; the position stays where it was.
        if (m_cursorDone) {
            m_rows.push_back(std::move(row));
            emit rowsFetched(fetchedCount() - 1, fetchedCount() - 1);
        } else {
            m_pendingAdds.push_back(std::move(row));
        }
        emit currentChanged(position());
        return;
    }

    // Editing the current row (moves end an edit, so it is still m_pos).
    auto& current = m_rows[std::size_t(m_pos)];
    const QVariant key = current.values.at(m_keyIndex);
    // With no dirty column, no statement runs, but the row is still recorded as last modified.
    if (!names.isEmpty()) {
        QStringList sets;
        for (const QString& name : names)
            sets << name + QStringLiteral(" = ?");
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(quoteIdentifier(m_table), sets.join(u", "), quoteIdentifier(m_keyName));
        // Zero changed rows means no row has this key any more, and it is reported as deleted. The
        // edit stays open after the throw.
        if (as(operation, [&] { return m_db.execute(sql, values + QVariantList{key}); }) == 0)
            throw layerError(RowDeleted, QStringLiteral("レコードは削除されています。"), operation);
        // The cached row takes back the table's values, so the grid shows what was actually
        // stored.
        current.values = as(operation, [&] { return storedValues(key, m_buffer); });
    }
    m_lastModified = Bookmark{m_run, current.serial};
    dropEdit();
    emit rowChanged(m_pos);
    emit currentChanged(position());
}

void RecordSource::cancel()
{
    // With nothing in progress, nothing is signalled.
    if (m_mode == EditMode::None)
        return;
    dropEdit();
    emit currentChanged(position());
}

void RecordSource::deleteCurrent()
{
    const QString operation = QStringLiteral("RecordSource.Delete");
    requireWritable(operation);
    // Any add or edit in progress is dropped before the current row is checked.
    dropEdit();
    requireCurrent(operation);
    const QVariant key = m_rows[std::size_t(m_pos)].values.at(m_keyIndex);
    as(operation, [&] {
        return m_db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteIdentifier(m_table), quoteIdentifier(m_keyName)), {key});
    });
    // m_pos keeps the deleted row's index. After the erase it names the next row, which moveNext()
    // and findNext() rely on.
    const int row = m_pos;
    emit rowAboutToBeRemoved(row);
    m_rows.erase(m_rows.begin() + row);
    m_onDeleted = true;
    emit rowRemoved(row);
    // position() stays -1 while the source is on the deleted row.
    emit currentChanged(-1);
}

// ---- finding and bookmarks ---------------------------------------------------------------

bool RecordSource::findFirst(const Condition& condition)
{
    return find(condition, 0, QStringLiteral("RecordSource.FindFirst"));
}

bool RecordSource::findNext(const Condition& condition)
{
    // After a delete, the row that slid into m_pos is the next one to test. From BOF (-1), the
    // search starts at 0.
    return find(condition, m_onDeleted ? m_pos : std::max(m_pos + 1, 0), QStringLiteral("RecordSource.FindNext"));
}

bool RecordSource::find(const Condition& condition, int from, const QString& operation)
{
    requireOpen(operation);
    // With no columns there is no key to match, so the find fails and the position stays where it
    // was.
    if (columnCount() == 0) {
        m_noMatch = true;
        return false;
    }
    // One query gives the keys of every row that meets the condition; the rows are then
    // walked in the source's own order from `from`.
    ensureWriteTarget();
    // Rows are matched by the write key, or by the first column when the source has no key.
    const int keyIndex = m_keyIndex >= 0 ? m_keyIndex : 0;
    std::unordered_set<qint64> integerKeys;
    QSet<QString> otherKeys;
    const bool all = condition.isEmpty();
    if (!all) {
        // The source becomes a subquery filtered by the condition. The condition's values follow
        // the source's own values, in the order of their placeholders.
        const QString sql = QStringLiteral("SELECT %1 FROM (%2) AS mv_source WHERE (%3)")
                                .arg(quoteIdentifier(columns().name(keyIndex)), withoutTrailingSemicolons(sourceSql()), condition.sql());
        as(operation, [&] {
            m_db.forEach(sql, m_values + condition.values(), [&](const Row& row) {
                const QVariant key = row.value(0);
                // Integer keys and other keys are kept apart, and the others are compared by their
                // text.
                if (key.typeId() == QMetaType::LongLong)
                    integerKeys.insert(key.toLongLong());
                else if (key.isValid())
                    otherKeys.insert(key.toString());
                return true;
            });
        });
    }
    auto matches = [&](const QVariant& key) {
        if (all)
            return true;
        if (key.typeId() == QMetaType::LongLong)
            return integerKeys.count(key.toLongLong()) > 0;
        return key.isValid() && otherKeys.contains(key.toString());
    };
    // When no key matched, no rows are walked, so a miss reads nothing further.
    if (all || !integerKeys.empty() || !otherKeys.isEmpty()) {
        // Tests rows in the source's own order, starting at from and reading more as needed. The
        // search stops at the first match or at the end of the source.
        for (int row = std::max(from, 0);; ++row) {
            if (row >= fetchedCount() && ensureFetched(row + 1, operation) == 0)
                break;
            if (matches(m_rows[std::size_t(row)].values.at(keyIndex))) {
                m_noMatch = false;
                setPosition(row);
                return true;
            }
        }
    }
    // On no match the position stays where it was, and m_noMatch records the failed find.
    m_noMatch = true;
    return false;
}

Bookmark RecordSource::bookmark() const
{
    requireCurrent(QStringLiteral("RecordSource.Bookmark"));
    // A bookmark is the run id plus the row's serial, so it survives adds and deletes of other
    // rows but not a refresh.
    return Bookmark{m_run, m_rows[std::size_t(m_pos)].serial};
}

void RecordSource::moveToBookmark(const Bookmark& bookmark)
{
    const QString operation = QStringLiteral("RecordSource.Bookmark");
    requireOpen(operation);
    // A bookmark from an earlier run is refused even if its row still exists.
    if (bookmark.run != m_run)
        throw layerError(InvalidBookmark, QStringLiteral("ブックマークが無効です。"), operation);
    auto locate = [&] {
        auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const CachedRow& row) { return row.serial == bookmark.serial; });
        return it == m_rows.end() ? -1 : int(it - m_rows.begin());
    };
    int row = locate();
    // A pending added row is not yet in m_rows; reading to the end appends it.
    if (row < 0 && std::any_of(m_pendingAdds.begin(), m_pendingAdds.end(),
                               [&](const CachedRow& r) { return r.serial == bookmark.serial; })) {
        rowCount(); // an added row the reading has not reached: it stands at the end
        row = locate();
    }
    // A serial found nowhere belongs to a row that has been deleted.
    if (row < 0)
        throw layerError(RowDeleted, QStringLiteral("レコードは削除されています。"), operation);
    setPosition(row);
}

} // namespace mv::db
