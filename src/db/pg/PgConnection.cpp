/*
 * Runs the program's SQL on a PostgreSQL server through libpq, in the shape the SQLite side
 * expects. ConnectionSettings holds keyword/value pairs parsed from a URI or a keyword string.
 * PgConnection connects on first use, forcing UTF-8 text and ISO dates, and connects again on the
 * next call after a lost connection. Each statement goes through translate, has its values bound
 * with SQLite's rules, and has its result read back into QVariants typed the way SQLite would give
 * them. Server errors become Exceptions numbered from their SQLSTATE; a connection-class error
 * closes the connection and is reported as the server being unreachable.
 */
#include "db/pg/PgConnection.h"

#include <QStringList>
#include <QUrl>

#include "db/Dates.h"
#include "db/pg/PgSql.h"

#include <QDateTime>

#include <libpq-fe.h>

#include <cmath>
#include <limits>

namespace mv::db::pg {

namespace {

// Type OIDs of the server's built-in types (pg_type.dat); they never change.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    NumericOid = 1700,
};

QString serverAddress(const PGconn* conn)
{
    // conn is null when PQconnectdbParams returned nothing; the address then shows localhost and
    // 5432.
    QString host = conn ? QString::fromUtf8(PQhost(conn)) : QString();
    QString port = conn ? QString::fromUtf8(PQport(conn)) : QString();
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    if (port.isEmpty())
        port = QStringLiteral("5432");
    return QStringLiteral("サーバー：%1 ポート：%2").arg(host, port);
}

// What a refused connection says about itself, in our words. libpq gives no SQLSTATE for
// a failed start-up, so the server's (untranslated) text is read; a server with another
// message language simply gets no reason line.
QString refusalReason(const PGconn* conn)
{
    // Checked first: a server that demanded a password when none was given is known from libpq
    // itself, with no message text to match.
    if (PQconnectionNeedsPassword(conn))
        return kPasswordNeeded;
    const QByteArray message = PQerrorMessage(conn);
    if (message.contains("password authentication failed"))
        return kPasswordWrong;
    if (message.contains("database \"") && message.contains("does not exist"))
        return QStringLiteral("データベース「%1」がありません。").arg(QString::fromUtf8(PQdb(conn)));
    if (message.contains("role \"") && message.contains("does not exist"))
        return QStringLiteral("ユーザー「%1」がありません。").arg(QString::fromUtf8(PQuser(conn)));
    return {};
}

Exception unreachable(const PGconn* conn, const QString& reason, const QString& source)
{
    // The text is the unreachable notice, then the address, then the reason when one was found,
    // joined by CRLF.
    QString text = kServerUnreachable + QStringLiteral("\r\n") + serverAddress(conn);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    return Exception(Error{ServerUnreachable, text, source});
}

bool isConnectionState(const QByteArray& state)
{
    // 08: connection exceptions; 57P01-57P03: the server is shutting down or starting.
    return state.startsWith("08") || state == "57P01" || state == "57P02" || state == "57P03";
}

// Maps the standard SQLSTATEs to the program's numbers. Unique violation becomes DuplicateKey, and
// foreign-key violation becomes RelatedRecords. Serialization failure, deadlock and
// lock-not-available become Busy. Anything else becomes ServerError.
int systemNumber(const QByteArray& state)
{
    if (state == "23505")
        return DuplicateKey;
    if (state == "23503")
        return RelatedRecords;
    if (state == "40001" || state == "40P01" || state == "55P03")
        return Busy;
    return ServerError;
}

// Parallel arrays in the form PQexecParams takes; data owns the bytes that values points into, so
// a Parameters must stay alive until the call that uses it returns.
struct Parameters {
    std::vector<QByteArray> data;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
};

// The values as the SQLite side binds them: an empty or null QString is '' (not NULL),
// booleans are 1 and 0, dates and times their stored text, bytes a binary bytea.
Parameters toParameters(const QVariantList& values, const QString& source)
{
    Parameters p;
    const auto n = std::size_t(values.size());
    // All arrays are sized up front so indexes line up. A value left nullptr is sent as SQL NULL,
    // and type 0 lets the server infer the type.
    p.data.resize(n);
    p.values.resize(n, nullptr);
    p.lengths.resize(n, 0);
    p.formats.resize(n, 0);
    p.types.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const QVariant& value = values.at(qsizetype(i));
        QByteArray& text = p.data[i];
        bool isNull = false;
        if (!value.isValid() || value.isNull()) {
            // Only a null QString is kept non-null here and goes on to become '' below; QVariant()
            // or a null QDate is sent as NULL.
            isNull = value.typeId() != QMetaType::QString;
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                text = value.toBool() ? "1" : "0";
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                text = QByteArray::number(value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // 17 significant digits are enough for a double to read back as the same value.
                text = QByteArray::number(value.toDouble(), 'g', 17);
                break;
            case QMetaType::QByteArray:
                text = value.toByteArray();
                // Format 1 sends the bytes in binary as bytea, so they need no escaping and may
                // hold NUL.
                p.formats[i] = 1;
                p.types[i] = ByteaOid;
                break;
            case QMetaType::QDate:
                text = dates::toStorage(value.toDate()).toUtf8();
                // When the storage text comes out empty, the value is sent as NULL rather than ''.
                isNull = text.isEmpty();
                break;
            case QMetaType::QTime:
                text = dates::timeToStorage(value.toTime()).toUtf8();
                isNull = text.isEmpty();
                break;
            case QMetaType::QDateTime: {
                const QDateTime dt = value.toDateTime();
                // An invalid date-time leaves text empty and so goes as NULL; otherwise the date
                // and time are joined by a space.
                if (dt.isValid())
                    text = (dates::toStorage(dt.date()) + u' ' + dates::timeToStorage(dt.time())).toUtf8();
                isNull = text.isEmpty();
                break;
            }
            default:
                text = value.toString().toUtf8();
                // A server text cannot hold a NUL, and libpq would cut the value there.
                if (text.contains('\0'))
                    throw Exception(Error{ServerError, QStringLiteral("NUL 文字を含む文字列はサーバーのデータベースでは扱えません。"), source});
                break;
            }
        }
        if (!isNull) {
            if (text.isNull())
                text = QByteArray(""); // '' must not read as NULL
            p.values[i] = text.constData();
            p.lengths[i] = int(text.size());
        }
    }
    return p;
}

