/*
 * Renders the program's SVG resources into transparent pixmaps at a requested size; pictureIcon
 * bundles five square renderings of one picture into a QIcon.
 */
#include "shell/Pictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace mv::shell {

QPixmap picture(const QString& name, const QSize& size)
{
    const QString file = QStringLiteral(":/icons/%1.svg").arg(name);
    // A zero or negative dimension, or a missing resource, gives a null pixmap before anything is
    // rendered.
    if (size.isEmpty() || !QFile::exists(file))
        return {};
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return pixmap;
}

QIcon pictureIcon(const QString& name)
{
    QIcon icon;
    for (const int side : {16, 20, 24, 32, 48}) {
        const QPixmap pixmap = picture(name, QSize(side, side));
        // One failed size yields an empty icon rather than a partial one.
        if (pixmap.isNull())
            return {};
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace mv::shell
