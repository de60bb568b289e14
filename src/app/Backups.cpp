/*
 * Takes and prunes dated backup generations, and keeps the backup options in the user's QSettings
 * store. takeBackup checks both database paths and writes both copies through db::backupDatabase
 * into a hidden partial folder. It then renames that folder to its generation name and calls
 * pruneGenerations, which depends on listGenerations for newest-first order. Failures come back as
 * a BackupResult whose text problemMessage builds; nothing here shows or prints it. The settings
 * functions each open their own QSettings, so they need no order of calls between them.
 */
#include "app/Backups.h"

#include "db/OnlineBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace mv::app {
namespace {

const QString kFolderKey = QStringLiteral("backup/folder");
const QString kGenerationsKey = QStringLiteral("backup/generations");
const QString kLastKey = QStringLiteral("backup/last");
const QString kPendingKey = QStringLiteral("backup/pendingReport");

// A new QSettings for each call, destroyed when the pointer goes, which writes out any value set
// through it; the same organisation and application names select the same store every time.
std::unique_ptr<QSettings> programSettings()
{
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Motorvale"), QStringLiteral("Motorvale"));
}

// Built once, on first use. It matches a 17-character date-and-time base, optionally followed by
// an underscore and a number, so the hidden ".name.partial" folders and any other folder never
// match.
const QRegularExpression& generationPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(_\\d+)?$"));
    return pattern;
}

// None yields an empty string, which is what an ok result carries; every other problem gets a
// text, with its lines joined by CR LF.
QString problemMessage(BackupProblem problem, const QString& path, const QString& detail)
{
    const QString crlf = QStringLiteral("\r\n");
    switch (problem) {
    case BackupProblem::DatabaseMissing:
        return QStringLiteral("データベース(") + path + QStringLiteral(")が存在しません。");
    case BackupProblem::DatabaseUnreadable:
        return QStringLiteral("データベース(") + path + QStringLiteral(")を読み込めません。") + crlf + detail;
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

// Only the problem and its message are set; generation, written and removed stay empty.
BackupResult failed(BackupProblem problem, const QString& path, const QString& detail = {})
{
    BackupResult result;
    result.problem = problem;
    result.message = problemMessage(problem, path, detail);
    return result;
}

} // namespace

const QString kDataFileBackupName = QStringLiteral("データファイル.mdb");
const QString kScheduleBackupName = QStringLiteral("ワークスケジュール.mdb");

QString defaultBackupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Motorvale/backup");
}

// A stored folder that is empty or absent falls back to the default folder. A generation count
// that is not a number leaves the struct's default; a number is clamped, so 0 reads as 1 and 150
// reads as 99.
BackupSettings readBackupSettings()
{
    const auto s = programSettings();
    BackupSettings out;
    out.folder = s->value(kFolderKey).toString();
    if (out.folder.isEmpty())
        out.folder = defaultBackupFolder();
    bool number = false;
    const int generations = s->value(kGenerationsKey).toInt(&number);
    if (number)
        out.generations = std::clamp(generations, kMinGenerations, kMaxGenerations);
    return out;
}

void writeBackupSettings(const BackupSettings& settings)
{
    const auto s = programSettings();
    s->setValue(kFolderKey, settings.folder);
    // Clamped again on write, so no value outside 1..99 is ever stored.
    s->setValue(kGenerationsKey, std::clamp(settings.generations, kMinGenerations, kMaxGenerations));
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

// An empty text removes the key, so pendingBackupReport reads empty in either case.
void setPendingBackupReport(const QString& text)
{
    const auto s = programSettings();
    if (text.isEmpty())
        s->remove(kPendingKey);
    else
        s->setValue(kPendingKey, text);
}

// Seconds are the finest unit here, so two generations taken in one second share this name;
// takeBackup adds the number suffix.
QString generationName(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

QStringList listGenerations(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    // Symbolic links are excluded, so a link in the folder is never listed or pruned.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (generationPattern().match(name).hasMatch())
            names << name;
    }
    // The names read in time order; a second generation of the same second has "_2".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // The first 17 characters are the date and time; their fixed-width digits make text order
        // the same as time order.
        const QString aBase = a.left(17), bBase = b.left(17);
        if (aBase != bBase)
            return aBase > bBase;
        // Reads past the underscore at index 17: a bare name gives an empty string and 0, "_2"
        // gives 2. Within one second the order is therefore _3, _2, then the bare name.
        return a.mid(18).toInt() > b.mid(18).toInt();
    });
    QStringList paths;
    for (const QString& name : names)
        paths << dir.filePath(name);
    return paths;
}

