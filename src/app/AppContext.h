#pragma once
// What the windows need from outside themselves, built once in main() and handed
// down: the settings and the links between windows. Tests build their own context
// instead of setting process-wide links. The platform seams are installed beside it
// for the run (platform::InstalledServices in main(), a TestPlatform in tests).

#include "app/MainWindow.h"
#include "app/ServerDatabases.h"
#include "datafile/DataFileContext.h"
#include "schedule/ScheduleWindow.h"

namespace mv::shell {
struct Settings;
}

namespace mv::app {

struct AppContext {
    AppContext() = default;
    // The links point into the context itself: it stays where it was built.
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    shell::Settings* settings = nullptr;    // the settings records and the initialisation files' paths
    datafile::DataFileContext dataFile;     // what the data-file windows reach outside themselves
    schedule::ScheduleContext schedule;     // what the schedule window reaches outside itself
    MainWindowLinks mainWindow;             // the windows the main window opens
    ServerSession servers;                  // the server databases' passwords typed in this run
};

// The work schedule's way into the data file: the registry, the selection dialogs and
// edit windows of `dataFile`, and one record of a kind read from its database.
schedule::DataFileAccess dataFileAccess(const datafile::DataFileContext& dataFile);

// Sets the contexts' databases from the settings (the data file and the work schedule).
void handDownDatabases(AppContext& context);

// Fills `context` as the program is built: the process's settings and every
// window that is part of the program. The context must outlive every window
// (main() keeps it for the whole run).
void buildAppContext(AppContext& context);

} // namespace mv::app
