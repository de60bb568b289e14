#pragma once
// The pictures of the splash window (the car), the main window (the logo and the
// pictures of its two buttons) and the About window, drawn from resources/icons.

#include <QPixmap>

namespace mv::app::pictures {

QPixmap car(int size = 32);      // a small car facing left
QPixmap logo(int width, int height);
QPixmap scheduleButton(int size); // a calendar page
QPixmap dataFileButton(int size); // a card box
QPixmap aboutPicture(int size);

} // namespace mv::app::pictures
