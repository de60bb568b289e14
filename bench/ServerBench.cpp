/*
 * Runs benchmarks against PostgreSQL beside SQLite. It reads the engine option, starts a temporary
 * server through a helper script when no URI is given, creates numbered databases that the
 * destructor drops again, and copies data files into them through the program's templates.
 * PlainServer is the baseline: a bare libpq connection with the layer's session settings, running
 * translated SQL with text parameters built by TextValues, so timings set the layer against direct
 * calls.
 */
#include "ServerBench.h"

#include "db/Dates.h"
#include "db/pg/PgSql.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <libpq-fe.h>

#include <cstdio>

namespace mv::bench {

namespace {

const QString kPgServerScript = QStringLiteral(MV_SOURCE_DIR "/tests/support/pgserver.sh");

// Waits up to 180 seconds with the script's output passed through; true only for a normal exit
// with code 0.
bool runScript(const QString& command, const QString& folder)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(kPgServerScript, {command, folder});
    return process.waitForFinished(180000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Values as text parameters, as the layer binds them; bytes as a binary bytea.
struct TextValues {
    // data owns the bytes and values points into it, so data must not be resized once the pointers
    // are taken.
    std::vector<QByteArray> data;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;

    // Null and unknown variants keep a null pointer, which libpq sends as SQL NULL; a double is
    // written with 17 significant digits so it reads back the same.
    explicit TextValues(const QVariantList& list)
    {
        const auto n = std::size_t(list.size());
        data.resize(n);
        values.assign(n, nullptr);
        lengths.assign(n, 0);
        formats.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const QVariant& v = list[qsizetype(i)];
            QByteArray& text = data[i];
            switch (v.typeId()) {
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                continue;
            case QMetaType::QDate:
                text = db::dates::toStorage(v.toDate()).toUtf8();
                break;
            case QMetaType::Bool:
                text = v.toBool() ? "1" : "0";
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
                text = QByteArray::number(v.toLongLong());
                break;
            case QMetaType::Double:
                text = QByteArray::number(v.toDouble(), 'g', 17);
                break;
            case QMetaType::QByteArray:
                text = v.toByteArray();
                // Format 1 sends this parameter as binary, the bytes as they are.
                formats[i] = 1;
                break;
            default:
                text = v.toString().toUtf8();
                break;
            }
            // A null but present text, as from an empty string, becomes an empty one so it is sent
            // as '' and not as NULL.
            if (text.isNull())
                text = QByteArray("");
            values[i] = text.constData();
            lengths[i] = int(text.size());
        }
    }
};

} // namespace

// Removes every --engine form from args and keeps the last one given: sqlite resets to the
// default, postgresql alone asks for a temporary server, and an unknown value prints a message and
// gives nothing.
std::optional<EngineOption> takeEngineOption(QStringList& args)
{
    EngineOption option;
    for (int i = 0; i < args.size(); ++i) {
        QString value;
        if (args[i] == u"--engine" && i + 1 < args.size()) {
            value = args[i + 1];
            args.remove(i, 2);
        } else if (args[i].startsWith(u"--engine=")) {
            // Skips the 9 characters of "--engine=".
            value = args[i].mid(9);
            args.remove(i);
        } else {
            continue;
        }
        // The removal moved the next argument into slot i, so the loop looks at it again.
        --i;
        if (value == u"sqlite") {
            option = EngineOption{};
        } else if (value == u"postgresql") {
            option = EngineOption{true, {}};
        } else if (value.startsWith(u"postgresql=")) {
            // Skips the 11 characters of "postgresql="; the rest is the URI.
            option = EngineOption{true, value.mid(11)};
        } else {
            std::fprintf(stderr, "unknown engine: %s (sqlite, postgresql or postgresql=<URI>)\n", qPrintable(value));
            return std::nullopt;
        }
    }
    return option;
}

db::DatabaseTemplates programTemplates()
{
    const QDir folder(QStringLiteral(MV_PROGRAM_DIR));
    return {folder.filePath(QStringLiteral("初期化DB1.mdb")), folder.filePath(QStringLiteral("初期化DB2.mdb"))};
}

// m_problem stays empty only when the server is reachable and an admin connection opens; each
// failure stores a reason and stops.
BenchServer::BenchServer(const EngineOption& option)
{
    QString uri = option.uri;
    if (uri.isEmpty()) {
        // Straight under /tmp: under root the server runs as another user, who must be able
        // to reach its folder.
        m_folder = QStringLiteral("/tmp/motorvale-bench-pg-%1").arg(QCoreApplication::applicationPid());
        if (!runScript(QStringLiteral("start"), m_folder)) {
            m_problem = QStringLiteral("the temporary server did not start");
            return;
        }
        // Connects through the socket folder the script's server uses.
        uri = QStringLiteral("postgresql:///postgres?host=%1&user=motorvale").arg(m_folder);
    }
    const auto settings = db::pg::ConnectionSettings::parse(uri);
    if (!settings) {
        m_problem = QStringLiteral("not a connection URI: ") + uri;
        return;
    }
    m_admin = *settings;
    try {
        // A throwaway connection, opened only to check that the settings work.
        db::pg::PgConnection(m_admin).open();
    } catch (const db::Exception& e) {
        m_problem = e.error().description;
    }
}

BenchServer::~BenchServer()
{
    // Drops only when the server worked and databases were made; WITH (FORCE) also ends sessions
    // still connected to them.
    if (m_problem.isEmpty() && !m_databases.isEmpty()) {
        try {
            db::pg::PgConnection admin(m_admin);
            for (const QString& name : m_databases)
                admin.executeScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (const db::Exception& e) {
            std::fprintf(stderr, "the benchmark's databases were not dropped: %s\n", qPrintable(e.error().description));
        }
    }
    // Stops only a server this object started.
    if (!m_folder.isEmpty())
        runScript(QStringLiteral("stop"), m_folder);
}

std::optional<db::DatabaseHandle> BenchServer::newDatabase(const QString& from)
{
    if (!ready())
        return std::nullopt;
    // The process ID and a running count keep names apart between runs and within one run.
    const QString name = QStringLiteral("mvbench_%1_%2").arg(QCoreApplication::applicationPid()).arg(m_databases.size() + 1);
    try {
        db::pg::PgConnection admin(m_admin);
        QString sql = QStringLiteral("CREATE DATABASE %1").arg(name);
        // With a name given, the new database is cloned from that template database.
        if (!from.isEmpty())
            sql += QStringLiteral(" TEMPLATE %1").arg(from);
        admin.executeScript(sql);
    } catch (const db::Exception& e) {
        std::fprintf(stderr, "CREATE DATABASE failed: %s\n", qPrintable(e.error().description));
        return std::nullopt;
    }
    // Recorded only after creation succeeds, so the destructor drops only databases that exist.
    m_databases << name;
    return db::DatabaseHandle::server(m_admin.with(QStringLiteral("dbname"), name));
}

std::optional<db::DatabaseHandle> BenchServer::copyOf(const QString& file)
{
    const auto target = newDatabase();
    if (!target)
        return std::nullopt;
    // Copies the file's contents into the new database, using the program's templates.
    const auto copied = db::copyDatabase(db::DatabaseHandle::file(file), *target, programTemplates());
    if (!copied) {
        std::fprintf(stderr, "the file did not reach the server: %s\n", qPrintable(copied.error().message));
        return std::nullopt;
    }
    return target;
}

// ---- PlainServer ------------------------------------------------------------------------------

PlainServer::PlainServer(const db::pg::ConnectionSettings& settings)
{
    // The session settings the layer's connection uses, so both read the same text.
    const auto full = settings.with(QStringLiteral("client_encoding"), QStringLiteral("UTF8"))
                          .with(QStringLiteral("options"), QStringLiteral("-c DateStyle=ISO,YMD -c IntervalStyle=postgres"));
    // keys and values own the UTF-8 bytes while k and v point into them; libpq wants both lists
    // ended by a null pointer.
    std::vector<QByteArray> keys, values;
    for (const auto& [k, v] : full.keywordValues()) {
        keys.push_back(k.toUtf8());
        values.push_back(v.toUtf8());
    }
    std::vector<const char*> k, v;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    // With expand_dbname 0, a dbname value is taken as a plain name.
    m_conn = PQconnectdbParams(k.data(), v.data(), 0);
    // A failed connection is still kept; ready() reports its state.
    if (PQstatus(m_conn) != CONNECTION_OK)
        std::fprintf(stderr, "plain libpq: %s", PQerrorMessage(m_conn));
}

PlainServer::~PlainServer()
{
    PQfinish(m_conn);
}

bool PlainServer::ready() const
{
    return PQstatus(m_conn) == CONNECTION_OK;
}

int PlainServer::run(const QString& sql, const QVariantList& values, qsizetype* bytes)
{
    // The SQL goes through the layer's translate first, so both sides send the same statement.
    const QByteArray text = db::pg::translate(sql).sql.toUtf8();
    const TextValues p(values);
    PGresult* res = PQexecParams(m_conn, text.constData(), int(values.size()), nullptr, p.values.data(), p.lengths.data(),
                                 p.formats.data(), 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK)
        std::fprintf(stderr, "plain libpq: %s", PQresultErrorMessage(res));
    const int rows = PQntuples(res);
    const int columns = PQnfields(res);
    qsizetype read = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const char* value = PQgetvalue(res, r, c);
            // Each value counts its length plus one when non-empty: "abc" adds 4, an empty or NULL
            // value adds 0.
            read += PQgetlength(res, r, c) + (value[0] != 0 ? 1 : 0);
        }
    }
    PQclear(res);
    // Adds to the caller's total instead of replacing it.
    if (bytes)
        *bytes += read;
    return rows;
}

