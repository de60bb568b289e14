#pragma once
// Generations of backups: both databases copied into a folder named by the date and time,
// as SQLite files of the templates' layout whatever the engine: a file with SQLite's online
// backup, a server database with the copy of db/DatabaseCopy.h. Generations are kept by day: every generation of
// today, and the newest of each of the last days that have one (7 unless changed), so
// that a morning of restarts never pushes yesterday's backup out. Used by the program at
// its end (and once a day while it runs), before a restore, and by
// `motorvale --backup FOLDER`. Results only; the callers show or print them.
//
// The backup folder and the number of days are the program's own settings (QSettings),
// kept apart from the settings file, whose layout is fixed.

#include "db/DatabaseCopy.h"
#include "db/DatabaseHandle.h"

#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

namespace mv::app {

// The program's own settings (~/.config/Motorvale/Motorvale.conf): the backups and where
// each database is, never a password; Motorvale.cfg keeps its fixed layout.
std::unique_ptr<QSettings> programSettings();

struct BackupSettings {
    QString folder;
    int days = 7;
};
constexpr int kMinDays = 1;
constexpr int kMaxDays = 99;

// The folder used until one is chosen: one the user sees in the home folder.
QString defaultBackupFolder(const QString& home = QDir::homePath());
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
    DatabaseUnreadable, // not a database, empty, damaged, or not readable
    DatabaseBusy,       // a writer kept a database locked longer than the wait
    FolderUnwritable,   // the backup folder cannot be made or written
    DiskFull,
    Other,
};

struct BackupResult {
    BackupProblem problem = BackupProblem::None;
    QString message;     // for the user, when something failed
    QString generation;  // the folder written (empty when there was nothing to copy)
    QStringList written; // the files written
    QStringList removed; // old generations removed
    // Generations named later than now (a clock that was once ahead): never counted,
    // never removed, to be reported.
    QStringList future;
    bool ok() const { return problem == BackupProblem::None; }
};

// The templates in the program folder, the layout of a server database's backup file.
db::DatabaseTemplates programTemplates();

struct BackupRequest {
    db::DatabaseHandle dataFile;
    db::DatabaseHandle schedule;
    QString folder;
    int days = 7;
    QDateTime now;
    // The copy taken before a restore overwrites a database: a database that is not
    // there is left out, and one that cannot be read as a database is copied as it is
    // (it may be the very reason for the restore); nothing is pruned.
    bool beforeRestore = false;
    db::DatabaseTemplates templates; // used for a server database
};

// Takes one generation: written whole or not at all (a failed generation leaves
// nothing behind), then the generations older than the days to keep are removed.
// Partial copies that interrupted backups left in the folder are removed first.
BackupResult takeBackup(const BackupRequest& request);

// The name of the generation taken at `time`: "yyyy-MM-dd_HHmmss".
QString generationName(const QDateTime& time);
// The time a generation's folder name stands for; invalid for any other name.
QDateTime generationTime(const QString& name);
// The generations in `folder`, newest first, as full paths. Only whole generations of
// this program count: a folder named as this program names them (a real date and
// time) holding one or both copies and nothing else. Nothing else is ever touched.
QStringList listGenerations(const QString& folder);

struct PruneResult {
    QStringList removed;
    QStringList future;
};
// Removes the generations beyond today's and the newest of each of the last `days`
// earlier days that have one; `keep` (the generation just written) always stays.
PruneResult pruneGenerations(const QString& folder, int days, const QDateTime& now, const QString& keep = {});

} // namespace mv::app
