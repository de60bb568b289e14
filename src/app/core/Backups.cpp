#include "app/core/Backups.h"

#include "app/core/FileCopy.h"
#include "db/OnlineBackup.h"
#include "platform/core/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <memory>

namespace mv::app {
namespace {

const QString kFolderKey = QStringLiteral("backup/folder");
// The number of days to keep. (An older key, "backup/generations", counted generations;
// a count of days is another thing, so it is not carried over.)
const QString kDaysKey = QStringLiteral("backup/days");
// Held while a backup writes into a folder, so that one backup never takes another's
// copy in progress for the remains of an interrupted one.
const QString kLockName = QStringLiteral(".motorvale-backup.lock");
constexpr int kLockWaitMs = 120'000;
const QString kLastKey = QStringLiteral("backup/last");
const QString kPendingKey = QStringLiteral("backup/pendingReport");

const QRegularExpression& generationPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}_\\d{6})(?:_([2-9]|[1-9]\\d+))?$"));
    return pattern;
}

const QRegularExpression& partialPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\.\\d{4}-\\d{2}-\\d{2}_\\d{6}(_\\d+)?\\.partial$"));
    return pattern;
}

// One or both copies, as plain files, and nothing else.
bool holdsOnlyOurCopies(const QString& path)
{
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.isEmpty())
        return false;
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile()
            || (entry.fileName() != kDataFileBackupName && entry.fileName() != kScheduleBackupName))
            return false;
    }
    return true;
}

// The copies of interrupted backups; called only while this backup holds the folder's lock.
void removeStalePartials(const QDir& dir)
{
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (partialPattern().match(name).hasMatch())
            QDir(dir.filePath(name)).removeRecursively();
    }
}

QString problemMessage(BackupProblem problem, const QString& path, const QString& detail)
{
    const QString crlf = QStringLiteral("\r\n");
    switch (problem) {
    case BackupProblem::DatabaseMissing:
        return QStringLiteral("データベース(") + path + QStringLiteral(")が存在しません。");
    case BackupProblem::DatabaseUnreadable:
        return QStringLiteral("データベース(") + path + QStringLiteral(")を読み込めません。") + crlf + detail;
    case BackupProblem::DatabaseBusy:
        return QStringLiteral("データベース(") + path
            + QStringLiteral(")は他のプログラムが書き込み中のため、バックアップできませんでした。") + crlf
            + QStringLiteral("しばらくしてから再実行してください。");
    case BackupProblem::FolderUnwritable:
        return QStringLiteral("バックアップフォルダ(") + path + QStringLiteral(")に書き込めません。") + crlf + detail;
    case BackupProblem::DiskFull:
        return QStringLiteral("ディスクの空き容量が不足しているため、バックアップフォルダ(") + path
            + QStringLiteral(")にバックアップできません。");
    case BackupProblem::Other:
        return QStringLiteral("バックアップでエラーが発生しました。") + crlf + path + crlf + detail;
    case BackupProblem::None:
        break;
    }
    return {};
}

BackupResult failed(BackupProblem problem, const QString& path, const QString& detail = {})
{
    BackupResult result;
    result.problem = problem;
    result.message = problemMessage(problem, path, detail);
    return result;
}

} // namespace

std::unique_ptr<QSettings> programSettings()
{
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Motorvale"), QStringLiteral("Motorvale"));
}

db::DatabaseTemplates programTemplates()
{
    return {platform::programFolder().file(QStringLiteral("\\初期化DB1.mdb")),
            platform::programFolder().file(QStringLiteral("\\初期化DB2.mdb"))};
}

const QString kDataFileBackupName = QStringLiteral("データファイル.mdb");
const QString kScheduleBackupName = QStringLiteral("ワークスケジュール.mdb");

QString defaultBackupFolder(const QString& home)
{
    return QDir(home).filePath(QStringLiteral("Motorvale/バックアップ"));
}

BackupSettings readBackupSettings()
{
    const auto s = programSettings();
    BackupSettings out;
    out.folder = s->value(kFolderKey).toString();
    if (out.folder.isEmpty())
        out.folder = defaultBackupFolder();
    bool number = false;
    const int days = s->value(kDaysKey).toInt(&number);
    if (number)
        out.days = std::clamp(days, kMinDays, kMaxDays);
    return out;
}