QVariant valueAt(const PGresult* res, int row, int column)
{
    // Results are requested in text format, so each value is parsed from its text according to its
    // column's type OID.
    if (PQgetisnull(res, row, column))
        return {};
    const char* raw = PQgetvalue(res, row, column);
    const int length = PQgetlength(res, row, column);
    switch (PQftype(res, column)) {
    case BoolOid:
        // In text format booleans arrive as 't' or 'f'.
        return QVariant(raw[0] == 't');
    case ByteaOid: {
        size_t size = 0;
        // bytea arrives in its escaped text form and is decoded; the decoded buffer is copied into
        // a QByteArray before libpq frees it.
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &size);
        QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return QVariant(data);
    }
    case Int8Oid:
    case Int4Oid:
    case Int2Oid:
    case OidOid:
        return QVariant(qlonglong(QByteArray::fromRawData(raw, length).toLongLong()));
    case Float4Oid:
    case Float8Oid:
        return QVariant(QByteArray::fromRawData(raw, length).toDouble());
    case NumericOid: {
        // SQLite's NUMERIC affinity keeps a whole number as an integer.
        const QByteArray text = QByteArray::fromRawData(raw, length);
        bool whole = false;
        // "42" is an integer. "42.0" fails toLongLong but is whole as a double, so it also becomes
        // 42. "42.5" stays a double. The 9e18 bound keeps the cast within qlonglong.
        const qlonglong integer = text.toLongLong(&whole);
        if (whole)
            return QVariant(integer);
        const double real = text.toDouble();
        if (std::isfinite(real) && real == std::trunc(real) && std::fabs(real) < 9.0e18)
            return QVariant(qlonglong(real));
        return QVariant(real);
    }
    default:
        // Every other type, dates and times included, comes back as the server's text.
        return QVariant(QString::fromUtf8(raw, length));
    }
}

std::shared_ptr<const ColumnSet> columnsOf(const PGresult* res)
{
    QStringList names;
    const int n = PQnfields(res);
    names.reserve(n);
    for (int c = 0; c < n; ++c)
        names.append(QString::fromUtf8(PQfname(res, c)));
    // One ColumnSet per result, shared by every Row of the statement.
    return std::make_shared<const ColumnSet>(names);
}

