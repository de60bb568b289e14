#pragma once

class QWidget;

namespace mv::app {

// Centres a window on the screen it is on (the primary screen before it is shown).
void centreOnScreen(QWidget* window);

} // namespace mv::app
