#pragma once
// The modal date picker behind the "Ｃ" buttons of the data-file windows. The calendar
// dialog belongs to the work schedule, a library above this one, so the program hands
// it in at start (schedule::Open_Calender_Modal); until then the buttons have nothing
// to open and stay disabled.

#include <QDate>

#include <cstdint>
#include <functional>

namespace mv::datafile {

// Shows the picker on dInDate and waits: 0 when a date was chosen (dOutDate holds it),
// anything else when the picker was cancelled (dOutDate left as it was).
using CalendarPicker = std::function<std::int16_t(const QDate& dInDate, QDate& dOutDate)>;

// The process-wide picker; empty until the program sets it.
CalendarPicker& calendarPicker();

// Open_Calender_Modal through the picker. Without one, nothing opens and the answer is
// "cancelled" (1).
std::int16_t Open_Calender_Modal(const QDate& dInDate, QDate& dOutDate);

} // namespace mv::datafile
