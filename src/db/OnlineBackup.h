#pragma once
// A consistent copy of a database file taken with SQLite's online backup, while other
// connections (the program's windows) may have it open. The copy is made a few pages at a
// time; between the steps the caller may let its windows breathe.

#include <QString>

#include <functional>
#include <optional>

namespace mv::db {

struct BackupFailure {
    enum class Kind {
        SourceMissing,    // no file at the source path
        SourceUnreadable, // not a database, damaged, or no permission to read it
        TargetUnwritable, // the target cannot be created or written (folder, permission)
        DiskFull,         // the disk filled up during the copy
        Busy,             // the source stayed locked by a writer
        Other,
    };
    Kind kind = Kind::Other;
    QString detail; // SQLite's message, for the report
};

// Copies the database at `source` into a new file at `target` (which must not exist yet).
// `betweenSteps` is called after every step. Nothing when the copy is whole; on failure the
// partial target is removed.
std::optional<BackupFailure> backupDatabase(const QString& source, const QString& target,
                                            const std::function<void()>& betweenSteps = {});

} // namespace mv::db
