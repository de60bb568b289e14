#pragma once
// The schedule window's pictures, SVG files of our own in the schedule's resources: the
// state marks and the selection mark of the grid (16 by 16 pixels), the month buttons of
// the calendar and the window's icon.

#include "schedule/core/ScheduleGrid.h"

#include <QIcon>
#include <QPixmap>

namespace mv::schedule::pictures {

// The mark of a task row. imgMark2 (start overdue), imgMark3 (completion overdue) and
// imgMark4 (cancelled) have one picture each; imgMark1 (normal) is drawn by the task's
// state, so that not started, in progress, completed and a task a regular schedule makes
// read apart at once. A null pixmap for StateMark::None.
QPixmap stateMark(StateMark mark, int state);
// imgSelect: the row the commands act on.
QPixmap selection();

// cmdMonth(0), cmdMonthToday, cmdMonth(1).
QIcon previousMonth();
QIcon thisMonth();
QIcon nextMonth();

// The window's icon.
QIcon scheduleWindow();

// A checklist row of the task editor: "Check" (ticked) and "NoCheck".
QIcon checkListItem(bool ticked);

} // namespace mv::schedule::pictures
