#include "AppContext.h"
#include "MainWindow.h"

#include "BackupDialog.h"
#include "EnvironmentDialog.h"

#include "datafile/ManageListWindow.h"
#include "datafile/QryDialog.h"
#include "datafile/Registry.h"
#include "datafile/print/PrintDialog.h"
#include "platform/Platform.h"
#include "schedule/CalendarDialog.h"
#include "schedule/ScheduleWindow.h"
#include "shell/Config.h"
#include "shell/OptionDialog.h"

namespace mv::app {

// The windows reached from the main window. Each joins here when it is part of
// the program; until then its button or menu item stays disabled.
MainWindowLinks defaultLinks()
{
    MainWindowLinks links;
    // The data-file and schedule windows need their contexts: buildAppContext links them.
    links.runEnvironment = runEnvironmentDialog;
    links.runBackup = runBackupDialog;
    links.buildRegistry = datafile::Make_Object_Collection;
    return links;
}

void buildAppContext(AppContext& context)
{
    context.settings = &shell::settings();
    context.platform = &platform::services();

    // What the data-file windows reach outside themselves, for the whole run.
    datafile::DataFileContext& dataFile = context.dataFile;
    dataFile.recordEditor = datafile::editClassEditor(dataFile);
    dataFile.runOptions = shell::runOptionDialog;
    // Search and narrowing for the list windows and the selection dialog.
    dataFile.openSearch = datafile::Open_List_Search;
    dataFile.openNarrowing = datafile::Open_List_Narrowing;
    dataFile.referSearch = datafile::Run_Refer_Search;
    // The list windows' print dialog (the edit windows open it themselves).
    dataFile.openPrint = datafile::Open_List_Print;
    // The data file's edit windows pick dates with the work schedule's calendar.
    dataFile.calendarPicker = schedule::Open_Calender_Modal;

    context.mainWindow = defaultLinks();
    context.mainWindow.makeDataFile = [&dataFile] { return datafile::makeDataFileWindow(dataFile); };

    // What the schedule window reaches outside itself.
    context.schedule.runOptions = shell::runOptionDialog;
    context.mainWindow.makeSchedule = [&context] { return schedule::makeScheduleWindow(context.schedule); };
}

} // namespace mv::app
