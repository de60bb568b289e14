/*
 * Takes automatic backups of the data-file and schedule databases, on a timer while the program
 * runs and once more at its end. The single-shot timer is restarted only after each tick returns,
 * so the ten-minute wait counts from the end of the last check. tick and atEnd both call run,
 * which builds a request from the current settings and records the backup time only when the
 * backup succeeds. m_running keeps a second backup from starting while one is under way. A failure
 * at the end is stored as a pending report, and the next run's first tick shows it.
 */
#include "AutoBackup.h"

#include "app/core/DatabaseSettings.h"

#include "platform/core/Platform.h"
#include "shell/core/Config.h"
#include "shell/Messages.h"

#include <QFileInfo>
#include <QTimer>

namespace mv::app {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Ten minutes, in milliseconds.
constexpr int kCheckEveryMs = 10 * 60 * 1000;

} // namespace

AutoBackup::AutoBackup(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    // Single-shot and restarted after tick, so a tick that waits on a message box never has a
    // second tick queued behind it.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        tick();
        m_timer->start(kCheckEveryMs);
    });
}

void AutoBackup::start(int firstTickMs)
{
    m_timer->start(firstTickMs);
}

bool AutoBackup::databasesReady() const
{
    // A server database is taken as there (its copy is made from the server as an SQLite
    // file): one that cannot be reached is a failure to report.
    const DatabaseHandles handles = databaseHandles(shell::settings().data, readDatabaseSettings());
    const auto ready = [](const db::DatabaseHandle& database) {
        // A server database counts as ready without a check. A file database must exist as a
        // regular file.
        return database.isServer() || QFileInfo(database.filePath()).isFile();
    };
    return ready(handles.dataFile) && ready(handles.schedule);
}

BackupResult AutoBackup::run()
{
    const shell::ConfigData& d = shell::settings().data;
    const BackupSettings settings = readBackupSettings();
    const QDateTime now = platform::clock().now();
    // m_running stays true for the whole of takeBackup, which makes tick and atEnd return without
    // starting another backup.
    m_running = true;
    BackupRequest request;
    const DatabaseHandles handles = databaseHandles(d, readDatabaseSettings());
    request.dataFile = handles.dataFile;
    request.schedule = handles.schedule;
    request.folder = settings.folder;
    request.days = settings.days;
    request.now = now;
    request.templates = programTemplates();
    const BackupResult result = takeBackup(request);
    m_running = false;
    // Only a successful backup moves the last-backup time, so after a failure the next tick tries
    // again.
    if (result.ok())
        setLastBackupTime(now);
    return result;
}

void AutoBackup::tick()
{
    if (m_running)
        return;
    const QString kept = pendingBackupReport();
    if (!kept.isEmpty()) {
        // The stored report is cleared before it is shown, so it appears only once.
        setPendingBackupReport(QString());
        shell::Show_Message(QStringLiteral("前回の終了時に自動バックアップができませんでした。") + kCrLf + kept,
                            shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, m_parent);
    }
    if (!databasesReady())
        return;
    // A last backup dated later than now comes from a clock that was ahead: it says
    // nothing about today's backup.
    const QDateTime last = lastBackupTime();
    const QDateTime now = platform::clock().now();
    // A backup at 09:00 today with now at 15:00 skips this tick. A last time that is invalid, from
    // an earlier day or later than now lets the backup run.
    if (last.isValid() && last <= now && last.date() == now.date())
        return;
    const BackupResult result = run();
    if (result.ok()) {
        // Success re-arms the failure message, so a later failure is reported once again.
        m_failureShown = false;
        showFutureNotice(result.future);
        return;
    }
    // Once: the next ticks try again quietly until a backup succeeds.
    if (m_failureShown)
        return;
    m_failureShown = true;
    shell::Show_Message(QStringLiteral("自動バックアップができませんでした。") + kCrLf + result.message,
                        shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, m_parent);
}

void AutoBackup::showFutureNotice(const QStringList& future)
{
    // The notice appears at most once per AutoBackup object, however many backups find such files.
    if (future.isEmpty() || m_futureNoticeShown)
        return;
    m_futureNoticeShown = true;
    QStringList names;
    for (const QString& path : future)
        names << QFileInfo(path).fileName();
    shell::Show_Message(QStringLiteral("バックアップフォルダに、現在の日時より後の日時の名前のバックアップがあります。")
                            + kCrLf
                            + QStringLiteral("コンピュータの時計が進んでいたときに作られた可能性があります。"
                                             "これらは自動では削除されません。")
                            + kCrLf + names.join(kCrLf),
                        shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, m_parent);
}

BackupResult AutoBackup::atEnd()
{
    // The timer stops first, so no tick can start once the end is under way.
    m_timer->stop();
    // A backup already running, or databases that are not ready, give an empty result and no
    // backup.
    if (m_running || !databasesReady())
        return {};
    BackupResult result = run();
    if (!result.ok())
        setPendingBackupReport(result.message);
    return result;
}

} // namespace mv::app
