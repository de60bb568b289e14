#include "datafile/EditClass.h"

#include "datafile/EditWindow.h"
#include "datafile/edit/Company.h"
#include "datafile/edit/Kokyaku.h"
#include "datafile/edit/Maker.h"
#include "datafile/edit/ServiceMan.h"
#include "datafile/edit/Sharyou.h"
#include "datafile/edit/Shashu.h"
#include "platform/Platform.h"

#include <QPointer>

#include <memory>

namespace mv::datafile {
namespace {

using Factory = std::unique_ptr<EditWindow> (*)();

template <typename Window>
std::unique_ptr<EditWindow> make()
{
    return std::make_unique<Window>();
}

// The edit window of each table family that has one.
Factory factoryOf(const QString& parent)
{
    static const std::pair<QString, Factory> families[] = {
        {QStringLiteral("顧客"), &make<form_Kokyaku>},
        {QStringLiteral("車両"), &make<form_Sharyou>},
        {QStringLiteral("車種"), &make<form_Shashu>},
        {QStringLiteral("メーカー"), &make<form_Maker>},
        {QStringLiteral("取引先"), &make<form_Company>},
        {QStringLiteral("従業員"), &make<form_ServiceMan>},
    };
    for (const auto& [family, factory] : families) {
        if (family == parent)
            return factory;
    }
    return nullptr;
}

// A new instance of the edit window of a table family; nothing for a family without one.
std::unique_ptr<EditWindow> Get_Edit_Form(const QString& parent)
{
    const Factory factory = factoryOf(parent);
    return factory ? factory() : nullptr;
}

} // namespace

bool EditClass::hasEditWindow(const QString& parent)
{
    return factoryOf(parent) != nullptr;
}

std::int16_t EditClass::Add_Function(const QString& sObj_ID, const QString& sObj_Parent, const QString& sObj_Class)
{
    m_dataID.clear();
    m_dataName.clear();
    m_dataNext.clear();
    auto window = Get_Edit_Form(sObj_Parent);
    if (!window)
        return 0;
    window->Set_DBName(DBName);
    window->Set_OBject_Information(sObj_ID, sObj_Parent, sObj_Class);
    // A window that could not start its record is not shown: nothing to add to.
    if (window->Add_Proc())
        platform::runModal(*window);
    const std::int16_t result = window->iReturn_Value;
    m_dataID = window->sDataID;
    m_dataName = window->sDataName;
    m_dataNext = window->sDataNext;
    return result;
}

std::int16_t EditClass::Update_Function(const QString& sObj_ID, const QString& sObj_Parent, const QString& sObj_Class,
                                        const QString& sID)
{
    m_dataID = sID;
    m_dataName.clear();
    m_dataNext.clear();
    auto window = Get_Edit_Form(sObj_Parent);
    if (!window)
        return 0;
    window->Set_DBName(DBName);
    window->Set_OBject_Information(sObj_ID, sObj_Parent, sObj_Class);
    if (window->Update_Proc(sID))
        platform::runModal(*window);
    m_dataName = window->sDataName;
    m_dataNext = window->sDataNext;
    return window->iReturn_Value;
}

std::int16_t EditClass::Update_Function_Schedule(const QString& sObj_ID, const QString& sObj_Parent,
                                                 const QString& sObj_Class, const QString& sID)
{
    m_dataID = sID;
    m_dataName.clear();
    m_dataNext.clear();
    auto window = Get_Edit_Form(sObj_Parent);
    if (!window)
        return 0;
    window->Set_DBName(DBName);
    window->Set_OBject_Information(sObj_ID, sObj_Parent, sObj_Class);
    if (window->Update_Proc(sID))
        platform::runModal(*window);
    m_dataName = window->sDataName;
    m_dataNext = window->sDataNext;
    const std::int16_t result = window->iReturn_Value;
    if (sObj_Parent == QStringLiteral("顧客") || sObj_Parent == QStringLiteral("車両")) {
        // These two stay loaded, hidden, when opened from the schedule; they are let go
        // once control is back in the event loop rather than kept for the whole run.
        window.release()->deleteLater();
    }
    return result;
}

std::int16_t EditClass::Delete_Function(const QString& sObj_ID, const QString& sObj_Parent, const QString& sObj_Class,
                                        const QString& sID)
{
    m_dataID = sID;
    auto window = Get_Edit_Form(sObj_Parent);
    if (!window)
        return 0;
    window->Set_DBName(DBName);
    window->Set_OBject_Information(sObj_ID, sObj_Parent, sObj_Class);
    return window->Delete_Proc(sID);
}

} // namespace mv::datafile