void writeBackupSettings(const BackupSettings& settings)
{
    const auto s = programSettings();
    s->setValue(kFolderKey, settings.folder);
    s->setValue(kDaysKey, std::clamp(settings.days, kMinDays, kMaxDays));
}

QDateTime lastBackupTime()
{
    return programSettings()->value(kLastKey).toDateTime();
}

void setLastBackupTime(const QDateTime& time)
{
    programSettings()->setValue(kLastKey, time);
}

QString pendingBackupReport()
{
    return programSettings()->value(kPendingKey).toString();
}

void setPendingBackupReport(const QString& text)
{
    const auto s = programSettings();
    if (text.isEmpty())
        s->remove(kPendingKey);
    else
        s->setValue(kPendingKey, text);
}

QString generationName(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

QDateTime generationTime(const QString& name)
{
    const QRegularExpressionMatch match = generationPattern().match(name);
    if (!match.hasMatch())
        return {};
    // A name that only looks like one ("2000-13-45_999999") is no generation.
    return QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd_HHmmss"));
}

QStringList listGenerations(const QString& folder)
{
    struct Generation {
        QDateTime time;
        int number; // 1, or n of a second generation of the same second ("_n")
        QString path;
    };
    std::vector<Generation> found;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QDateTime time = generationTime(name);
        if (!time.isValid() || !holdsOnlyOurCopies(dir.filePath(name)))
            continue;
        const QString suffix = generationPattern().match(name).captured(2);
        found.push_back({time, suffix.isEmpty() ? 1 : suffix.toInt(), dir.filePath(name)});
    }
    std::sort(found.begin(), found.end(), [](const Generation& a, const Generation& b) {
        return a.time != b.time ? a.time > b.time : a.number > b.number;
    });
    QStringList paths;
    for (const Generation& g : found)
        paths << g.path;
    return paths;
}

PruneResult pruneGenerations(const QString& folder, int days, const QDateTime& now, const QString& keep)
{
    PruneResult result;
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).absoluteFilePath();
    QList<QDate> daysKept;
    for (const QString& path : listGenerations(folder)) {
        const QDateTime time = generationTime(QFileInfo(path).fileName());
        // Age is judged only among names not later than now: a folder named by a clock
        // that was once ahead says nothing about how old it is.
        if (time > now) {
            result.future << path;
            continue;
        }
        const QDate day = time.date();
        bool stays = day >= now.date() || QFileInfo(path).absoluteFilePath() == kept;
        if (!stays && !daysKept.contains(day) && daysKept.size() < std::max(days, kMinDays)) {
            // Newest first: the first of a day is its newest.
            daysKept << day;
            stays = true;
        }
        if (stays)
            continue;
        QDir generation(path);
        for (const QString& name : {kDataFileBackupName, kScheduleBackupName})
            generation.remove(name);
        if (QDir(folder).rmdir(QFileInfo(path).fileName()))
            result.removed << path;
    }
    return result;
}

