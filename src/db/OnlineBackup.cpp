#include "db/OnlineBackup.h"

#include "db/Database.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>

namespace mv::db {
namespace {

// A copy that meets a busy target is tried again this many times, 20 ms apart.
constexpr int kBusyRetries = 250;

struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

BackupFailure::Kind kindOfTargetError(sqlite3* db, int code)
{
    // SQLite calls a refused write an I/O error; the system's error tells a full disk apart.
    const int error = db ? sqlite3_system_errno(db) : 0;
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return BackupFailure::Kind::DiskFull;
    switch (code & 0xff) {
    case SQLITE_FULL: return BackupFailure::Kind::DiskFull;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR: return BackupFailure::Kind::TargetUnwritable;
    default: return BackupFailure::Kind::Other;
    }
}

QString messageOf(sqlite3* db, int code)
{
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return QString::fromUtf8(text ? text : sqlite3_errstr(code));
}

bool isBusy(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// Opens the source and starts the read transaction the whole copy is made under.
std::optional<BackupFailure> openSource(const QString& source, Handle& from)
{
    // Read-only, so that the copy never changes the file, except when a crashed writer
    // left its journal: then the file must be rolled back before it can be read at all,
    // which a read-only connection may not do.
    const bool hotJournalPossible = QFileInfo::exists(source + QStringLiteral("-journal"))
        && QFileInfo(source).isWritable();
    const int flags = hotJournalPossible ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, flags, nullptr);
    if (rc == SQLITE_OK) {
        // A writer's short lock is waited for, as the program's own connections wait.
        const EngineOptions options = engineOptions();
        sqlite3_busy_timeout(from.db, options.busyTimeoutMs * options.busyAttempts);
        rc = sqlite3_exec(from.db, "PRAGMA query_only = ON; BEGIN; SELECT count(*) FROM sqlite_schema;", nullptr,
                          nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        return std::nullopt;
    if (isBusy(rc))
        return BackupFailure{BackupFailure::Kind::Busy, messageOf(from.db, rc)};
    return BackupFailure{BackupFailure::Kind::SourceUnreadable, messageOf(from.db, rc)};
}

} // namespace

std::optional<BackupFailure> backupDatabase(const QString& source, const QString& target)
{
    const QFileInfo sourceInfo(source);
    if (source.isEmpty() || !sourceInfo.exists())
        return BackupFailure{BackupFailure::Kind::SourceMissing, QStringLiteral("ファイルが見つかりません。")};
    if (!sourceInfo.isFile())
        return BackupFailure{BackupFailure::Kind::SourceUnreadable, QStringLiteral("ファイルではありません。")};
    if (sourceInfo.size() == 0) {
        // SQLite would take it for an empty database; the program refuses to open it.
        return BackupFailure{BackupFailure::Kind::SourceUnreadable,
                             QStringLiteral("データベースファイルではありません (file is not a database)。")};
    }

    // A connection of its own: the windows' connections are never touched.
    Handle from;
    if (auto failure = openSource(source, from))
        return failure;

    // Never write over a file that is there: the caller names a new one.
    if (QFileInfo::exists(target))
        return BackupFailure{BackupFailure::Kind::Other, QStringLiteral("既に同名のファイルが存在しています。")};

    std::optional<BackupFailure> failure;
    {
        Handle to;
        int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &to.db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            failure = BackupFailure{kindOfTargetError(to.db, rc), messageOf(to.db, rc)};
        } else if (sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main")) {
            // All pages in one step, inside the source's read transaction.
            for (int busy = 0;; ++busy) {
                rc = sqlite3_backup_step(backup, -1);
                if (!isBusy(rc) || busy >= kBusyRetries)
                    break;
                QThread::msleep(20);
            }
            const int finish = sqlite3_backup_finish(backup);
            if (isBusy(rc))
                failure = BackupFailure{BackupFailure::Kind::Busy, QString::fromUtf8(sqlite3_errstr(rc))};
            else if (rc != SQLITE_DONE)
                failure = BackupFailure{kindOfTargetError(to.db, rc), messageOf(to.db, rc)};
            else if (finish != SQLITE_OK)
                failure = BackupFailure{kindOfTargetError(to.db, finish), messageOf(to.db, finish)};
        } else {
            rc = sqlite3_errcode(to.db);
            failure = BackupFailure{kindOfTargetError(to.db, rc), messageOf(to.db, rc)};
        }
        // The writers may go on.
        sqlite3_exec(from.db, "COMMIT", nullptr, nullptr, nullptr);
        if (!failure && to.db) {
            // The copy must be on the disk, not in its cache, before it is called whole.
            rc = sqlite3_db_cacheflush(to.db);
            if (rc != SQLITE_OK)
                failure = BackupFailure{kindOfTargetError(to.db, rc), messageOf(to.db, rc)};
        }
        if (to.db) {
            rc = sqlite3_close(to.db);
            to.db = nullptr;
            if (!failure && rc != SQLITE_OK)
                failure = BackupFailure{BackupFailure::Kind::Other, QString::fromUtf8(sqlite3_errstr(rc))};
        }
    }
    if (failure) {
        // What was written of the copy is no backup.
        QFile::remove(target);
        QFile::remove(target + QStringLiteral("-journal"));
    }
    return failure;
}

} // namespace mv::db
