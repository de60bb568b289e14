/*
 * Holds the process-wide DataFileLinks and RecordEditor as function-local statics. It also builds
 * an editor in which each operation makes a fresh EditClass, sets its DBName and runs one
 * function.
 */
#include "datafile/DataFileLinks.h"

#include "datafile/EditClass.h"

namespace mv::datafile {

DataFileLinks& dataFileLinks()
{
    static DataFileLinks links;
    return links;
}

RecordEditor editClassEditor()
{
    RecordEditor editor;
    editor.available = [](const QString& parent) { return EditClass::hasEditWindow(parent); };
    editor.add = [](const QString& dbName, const QString& id, const QString& parent, const QString& cls,
                    QString& dataID) {
        EditClass edit;
        edit.DBName = dbName;
        const std::int16_t result = edit.Add_Function(id, parent, cls);
        // The ID is copied whatever result Add_Function gave, so the caller receives whatever
        // DataID() holds after a cancelled add too.
        dataID = edit.DataID();
        return result;
    };
    editor.update = [](const QString& dbName, const QString& id, const QString& parent, const QString& cls,
                       const QString& sID) {
        EditClass edit;
        edit.DBName = dbName;
        return edit.Update_Function(id, parent, cls, sID);
    };
    editor.remove = [](const QString& dbName, const QString& id, const QString& parent, const QString& cls,
                       const QString& sID) {
        EditClass edit;
        edit.DBName = dbName;
        return edit.Delete_Function(id, parent, cls, sID);
    };
    return editor;
}

RecordEditor& recordEditor()
{
    // Built on the first call only. A test that assigns to this reference changes what every later
    // caller gets.
    static RecordEditor editor = editClassEditor();
    return editor;
}

} // namespace mv::datafile
