/*
 * Maps the data-file window's picture keys to shared shell pictures under toolbar/, tree/ and
 * window/. The tree has pictures only for Closed and Open, Motorvale borrows the Car picture, and
 * any other tree key gives a null icon.
 */
#include "datafile/Pictures.h"

#include "shell/Pictures.h"

namespace mv::datafile::pictures {

QIcon toolbar(const QString& key)
{
    return shell::pictureIcon(QStringLiteral("toolbar/") + key);
}

QIcon tree(const QString& key)
{
    if (key == u"Closed" || key == u"Open")
        return shell::pictureIcon(QStringLiteral("tree/") + key);
    if (key == u"Motorvale")
        return shell::pictureIcon(QStringLiteral("Car"));
    return {};
}

QIcon dataFileWindow()
{
    return shell::pictureIcon(QStringLiteral("window/DataFile"));
}

QIcon listWindow()
{
    return shell::pictureIcon(QStringLiteral("window/List"));
}

} // namespace mv::datafile::pictures