Row rowAt(const PGresult* res, int row, const std::shared_ptr<const ColumnSet>& columns)
{
    QVariantList values;
    const int n = PQnfields(res);
    values.reserve(n);
    for (int c = 0; c < n; ++c)
        values.append(valueAt(res, row, c));
    return Row(columns, std::move(values));
}

struct ResultFree {
    void operator()(PGresult* res) const { PQclear(res); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// Installed as the notice processor so that server notices and warnings are dropped instead of
// printed to stderr.
void ignoreNotice(void*, const char*) {}

// Reads what has already arrived of the running statement, a few rows at most (a long
// result keeps arriving); true when that was all of it.
bool drainArrived(PGconn* conn)
{
    // Looks at most at 64 results, and only while no more input is needed, so this never blocks;
    // in single-row mode each row is a result of its own.
    for (int results = 0; results < 64 && PQconsumeInput(conn) && !PQisBusy(conn); ++results) {
        PGresult* res = PQgetResult(conn);
        // A null result means the statement has ended.
        if (!res)
            return true;
        PQclear(res);
    }
    return false;
}

// Throws away what still arrives of the running statement. A short result is already here
// whole and is only read: a cancel request costs the server a process of its own, which a
// firstRow() of one row must not pay. Outside a transaction the server is asked to stop the
// rest; inside one a cancel would abort the whole transaction, so the rest is read and
// dropped. Counts the cancel requests sent.
void cancelAndDrain(PGconn* conn, bool inTransaction, qint64& cancels)
{
    if (drainArrived(conn))
        return;
    // The cancel object is fetched only outside a transaction; without one, no request is sent.
    if (PGcancel* cancel = inTransaction ? nullptr : PQgetCancel(conn)) {
        char buffer[256];
        // The error text in buffer is not read; whether or not the cancel reached the server, the
        // remaining results are read below.
        PQcancel(cancel, buffer, int(sizeof buffer));
        PQfreeCancel(cancel);
        ++cancels;
    }
    // libpq needs every result read up to the null one before it takes another statement on this
    // connection.
    while (PGresult* res = PQgetResult(conn))
        PQclear(res);
}

} // namespace

// ---- ConnectionSettings -------------------------------------------------------------------

std::optional<ConnectionSettings> ConnectionSettings::parse(const QString& uriOrKeywords)
{
    char* error = nullptr;
    // A string libpq cannot parse gives no settings. Otherwise only keywords with a non-empty
    // value are kept, in the order libpq lists its options.
    PQconninfoOption* options = PQconninfoParse(uriOrKeywords.toUtf8().constData(), &error);
    if (error)
        PQfreemem(error); // may quote the text, password included: never shown
    if (!options)
        return std::nullopt;
    ConnectionSettings settings;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (o->val && *o->val)
            settings.m_values.append({QString::fromUtf8(o->keyword), QString::fromUtf8(o->val)});
    }
    PQconninfoFree(options);
    return settings;
}

ConnectionSettings ConnectionSettings::fromKeywords(const QList<std::pair<QString, QString>>& keywordValues)
{
    ConnectionSettings settings;
    // Going through with() means a keyword given twice keeps its first position and its last
    // value.
    for (const auto& [keyword, value] : keywordValues)
        settings = settings.with(keyword, value);
    return settings;
}

QString ConnectionSettings::value(const QString& keyword) const
{
    // An absent keyword reads as empty, the same as one set to ''.
    for (const auto& [k, v] : m_values)
        if (k == keyword)
            return v;
    return {};
}

ConnectionSettings ConnectionSettings::with(const QString& keyword, const QString& value) const
{
    ConnectionSettings copy = *this;
    for (auto& [k, v] : copy.m_values) {
        if (k == keyword) {
            v = value;
            return copy;
        }
    }
    copy.m_values.append({keyword, value});
    return copy;
}

QString ConnectionSettings::address() const
{
    QString host = value(QStringLiteral("host"));
    if (host.isEmpty())
        host = value(QStringLiteral("hostaddr"));
    if (host.isEmpty())
        host = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    QString port = value(QStringLiteral("port"));
    if (port.isEmpty())
        port = qEnvironmentVariable("PGPORT", QStringLiteral("5432"));
    return QStringLiteral("サーバー：%1 ポート：%2").arg(host, port);
}

