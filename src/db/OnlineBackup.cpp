#include "db/OnlineBackup.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>

namespace mv::db {
namespace {

// 64 pages (256 KiB with the default page size) keep each step well under a frame.
constexpr int kPagesPerStep = 64;
// A writer holding its lock is waited for this many times, 20 ms apart.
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

} // namespace

std::optional<BackupFailure> backupDatabase(const QString& source, const QString& target,
                                            const std::function<void()>& betweenSteps)
{
    const QFileInfo sourceInfo(source);
    if (source.isEmpty() || !sourceInfo.exists())
        return BackupFailure{BackupFailure::Kind::SourceMissing, QStringLiteral("ファイルが見つかりません。")};
    if (!sourceInfo.isFile())
        return BackupFailure{BackupFailure::Kind::SourceUnreadable, QStringLiteral("ファイルではありません。")};

    // A connection of its own, read-only: the windows' connections are never touched, and
    // nothing in the source is changed by the copy.
    Handle from;
    int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(from.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return BackupFailure{BackupFailure::Kind::SourceUnreadable, messageOf(from.db, rc)};

    // Never write over a file that is there: the caller names a new one.
    if (QFileInfo::exists(target))
        return BackupFailure{BackupFailure::Kind::Other, QStringLiteral("既に同名のファイルが存在しています。")};

    std::optional<BackupFailure> failure;
    {
        Handle to;
        rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &to.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            failure = BackupFailure{kindOfTargetError(to.db, rc), messageOf(to.db, rc)};
        } else if (sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", from.db, "main")) {
            int busy = 0;
            for (;;) {
                rc = sqlite3_backup_step(backup, kPagesPerStep);
                if (rc == SQLITE_DONE)
                    break;
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    // A window is writing: let it finish, then go on where the copy was.
                    if (++busy > kBusyRetries)
                        break;
                    QThread::msleep(20);
                } else if (rc != SQLITE_OK) {
                    break;
                } else {
                    busy = 0;
                }
                if (betweenSteps)
                    betweenSteps();
            }
            const int finish = sqlite3_backup_finish(backup);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                failure = BackupFailure{BackupFailure::Kind::Busy, QString::fromUtf8(sqlite3_errstr(rc))};
            else if (rc != SQLITE_DONE)
                failure = BackupFailure{kindOfTargetError(to.db, rc), messageOf(to.db, rc)};
            else if (finish != SQLITE_OK)
                failure = BackupFailure{kindOfTargetError(to.db, finish), messageOf(to.db, finish)};
        } else {
            rc = sqlite3_errcode(to.db);
            failure = BackupFailure{kindOfTargetError(to.db, rc), messageOf(to.db, rc)};
        }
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
