#include "datafile/Pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace mv::datafile::pictures {
namespace {

using Paint = std::function<void(QPainter&)>;

// Paints on a 16 x 16 grid, at 16 and 32 pixels.
QIcon draw(const Paint& paint)
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.scale(size / 16.0, size / 16.0);
        paint(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor kOutline(60, 60, 60);
const QColor kPaper(255, 255, 255);
const QColor kFolder(240, 196, 72);
const QColor kFolderDark(196, 148, 40);

void page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    const qreal fold = 3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void textLines(QPainter& p, qreal left, qreal top, qreal width, int count)
{
    p.setPen(QPen(QColor(120, 140, 170), 0.8));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * 2.0), QPointF(left + width, top + i * 2.0));
}

void closedFolder(QPainter& p)
{
    p.setPen(QPen(kFolderDark, 0.8));
    p.setBrush(kFolder);
    QPainterPath tab;
    tab.moveTo(1.5, 4);
    tab.lineTo(2.5, 2.5);
    tab.lineTo(6.5, 2.5);
    tab.lineTo(7.5, 4);
    tab.closeSubpath();
    p.drawPath(tab);
    p.drawRoundedRect(QRectF(1.5, 4, 13, 9.5), 0.8, 0.8);
    p.setPen(QPen(QColor(255, 230, 150), 0.8));
    p.drawLine(QPointF(2.5, 5.2), QPointF(13.5, 5.2));
}

void openFolder(QPainter& p)
{
    p.setPen(QPen(kFolderDark, 0.8));
    p.setBrush(kFolderDark.lighter(120));
    QPainterPath back;
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 2.5);
    back.lineTo(5.5, 2.5);
    back.lineTo(6.5, 4);
    back.lineTo(12.5, 4);
    back.lineTo(12.5, 6.5);
    back.lineTo(1.5, 13.5);
    p.drawPath(back);
    p.setBrush(kPaper);
    p.setPen(QPen(kOutline, 0.5));
    p.drawRect(QRectF(3.5, 5, 8, 5));
    p.setPen(QPen(kFolderDark, 0.8));
    p.setBrush(kFolder);
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4.5, 7);
    front.lineTo(15, 7);
    front.lineTo(12, 13.5);
    front.closeSubpath();
    p.drawPath(front);
}

void car(QPainter& p, const QColor& body)
{
    p.setPen(QPen(body.darker(160), 0.8));
    p.setBrush(body);
    QPainterPath shape;
    shape.moveTo(1, 11.5);
    shape.lineTo(1, 8.5);
    shape.lineTo(3, 8);
    shape.lineTo(5, 5);
    shape.lineTo(10.5, 5);
    shape.lineTo(13, 8);
    shape.lineTo(15, 8.6);
    shape.lineTo(15, 11.5);
    shape.closeSubpath();
    p.drawPath(shape);
    p.setBrush(QColor(200, 230, 250));
    p.setPen(QPen(body.darker(160), 0.5));
    QPainterPath glass;
    glass.moveTo(4.3, 8);
    glass.lineTo(5.6, 6);
    glass.lineTo(7.7, 6);
    glass.lineTo(7.7, 8);
    glass.closeSubpath();
    glass.moveTo(8.5, 8);
    glass.lineTo(8.5, 6);
    glass.lineTo(10.1, 6);
    glass.lineTo(11.8, 8);
    glass.closeSubpath();
    p.drawPath(glass);
    p.setPen(QPen(QColor(30, 30, 30), 0.6));
    p.setBrush(QColor(50, 50, 50));
    p.drawEllipse(QPointF(4.3, 11.6), 1.8, 1.8);
    p.drawEllipse(QPointF(11.7, 11.6), 1.8, 1.8);
    p.setBrush(QColor(190, 190, 190));
    p.drawEllipse(QPointF(4.3, 11.6), 0.7, 0.7);
    p.drawEllipse(QPointF(11.7, 11.6), 0.7, 0.7);
}

void badge(QPainter& p, const QColor& colour, const QPointF& centre)
{
    p.setPen(QPen(colour.darker(140), 0.6));
    p.setBrush(colour);
    p.drawEllipse(centre, 3.6, 3.6);
}

