#pragma once
// The program's command line, for scheduled jobs and installation:
//   motorvale                          starts the windows
//   motorvale --help                   lists the options
//   motorvale --version                prints the version
//   motorvale --backup FOLDER          one backup generation of both databases into FOLDER
//   motorvale --copy-database FROM TO  one database copied between a file and a server
//   motorvale --install-desktop-entry  the desktop menu entry and icon for this user
// Everything here runs without a window; it returns what to print and the exit status.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mv::app {

// Exit statuses of the options.
enum CommandExit : int {
    ExitOk = 0,
    ExitWrongArguments = 2,
    ExitSettings = 3,        // no settings file, unreadable, or a database not registered
    ExitDatabase = 4,        // a database file missing, empty or unreadable
    ExitFolderUnwritable = 5,
    ExitDiskFull = 6,
    ExitOtherFailure = 7,    // also a database locked longer than the wait, or a backup already running
    // The copy's target holds data (or another program's tables) and was left alone: told
    // apart so that a script can tell "nothing done, on purpose" from a failure.
    ExitTargetNotEmpty = 8,
};

struct CommandLineResult {
    bool runWindows = false; // no option: start the program's windows
    int exitCode = ExitOk;
    QString out; // for standard output
    QString err; // for standard error
};

// True when the arguments (the program's name first) ask for a command-line option
// rather than the windows; Qt's own single-dash options (-platform, -style) leave the
// windows to start.
bool wantsCommandLine(const QStringList& arguments);

// What the installation writes besides the entry itself.
struct DesktopInstall {
    QString programPath; // the executable, absolute
    QByteArray iconSvg;  // the program's icon
    QString dataHome;    // the user's data folder ($XDG_DATA_HOME, ~/.local/share)
};

// Runs the option the arguments ask for. `install` is used by --install-desktop-entry.
CommandLineResult runCommandLine(const QStringList& arguments, const DesktopInstall& install);

// The text of the .desktop file for the program at `programPath` with the icon at `iconPath`.
QString desktopEntryText(const QString& programPath, const QString& iconPath);

} // namespace mv::app
