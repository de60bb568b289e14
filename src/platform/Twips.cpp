#include "Twips.h"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace mv::platform {
namespace {

constexpr double kFullWidthTwips = 180.0; // a full-width character of the 9-point font
constexpr double kDigitTwips = 90.0;      // a half-width digit of that font
constexpr double kLineTwips = 180.0;      // a line of that font

} // namespace

int twipsToPixels(int twips, int dpi)
{
    return int(std::lround(double(twips) * dpi / 1440.0));
}

double twipsScaleX(const QFont& font, const QWidget& widget)
{
    const QFontMetricsF metrics(font, &widget);
    const double fullWidth = metrics.horizontalAdvance(QStringLiteral("あ")) / kFullWidthTwips;
    const double digit = metrics.horizontalAdvance(QStringLiteral("0123456789")) / 10.0 / kDigitTwips;
    // Never smaller than the plain conversion: a smaller font keeps the laid-out sizes.
    return std::max({fullWidth, digit, widget.logicalDpiX() / 1440.0});
}

double twipsScaleY(const QFont& font, const QWidget& widget)
{
    const QFontMetricsF metrics(font, &widget);
    // Whole pixels: a line of text is drawn on whole pixels too.
    return std::max(std::ceil(metrics.lineSpacing()) / kLineTwips, widget.logicalDpiY() / 1440.0);
}

int twipsX(const QWidget& widget, int twips)
{
    return int(std::lround(twips * twipsScaleX(widget.font(), widget)));
}

int twipsY(const QWidget& widget, int twips)
{
    return int(std::lround(twips * twipsScaleY(widget.font(), widget)));
}

QSize windowTwips(const QWidget& window, int width, int height)
{
    const QSize wanted(twipsX(window, width), twipsToPixels(height, window.logicalDpiY()));
    return wanted.expandedTo(window.minimumSizeHint());
}

} // namespace mv::platform
