#include "MainWindow.h"

#include "BackupDialog.h"
#include "EnvironmentDialog.h"

namespace mv::app {

// The windows reached from the main window. Each joins here when it is part of
// the program; until then its button or menu item stays disabled.
MainWindowLinks defaultLinks()
{
    MainWindowLinks links;
    links.runEnvironment = runEnvironmentDialog;
    links.runBackup = runBackupDialog;
    return links;
}

} // namespace mv::app
