/*
 * Each function asks shell::picture for a named resource at the requested size; the square
 * pictures use one size for both width and height.
 */
#include "Pictures.h"

#include "shell/Pictures.h"

namespace mv::app::pictures {

QPixmap car(int size)
{
    return shell::picture(QStringLiteral("Car"), QSize(size, size));
}

QPixmap logo(int width, int height)
{
    // Only the logo takes a separate width and height, so it need not be square.
    return shell::picture(QStringLiteral("app/Logo"), QSize(width, height));
}

QPixmap scheduleButton(int size)
{
    return shell::picture(QStringLiteral("app/ScheduleButton"), QSize(size, size));
}

QPixmap dataFileButton(int size)
{
    return shell::picture(QStringLiteral("app/DataFileButton"), QSize(size, size));
}

QPixmap aboutPicture(int size)
{
    return shell::picture(QStringLiteral("app/About"), QSize(size, size));
}

} // namespace mv::app::pictures
