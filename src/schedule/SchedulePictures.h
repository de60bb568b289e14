#pragma once
// The schedule window's pictures, drawn here: the state marks and the selection mark of
// the grid (16 by 16 pixels) and the month buttons of the calendar.

#include "schedule/ScheduleGrid.h"

#include <QIcon>
#include <QPixmap>

namespace mv::schedule::pictures {

// imgMark1 (normal), imgMark2 (start overdue), imgMark3 (completion overdue),
// imgMark4 (cancelled); a null pixmap for StateMark::None.
QPixmap stateMark(StateMark mark);
// imgSelect: the row the commands act on.
QPixmap selection();

// cmdMonth(0), cmdMonthToday, cmdMonth(1).
QIcon previousMonth();
QIcon thisMonth();
QIcon nextMonth();

// The window's icon.
QIcon scheduleWindow();

} // namespace mv::schedule::pictures
