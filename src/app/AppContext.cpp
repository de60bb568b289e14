#include "AppContext.h"
#include "MainWindow.h"

#include "BackupDialog.h"
#include "EnvironmentDialog.h"

#include "datafile/EditClass.h"
#include "datafile/ManageListWindow.h"
#include "datafile/ObjSelDialog.h"
#include "datafile/QryDialog.h"
#include "datafile/ReferDialog.h"
#include "datafile/core/Registry.h"
#include "datafile/print/PrintDialog.h"
#include "db/ChangeWatcher.h"
#include "db/DatabaseHandle.h"
#include "platform/core/Platform.h"
#include "schedule/ScheduleWindow.h"
#include "schedule/WorkDialog.h"
#include "shell/core/Config.h"
#include "app/OptionDialog.h"

#include <QCoreApplication>

namespace mv::app {

// The windows reached from the main window. A link left empty (as in tests that build
// only part of the program) leaves its button or menu item disabled.
MainWindowLinks defaultLinks()
{
    MainWindowLinks links;
    // The data-file and schedule windows need their contexts: buildAppContext links them.
    links.runEnvironment = [](QWidget* parent) { return runEnvironmentDialog(parent); };
    links.runBackup = runBackupDialog;
    links.buildRegistry = datafile::Make_Object_Collection;
    links.exit = [](int code) { QCoreApplication::exit(code); };
    return links;
}

// The task editor's way into the data file: the registry, the selection dialogs and the
// edit windows of the data file's context, and reading one record of a kind.
schedule::DataFileAccess dataFileAccess(const datafile::DataFileContext& dataFile)
{
    const datafile::DataFileContext* c = &dataFile;
    schedule::DataFileAccess access;
    access.isKind = [](const QString& kind) { return datafile::Find_Object(kind) == -1; };
    access.refer = [c](QWidget* parent, const QString& kind,
                       const db::DatabaseHandle& dbPath) -> std::optional<schedule::PickedRecord> {
        datafile::form_Refer_Dialog dialog(*c, parent);
        dialog.Open_Dialog(kind, dbPath);
        platform::runModal(dialog);
        if (dialog.iRef_Action != -1)
            return std::nullopt;
        return schedule::PickedRecord{kind, dialog.iRef_Object1, dialog.sRef_Object1, dialog.sRef_Object2};
    };
    access.selectObject = [c](QWidget* parent, const QString& caption) -> std::optional<schedule::PickedRecord> {
        datafile::form_OBjSel_Dialog dialog(*c, parent);
        dialog.Open_Dialog(caption);
        platform::runModal(dialog);
        if (dialog.iRetValue != -1)
            return std::nullopt;
        return schedule::PickedRecord{dialog.sRetObjID, dialog.iRetDataID, dialog.sRetDataName, dialog.sRetDataNext};
    };
    access.open = [c](const QString& kind, qint32 id, bool fromSchedule) {
        schedule::OpenedRecord opened;
        const datafile::MgObj* object = datafile::cMgObjs().find(kind);
        if (!object)
            return opened;
        datafile::EditClass edit(*c);
        const datafile::Family parent = object->Parent;
        const QString cls = object->Class;
        const QString sID = QString::number(id);
        const std::int16_t result = fromSchedule ? edit.Update_Function_Schedule(kind, parent, cls, sID)
                                                 : edit.Update_Function(kind, parent, cls, sID);
        opened.saved = result == -1;
        opened.name = edit.DataName();
        opened.next = edit.DataNext();
        return opened;
    };
    access.read = [c](const QString& kind, qint32 id) -> schedule::LinkedRead {
        const auto read = datafile::Read_Kind_Record(c->database, kind, id);
        if (!read)
            return read.error();
        if (!*read)
            return std::optional<schedule::LinkedRecord>();
        const datafile::KindRecord& r = **read;
        return std::optional(schedule::LinkedRecord{r.name, r.second, r.ownerId, r.vehicleId});
    };
    return access;
}

void handDownDatabases(AppContext& context)
{
    const DatabaseHandles handles =
        databaseHandles(context.settings->data, readDatabaseSettings(), &context.servers.passwords);
    context.dataFile.database = handles.dataFile;
    context.schedule.database = handles.schedule;
    context.schedule.dataFile.database = context.dataFile.database;
}

void buildAppContext(AppContext& context)
{
    context.settings = &shell::settings();

    // What the data-file windows reach outside themselves, for the whole run.
    datafile::DataFileContext& dataFile = context.dataFile;
    // Lists, selection dialogs, edit windows and the schedule follow the other desks' changes.
    dataFile.watchChanges = db::ChangeWatcher::shared;
    context.schedule.watchChanges = db::ChangeWatcher::shared;
    dataFile.recordEditor = datafile::editClassEditor(dataFile);
    dataFile.runOptions = runOptionDialog;
    // Search and narrowing for the list windows and the selection dialog.
    dataFile.openSearch = datafile::Open_List_Search;
    dataFile.openNarrowing = datafile::Open_List_Narrowing;
    dataFile.referSearch = datafile::Run_Refer_Search;
    // The list windows' print dialog (the edit windows open it themselves).
    dataFile.openPrint = datafile::Open_List_Print;

    context.mainWindow = defaultLinks();
    context.mainWindow.servers = &context.servers;
    context.mainWindow.runEnvironment = [&context](QWidget* parent) {
        return runEnvironmentDialog(parent, &context.servers);
    };
    // The windows work on the databases the settings name when they open; the settings
    // change only while neither window is open (environment settings, restore).
    context.mainWindow.makeDataFile = [&context] {
        handDownDatabases(context);
        return datafile::makeDataFileWindow(context.dataFile);
    };

    // What the schedule window reaches outside itself.
    context.schedule.runOptions = runOptionDialog;
    context.schedule.dataFile = dataFileAccess(dataFile);
    schedule::linkTaskEditor(context.schedule);
    context.mainWindow.makeSchedule = [&context] {
        handDownDatabases(context);
        return schedule::makeScheduleWindow(context.schedule);
    };
}

} // namespace mv::app
