#include "MainWindow.h"

#include "BackupDialog.h"
#include "EnvironmentDialog.h"

#include "datafile/Registry.h"
#include "schedule/ScheduleWindow.h"
#include "shell/OptionDialog.h"

namespace mv::app {

// The windows reached from the main window. Each joins here when it is part of
// the program; until then its button or menu item stays disabled.
MainWindowLinks defaultLinks()
{
    MainWindowLinks links;
    // The data-file window needs the data-file context: main() links it.
    links.makeSchedule = [] {
        schedule::ScheduleContext context;
        context.runOptions = shell::runOptionDialog;
        return schedule::makeScheduleWindow(context);
    };
    links.runEnvironment = runEnvironmentDialog;
    links.runBackup = runBackupDialog;
    links.buildRegistry = datafile::Make_Object_Collection;
    return links;
}

} // namespace mv::app
