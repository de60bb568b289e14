/*
 * Turns the schedule's SVG resources into pixmaps and icons on demand, drawing each name at each
 * size once and keeping it. picture() registers the library's resources before its first draw,
 * renders the named SVG onto a transparent square and caches it in a function-local hash; icon()
 * gathers the same picture at four sizes. stateMark chooses the picture from the mark first and,
 * only for a normal mark, from the task's state. The other functions each return one fixed picture
 * or icon by name.
 */
#include "schedule/SchedulePictures.h"

#include "schedule/core/Records.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

// The resources of a static library are registered by hand.
static void initialiseScheduleResources()
{
    Q_INIT_RESOURCE(schedule);
}

namespace mv::schedule::pictures {
namespace {

constexpr int kSize = 16;

// A picture of the resources at `size` pixels, drawn once and kept.
QPixmap picture(const QString& name, int size = kSize)
{
    static QHash<QString, QPixmap> drawn;
    // The cache key joins name and size, so "regular" at 16 and at 24 pixels are kept as two
    // separate pixmaps.
    const QString key = name + QLatin1Char('@') + QString::number(size);
    if (const auto found = drawn.constFind(key); found != drawn.constEnd())
        return *found;
    // The static initialiser runs the registration once, on the first cache miss, before any SVG
    // is read from the resources.
    static const bool registered = (initialiseScheduleResources(), true);
    Q_UNUSED(registered);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    // The file is looked up as :/schedule/pictures/<name>.svg, so the names used below must match
    // the resource file names.
    QSvgRenderer renderer(QStringLiteral(":/schedule/pictures/%1.svg").arg(name));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    drawn.insert(key, pixmap);
    return pixmap;
}

QIcon icon(const QString& name)
{
    QIcon result;
    // Four sizes go into the icon so each button or window frame can pick the nearest one rather
    // than scale a single pixmap.
    for (const int size : {16, 24, 32, 48})
        result.addPixmap(picture(name, size));
    return result;
}

} // namespace

QPixmap stateMark(StateMark mark, int state)
{
    switch (mark) {
    case StateMark::None:
        return QPixmap();
    case StateMark::StartOverdue:
        return picture(QStringLiteral("start_overdue"));
    case StateMark::CompletionOverdue:
        return picture(QStringLiteral("completion_overdue"));
    case StateMark::Cancelled:
        return picture(QStringLiteral("cancelled"));
    case StateMark::Normal:
        // A normal mark falls through to the second switch, where the task's state picks the
        // picture.
        break;
    }
    switch (state) {
    case state::InProgress: return picture(QStringLiteral("in_progress"));
    case state::Completed: return picture(QStringLiteral("completed"));
    case state::RegularMaster: return picture(QStringLiteral("regular"));
    // Every state not named above, not started and any other value included, gets the not-started
    // picture.
    default: return picture(QStringLiteral("not_started"));
    }
}

QPixmap selection()
{
    return picture(QStringLiteral("selection"));
}

QIcon previousMonth()
{
    return icon(QStringLiteral("previous_month"));
}

QIcon thisMonth()
{
    return icon(QStringLiteral("this_month"));
}

QIcon nextMonth()
{
    return icon(QStringLiteral("next_month"));
}

QIcon scheduleWindow()
{
    return icon(QStringLiteral("schedule_window"));
}

QIcon checkListItem(bool ticked)
{
    return icon(ticked ? QStringLiteral("check") : QStringLiteral("no_check"));
}

} // namespace mv::schedule::pictures
