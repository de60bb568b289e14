#pragma once
// Generations of backups: both databases copied with SQLite's online backup into a
// folder named by the date and time, the oldest generations beyond the number to keep
// removed. Used by the program at its end (and once a day while it runs) and by
// `motorvale --backup FOLDER`. Results only; the callers show or print them.
//
// The backup folder and the number of generations are the program's own settings
// (QSettings), kept apart from the settings file, whose layout is fixed.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace mv::app {

struct BackupSettings {
    QString folder;
    int generations = 7;
};
constexpr int kMinGenerations = 1;
constexpr int kMaxGenerations = 99;

// The folder used until one is chosen.
QString defaultBackupFolder();
BackupSettings readBackupSettings();
void writeBackupSettings(const BackupSettings& settings);

// When the last backup of the program was taken (invalid when never).
QDateTime lastBackupTime();
void setLastBackupTime(const QDateTime& time);
// A failure at the end of the last run, to be shown at the next start; empty when none.
QString pendingBackupReport();
void setPendingBackupReport(const QString& text);

// The names of the two copies inside a generation.
extern const QString kDataFileBackupName;
extern const QString kScheduleBackupName;

enum class BackupProblem {
    None,
    DatabaseMissing,    // a database file is not there
    DatabaseUnreadable, // not a database, damaged, or not readable
    FolderUnwritable,   // the backup folder cannot be made or written
    DiskFull,
    Other,
};

struct BackupResult {
    BackupProblem problem = BackupProblem::None;
    QString message;     // for the user, when something failed
    QString generation;  // the folder written
    QStringList written; // the files written
    QStringList removed; // old generations removed
    bool ok() const { return problem == BackupProblem::None; }
};

struct BackupRequest {
    QString dataFile;
    QString schedule;
    QString folder;
    int generations = 7;
    QDateTime now;
};

// Takes one generation: written whole or not at all (a failed generation leaves
// nothing behind), then the generations beyond the number to keep are removed, oldest
// first. `betweenSteps` is called between the copy's steps.
BackupResult takeBackup(const BackupRequest& request, const std::function<void()>& betweenSteps = {});

// The name of the generation taken at `time`: "yyyy-MM-dd_HHmmss".
QString generationName(const QDateTime& time);
// The generations in `folder`, newest first, as full paths. Only folders named as this
// program names them count; nothing else in the folder is ever touched.
QStringList listGenerations(const QString& folder);
// Removes the generations beyond `keep`, oldest first; the removed ones.
QStringList pruneGenerations(const QString& folder, int keep);

} // namespace mv::app