QString ConnectionSettings::uri() const
{
    auto encoded = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    const QString host = value(QStringLiteral("host"));
    const bool socketFolder = host.startsWith(u'/');
    QString text = QStringLiteral("postgresql://");
    if (const QString user = value(QStringLiteral("user")); !user.isEmpty())
        text += encoded(user) + u'@';
    if (!socketFolder)
        text += host.contains(u':') ? u'[' + host + u']' : encoded(host); // an IPv6 address in brackets
    if (const QString port = value(QStringLiteral("port")); !port.isEmpty())
        text += u':' + port;
    text += u'/' + encoded(value(QStringLiteral("dbname")));
    QStringList query;
    if (socketFolder)
        query << QStringLiteral("host=") + encoded(host);
    for (const auto& [keyword, v] : m_values) {
        static const QStringList inPath{QStringLiteral("host"), QStringLiteral("user"), QStringLiteral("port"),
                                        QStringLiteral("dbname"), QStringLiteral("password")};
        if (!inPath.contains(keyword))
            query << encoded(keyword) + u'=' + encoded(v);
    }
    if (!query.isEmpty())
        text += u'?' + query.join(u'&');
    return text;
}

// ---- PgConnection ---------------------------------------------------------------------------

PgConnection::PgConnection(ConnectionSettings settings) : m_settings(std::move(settings)) {}

PgConnection::~PgConnection()
{
    close();
}

void PgConnection::close()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgConnection::inTransaction() const
{
    // PQTRANS_UNKNOWN means a bad connection; active, idle-in-transaction and failed-transaction
    // states all count as inside a transaction.
    return m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE && PQtransactionStatus(m_conn) != PQTRANS_UNKNOWN;
}

bool PgConnection::transactionFailed() const
{
    return m_conn && PQtransactionStatus(m_conn) == PQTRANS_INERROR;
}

bool PgConnection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

int PgConnection::socket() const
{
    // For waiting on notifications; -1 while not connected.
    return isOpen() ? PQsocket(m_conn) : -1;
}

std::vector<PgConnection::Notification> PgConnection::takeNotifications(const QString& source)
{
    if (!m_conn)
        raiseLost(source);
    // Reads whatever the server has sent without waiting; a read failure or a bad status closes
    // the connection and throws as unreachable.
    if (!PQconsumeInput(m_conn) || PQstatus(m_conn) != CONNECTION_OK)
        raiseLost(source);
    std::vector<Notification> out;
    while (PGnotify* note = PQnotifies(m_conn)) {
        // be_pid is the server process that sent the notification.
        out.push_back(Notification{QString::fromUtf8(note->relname), QString::fromUtf8(note->extra), note->be_pid});
        PQfreemem(note);
    }
    return out;
}

void PgConnection::open(const QString& source)
{
    connection(source);
}

pg_conn* PgConnection::connection(const QString& source)
{
    // A healthy connection is reused. A broken or closed one is replaced by a new one, which is
    // how the call after raiseLost reconnects.
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return m_conn;
    close();

    // Text in UTF-8 and dates in ISO order whatever the server's defaults are.
    ConnectionSettings settings = m_settings.with(QStringLiteral("client_encoding"), QStringLiteral("UTF8"));
    // The caller's options are kept and these are added after them: "-c search_path=x" becomes "-c
    // search_path=x -c DateStyle=ISO,YMD -c IntervalStyle=postgres".
    const QString options = m_settings.value(QStringLiteral("options"));
    settings = settings.with(QStringLiteral("options"),
                             (options + QStringLiteral(" -c DateStyle=ISO,YMD -c IntervalStyle=postgres")).trimmed());
    // Defaults only: a connect_timeout or application_name the settings already hold is left as it
    // is.
    if (settings.value(QStringLiteral("connect_timeout")).isEmpty())
        settings = settings.with(QStringLiteral("connect_timeout"), QStringLiteral("10"));
    if (settings.value(QStringLiteral("application_name")).isEmpty())
        settings = settings.with(QStringLiteral("application_name"), QStringLiteral("Motorvale"));

    // keys and values own the UTF-8 bytes the pointer arrays refer to; both arrays end with the
    // null entry libpq reads as the end.
    std::vector<QByteArray> keys, values;
    for (const auto& [k, v] : settings.keywordValues()) {
        keys.push_back(k.toUtf8());
        values.push_back(v.toUtf8());
    }
    std::vector<const char*> keyPtrs, valuePtrs;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keyPtrs.push_back(keys[i].constData());
        valuePtrs.push_back(values[i].constData());
    }
    keyPtrs.push_back(nullptr);
    valuePtrs.push_back(nullptr);

    // With expand_dbname 0, a dbname value is taken as a plain name, not parsed as a connection
    // string.
    PGconn* conn = PQconnectdbParams(keyPtrs.data(), valuePtrs.data(), 0);
    if (!conn)
        throw unreachable(nullptr, {}, source);
    if (PQstatus(conn) != CONNECTION_OK) {
        // The exception is built before PQfinish, because it reads the error, the address and the
        // names from conn.
        const Exception error = unreachable(conn, refusalReason(conn), source);
        PQfinish(conn);
        throw error;
    }
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    m_conn = conn;
    return m_conn;
}

