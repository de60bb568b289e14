#pragma once
// Finding loaded windows by their tag ("DataFile", "WorkSchedule", "Print_Dialog",
// kind ID + "List", ...) and keeping a window above the others.

#include <QString>

#include <cstdint>

class QWidget;

namespace mv::shell {

// The dynamic property that holds a window's tag.
inline constexpr const char* kTagProperty = "Tag";

// Sets the window's tag. The first call also registers the window, so that the
// walks below visit windows in the order they were loaded; a later call only
// changes the tag. A window drops out of the walk when it is destroyed.
void Set_Window_Tag(QWidget* window, const QString& tag);

// -1 when a loaded window carries exactly this tag (case-sensitive), else 0. A
// loaded window counts even when it is minimised or hidden.
std::int16_t Is_Window_Open(const QString& tag);

// The first loaded window, in load order, with exactly this tag; nullptr if none.
QWidget* Get_Window(const QString& tag);

// Keeps a top-level window above the windows that are not kept on top, and ends
// that state, without moving or resizing it. A visible window stays visible.
void Set_TopMost(QWidget* window);
void Set_NoTopMost(QWidget* window);

// Centres a window on its screen (the primary screen before it is shown), as
// dialogs and edit windows do when they load.
void Centre_On_Screen(QWidget* window);
// Centres `window` when it is first shown; later showings keep where the user put it.
void centreWhenFirstShown(QWidget* window);

} // namespace mv::shell
