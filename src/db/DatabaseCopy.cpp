/*
 * Copies a whole database, an SQLite file or a server database, into another of either engine, and
 * refuses unless the source is one of the program's two kinds and the target is empty (or, in
 * Replace mode, a current database of that kind). Copier opens the source in a read transaction
 * and prepares the target from the kind's template inside a write transaction. It then streams
 * each table's rows through Side::forEachRow into batched Side::insert calls, carrying over the
 * key counter and the sort-key version. Before committing it reads the target back and compares
 * row counts and order-independent checksums. A file target is built under a hidden name and
 * renamed into place only after its commit, and on any throw the Copier destructor rolls back and
 * deletes it; failures travel as Refusal (a finished CopyFailure) or SideError (an engine error
 * tagged with its side), which copyDatabase turns into its result.
 */
#include "db/DatabaseCopy.h"

#include "db/pg/PgConnection.h"
#include "db/pg/PgSql.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace mv::db {
namespace {

using pg::DatabaseKind;
using pg::ServerSchema;
using Table = ServerSchema::Table;
using Failure = CopyFailure::Kind;

// Joins a message's headline to its detail in the CopyFailure texts below.
const QString kCrLf = QStringLiteral("\r\n");
// How many values one INSERT sends to the server: fewer round trips, well below its limit.
constexpr int kValuesPerInsert = 2000;
// A server copy waits this long for the locks of other desks before it gives up.
const QString kLockTimeout = QStringLiteral("SET LOCAL lock_timeout = '60s'");

// A failure of one side of the copy, told apart so the message names the right database.
struct SideError {
    // False for the source and true for the target; failureOf picks the message and the failure
    // kind by it.
    bool target = false;
    Error error;
};

// Carries a finished CopyFailure out through Copier's destructor to copyDatabase, which returns it
// unchanged; unlike SideError it needs no translation.
struct Refusal {
    CopyFailure failure;
};

// Marked noreturn, so the switch cases that end in it below need no break.
[[noreturn]] void refuse(Failure kind, const QString& message)
{
    throw Refusal{CopyFailure{kind, message}};
}

// Rethrows an mv::db::Exception from `action` as a SideError tagged with `target`, and keeps the
// action's return type. A SideError already thrown inside passes through with its own tag, because
// it is not an Exception.
template <typename F>
auto onSide(bool target, F&& action) -> decltype(action())
{
    try {
        return action();
    } catch (const Exception& e) {
        throw SideError{target, e.error()};
    }
}

// Row count and checksum of a table: the sum of a digest of each row's canonical text, so
// it does not depend on the order the engine returns the rows in, and a row that is
// missing, doubled or changed changes it.
struct TableSum {
    // The number of rows added; two tables with equal digest sums but different counts still
    // differ.
    qint64 rows = 0;
    // High and low hold the digests' first and second eight bytes summed, wrapping modulo 2^64;
    // wrapping keeps the sum independent of row order.
    quint64 high = 0;
    quint64 low = 0;
    friend bool operator==(const TableSum&, const TableSum&) = default;
};

// One value as the same bytes whichever engine returned it. A whole number held as a real
// counts as that integer: a REAL or NUMERIC column may hold either on SQLite.
void appendCanonical(QByteArray& out, const QVariant& value)
{
    // Invalid and null variants both give "N;", so a NULL matches whichever engine produced it.
    if (!value.isValid() || value.isNull()) {
        out += "N;";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Values inside ±9.0e15 stay below 2^53, so a whole number converts back exactly: 3.0
        // gives "I3;", the same as the integer 3, while 2.5 gives "R2.5;" (17 significant digits
        // reproduce a double exactly).
        if (d == double(qint64(d)) && d > -9.0e15 && d < 9.0e15)
            out += 'I' + QByteArray::number(qint64(d)) + ';';
        else
            out += 'R' + QByteArray::number(d, 'g', 17) + ';';
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // The length prefix keeps a value's bytes from running into the next value: three bytes
        // "abc" give "B3:abc".
        out += 'B' + QByteArray::number(bytes.size()) + ':' + bytes;
        return;
    }
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        // The length counts UTF-8 bytes, not characters.
        out += 'T' + QByteArray::number(text.size()) + ':' + text;
        return;
    }
    default:
        // Integers, booleans and every other type go through toLongLong; true gives "I1;".
        out += 'I' + QByteArray::number(value.toLongLong()) + ';';
        return;
    }
}

// Hashes the concatenated canonical values of one row with SHA-256 and adds its first and second
// big-endian eight bytes into the sums. Addition commutes, so the order of the rows doesn't
// matter, while a doubled row adds its digest twice and so changes the sum.
void addRow(TableSum& sum, const QVariantList& row)
{
    QByteArray text;
    for (const QVariant& value : row)
        appendCanonical(text, value);
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
    sum.high += qFromBigEndian<quint64>(digest.constData());
    sum.low += qFromBigEndian<quint64>(digest.constData() + 8);
    ++sum.rows;
}

