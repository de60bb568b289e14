#include "AutoBackup.h"

#include "platform/Platform.h"
#include "shell/Config.h"
#include "shell/Messages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace mv::app {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kCheckEveryMs = 10 * 60 * 1000;

} // namespace

AutoBackup::AutoBackup(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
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
    const shell::ConfigData& d = shell::settings().data;
    return QFileInfo(d.DB_Path_DataFile).isFile() && QFileInfo(d.DB_Path_Schedule).isFile();
}

BackupResult AutoBackup::run()
{
    const shell::ConfigData& d = shell::settings().data;
    const BackupSettings settings = readBackupSettings();
    const QDateTime now = platform::clock().now();
    m_running = true;
    // The copy goes in steps; the windows are served between them.
    const BackupResult result = takeBackup({d.DB_Path_DataFile, d.DB_Path_Schedule, settings.folder,
                                            settings.generations, now},
                                           [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); });
    m_running = false;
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
        setPendingBackupReport(QString());
        shell::Show_Message(QStringLiteral("前回の終了時に自動バックアップができませんでした。") + kCrLf + kept,
                            shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, m_parent);
    }
    if (!databasesReady())
        return;
    const QDateTime last = lastBackupTime();
    if (last.isValid() && last.date() >= platform::clock().today())
        return;
    const BackupResult result = run();
    if (result.ok()) {
        m_failureShown = false;
        return;
    }
    // Once: the next ticks try again quietly until a backup succeeds.
    if (m_failureShown)
        return;
    m_failureShown = true;
    shell::Show_Message(QStringLiteral("自動バックアップができませんでした。") + kCrLf + result.message,
                        shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, m_parent);
}

BackupResult AutoBackup::atEnd()
{
    m_timer->stop();
    if (m_running || !databasesReady())
        return {};
    BackupResult result = run();
    if (!result.ok())
        setPendingBackupReport(result.message);
    return result;
}

} // namespace mv::app
