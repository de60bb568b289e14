#pragma once
// EditClass: the one protocol through which any record of the data file is added,
// opened and deleted. The caller names the data kind (ID, Parent, Class of a
// registry entry); EditClass makes the edit window the
// family table names for the kind's family, hands it the database and the kind, runs the operation, shows the
// window modally, collects the result and disposes of the window.

#include "datafile/core/Family.h"
#include "db/DatabaseHandle.h"

#include <QString>

#include <cstdint>
#include <memory>

class QWidget;

namespace mv::datafile {

class EditWindow;

struct DataFileContext;

class EditClass {
public:
    // The edit windows it makes receive `context`, which must outlive the call.
    explicit EditClass(const DataFileContext& context);

    // The database the edit window uses: the context's data file unless set otherwise.
    db::DatabaseHandle DBName;

    // The record of the last operation: its ID (the new record's ID after an add,
    // also when the add was cancelled), and its display name parts as last saved.
    const QString& DataID() const { return m_dataID; }
    const QString& DataName() const { return m_dataName; }
    const QString& DataNext() const { return m_dataNext; }

    // -1 when the user confirmed and the record was saved (or deleted), 0 otherwise.
    std::int16_t Add_Function(const QString& sObj_ID, Family sObj_Parent, const QString& sObj_Class);
    std::int16_t Update_Function(const QString& sObj_ID, Family sObj_Parent, const QString& sObj_Class,
                                 const QString& sID);
    std::int16_t Update_Function_Schedule(const QString& sObj_ID, Family sObj_Parent,
                                          const QString& sObj_Class, const QString& sID);
    std::int16_t Delete_Function(const QString& sObj_ID, Family sObj_Parent, const QString& sObj_Class,
                                 const QString& sID);

    // Whether the table family `parent` has an edit window in this program. Commands of
    // kinds without one stay disabled.
    static bool hasEditWindow(Family parent);

private:
    std::unique_ptr<EditWindow> openWindow(const QString& sObj_ID, Family sObj_Parent,
                                           const QString& sObj_Class) const;
    // Update_Proc and the modal display of record sID; the window afterwards (nothing
    // for a family without one).
    std::unique_ptr<EditWindow> showRecord(const QString& sObj_ID, Family sObj_Parent,
                                           const QString& sObj_Class, const QString& sID);

    const DataFileContext& m_context;
    QString m_dataID;
    QString m_dataName;
    QString m_dataNext;
};

} // namespace mv::datafile
