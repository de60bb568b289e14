#include "Pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace mv::app::pictures {
namespace {

QPixmap blank(int w, int h)
{
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawCar(QPainter& p, const QRectF& r, const QColor& body)
{
    const qreal w = r.width();
    const qreal h = r.height();
    const qreal x = r.left();
    const qreal y = r.top();
    // Body: long bonnet on the left, cabin towards the back.
    QPainterPath path;
    path.moveTo(x + 0.04 * w, y + 0.72 * h);
    path.lineTo(x + 0.04 * w, y + 0.55 * h);
    path.quadTo(x + 0.06 * w, y + 0.46 * h, x + 0.2 * w, y + 0.44 * h);
    path.lineTo(x + 0.34 * w, y + 0.42 * h);
    path.lineTo(x + 0.46 * w, y + 0.24 * h);
    path.lineTo(x + 0.8 * w, y + 0.24 * h);
    path.lineTo(x + 0.92 * w, y + 0.44 * h);
    path.quadTo(x + 0.98 * w, y + 0.48 * h, x + 0.97 * w, y + 0.72 * h);
    path.closeSubpath();
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, body.lighter(140));
    gradient.setColorAt(1, body.darker(120));
    p.setPen(QPen(body.darker(180), qMax<qreal>(1.0, w / 40)));
    p.setBrush(gradient);
    p.drawPath(path);
    // Windows.
    p.setBrush(QColor(200, 230, 255));
    p.setPen(Qt::NoPen);
    QPolygonF front{{x + 0.38 * w, y + 0.42 * h}, {x + 0.48 * w, y + 0.28 * h}, {x + 0.61 * w, y + 0.28 * h}, {x + 0.61 * w, y + 0.42 * h}};
    QPolygonF back{{x + 0.65 * w, y + 0.42 * h}, {x + 0.65 * w, y + 0.28 * h}, {x + 0.78 * w, y + 0.28 * h}, {x + 0.87 * w, y + 0.42 * h}};
    p.drawPolygon(front);
    p.drawPolygon(back);
    // Headlight.
    p.setBrush(QColor(255, 240, 160));
    p.drawEllipse(QPointF(x + 0.07 * w, y + 0.56 * h), 0.025 * w, 0.04 * h);
    // Wheels.
    for (qreal cx : {0.24, 0.78}) {
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(x + cx * w, y + 0.74 * h), 0.11 * w, 0.11 * w);
        p.setBrush(QColor(190, 190, 190));
        p.drawEllipse(QPointF(x + cx * w, y + 0.74 * h), 0.05 * w, 0.05 * w);
    }
}

} // namespace

QPixmap car(int size)
{
    QPixmap pixmap = blank(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawCar(p, QRectF(0, 0, size, size), QColor(200, 30, 40));
    return pixmap;
}

QPixmap logo(int width, int height)
{
    QPixmap pixmap = blank(width, height);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(40, 80, 160));
    sky.setColorAt(1, QColor(120, 170, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(0, 0, width, height), 6, 6);
    // Road.
    p.setBrush(QColor(70, 70, 80));
    p.drawRect(QRectF(0, height * 0.72, width, height * 0.28));
    p.setBrush(QColor(240, 240, 240));
    for (qreal x = 8; x < width; x += 36)
        p.drawRect(QRectF(x, height * 0.85, 18, 3));
    drawCar(p, QRectF(width * 0.55, height * 0.3, height * 0.6, height * 0.6), QColor(200, 30, 40));
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setBold(true);
    font.setPixelSize(qMax(10, int(height * 0.22)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(10, height * 0.08, width * 0.6, height * 0.3), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Motorvale"));
    font.setBold(false);
    font.setPixelSize(qMax(8, int(height * 0.12)));
    p.setFont(font);
    p.drawText(QRectF(10, height * 0.38, width * 0.6, height * 0.25), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("自動車販売店管理システム"));
    return pixmap;
}

QPixmap scheduleButton(int size)
{
    QPixmap pixmap = blank(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page(size * 0.12, size * 0.14, size * 0.76, size * 0.74);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, 3, 3);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(page.left(), page.top(), page.width(), size * 0.16));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(page.left() + size * (0.06 + col * 0.17), page.top() + size * (0.24 + row * 0.15),
                              size * 0.11, size * 0.09));
    p.setPen(QPen(QColor(30, 110, 40), size / 16.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(size * 0.52, size * 0.62), QPointF(size * 0.6, size * 0.72));
    p.drawLine(QPointF(size * 0.6, size * 0.72), QPointF(size * 0.78, size * 0.5));
    return pixmap;
}

QPixmap dataFileButton(int size)
{
    QPixmap pixmap = blank(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 80, 30), 1.5));
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor(250, 240 - i * 15, 200 - i * 20));
        p.drawRect(QRectF(size * (0.22 + i * 0.05), size * (0.16 + i * 0.08), size * 0.5, size * 0.42));
    }
    p.setBrush(QColor(180, 130, 60));
    p.drawRect(QRectF(size * 0.12, size * 0.5, size * 0.76, size * 0.36));
    p.setBrush(QColor(230, 200, 140));
    p.drawRect(QRectF(size * 0.4, size * 0.6, size * 0.2, size * 0.08));
    return pixmap;
}

QPixmap aboutPicture(int size)
{
    QPixmap pixmap = blank(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 80, 160));
    p.drawEllipse(QRectF(0, 0, size, size));
    drawCar(p, QRectF(size * 0.12, size * 0.15, size * 0.76, size * 0.76), QColor(230, 230, 230));
    return pixmap;
}

} // namespace mv::app::pictures
