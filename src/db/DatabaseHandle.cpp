/*
 * Builds DatabaseHandle values and acts on them by engine. file() and server() set the engine, the
 * location text and, for a server, the libpq settings. open(), openPrivate() and exists() branch
 * on that engine: to Database's file or server opener, or to a file test or a trial connection.
 * displayText() builds a name for messages from the server settings, and withPassword() returns a
 * changed copy, leaving the original handle as it was.
 */
#include "db/DatabaseHandle.h"

#include <QFileInfo>

namespace mv::db {

DatabaseHandle DatabaseHandle::file(const QString& path)
{
    DatabaseHandle handle;
    // An empty path leaves the engine None, so isNull() is true and open() passes the empty
    // location on to Database::open.
    if (!path.isEmpty()) {
        handle.m_engine = Engine::SqliteFile;
        handle.m_location = path;
    }
    return handle;
}

DatabaseHandle DatabaseHandle::server(const pg::ConnectionSettings& settings)
{
    DatabaseHandle handle;
    handle.m_engine = Engine::PostgreSql;
    handle.m_server = settings;
    handle.m_location = settings.uri();
    return handle;
}

std::optional<DatabaseHandle> DatabaseHandle::server(const QString& uriOrKeywords)
{
    // Blank or whitespace-only text gives nothing before any parsing is tried.
    if (uriOrKeywords.trimmed().isEmpty())
        return std::nullopt;
    const auto settings = pg::ConnectionSettings::parse(uriOrKeywords);
    if (!settings)
        return std::nullopt;
    return server(*settings);
}

DatabaseHandle DatabaseHandle::withPassword(const QString& password) const
{
    DatabaseHandle copy = *this;
    // For a file or a null handle the password is ignored and the copy equals the original.
    if (m_engine == Engine::PostgreSql)
        copy.m_server = m_server.with(QStringLiteral("password"), password);
    return copy;
}

QString DatabaseHandle::displayText() const
{
    if (m_engine != Engine::PostgreSql)
        return m_location;
    QString name = m_server.value(QStringLiteral("dbname"));
    if (name.isEmpty())
        name = m_server.value(QStringLiteral("service"));
    // Falls back from dbname to service, and with neither only the address is shown.
    return name.isEmpty() ? m_server.address() : QStringLiteral("%1 データベース：%2").arg(m_server.address(), name);
}

bool DatabaseHandle::exists() const
{
    switch (m_engine) {
    case Engine::SqliteFile:
        return QFileInfo(m_location).isFile();
    case Engine::PostgreSql:
        try {
            // The connection is opened and dropped at once; any Exception from it, whatever its
            // cause, counts as "not there".
            pg::PgConnection(m_server).open();
            return true;
        } catch (const Exception&) {
            return false;
        }
    case Engine::None:
        break;
    }
    return false;
}

// No database named opens as the engine opens an empty path: it fails with its own error.
Database DatabaseHandle::open(Database::OpenMode mode) const
{
    if (m_engine == Engine::PostgreSql)
        return Database::openServer(m_server, mode, true);
    return Database::open(m_location, mode);
}

Database DatabaseHandle::openPrivate(Database::OpenMode mode) const
{
    if (m_engine == Engine::PostgreSql)
        return Database::openServer(m_server, mode, false);
    return Database::openPrivate(m_location, mode);
}

} // namespace mv::db
