#pragma once
// A consistent copy of a database file taken with SQLite's online backup, while other
// connections (the program's windows, another program) may have it open and write to it.
//
// The whole copy is made under one read transaction of the source: it sees one state of
// the file, so a writer that commits meanwhile can neither make it start over nor make it
// inconsistent. The time it takes is that of reading the file once; a writer waits for
// that at most (the program's writers wait longer than a copy of its files takes).

#include <QString>

#include <optional>

namespace mv::db {

struct BackupFailure {
    enum class Kind {
        SourceMissing,    // no file at the source path
        SourceUnreadable, // not a database, damaged, empty, or no permission to read it
        TargetUnwritable, // the target cannot be created or written (folder, permission)
        DiskFull,         // the disk filled up during the copy
        Busy,             // a writer kept the source locked longer than the wait
        Other,
    };
    Kind kind = Kind::Other;
    QString detail; // SQLite's message, for the report
};

// Copies the database at `source` into a new file at `target` (which must not exist yet).
// A lock on the source is waited for as long as the program's own connections wait; the
// journal that a crashed writer left behind is rolled back first, as any connection would.
// Nothing when the copy is whole; on failure the partial target is removed.
std::optional<BackupFailure> backupDatabase(const QString& source, const QString& target);

} // namespace mv::db