// A database made before a column was added to the end of its table reads that column as
// NULL, as the program's own upgrade leaves the rows it finds (`present`: the source's
// columns; empty when it has them all).
QString selectSql(const Table& table, const QString& order, const QStringList& present = {})
{
    // Names every template column in template order; a column missing from `present` is selected
    // as NULL under its own name, so positions match table.columns. Template a, b, c with present
    // a, b gives SELECT "a", "b", NULL AS "c" FROM "t".
    QStringList names;
    for (const QString& column : table.columns)
        names << (present.isEmpty() || present.contains(column) ? pg::quoteName(column)
                                                                : QStringLiteral("NULL AS ") + pg::quoteName(column));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), pg::quoteName(table.name));
    // No ORDER BY when `order` is empty; the checksum doesn't need one.
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

// ---- the two engines ------------------------------------------------------------------

class Side {
public:
    // What the copy needs from one engine. Each implementation reports its engine's errors as
    // SideError with its own role.
    virtual ~Side() = default;
    virtual void forEachRow(const Table& table, const std::function<void(const QVariantList&)>& visit) = 0;
    // The last counter the database handed out for the table's key (0 when none).
    virtual qint64 counter(const Table& table) = 0;
    // The version copied into the target so that it treats the copied sort keys as its own; SQLite
    // keeps it in user_version, the server in mv_schema.
    virtual qint64 sortKeyVersion() = 0;
    virtual void insert(const Table& table, const std::vector<QVariantList>& rows) = 0;
    virtual void setCounter(const Table& table, qint64 counter) = 0;
};

// sqlite3_close_v2 closes the connection once any statements still unfinalized are finalized, so
// the unique_ptr can be reset at any time.
struct SqliteClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

class SqliteSide final : public Side {
public:
    // Opens without SQLITE_OPEN_CREATE, so a missing file fails. The handle is stored before rc is
    // checked because SQLite can hand back a handle even on failure; the handle must still be
    // closed, and fail reads its message from it.
    SqliteSide(const QString& path, bool target, bool readOnly) : m_target(target)
    {
        sqlite3* raw = nullptr;
        const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
        m_db.reset(raw);
        if (rc != SQLITE_OK)
            fail(rc);
        // Extended codes are what failureOf later masks down to the primary code.
        sqlite3_extended_result_codes(raw, 1);
        // Another desk's program may be writing: its short transactions are waited for.
        sqlite3_busy_timeout(raw, 10'000);
    }

    // Runs one or more statements that return no rows.
    void exec(const QString& sql)
    {
        const int rc = sqlite3_exec(m_db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }

    // Prepares, binds, steps every row into `visit`, and fails on anything but SQLITE_DONE; fail
    // finalizes the statement before throwing.
    void query(const QString& sql, const QVariantList& values, const std::function<void(sqlite3_stmt*)>& visit)
    {
        sqlite3_stmt* stmt = prepare(sql);
        bind(stmt, values);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            visit(stmt);
        if (rc != SQLITE_DONE)
            fail(rc, stmt);
        sqlite3_finalize(stmt);
    }

    // Keeps column 0 of the last row read; with no rows the result is an invalid QVariant, which
    // toLongLong reads as 0.
    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        QVariant result;
        query(sql, values, [&](sqlite3_stmt* stmt) { result = columnValue(stmt, 0); });
        return result;
    }

    // Rows in rowid order; the file's own column list lets a table of an earlier build read its
    // missing trailing columns as NULL.
    void forEachRow(const Table& table, const std::function<void(const QVariantList&)>& visit) override
    {
        query(selectSql(table, QStringLiteral("rowid"), columnNames(table.name)), {}, [&](sqlite3_stmt* stmt) {
            QVariantList row;
            row.reserve(table.columns.size());
            for (int c = 0; c < int(table.columns.size()); ++c)
                row.append(columnValue(stmt, c));
            visit(row);
        });
    }

    // sqlite_sequence only exists once some AUTOINCREMENT table has been created, so its presence
    // is checked first and the second query cannot fail to prepare. A table with no row in it
    // gives 0.
    qint64 counter(const Table& table) override
    {
        if (scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'")).toLongLong() == 0)
            return 0;
        return scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table.name}).toLongLong();
    }

    qint64 sortKeyVersion() override { return scalar(QStringLiteral("PRAGMA user_version")).toLongLong(); }

