#include "db/DatabaseHandle.h"

#include <QFileInfo>

namespace mv::db {

DatabaseHandle DatabaseHandle::file(const QString& path)
{
    DatabaseHandle handle;
    if (!path.isEmpty()) {
        handle.m_engine = Engine::SqliteFile;
        handle.m_location = path;
    }
    return handle;
}

bool DatabaseHandle::exists() const
{
    return m_engine == Engine::SqliteFile && QFileInfo(m_location).isFile();
}

// No database named opens as the engine opens an empty path: it fails with its own error.
Database DatabaseHandle::open(Database::OpenMode mode) const
{
    return Database::open(m_location, mode);
}

Database DatabaseHandle::openPrivate(Database::OpenMode mode) const
{
    return Database::openPrivate(m_location, mode);
}

} // namespace mv::db
