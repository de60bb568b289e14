#pragma once
// The program's own pictures, drawn at run time: the car of the splash window,
// the logo and the pictures of the main window's two buttons.

#include <QPixmap>

namespace mv::app::pictures {

QPixmap car(int size = 32);      // a small car facing left
QPixmap logo(int width, int height);
QPixmap scheduleButton(int size); // a calendar page
QPixmap dataFileButton(int size); // a card box
QPixmap aboutPicture(int size);

} // namespace mv::app::pictures
