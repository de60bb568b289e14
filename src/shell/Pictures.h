#pragma once
// The program's own pictures: SVG files of resources/icons, compiled into the program
// as Qt resources and drawn at the size asked for, so they stay sharp at 16 px and at 56.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace mv::shell {

// The picture `name` (its path under resources/icons without ".svg", as "toolbar/Add")
// drawn to fill `size`; a null pixmap when there is no such picture.
QPixmap picture(const QString& name, const QSize& size);
// The same picture as an icon, drawn at each size toolbars, trees and title bars use.
QIcon pictureIcon(const QString& name);

} // namespace mv::shell