BackupResult takeBackup(const BackupRequest& request)
{
    for (const db::DatabaseHandle& database : {request.dataFile, request.schedule}) {
        if (!request.beforeRestore && !database.isServer() && (database.isNull() || !QFileInfo(database.filePath()).isFile()))
            return failed(BackupProblem::DatabaseMissing, database.displayText());
    }
    if (request.folder.isEmpty())
        return failed(BackupProblem::FolderUnwritable, request.folder);
    const QString folder = QDir(request.folder).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(BackupProblem::FolderUnwritable, folder, QStringLiteral("フォルダを作成できません。"));

    QDir dir(folder);
    QLockFile lock(dir.filePath(kLockName));
    // Stale only when its program is gone: a long copy of a live one is no stale lock.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kLockWaitMs)) {
        if (lock.error() == QLockFile::LockFailedError)
            return failed(BackupProblem::Other, folder, QStringLiteral("別のバックアップが実行中です。"));
        return failed(BackupProblem::FolderUnwritable, folder, QStringLiteral("ロックファイルを作成できません。"));
    }
    removeStalePartials(dir);

    QString name = generationName(request.now);
    for (int n = 2; dir.exists(name); ++n)
        name = generationName(request.now) + QStringLiteral("_") + QString::number(n);
    // Written under a name no listing counts, and renamed when both copies are whole.
    const QString partialName = QStringLiteral(".") + name + QStringLiteral(".partial");
    if (!dir.mkdir(partialName))
        return failed(BackupProblem::FolderUnwritable, folder, QStringLiteral("フォルダを作成できません。"));
    QDir partial(dir.filePath(partialName));

    struct Copy {
        db::DatabaseHandle database;
        QString target;
        db::pg::DatabaseKind kind;
    };
    const Copy copies[] = {{request.dataFile, kDataFileBackupName, db::pg::DatabaseKind::DataFile},
                           {request.schedule, kScheduleBackupName, db::pg::DatabaseKind::Schedule}};
    QStringList copied;
    for (const auto& [database, target, kind] : copies) {
        if (database.isServer()) {
            // The copy is named for the database it stands for: a server database of the
            // other kind is refused rather than saved under the wrong name.
            const auto result = db::copyDatabase(database, db::DatabaseHandle::file(partial.filePath(target)),
                                                 request.templates, db::CopyMode::IntoEmpty, kind);
            if (!result) {
                using Kind = db::CopyFailure::Kind;
                // Before a restore, a server database without tables has nothing to keep.
                if (request.beforeRestore && result.error().kind == Kind::SourceEmpty)
                    continue;
                partial.removeRecursively();
                const QString name = database.displayText();
                switch (result.error().kind) {
                case Kind::SourceMissing: return failed(BackupProblem::DatabaseMissing, name);
                case Kind::SourceEmpty:
                case Kind::SourceNotOurs:
                case Kind::WrongKind:
                case Kind::SourceUnreadable: return failed(BackupProblem::DatabaseUnreadable, name, result.error().message);
                case Kind::TargetUnwritable: return failed(BackupProblem::FolderUnwritable, folder, result.error().message);
                case Kind::DiskFull: return failed(BackupProblem::DiskFull, folder);
                case Kind::SameDatabase:
                case Kind::TargetNotEmpty:
                case Kind::Mismatch:
                case Kind::Other: return failed(BackupProblem::Other, name, result.error().message);
                }
            }
            copied << target;
            continue;
        }
        const QString source = database.filePath();
        if (request.beforeRestore && (source.isEmpty() || !QFileInfo(source).isFile()))
            continue;
        auto failure = db::backupDatabase(source, partial.filePath(target));
        if (failure && failure->kind == db::BackupFailure::Kind::SourceUnreadable && request.beforeRestore) {
            // Kept as it is: whatever the file holds may still be wanted back.
            if (!copyWholeFile(source, partial.filePath(target), Overwrite::Refuse))
                failure.reset();
        }
        if (failure) {
            partial.removeRecursively();
            using Kind = db::BackupFailure::Kind;
            switch (failure->kind) {
            case Kind::SourceMissing: return failed(BackupProblem::DatabaseMissing, source);
            case Kind::SourceUnreadable: return failed(BackupProblem::DatabaseUnreadable, source, failure->detail);
            case Kind::Busy: return failed(BackupProblem::DatabaseBusy, source);
            case Kind::TargetUnwritable: return failed(BackupProblem::FolderUnwritable, folder, failure->detail);
            case Kind::DiskFull: return failed(BackupProblem::DiskFull, folder);
            case Kind::Other: return failed(BackupProblem::Other, source, failure->detail);
            }
        }
        copied << target;
    }
    BackupResult result;
    if (copied.isEmpty()) {
        // Nothing there to keep (a restore over databases that are gone).
        partial.removeRecursively();
        return result;
    }
    if (!dir.rename(partialName, name)) {
        partial.removeRecursively();
        return failed(BackupProblem::FolderUnwritable, folder, QStringLiteral("フォルダの名前を変更できません。"));
    }

    result.generation = dir.filePath(name);
    for (const QString& copy : copied)
        result.written << QDir(result.generation).filePath(copy);
    // Before a restore nothing is pruned: the file about to be restored may itself be a
    // generation that pruning would take.
    if (request.beforeRestore)
        return result;
    PruneResult pruned = pruneGenerations(folder, request.days, request.now, result.generation);
    result.removed = pruned.removed;
    result.future = pruned.future;
    return result;
}

} // namespace mv::app
