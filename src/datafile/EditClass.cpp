#include "datafile/EditClass.h"

namespace mv::datafile {

// No family has its edit window yet: every operation reports "nothing done".

std::int16_t EditClass::Add_Function(const QString&, const QString&, const QString&)
{
    m_dataID.clear();
    m_dataName.clear();
    m_dataNext.clear();
    return 0;
}

std::int16_t EditClass::Update_Function(const QString&, const QString&, const QString&, const QString& sID)
{
    m_dataID = sID;
    return 0;
}

std::int16_t EditClass::Update_Function_Schedule(const QString& sObj_ID, const QString& sObj_Parent,
                                                 const QString& sObj_Class, const QString& sID)
{
    return Update_Function(sObj_ID, sObj_Parent, sObj_Class, sID);
}

std::int16_t EditClass::Delete_Function(const QString&, const QString&, const QString&, const QString& sID)
{
    m_dataID = sID;
    return 0;
}

bool EditClass::hasEditWindow(const QString&)
{
    return false;
}

} // namespace mv::datafile