    // One prepared statement serves every row, reset between steps; each row binds all of the
    // table's columns, so no value is left over from the previous row.
    void insert(const Table& table, const std::vector<QVariantList>& rows) override
    {
        QStringList names, marks;
        for (const QString& column : table.columns) {
            names << pg::quoteName(column);
            marks << QStringLiteral("?");
        }
        sqlite3_stmt* stmt = prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(pg::quoteName(table.name), names.join(QStringLiteral(", ")),
                                              marks.join(QStringLiteral(", "))));
        for (const QVariantList& row : rows) {
            bind(stmt, row);
            const int rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE)
                fail(rc, stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }

    // Delete then insert, because the table's row may be missing; a counter of 0 leaves no row,
    // which counter() reads back as 0.
    void setCounter(const Table& table, qint64 counter) override
    {
        query(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table.name}, [](sqlite3_stmt*) {});
        if (counter > 0)
            query(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table.name, counter},
                  [](sqlite3_stmt*) {});
    }

    // Sorted by name and without SQLite's own tables, so fileKind can compare the list with a
    // sorted template list.
    QStringList tableNames()
    {
        QStringList names;
        query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"),
              {}, [&](sqlite3_stmt* stmt) { names << columnValue(stmt, 0).toString(); });
        return names;
    }

    // Columns in declaration order; empty for a table that does not exist.
    QStringList columnNames(const QString& table)
    {
        QStringList names;
        query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table},
              [&](sqlite3_stmt* stmt) { names << columnValue(stmt, 0).toString(); });
        return names;
    }

    // Releases the connection so commitTarget can rename the file.
    void close() { m_db.reset(); }

private:
    sqlite3_stmt* prepare(const QString& sql)
    {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(m_db.get(), sql.toUtf8().constData(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
        return stmt;
    }

    // Parameters are 1-based. SQLITE_TRANSIENT makes SQLite copy text and blobs, because each
    // QByteArray dies at the end of its branch.
    void bind(sqlite3_stmt* stmt, const QVariantList& values)
    {
        for (int i = 0; i < int(values.size()); ++i) {
            const QVariant& v = values[i];
            int rc;
            if (!v.isValid() || v.isNull()) {
                rc = sqlite3_bind_null(stmt, i + 1);
            } else if (v.typeId() == QMetaType::QString) {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
            } else {
                // Integers, booleans and any other type are bound as 64-bit integers, matching
                // appendCanonical's default.
                rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            }
            if (rc != SQLITE_OK)
                fail(rc, stmt);
        }
    }

    // Maps each value by its storage class, not by the column's declared type; NULL gives an
    // invalid QVariant, which appendCanonical and bind treat as null.
    static QVariant columnValue(sqlite3_stmt* stmt, int index)
    {
        switch (sqlite3_column_type(stmt, index)) {
        case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, index)));
        case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, index));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)),
                                              sqlite3_column_bytes(stmt, index)));
        case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(stmt, index);
            return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(stmt, index)));
        }
        default: return {};
        }
    }

    // Takes the message from the connection when there is one, otherwise from the code itself, and
    // finalizes `stmt` before throwing.
    [[noreturn]] void fail(int rc, sqlite3_stmt* stmt = nullptr)
    {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db.get())) : QString::fromUtf8(sqlite3_errstr(rc));
        if (stmt)
            sqlite3_finalize(stmt);
        throw SideError{m_target, Error{rc, message, QStringLiteral("copyDatabase")}};
    }

    std::unique_ptr<sqlite3, SqliteClose> m_db;
    bool m_target;
};

class ServerSide final : public Side {
public:
    ServerSide(const pg::ConnectionSettings& settings, bool target) : m_pg(settings), m_target(target) {}

    pg::PgConnection& connection() { return m_pg; }

    void script(const QString& sql)
    {
        onSide(m_target, [&] { m_pg.executeScript(sql, source()); });
    }

    // Rows ordered by the identity column when the table has one. Only the source asks for its
    // present columns, since the target's tables were just made from the template.
    void forEachRow(const Table& table, const std::function<void(const QVariantList&)>& visit) override
    {
        const QString order = table.identityColumn.isEmpty() ? QString() : pg::quoteName(table.identityColumn);
        // A failure of `visit` (the other side's) passes through untouched.
        std::optional<SideError> other;
        try {
            const QStringList present = m_target ? QStringList() : columnNames(table.name);
            // `visit` inserts into the other side; its SideError is caught here and forEach is
            // stopped, so the outer catch cannot retag it as this side's, and it is rethrown once
            // forEach returns.
            m_pg.forEach(selectSql(table, order, present), {}, [&](const Row& row) {
                try {
                    visit(row.values());
                    return true;
                } catch (const SideError& e) {
                    other = e;
                    return false;
                }
            }, source());
        } catch (const Exception& e) {
            throw SideError{m_target, e.error()};
        }
        if (other)
            throw *other;
    }