QStringList pruneGenerations(const QString& folder, int keep)
{
    QStringList removed;
    const QStringList generations = listGenerations(folder);
    // Walks from the oldest end down to index max(keep, 1), so at least one generation always
    // stays. With ten generations and keep 7, indices 9, 8 and 7 go, oldest first; keep 0 still
    // keeps one.
    for (int i = generations.size() - 1; i >= std::max(keep, 1); --i) {
        // Only the copies this program wrote go; a folder that holds anything else stays.
        QDir generation(generations[i]);
        for (const QString& name : {kDataFileBackupName, kScheduleBackupName})
            generation.remove(name);
        // rmdir removes only an empty folder, so a generation still holding other files stays on
        // disk and is not reported as removed.
        if (QDir(folder).rmdir(QFileInfo(generations[i]).fileName()))
            removed << generations[i];
    }
    return removed;
}

BackupResult takeBackup(const BackupRequest& request, const std::function<void()>& betweenSteps)
{
    // Both paths are checked before any folder is made, so a missing database leaves the backup
    // folder untouched.
    for (const QString& database : {request.dataFile, request.schedule}) {
        if (database.isEmpty() || !QFileInfo(database).isFile())
            return failed(BackupProblem::DatabaseMissing, database);
    }
    if (request.folder.isEmpty())
        return failed(BackupProblem::FolderUnwritable, request.folder);
    const QString folder = QDir(request.folder).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(BackupProblem::FolderUnwritable, folder, QStringLiteral("フォルダを作成できません。"));

    QDir dir(folder);
    QString name = generationName(request.now);
    // The first free name wins: when the bare name exists, "_2" is tried next, then "_3", and so
    // on.
    for (int n = 2; dir.exists(name); ++n)
        name = generationName(request.now) + QStringLiteral("_") + QString::number(n);
    // Written under a name no listing counts, and renamed when both copies are whole.
    const QString partialName = QStringLiteral(".") + name + QStringLiteral(".partial");
    // Clears a partial folder left by an earlier run that stopped midway, so that the mkdir below
    // can succeed.
    QDir(dir.filePath(partialName)).removeRecursively();
    if (!dir.mkdir(partialName))
        return failed(BackupProblem::FolderUnwritable, folder, QStringLiteral("フォルダを作成できません。"));
    QDir partial(dir.filePath(partialName));

    const std::pair<QString, QString> copies[] = {{request.dataFile, kDataFileBackupName},
                                                   {request.schedule, kScheduleBackupName}};
    for (const auto& [source, target] : copies) {
        if (const auto failure = db::backupDatabase(source, partial.filePath(target), betweenSteps)) {
            // The partial folder is removed before returning, so a failed copy leaves no
            // generation, not even the copy that already succeeded.
            partial.removeRecursively();
            using Kind = db::BackupFailure::Kind;
            switch (failure->kind) {
            case Kind::SourceMissing: return failed(BackupProblem::DatabaseMissing, source);
            case Kind::SourceUnreadable: return failed(BackupProblem::DatabaseUnreadable, source, failure->detail);
            case Kind::TargetUnwritable: return failed(BackupProblem::FolderUnwritable, folder, failure->detail);
            case Kind::DiskFull: return failed(BackupProblem::DiskFull, folder);
            // Busy has no problem of its own; it is reported as Other, with the source path.
            case Kind::Busy:
            case Kind::Other: return failed(BackupProblem::Other, source, failure->detail);
            }
        }
    }
    // Only once both copies exist does the generation take a name that listGenerations matches.
    if (!dir.rename(partialName, name)) {
        partial.removeRecursively();
        return failed(BackupProblem::FolderUnwritable, folder, QStringLiteral("フォルダの名前を変更できません。"));
    }

    BackupResult result;
    result.generation = dir.filePath(name);
    for (const auto& copy : copies)
        result.written << QDir(result.generation).filePath(copy.second);
    // Pruning runs after the new generation is in place, so it counts toward the number kept.
    result.removed = pruneGenerations(folder, request.generations);
    return result;
}

} // namespace mv::app