QStringList PlainServer::lines(const QString& sql, const QVariantList& values)
{
    const QByteArray text = db::pg::translate(sql).sql.toUtf8();
    const TextValues p(values);
    PGresult* res = PQexecParams(m_conn, text.constData(), int(values.size()), nullptr, p.values.data(), p.lengths.data(),
                                 p.formats.data(), 0);
    QStringList out;
    if (PQresultStatus(res) != PGRES_TUPLES_OK)
        out << QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
    // Only the first column of each row is returned.
    for (int r = 0; r < PQntuples(res); ++r)
        out << QString::fromUtf8(PQgetvalue(res, r, 0));
    PQclear(res);
    return out;
}

void PlainServer::exec(const char* sql)
{
    PGresult* res = PQexec(m_conn, sql);
    if (PQresultStatus(res) != PGRES_COMMAND_OK)
        std::fprintf(stderr, "plain libpq: %s: %s", sql, PQresultErrorMessage(res));
    PQclear(res);
}

void PlainServer::insertRows(const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows)
{
    QStringList marks;
    for (int i = 1; i <= columns.size(); ++i)
        marks << QStringLiteral("$%1").arg(i);
    QStringList quoted;
    for (const QString& column : columns)
        quoted << db::pg::quoteName(column);
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(db::pg::quoteName(table), quoted.join(u", "), marks.join(u", "))
                               .toUtf8();
    // Each call prepares under a new name, so statements for different tables or column lists
    // never clash on the connection.
    const QByteArray name = "mv_plain_insert_" + QByteArray::number(++m_prepared);
    PGresult* prepared = PQprepare(m_conn, name.constData(), sql.constData(), int(columns.size()), nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
        std::fprintf(stderr, "plain libpq: %s", PQresultErrorMessage(prepared));
    PQclear(prepared);
    // All rows reuse the one prepared statement, each bound through TextValues.
    for (const QVariantList& row : rows) {
        const TextValues p(row);
        PGresult* res = PQexecPrepared(m_conn, name.constData(), int(row.size()), p.values.data(), p.lengths.data(),
                                       p.formats.data(), 0);
        if (PQresultStatus(res) != PGRES_COMMAND_OK)
            std::fprintf(stderr, "plain libpq: %s", PQresultErrorMessage(res));
        PQclear(res);
    }
}

} // namespace mv::bench