    // pg_get_serial_sequence takes a quoted table name and an unquoted column name, hence
    // quoteName on the first argument only. last_value is null until the sequence is first used,
    // and coalesce turns that into 0; no sequence at all gives no row, which also returns 0.
    qint64 counter(const Table& table) override
    {
        if (table.identityColumn.isEmpty())
            return 0;
        const auto row = onSide(m_target, [&] {
            return m_pg.firstRow(QStringLiteral("SELECT coalesce(last_value, 0) FROM pg_sequences "
                                                "WHERE format('%I.%I', schemaname, sequencename) = pg_get_serial_sequence(?, ?)"),
                                 {pg::quoteName(table.name), table.identityColumn}, source());
        });
        return row ? row->value(0).toLongLong() : 0;
    }

    // A database without an mv_schema row reads as version 0.
    qint64 sortKeyVersion() override
    {
        const auto row = onSide(m_target, [&] {
            return m_pg.firstRow(QStringLiteral("SELECT sortkey_version FROM mv_schema"), {}, source());
        });
        return row ? row->value(0).toLongLong() : 0;
    }

    // Sends multi-row INSERTs of at most kValuesPerInsert values each. With 7 columns that is 2000
    // / 7 = 285 rows per statement, so a batch of 500 rows goes as 285 + 215; a row wider than
    // 2000 values still goes one per statement.
    void insert(const Table& table, const std::vector<QVariantList>& rows) override
    {
        const int columns = int(table.columns.size());
        const int perStatement = std::max(1, kValuesPerInsert / std::max(1, columns));
        QStringList names;
        for (const QString& column : table.columns)
            names << pg::quoteName(column);
        const QString marks = u'(' + QStringList(columns, QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
        const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(pg::quoteName(table.name), names.join(QStringLiteral(", ")));
        for (std::size_t start = 0; start < rows.size(); start += std::size_t(perStatement)) {
            const std::size_t end = std::min(rows.size(), start + std::size_t(perStatement));
            QVariantList values;
            values.reserve(qsizetype((end - start) * std::size_t(columns)));
            for (std::size_t i = start; i < end; ++i)
                values += rows[i];
            // The placeholder group is repeated once for each row in this slice.
            const QString sql = head + QStringList(qsizetype(end - start), marks).join(QStringLiteral(", "));
            onSide(m_target, [&] { m_pg.execute(sql, values, source()); });
        }
    }

    // With is_called false the next key handed out is exactly counter + 1: a counter of 41 makes
    // the next new row 42, and 0 makes it 1.
    void setCounter(const Table& table, qint64 counter) override
    {
        if (table.identityColumn.isEmpty())
            return;
        onSide(m_target, [&] {
            m_pg.execute(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?, false)"),
                         {pg::quoteName(table.name), table.identityColumn, counter + 1}, source());
        });
    }

    // Only the current schema's columns, in their declared order.
    QStringList columnNames(const QString& table)
    {
        QStringList names;
        for (const Row& row : m_pg.query(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                        "WHERE table_schema = current_schema() AND table_name = ? "
                                                        "ORDER BY ordinal_position"),
                                         {table}, source()))
            names << row.value(0).toString();
        return names;
    }

    // Every table and view of the database's schema, dropped inside the open transaction.
    void dropEverything()
    {
        // relkind DESC puts views first (v, r, p, m, f), before the tables they read. CASCADE and
        // IF EXISTS cover objects already dropped with an earlier one; r and p fall through to
        // TABLE.
        onSide(m_target, [&] {
            const auto relations = m_pg.query(
                QStringLiteral("SELECT c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                               "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
                               "ORDER BY c.relkind DESC"),
                {}, source());
            for (const Row& relation : relations) {
                const QString kind = relation.value(1).toString();
                const QString what = kind == u"v"   ? QStringLiteral("VIEW")
                                   : kind == u"m"   ? QStringLiteral("MATERIALIZED VIEW")
                                   : kind == u"f"   ? QStringLiteral("FOREIGN TABLE")
                                                    : QStringLiteral("TABLE");
                m_pg.executeScript(QStringLiteral("DROP %1 IF EXISTS %2 CASCADE").arg(what, pg::quoteName(relation.value(0).toString())),
                                   source());
            }
        });
    }

private:
    static QString source() { return QStringLiteral("copyDatabase"); }

    pg::PgConnection m_pg;
    bool m_target;
};

// ---- the copy -----------------------------------------------------------------------

QString sourceText(const DatabaseHandle& handle)
{
    return QStringLiteral("コピー元のデータベース(") + handle.displayText() + u')';
}

QString targetText(const DatabaseHandle& handle)
{
    return QStringLiteral("コピー先のデータベース(") + handle.displayText() + u')';
}

