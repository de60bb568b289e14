/*
 * Keeps the single process-wide date picker and routes Open_Calender_Modal through it, answering 1
 * when no picker was set.
 */
#include "datafile/CalendarLink.h"

namespace mv::datafile {

CalendarPicker& calendarPicker()
{
    static CalendarPicker picker;
    return picker;
}

std::int16_t Open_Calender_Modal(const QDate& dInDate, QDate& dOutDate)
{
    const CalendarPicker& picker = calendarPicker();
    return picker ? picker(dInDate, dOutDate) : std::int16_t(1);
}

} // namespace mv::datafile
