#include "schedule/SchedulePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace mv::schedule::pictures {
namespace {

constexpr int kSize = 16;

QPixmap blank(int size = kSize)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A round badge with a light rim, the base of the state marks.
void badge(QPainter& p, const QColor& fill)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(140), 1.0));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

QPixmap normalMark()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    badge(p, QColor(0x2e, 0x9d, 0x4a));
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(4.8, 8.3), QPointF(7.0, 10.5), QPointF(11.2, 5.6)}));
    return pixmap;
}

QPixmap startOverdueMark()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A warning triangle: the start is late.
    QPainterPath triangle;
    triangle.moveTo(8, 1.2);
    triangle.lineTo(15, 14.3);
    triangle.lineTo(1, 14.3);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0xb0, 0x7a, 0x00), 1.0));
    p.setBrush(QColor(0xff, 0xc8, 0x1e));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::black, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 5.5), QPointF(8, 9.6));
    p.drawPoint(QPointF(8, 12.0));
    return pixmap;
}

QPixmap completionOverdueMark()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    // A red clock: the completion is late.
    badge(p, QColor(0xd9, 0x2b, 0x2b));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(8, 4.2));
    p.drawLine(QPointF(8, 8), QPointF(10.8, 9.8));
    return pixmap;
}

QPixmap cancelledMark()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    badge(p, QColor(0x8a, 0x8a, 0x8a));
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.3, 5.3), QPointF(10.7, 10.7));
    p.drawLine(QPointF(10.7, 5.3), QPointF(5.3, 10.7));
    return pixmap;
}

QPixmap arrow(bool left, int size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x4e, 0x9c));
    const double s = size;
    const double tip = left ? s * 0.22 : s * 0.78;
    const double back = left ? s * 0.72 : s * 0.28;
    p.drawPolygon(QPolygonF({QPointF(tip, s / 2), QPointF(back, s * 0.18), QPointF(back, s * 0.82)}));
    return pixmap;
}

QPixmap todayPicture(int size)
{
    QPixmap pixmap = blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    // A small calendar leaf with today's day marked.
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x9c), 1.0));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * 0.12, s * 0.18, s * 0.76, s * 0.70), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0x2b, 0x2b));
    p.drawRect(QRectF(s * 0.12, s * 0.18, s * 0.76, s * 0.20));
    p.setBrush(QColor(0x1f, 0x4e, 0x9c));
    p.drawEllipse(QPointF(s / 2, s * 0.62), s * 0.14, s * 0.14);
    return pixmap;
}

} // namespace

QPixmap stateMark(StateMark mark)
{
    switch (mark) {
    case StateMark::Normal:
        return normalMark();
    case StateMark::StartOverdue:
        return startOverdueMark();
    case StateMark::CompletionOverdue:
        return completionOverdueMark();
    case StateMark::Cancelled:
        return cancelledMark();
    case StateMark::None:
        break;
    }
    return {};
}

QPixmap selection()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x4e, 0x9c));
    p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(13, 8), QPointF(4, 13)}));
    return pixmap;
}

QIcon previousMonth()
{
    QIcon icon;
    icon.addPixmap(arrow(true, 16));
    icon.addPixmap(arrow(true, 24));
    return icon;
}

QIcon thisMonth()
{
    QIcon icon;
    icon.addPixmap(todayPicture(16));
    icon.addPixmap(todayPicture(24));
    return icon;
}

QIcon nextMonth()
{
    QIcon icon;
    icon.addPixmap(arrow(false, 16));
    icon.addPixmap(arrow(false, 24));
    return icon;
}

QIcon scheduleWindow()
{
    QIcon icon;
    icon.addPixmap(todayPicture(16));
    icon.addPixmap(todayPicture(32));
    return icon;
}

} // namespace mv::schedule::pictures
