/*
 * Turns a table family into its edit window through factoryOf, which maps the family table's
 * EditForm to a factory that builds the matching window on the shared context. openWindow hands
 * the window its database and then its ID, family and class. Add_Function and showRecord run
 * Add_Proc or Update_Proc, show the window modally only when that step succeeded, then copy the
 * window's return value, ID and name parts into the EditClass. Delete_Function shows nothing and
 * returns Delete_Proc's result. Windows are held by unique_ptr and destroyed on return, except the
 * customer and vehicle windows of Update_Function_Schedule, which are handed to deleteLater.
 */
#include "datafile/EditClass.h"

#include "datafile/DataFileContext.h"
#include "datafile/EditWindow.h"
#include "datafile/edit/Company.h"
#include "datafile/edit/InsKind.h"
#include "datafile/edit/Insurance.h"
#include "datafile/edit/Kokyaku.h"
#include "datafile/edit/Maker.h"
#include "datafile/edit/ServiceMan.h"
#include "datafile/edit/Sharyou.h"
#include "datafile/edit/Shashu.h"
#include "platform/core/Platform.h"

#include <QPointer>

#include <memory>

namespace mv::datafile {
namespace {

using Factory = std::unique_ptr<EditWindow> (*)(const DataFileContext&);

template <typename Window>
std::unique_ptr<EditWindow> make(const DataFileContext& context)
{
    return std::make_unique<Window>(context);
}

// The window class behind each edit form the family table names.
Factory factoryOf(EditForm form)
{
    switch (form) {
    case EditForm::Kokyaku:
        return &make<form_Kokyaku>;
    case EditForm::Sharyou:
        return &make<form_Sharyou>;
    case EditForm::Shashu:
        return &make<form_Shashu>;
    case EditForm::Maker:
        return &make<form_Maker>;
    case EditForm::Insurance:
        return &make<form_Insurance>;
    case EditForm::InsKind:
        return &make<form_InsKind>;
    case EditForm::Company:
        return &make<form_Company>;
    case EditForm::ServiceMan:
        return &make<form_ServiceMan>;
    case EditForm::None:
        break;
    }
    // Reached for None and for any value the switch does not list, so hasEditWindow answers false
    // and openWindow returns nothing.
    return nullptr;
}

} // namespace

EditClass::EditClass(const DataFileContext& context) : DBName(context.database), m_context(context) {}

bool EditClass::hasEditWindow(Family parent)
{
    return factoryOf(familyInfo(parent).editForm) != nullptr;
}

// A new instance of the edit window of a table family, told its database and kind;
// nothing for a family without one.
std::unique_ptr<EditWindow> EditClass::openWindow(const QString& sObj_ID, Family sObj_Parent,
                                                  const QString& sObj_Class) const
{
    const Factory factory = factoryOf(familyInfo(sObj_Parent).editForm);
    if (!factory)
        return nullptr;
    std::unique_ptr<EditWindow> window = factory(m_context);
    // The database is handed over before the object information, so Set_OBject_Information runs
    // with the window's DBName already set.
    window->Set_DBName(DBName);
    window->Set_OBject_Information(sObj_ID, sObj_Parent, sObj_Class);
    return window;
}

std::int16_t EditClass::Add_Function(const QString& sObj_ID, Family sObj_Parent, const QString& sObj_Class)
{
    // Cleared first so that a family without an edit window leaves no ID or name from an earlier
    // operation behind.
    m_dataID.clear();
    m_dataName.clear();
    m_dataNext.clear();
    auto window = openWindow(sObj_ID, sObj_Parent, sObj_Class);
    if (!window)
        return 0;
    // A window that could not start its record is not shown: nothing to add to.
    if (window->Add_Proc())
        platform::runModal(*window);
    // Read even when Add_Proc failed and nothing was shown, so the result is whatever the window
    // holds at that point.
    const std::int16_t result = window->iReturn_Value;
    m_dataID = window->sDataID;
    m_dataName = window->sDataName;
    m_dataNext = window->sDataNext;
    return result;
}

std::unique_ptr<EditWindow> EditClass::showRecord(const QString& sObj_ID, Family sObj_Parent,
                                                  const QString& sObj_Class, const QString& sID)
{
    // Set before the window opens, so DataID is the caller's ID whether or not the record could be
    // shown.
    m_dataID = sID;
    m_dataName.clear();
    m_dataNext.clear();
    auto window = openWindow(sObj_ID, sObj_Parent, sObj_Class);
    if (!window)
        return nullptr;
    if (window->Update_Proc(sID))
        platform::runModal(*window);
    m_dataName = window->sDataName;
    m_dataNext = window->sDataNext;
    return window;
}

std::int16_t EditClass::Update_Function(const QString& sObj_ID, Family sObj_Parent, const QString& sObj_Class,
                                        const QString& sID)
{
    const auto window = showRecord(sObj_ID, sObj_Parent, sObj_Class, sID);
    // The window lives until this statement ends, so iReturn_Value is read before the window is
    // destroyed. A family without a window gives 0.
    return window ? window->iReturn_Value : 0;
}

std::int16_t EditClass::Update_Function_Schedule(const QString& sObj_ID, Family sObj_Parent,
                                                 const QString& sObj_Class, const QString& sID)
{
    auto window = showRecord(sObj_ID, sObj_Parent, sObj_Class, sID);
    if (!window)
        return 0;
    const std::int16_t result = window->iReturn_Value;
    if (sObj_Parent == Family::Customer || sObj_Parent == Family::Vehicle) {
        // These two stay loaded, hidden, when opened from the schedule; they are let go
        // once control is back in the event loop rather than kept for the whole run.
        window.release()->deleteLater();
    }
    return result;
}

std::int16_t EditClass::Delete_Function(const QString& sObj_ID, Family sObj_Parent, const QString& sObj_Class,
                                        const QString& sID)
{
    // DataName and DataNext are not cleared here, so after a delete they still hold the previous
    // operation's values.
    m_dataID = sID;
    const auto window = openWindow(sObj_ID, sObj_Parent, sObj_Class);
    // Nothing is displayed modally here: Delete_Proc's own result is the answer, and a family
    // without a window gives 0.
    return window ? window->Delete_Proc(sID) : 0;
}

} // namespace mv::datafile

namespace mv::datafile {

RecordEditor editClassEditor(const DataFileContext& context)
{
    // Only the context's address is captured, so the context must outlive every call made through
    // this editor.
    const DataFileContext* c = &context;
    RecordEditor editor;
    editor.available = [](Family parent) { return EditClass::hasEditWindow(parent); };
    editor.add = [c](const db::DatabaseHandle& dbName, const QString& id, Family parent, const QString& cls, QString& dataID) {
        EditClass edit(*c);
        // The handle passed in replaces the context's database, which the constructor set as
        // DBName.
        edit.DBName = dbName;
        const std::int16_t result = edit.Add_Function(id, parent, cls);
        dataID = edit.DataID();
        return result;
    };
    editor.update = [c](const db::DatabaseHandle& dbName, const QString& id, Family parent, const QString& cls,
                        const QString& sID) {
        EditClass edit(*c);
        edit.DBName = dbName;
        return edit.Update_Function(id, parent, cls, sID);
    };
    editor.remove = [c](const db::DatabaseHandle& dbName, const QString& id, Family parent, const QString& cls,
                        const QString& sID) {
        EditClass edit(*c);
        edit.DBName = dbName;
        return edit.Delete_Function(id, parent, cls, sID);
    };
    return editor;
}

} // namespace mv::datafile