const QHash<QString, Paint>& toolbarPainters()
{
    static const QHash<QString, Paint> painters{
        {QStringLiteral("FileView"),
         [](QPainter& p) {
             p.setPen(QPen(kOutline, 0.8));
             p.drawLine(QPointF(3.5, 4.5), QPointF(3.5, 12.5));
             p.drawLine(QPointF(3.5, 8.5), QPointF(7, 8.5));
             p.drawLine(QPointF(3.5, 12.5), QPointF(7, 12.5));
             p.setBrush(kFolder);
             p.setPen(QPen(kFolderDark, 0.8));
             p.drawRect(QRectF(1, 1.5, 5, 3.5));
             p.drawRect(QRectF(7.5, 6.8, 6.5, 3.4));
             p.drawRect(QRectF(7.5, 10.8, 6.5, 3.4));
         }},
        {QStringLiteral("Add"),
         [](QPainter& p) {
             page(p, QRectF(2, 1.5, 9, 12.5));
             textLines(p, 3.5, 5, 5, 3);
             badge(p, QColor(60, 170, 70), QPointF(11.5, 11.5));
             p.setPen(QPen(Qt::white, 1.4));
             p.drawLine(QPointF(11.5, 9.5), QPointF(11.5, 13.5));
             p.drawLine(QPointF(9.5, 11.5), QPointF(13.5, 11.5));
         }},
        {QStringLiteral("Update"),
         [](QPainter& p) {
             page(p, QRectF(2, 1.5, 9, 12.5));
             textLines(p, 3.5, 5, 5, 4);
             // a pencil across the page
             p.save();
             p.translate(11.5, 9);
             p.rotate(45);
             p.setPen(QPen(QColor(120, 80, 20), 0.6));
             p.setBrush(QColor(245, 190, 60));
             p.drawRect(QRectF(-1.3, -6, 2.6, 8));
             p.setBrush(QColor(240, 210, 170));
             QPainterPath tip;
             tip.moveTo(-1.3, 2);
             tip.lineTo(1.3, 2);
             tip.lineTo(0, 4.5);
             tip.closeSubpath();
             p.drawPath(tip);
             p.restore();
         }},
        {QStringLiteral("Delete"),
         [](QPainter& p) {
             p.setPen(QPen(QColor(200, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
             p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
         }},
        {QStringLiteral("Print"),
         [](QPainter& p) {
             p.setPen(QPen(kOutline, 0.8));
             p.setBrush(kPaper);
             p.drawRect(QRectF(4, 1.5, 8, 5));
             p.setBrush(QColor(170, 170, 175));
             p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
             p.setBrush(kPaper);
             p.drawRect(QRectF(4, 10, 8, 4.5));
             textLines(p, 5, 11.5, 6, 2);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(60, 200, 60));
             p.drawEllipse(QPointF(12.5, 7.8), 0.7, 0.7);
         }},
        {QStringLiteral("Find"),
         [](QPainter& p) {
             p.setPen(QPen(QColor(90, 60, 30), 2.4, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
             p.setPen(QPen(kOutline, 1.2));
             p.setBrush(QColor(200, 230, 255));
             p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
             p.setPen(QPen(Qt::white, 1));
             p.drawArc(QRectF(3.5, 3.5, 6, 6), 100 * 16, 70 * 16);
         }},
        {QStringLiteral("Select"),
         [](QPainter& p) {
             p.setPen(QPen(QColor(30, 70, 140), 0.8));
             p.setBrush(QColor(80, 140, 220));
             QPainterPath funnel;
             funnel.moveTo(1.5, 2.5);
             funnel.lineTo(14.5, 2.5);
             funnel.lineTo(9.5, 8.5);
             funnel.lineTo(9.5, 14);
             funnel.lineTo(6.5, 12.5);
             funnel.lineTo(6.5, 8.5);
             funnel.closeSubpath();
             p.drawPath(funnel);
         }},
        {QStringLiteral("Cut"),
         [](QPainter& p) {
             p.setPen(QPen(QColor(110, 110, 120), 1.2));
             p.drawLine(QPointF(5, 1.5), QPointF(10, 10));
             p.drawLine(QPointF(11, 1.5), QPointF(6, 10));
             p.setPen(QPen(QColor(30, 60, 150), 1.3));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
             p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
         }},
        {QStringLiteral("Copy"),
         [](QPainter& p) {
             page(p, QRectF(1.5, 1.5, 8, 10));
             textLines(p, 3, 4.5, 4.5, 3);
             page(p, QRectF(6.5, 5, 8, 10));
             textLines(p, 8, 8, 4.5, 3);
         }},
        {QStringLiteral("Paste"),
         [](QPainter& p) {
             p.setPen(QPen(QColor(110, 70, 30), 0.8));
             p.setBrush(QColor(190, 140, 80));
             p.drawRoundedRect(QRectF(1.5, 2.5, 9, 12), 1, 1);
             p.setBrush(QColor(200, 200, 205));
             p.drawRect(QRectF(4, 1.5, 4, 2.5));
             page(p, QRectF(6.5, 6, 8, 9));
             textLines(p, 8, 9, 4.5, 3);
         }},
    };
    return painters;
}

} // namespace

QIcon toolbar(const QString& key)
{
    const auto& painters = toolbarPainters();
    const auto it = painters.constFind(key);
    return it == painters.constEnd() ? QIcon() : draw(*it);
}

QIcon tree(const QString& key)
{
    if (key == u"Closed")
        return draw(closedFolder);
    if (key == u"Open")
        return draw(openFolder);
    if (key == u"Motorvale")
        return draw([](QPainter& p) { car(p, QColor(200, 40, 40)); });
    return {};
}

QIcon dataFileWindow()
{
    return draw([](QPainter& p) {
        // a filing cabinet of records
        p.setPen(QPen(QColor(70, 80, 100), 0.8));
        p.setBrush(QColor(170, 185, 210));
        p.drawRoundedRect(QRectF(2, 1.5, 12, 13), 1, 1);
        p.setBrush(QColor(220, 228, 240));
        p.drawRect(QRectF(3.5, 3, 9, 4.5));
        p.drawRect(QRectF(3.5, 8.5, 9, 4.5));
        p.setPen(QPen(QColor(70, 80, 100), 1.2));
        p.drawLine(QPointF(6.5, 5.2), QPointF(9.5, 5.2));
        p.drawLine(QPointF(6.5, 10.7), QPointF(9.5, 10.7));
    });
}

QIcon listWindow()
{
    return draw([](QPainter& p) {
        p.setPen(QPen(kOutline, 0.8));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(QColor(90, 120, 180));
        p.drawRect(QRectF(1.5, 2.5, 13, 2.5));
        p.setPen(QPen(QColor(160, 170, 190), 0.6));
        for (qreal y = 7.2; y < 13.5; y += 2.2)
            p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
        p.drawLine(QPointF(5.5, 5), QPointF(5.5, 13.5));
    });
}

} // namespace mv::datafile::pictures
