#pragma once
// Which database a window or store works on: a value naming the engine and where the
// database is (an SQLite file by its path, or a database on a PostgreSQL server). The
// program reads the settings at its edges (main, the environment settings, restore, the
// command line), builds a handle and hands it down; windows and stores only call open()
// on it, whatever the engine.
//
//     const auto database = db::DatabaseHandle::file(settings.data.DB_Path_DataFile);
//     const db::Database connection = database.open();
//
// A server's password is never part of a handle's text: libpq finds it in the user's
// password or service file, or it is asked at connect time and kept in memory only
// (withPassword()).

#include "db/Database.h"
#include "db/pg/PgConnection.h"

#include <QString>

#include <optional>

namespace mv::db {

class DatabaseHandle {
public:
    enum class Engine {
        None,       // no database named (an empty setting); opening it fails
        SqliteFile, // one SQLite file on this desk
        PostgreSql, // a database on a PostgreSQL server
    };

    DatabaseHandle() = default;
    // The SQLite file at `path`; an empty path names no database.
    static DatabaseHandle file(const QString& path);
    // A server database from libpq's settings (host, port, dbname, user, service, sslmode,
    // ...). A password among them is kept in memory only, as withPassword() keeps it.
    static DatabaseHandle server(const pg::ConnectionSettings& settings);
    // A server database from a "postgresql://" (or "postgres://") URI or libpq's keyword
    // text; nothing when it cannot be read.
    static std::optional<DatabaseHandle> server(const QString& uriOrKeywords);

    Engine engine() const { return m_engine; }
    bool isNull() const { return m_engine == Engine::None; }
    bool isServer() const { return m_engine == Engine::PostgreSql; }
    // The file of an SQLite database (backups, file checks); empty for any other engine.
    QString filePath() const { return m_engine == Engine::SqliteFile ? m_location : QString(); }
    // How messages and windows name the database: the file path, or the server's address
    // and database name (never a password).
    QString displayText() const;
    // Where the database is, as our other programs are told it on their command line: the
    // file path, or the server URI without its password.
    QString location() const { return m_location; }
    // Whether the database is there to be opened (for a file: the file exists; for a
    // server: the server answers and has the database).
    bool exists() const;

    // The connection settings of a server database (with a password given in memory).
    const pg::ConnectionSettings& serverSettings() const { return m_server; }
    // The same database with a password asked at connect time, kept in this value only.
    DatabaseHandle withPassword(const QString& password) const;

    // The shared connection of this database on this thread, or one of its own (see
    // Database); both throw Exception like Database::open.
    Database open(Database::OpenMode mode = Database::OpenMode::Existing) const;
    Database openPrivate(Database::OpenMode mode = Database::OpenMode::Existing) const;

    friend bool operator==(const DatabaseHandle&, const DatabaseHandle&) = default;

private:
    Engine m_engine = Engine::None;
    QString m_location;
    pg::ConnectionSettings m_server;
};

} // namespace mv::db
