#pragma once
// Which database a window or store works on: a value naming the engine and where the
// database is (today an SQLite file by its path). The program reads the paths from the
// settings at its edges (main, the environment settings, restore, the command line),
// builds a handle and hands it down; windows and stores only call open() on it, so an
// engine that reaches a server instead of a file fits behind it without touching them.
//
//     const auto database = db::DatabaseHandle::file(settings.data.DB_Path_DataFile);
//     const db::Database connection = database.open();

#include "db/Database.h"

#include <QString>

namespace mv::db {

class DatabaseHandle {
public:
    enum class Engine {
        None,       // no database named (an empty setting); opening it fails
        SqliteFile, // one SQLite file on this desk
    };

    DatabaseHandle() = default;
    // The SQLite file at `path`; an empty path names no database.
    static DatabaseHandle file(const QString& path);

    Engine engine() const { return m_engine; }
    bool isNull() const { return m_engine == Engine::None; }
    // The file of an SQLite database (backups, file checks); empty for any other engine.
    QString filePath() const { return m_engine == Engine::SqliteFile ? m_location : QString(); }
    // How messages and windows name the database.
    QString displayText() const { return m_location; }
    // Where the database is, as our other programs are told it on their command line
    // (the file path).
    QString location() const { return m_location; }
    // Whether the database is there to be opened (for a file: the file exists).
    bool exists() const;

    // The shared connection of this database on this thread, or one of its own (see
    // Database); both throw Exception like Database::open.
    Database open(Database::OpenMode mode = Database::OpenMode::Existing) const;
    Database openPrivate(Database::OpenMode mode = Database::OpenMode::Existing) const;

    friend bool operator==(const DatabaseHandle&, const DatabaseHandle&) = default;

private:
    Engine m_engine = Engine::None;
    QString m_location;
};

} // namespace mv::db