void PgConnection::raiseLost(const QString& source)
{
    // close clears m_conn, so the next call to connection() connects again.
    const Exception error = unreachable(m_conn, {}, source);
    close(); // the next action connects again
    throw error;
}

namespace {

// The refusal in a failed result; `lost` says the connection itself is gone.
Error errorOf(const PGresult* res, bool& lost, const QString& source)
{
    // No result, no SQLSTATE, or a connection-class SQLSTATE all count as the connection being
    // lost.
    const QByteArray state = res ? QByteArray(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QByteArray();
    lost = !res || state.isEmpty() || isConnectionState(state);
    const QString message = res ? QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    // The text is the server's primary message followed by its SQLSTATE.
    return Error{systemNumber(state), QStringLiteral("%1 (SQLSTATE %2)").arg(message, QString::fromLatin1(state)), source};
}

// Runs one statement of ours with its values, whole (not row by row); the caller reads the
// result's status.
Result runWithValues(PGconn* conn, const QString& sql, const QVariantList& values, const QString& source)
{
    const TranslatedSql translated = translate(sql);
    if (translated.parameterCount != values.size()) {
        throw Exception(Error{ParameterCount,
                              QStringLiteral("SQL の値の数が合いません（必要 %1、指定 %2）。").arg(translated.parameterCount).arg(values.size()),
                              source});
    }
    const Parameters p = toParameters(values, source);
    const QByteArray text = translated.sql.toUtf8();
    // Result format 0 brings every column back as text, which valueAt parses.
    return Result(PQexecParams(conn, text.constData(), int(values.size()), p.types.data(), p.values.data(), p.lengths.data(),
                               p.formats.data(), 0));
}

} // namespace

int PgConnection::execute(const QString& sql, const QVariantList& values, const QString& source)
{
    PGconn* conn = connection(source);
    Result res = runWithValues(conn, sql, values, source);
    // A missing result from libpq is treated as a fatal error.
    const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        // Counts the rows a statement returned, for example through RETURNING.
        m_rowsReceived += PQntuples(res.get());
        const char* changed = PQcmdTuples(res.get());
        // PQcmdTuples gives the affected-row count as text, or empty for commands that report
        // none; a tag of "UPDATE 3" gives 3.
        return changed && *changed ? QByteArray(changed).toInt() : 0;
    }
    bool lost = false;
    const Error error = errorOf(res.get(), lost, source);
    // A lost connection is closed and reported as unreachable instead of with the server's
    // message.
    if (lost || PQstatus(conn) != CONNECTION_OK)
        raiseLost(source);
    throw Exception(error);
}

PgConnection::Batch PgConnection::batch(const QString& sql, const QVariantList& values, const QString& source)
{
    PGconn* conn = connection(source);
    Result res = runWithValues(conn, sql, values, source);
    const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        bool lost = false;
        const Error error = errorOf(res.get(), lost, source);
        if (lost || PQstatus(conn) != CONNECTION_OK)
            raiseLost(source);
        throw Exception(error);
    }
    // Reads the whole result at once. For each column it keeps the name and the OID and column
    // number of the table it comes from, both 0 when the column is not a plain table column.
    Batch out;
    const int fields = PQnfields(res.get());
    for (int c = 0; c < fields; ++c) {
        out.names << QString::fromUtf8(PQfname(res.get(), c));
        out.tables.push_back(quint32(PQftable(res.get(), c)));
        out.columns.push_back(PQftablecol(res.get(), c));
    }
    const int rows = PQntuples(res.get());
    m_rowsReceived += rows;
    out.rows.reserve(std::size_t(rows));
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        values.reserve(fields);
        for (int c = 0; c < fields; ++c)
            values.append(valueAt(res.get(), r, c));
        out.rows.push_back(std::move(values));
    }
    return out;
}

