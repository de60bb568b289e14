#pragma once
// The program's look, shared by main() and the tests so that what a test measures is
// what the user sees: the application font, and Japanese conventions for Qt's own
// dialogs and formats whatever the system locale is.

class QApplication;
class QFont;

namespace mv::platform {

// Noto Sans CJK JP, 10 points.
QFont applicationFont();

// Sets the application font.
void useApplicationFont(QApplication& app);

// Called before the application object exists: Qt's own dialogs format dates and
// times by the system locale (the file dialog showed "13 Dec"), so its time category
// is made Japanese whatever the desktop's locale is; the other categories keep theirs.
void useJapaneseSystemDates();

// Japanese as the default locale and Qt's Japanese translation where installed.
void useJapaneseConventions(QApplication& app);

} // namespace mv::platform
