/*
 * Starts the program either as a command-line tool or as the windowed application. Arguments are
 * checked first: command-line options run under a QCoreApplication, print their output and return
 * their exit code. Otherwise the Japanese conventions and font are set up, the application context
 * is built, and the start-up window is shown with a factory for the main window. Automatic backups
 * then start, and after a normal end of the event loop the final backup runs and the exit sound
 * gets time to play.
 */
#include "app/AppContext.h"
#include "app/AutoBackup.h"
#include "app/core/CommandLine.h"
#include "app/MainWindow.h"
#include "app/StartUpWindow.h"

#include "platform/AppLook.h"
#include "platform/RealPlatform.h"
#include "shell/core/Config.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    // Decoded with the local 8-bit encoding, before any Qt application exists.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Writes the UTF-8 bytes and flushes at once, so nothing is left in the buffer when the
    // process exits.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The options run without a window and without a display (cron has none).
int runOptions(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Motorvale"));
    const mv::platform::RealServices real;
    const mv::platform::InstalledServices installed(real.services());
    QFile icon(QStringLiteral(":/icons/app/Motorvale.svg"));
    mv::app::DesktopInstall install;
    install.programPath = QCoreApplication::applicationFilePath();
    // A missing or unreadable icon resource gives empty bytes rather than a failure.
    install.iconSvg = icon.open(QIODevice::ReadOnly) ? icon.readAll() : QByteArray();
    install.dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const mv::app::CommandLineResult result = mv::app::runCommandLine(app.arguments(), install);
    print(stdout, result.out);
    print(stderr, result.err);
    return result.exitCode;
}

} // namespace

int main(int argc, char** argv)
{
    // Decided before a QApplication is created, so the options work where there is no display.
    if (mv::app::wantsCommandLine(argumentsOf(argc, argv)))
        return runOptions(argc, argv);

    mv::platform::useJapaneseSystemDates();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Motorvale"));
    QApplication::setApplicationDisplayName(QString());
    mv::platform::useJapaneseConventions(app);
    mv::platform::useApplicationFont(app);

    const mv::platform::RealServices real;
    const mv::platform::InstalledServices installed(real.services());
    mv::app::AppContext context;
    mv::app::buildAppContext(context);

    mv::app::AutoBackup backups;
    // The lambda captures context and backups by reference; both live in main until exec returns,
    // so the main window made later can use them.
    auto* splash = new mv::app::form_StartUp([&context, &backups] {
        auto* main = new mv::app::form_Main(context.mainWindow);
        backups.setMessageParent(main);
        return main;
    });
    splash->show();
    backups.start();

    const int code = app.exec();

    // Every window is gone from the screen; a failure waits for the next start.
    if (code == 0) {
        // Runs only after a normal exit; a nonzero code skips the final backup.
        const mv::app::BackupResult backup = backups.atEnd();
        if (!backup.ok())
            print(stderr, backup.message + QStringLiteral("\n"));
    }

    // Let the exit sound finish.
    if (code == 0 && context.settings->data.Opt_Sound == 1) {
        QElapsedTimer waited;
        waited.start();
        // About 800 ms, handling events in slices of up to 50 ms so the sound keeps playing.
        while (waited.elapsed() < 800)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return code;
}