std::vector<Row> PgConnection::query(const QString& sql, const QVariantList& values, const QString& source)
{
    std::vector<Row> rows;
    forEach(sql, values, [&rows](const Row& row) {
        rows.push_back(row);
        return true;
    }, source);
    return rows;
}

std::optional<Row> PgConnection::firstRow(const QString& sql, const QVariantList& values, const QString& source)
{
    std::optional<Row> first;
    // Returning false after the first row stops forEach, which then reads or cancels the rest.
    forEach(sql, values, [&first](const Row& row) {
        first = row;
        return false;
    }, source);
    return first;
}

void PgConnection::forEach(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit,
                           const QString& source)
{
    // Checked before anything is sent, so a statement with the wrong number of values never
    // reaches the server.
    const TranslatedSql translated = translate(sql);
    if (translated.parameterCount != values.size()) {
        throw Exception(Error{ParameterCount,
                              QStringLiteral("SQL の値の数が合いません（必要 %1、指定 %2）。").arg(translated.parameterCount).arg(values.size()),
                              source});
    }
    PGconn* conn = connection(source);
    // Taken before sending, because it decides whether stopping early may send a cancel; it may
    // only do so outside a transaction.
    const bool inTransaction = PQtransactionStatus(conn) != PQTRANS_IDLE;
    const Parameters p = toParameters(values, source);
    const QByteArray text = translated.sql.toUtf8();
    if (!PQsendQueryParams(conn, text.constData(), int(values.size()), p.types.data(), p.values.data(), p.lengths.data(),
                           p.formats.data(), 0))
        raiseLost(source);
    // Must follow the send at once; each row then arrives as a PGRES_SINGLE_TUPLE result of its
    // own, so a long result is never held whole in memory.
    PQsetSingleRowMode(conn);

    std::shared_ptr<const ColumnSet> columns;
    std::optional<Error> failure;
    bool lost = false;
    try {
        // Results are read until the null one; the final PGRES_TUPLES_OK result carries no rows.
        while (PGresult* raw = PQgetResult(conn)) {
            Result res(raw);
            const ExecStatusType status = PQresultStatus(raw);
            if (status == PGRES_SINGLE_TUPLE) {
                ++m_rowsReceived;
                // Column names are read from the first row and shared by every later Row.
                if (!columns)
                    columns = columnsOf(raw);
                if (!visit(rowAt(raw, 0, columns))) {
                    // The current result is freed before the rest is drained.
                    res.reset();
                    cancelAndDrain(conn, inTransaction, m_cancelsSent);
                    return;
                }
            } else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !failure) {
                // Only the first error is kept; the loop goes on so that nothing is left pending
                // on the connection when it throws.
                failure = errorOf(raw, lost, source);
            }
        }
    } catch (...) {
        cancelAndDrain(conn, inTransaction, m_cancelsSent); // a visit that throws leaves the connection usable
        throw;
    }
    if (failure) {
        if (lost || PQstatus(conn) != CONNECTION_OK)
            raiseLost(source);
        throw Exception(*failure);
    }
    // A connection that dropped without an error result is still reported as lost.
    if (PQstatus(conn) != CONNECTION_OK)
        raiseLost(source);
}

void PgConnection::executeScript(const QString& sql, const QString& source)
{
    PGconn* conn = connection(source);
    // Sent untranslated and without parameters, so one call may run several statements separated
    // by semicolons; an empty script (PGRES_EMPTY_QUERY) is accepted.
    Result res(PQexec(conn, sql.toUtf8().constData()));
    const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY)
        return;
    bool lost = false;
    const Error error = errorOf(res.get(), lost, source);
    if (lost || PQstatus(conn) != CONNECTION_OK)
        raiseLost(source);
    throw Exception(error);
}

} // namespace mv::db::pg