// A template that cannot be read becomes a Failure::Other refusal, so the message blames the
// template rather than either database.
ServerSchema templateOf(const DatabaseTemplates& templates, DatabaseKind kind)
{
    try {
        return pg::readTemplate(templates.pathOf(kind));
    } catch (const Exception& e) {
        refuse(Failure::Other, QStringLiteral("%1のテンプレート(%2)を読み込めません。").arg(pg::kindName(kind), templates.pathOf(kind))
                                   + kCrLf + e.error().description);
    }
}

// Which database a file is: its tables and their columns are exactly a template's.
DatabaseKind fileKind(SqliteSide& file, const DatabaseTemplates& templates, const DatabaseHandle& handle)
{
    // DataFile is tried before Schedule; a kind matches only when the file's sorted table names
    // equal the template's exactly.
    const QStringList tables = onSide(false, [&] { return file.tableNames(); });
    for (const DatabaseKind kind : {DatabaseKind::DataFile, DatabaseKind::Schedule}) {
        const ServerSchema schema = templateOf(templates, kind);
        QStringList expected;
        for (const Table& table : schema.tables)
            expected << table.name;
        expected.sort();
        if (expected != tables)
            continue;
        // Or a database of an earlier build, whose tables lack columns added at their end since.
        bool same = true;
        for (const Table& table : schema.tables) {
            const QStringList columns = onSide(false, [&] { return file.columnNames(table.name); });
            // Each table's columns must be a non-empty leading part of the template's. Template a,
            // b, c accepts a file with a, b but not a, c; a file with an extra column fails,
            // because mid() then returns the whole template and the sizes differ.
            same = same && !columns.isEmpty() && columns == table.columns.mid(0, columns.size());
        }
        if (same)
            return kind;
    }
    refuse(Failure::SourceNotOurs, sourceText(handle)
                                       + QStringLiteral("は、このプログラムのデータファイルでもワークスケジュールでもないため、コピーできません。"));
}

// Different engines never count as the same database. Files match by absolute path, or by
// canonical path when both exist, so a relative path or a link to the same file is also caught.
bool sameDatabase(const DatabaseHandle& a, const DatabaseHandle& b)
{
    if (a.engine() != b.engine())
        return false;
    if (a.isServer())
        return a.location() == b.location();
    const QFileInfo fa(a.filePath()), fb(b.filePath());
    return fa.absoluteFilePath() == fb.absoluteFilePath()
        || (fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath());
}

// Any source error becomes SourceUnreadable. For a file target the primary code is the low byte of
// the extended code (SQLITE_IOERR_WRITE & 0xff is SQLITE_IOERR, giving TargetUnwritable); server
// target errors always become Other.
CopyFailure failureOf(const SideError& e, const DatabaseHandle& from, const DatabaseHandle& to)
{
    const QString detail = e.error.description;
    if (!e.target)
        return {Failure::SourceUnreadable, sourceText(from) + QStringLiteral("を読み込めません。") + kCrLf + detail};
    const int primary = e.error.number & 0xff;
    if (!to.isServer() && primary == SQLITE_FULL)
        return {Failure::DiskFull, QStringLiteral("ディスクの空き容量が不足しているため、") + targetText(to)
                                       + QStringLiteral("に書き込めません。")};
    if (!to.isServer() && (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_IOERR))
        return {Failure::TargetUnwritable, targetText(to) + QStringLiteral("に書き込めません。") + kCrLf + detail};
    return {Failure::Other, targetText(to) + QStringLiteral("へのコピー中にエラーが発生したため、コピーを取り消しました。") + kCrLf + detail};
}

class Copier {
public:
    Copier(const DatabaseHandle& from, const DatabaseHandle& to, const DatabaseTemplates& templates, CopyMode mode,
           std::optional<DatabaseKind> kind)
        : m_from(from), m_to(to), m_templates(templates), m_mode(mode), m_kind(kind)
    {
    }
    // Runs on every exit. After a successful run, commitTarget has cleared the target pointers and
    // the partial name, so it does nothing.
    ~Copier() { abandon(); }

    // The source is opened first because its kind chooses the template. Tables are copied in
    // template order, and the target is verified and committed before the source's read
    // transaction ends.
    CopyReport run()
    {
        openSource();
        // m_kind is the kind the caller demands, if any.
        if (m_kind && *m_kind != m_report.kind)
            refuse(Failure::WrongKind, sourceText(m_from) + QStringLiteral("は%1のデータベースのため、%2のデータベースにはコピーできません。")
                                                                .arg(pg::kindName(m_report.kind), pg::kindName(*m_kind)));
        const ServerSchema schema = templateOf(m_templates, m_report.kind);
        openTarget(schema);

        std::vector<TableSum> sums;
        for (const Table& table : schema.tables)
            sums.push_back(copyTable(table));
        const qint64 sortKeys = m_source->sortKeyVersion();
        finishTarget(schema, sortKeys);

        // Read back before anything is committed: a difference leaves the target untouched.
        for (std::size_t i = 0; i < schema.tables.size(); ++i) {
            const Table& table = schema.tables[i];
            TableSum copied;
            // The read goes through the target's own still-open transaction, so it sees the rows
            // just inserted.
            m_target->forEachRow(table, [&](const QVariantList& row) { addRow(copied, row); });
            if (!(copied == sums[i]))
                refuse(Failure::Mismatch,
                       QStringLiteral("コピーしたデータがコピー元と一致しないため、コピーを取り消しました。") + kCrLf
                           + QStringLiteral("テーブル：%1（コピー元 %2 行、コピー先 %3 行）").arg(table.name).arg(sums[i].rows).arg(copied.rows));
            m_report.tables.push_back({table.name, copied.rows});
        }
        // Committing the target first means a failure to end the source's transaction cannot undo
        // a finished copy.
        commitTarget();
        endSource();
        return m_report;
    }

private:
    void openSource()
    {
        if (m_from.isServer()) {
            auto server = std::make_unique<ServerSide>(m_from.serverSettings(), false);
            // Checked against the data-file schema first; OtherKind is taken to mean a schedule,
            // whose version is checked against its own schema just below.
            const pg::SchemaCheck check = onSide(false, [&] { return pg::checkServerSchema(server->connection(), DatabaseKind::DataFile); });
            switch (check.state) {
            case pg::SchemaState::Current: m_report.kind = DatabaseKind::DataFile; break;
            case pg::SchemaState::OtherKind: m_report.kind = DatabaseKind::Schedule; break;
            case pg::SchemaState::Empty:
                refuse(Failure::SourceEmpty, sourceText(m_from) + QStringLiteral("にはテーブルがないため、コピーできません。"));
            case pg::SchemaState::Newer:
            case pg::SchemaState::Foreign:
                refuse(Failure::SourceNotOurs, sourceText(m_from) + QStringLiteral("はコピーできません。") + kCrLf + check.message);
            }
            if (m_report.kind == DatabaseKind::Schedule) {
                // Known as ours; the version check for the schedule itself.
                const pg::SchemaCheck own = onSide(false, [&] { return pg::checkServerSchema(server->connection(), DatabaseKind::Schedule); });
                if (own.state != pg::SchemaState::Current)
                    refuse(Failure::SourceNotOurs, sourceText(m_from) + QStringLiteral("はコピーできません。") + kCrLf + own.message);
            }
            // One state of every table, whatever other desks commit meanwhile.
            server->script(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
            // Set before the move, so that endSource can still reach the server side through this
            // view of m_source.
            m_serverSource = server.get();
            m_source = std::move(server);
            return;
        }
        const QFileInfo file(m_from.filePath());
        // A directory or a missing path is refused before SQLite is asked to open it.
        if (!file.isFile())
            refuse(Failure::SourceMissing, sourceText(m_from) + QStringLiteral("が存在しません。"));
        if (file.size() == 0)
            refuse(Failure::SourceEmpty, sourceText(m_from) + QStringLiteral("は空のファイルのため、コピーできません。"));
        // Opened read-only, as the source.
        auto sqlite = std::make_unique<SqliteSide>(m_from.filePath(), false, true);
        // The read lock taken by the first read holds one state of the file until the end.
        sqlite->exec(QStringLiteral("BEGIN"));
        // Run inside the read transaction, so the check and the copy see the same state of the
        // file.
        m_report.kind = fileKind(*sqlite, m_templates, m_from);
        m_source = std::move(sqlite);
    }

    void openTarget(const ServerSchema& schema)
    {
        if (m_to.isServer()) {
            auto server = std::make_unique<ServerSide>(m_to.serverSettings(), true);
            const pg::SchemaCheck check = onSide(true, [&] { return pg::checkServerSchema(server->connection(), m_report.kind); });
            // Replace only drops an existing current database of this kind; Replace on an empty
            // database is a plain copy.
            const bool replacing = m_mode == CopyMode::Replace && check.state == pg::SchemaState::Current;
            switch (check.state) {
            case pg::SchemaState::Empty: break;
            case pg::SchemaState::Current:
                if (replacing)
                    break;
                refuse(Failure::TargetNotEmpty, targetText(m_to) + QStringLiteral("は空ではないため、コピーできません。") + kCrLf
                                                    + QStringLiteral("テーブルのない空のデータベースを指定してください。"));
            case pg::SchemaState::OtherKind:
            case pg::SchemaState::Newer:
            case pg::SchemaState::Foreign:
                refuse(Failure::TargetNotEmpty, targetText(m_to) + QStringLiteral("にはコピーできません。") + kCrLf + check.message);
            }
            // Everything after BEGIN, the drops and creates included, rolls back in abandon().
            // m_serverTarget is set right after BEGIN, so from here on abandon issues the
            // ROLLBACK.
            server->script(QStringLiteral("BEGIN"));
            m_serverTarget = server.get();
            m_target = std::move(server);
            // SET LOCAL lasts only until this transaction ends.
            m_serverTarget->script(kLockTimeout);
            if (replacing)
                m_serverTarget->dropEverything();
            // The functions the program's statements and the sort-key triggers call; made
            // anew (or replaced) so a restored database has this program's own.
            for (const QString& statement : pg::programFunctions())
                m_serverTarget->script(statement);
            for (const QString& statement : schema.createTables)
                m_serverTarget->script(statement);
            return;
        }

        const QFileInfo file(m_to.filePath());
        // A path that is not a regular file is always refused, while a non-empty file is refused
        // only in IntoEmpty mode; in Replace mode the final rename puts the copy over it.
        if (file.exists() && (!file.isFile() || (file.size() > 0 && m_mode == CopyMode::IntoEmpty)))
            refuse(Failure::TargetNotEmpty, targetText(m_to) + QStringLiteral("は空ではないため、コピーできません。") + kCrLf
                                                + QStringLiteral("まだないファイルか空のファイルを指定してください。"));
        const QDir folder = file.absoluteDir();
        if (!folder.exists())
            refuse(Failure::TargetUnwritable, targetText(m_to) + QStringLiteral("のフォルダ(") + folder.path() + QStringLiteral(")がありません。"));
        // Written under a hidden name and renamed into place once whole and checked.
        m_partialFile = folder.filePath(u'.' + file.fileName() + QStringLiteral(".copying"));
        // A leftover from an interrupted copy is removed first, since QFile::copy does not
        // overwrite an existing file.
        QFile::remove(m_partialFile);
        const QString templatePath = m_templates.pathOf(m_report.kind);
        QFile templateFile(templatePath);
        if (!templateFile.copy(m_partialFile)) {
            // A ResourceError from the copy is reported as a full disk.
            const bool full = templateFile.error() == QFileDevice::ResourceError;
            QFile::remove(m_partialFile);
            // Cleared before refuse so that abandon doesn't try to remove the file again.
            m_partialFile.clear();
            refuse(full ? Failure::DiskFull : Failure::TargetUnwritable,
                   targetText(m_to) + QStringLiteral("を作成できません。") + kCrLf + templateFile.errorString());
        }
        QFile::setPermissions(m_partialFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        auto sqlite = std::make_unique<SqliteSide>(m_partialFile, true, false);
        // The template's sample rows go; the links are whole on the source already.
        sqlite->exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // BEGIN IMMEDIATE takes the write lock at once; the deletes and inserts all belong to this
        // transaction.
        sqlite->exec(QStringLiteral("BEGIN IMMEDIATE"));
        for (const Table& table : schema.tables)
            sqlite->exec(QStringLiteral("DELETE FROM %1").arg(pg::quoteName(table.name)));
        m_fileTarget = sqlite.get();
        m_target = std::move(sqlite);
    }

    TableSum copyTable(const Table& table)
    {
        TableSum sum;
        // -1 when the table has no identity column or the template doesn't list it, and then no
        // counter is carried.
        const int key = table.identityColumn.isEmpty() ? -1 : int(table.columns.indexOf(table.identityColumn));
        qint64 largest = 0;
        std::vector<QVariantList> batch;
        const auto flush = [&] {
            m_target->insert(table, batch);
            batch.clear();
        };
        m_source->forEachRow(table, [&](const QVariantList& row) {
            addRow(sum, row);
            if (key >= 0)
                largest = std::max(largest, row.value(key).toLongLong());
            batch.push_back(row);
            // Rows go to the target 500 at a time, so a table is never held in memory whole.
            if (batch.size() >= 500)
                flush();
        });
        // Sends the remainder; an empty batch only prepares and finalizes a statement on SQLite
        // and sends nothing to the server.
        flush();
        // The larger of the highest key copied and the source's counter, so keys of rows deleted
        // on the source are not handed out again: rows up to 40 with a counter of 45 carry 45.
        if (key >= 0)
            m_target->setCounter(table, std::max(largest, m_source->counter(table)));
        return sum;
    }

    void finishTarget(const ServerSchema& schema, qint64 sortKeyVersion)
    {
        if (m_serverTarget) {
            // The template's statements that belong after the rows are run once the rows are in.
            for (const QString& statement : schema.afterRows)
                m_serverTarget->script(statement);
            // Made after the rows, so that they are not told row batch by row batch; one
            // notification without a table tells the other desks of the whole copy at its commit.
            QStringList tables;
            for (const auto& table : schema.tables)
                tables << table.name;
            for (const QString& statement : pg::changeNotifications(tables))
                m_serverTarget->script(statement);
            m_serverTarget->script(QStringLiteral("NOTIFY ") + pg::kChangeChannel);
            // The record createServerSchema() makes, with the source's sort-key version: the
            // keys came over as they were made.
            onSide(true, [&] {
                pg::writeSchemaRecord(m_serverTarget->connection(), m_report.kind, sortKeyVersion, QStringLiteral("copyDatabase"));
            });
            return;
        }
        // The file's sort-key version, written inside the still-open transaction.
        m_fileTarget->exec(QStringLiteral("PRAGMA user_version = %1").arg(sortKeyVersion));
    }

    void commitTarget()
    {
        if (m_serverTarget) {
            m_serverTarget->script(QStringLiteral("COMMIT"));
            m_target.reset();
            m_serverTarget = nullptr;
            return;
        }
        // The connection is closed before the rename, so no handle of it still holds the hidden
        // file.
        m_fileTarget->exec(QStringLiteral("COMMIT"));
        m_fileTarget->close();
        m_target.reset();
        m_fileTarget = nullptr;
        // rename(2) puts the whole file in place at once, over an empty one too.
        if (std::rename(QFile::encodeName(m_partialFile).constData(), QFile::encodeName(m_to.filePath()).constData()) != 0)
            refuse(Failure::TargetUnwritable, targetText(m_to) + QStringLiteral("に名前を変更できません。"));
        // Cleared only after a successful rename; when the rename fails the name is kept, and
        // abandon removes the hidden file.
        m_partialFile.clear();
    }

    // A file source is found by dynamic_cast, since only a server source keeps a typed pointer.
    void endSource()
    {
        try {
            if (m_serverSource)
                m_serverSource->script(QStringLiteral("COMMIT"));
            else if (auto* file = dynamic_cast<SqliteSide*>(m_source.get()))
                file->exec(QStringLiteral("COMMIT"));
        } catch (const SideError&) {
            // the copy is made; a read transaction that cannot end ends with its connection
        }
        // Resetting closes the source's connection, which also ends any read transaction still
        // open.
        m_source.reset();
        m_serverSource = nullptr;
    }

    // A copy that failed leaves the target as it found it.
    void abandon() noexcept
    {
        if (m_serverTarget) {
            try {
                m_serverTarget->script(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // the connection is gone, and the transaction with it
            }
        }
        // Dropping the target closes its connection, and with it any uncommitted SQLite
        // transaction, before the files are removed.
        m_target.reset();
        m_serverTarget = nullptr;
        m_fileTarget = nullptr;
        if (!m_partialFile.isEmpty()) {
            QFile::remove(m_partialFile);
            // A rollback journal left beside the hidden file goes as well.
            QFile::remove(m_partialFile + QStringLiteral("-journal"));
            m_partialFile.clear();
        }
    }

    // References to the caller's objects; the Copier lives only inside copyDatabase and never
    // outlives them.
    const DatabaseHandle& m_from;
    const DatabaseHandle& m_to;
    const DatabaseTemplates& m_templates;
    const CopyMode m_mode;
    const std::optional<DatabaseKind> m_kind;
    CopyReport m_report;
    // These own the two sides; m_serverSource, m_serverTarget and m_fileTarget are non-owning
    // typed views into them, cleared together with them.
    std::unique_ptr<Side> m_source, m_target;
    ServerSide* m_serverSource = nullptr;
    ServerSide* m_serverTarget = nullptr;
    SqliteSide* m_fileTarget = nullptr;
    // Non-empty exactly while a hidden target file exists that abandon must remove.
    QString m_partialFile;
};

} // namespace

Result<CopyReport, CopyFailure> copyDatabase(const DatabaseHandle& from, const DatabaseHandle& to,
                                             const DatabaseTemplates& templates, CopyMode mode,
                                             std::optional<DatabaseKind> kind)
{
    // Checked before any connection is made.
    if (from.isNull() || to.isNull())
        return CopyFailure{Failure::Other, QStringLiteral("コピー元またはコピー先のデータベースが指定されていません。")};
    if (sameDatabase(from, to))
        return CopyFailure{Failure::SameDatabase, QStringLiteral("コピー元とコピー先に同じデータベースが指定されています。")};
    try {
        Copier copier(from, to, templates, mode, kind);
        // The Copier is destroyed before the result leaves the try block, so a failed copy is
        // rolled back before its failure is returned; any exception other than Refusal and
        // SideError passes out.
        return copier.run();
    } catch (const Refusal& r) {
        return r.failure;
    } catch (const SideError& e) {
        return failureOf(e, from, to);
    }
}

std::optional<DatabaseHandle> databaseNamedBy(const QString& text)
{
    // The scheme prefix is matched case-insensitively; any other text, empty text included, is
    // taken as a file path.
    if (text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
        || text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive))
        return DatabaseHandle::server(text);
    return DatabaseHandle::file(text);
}

} // namespace mv::db
