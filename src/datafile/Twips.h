#pragma once
// Sizes of the data-file windows are given in twips: 1440 to the inch, so 15 to a
// pixel at 96 dpi, scaled with the screen's logical dpi.

#include <QWidget>

#include <cmath>

namespace mv::datafile {

inline int twipsToPixels(int twips, int dpi)
{
    return int(std::lround(double(twips) * dpi / 1440.0));
}
inline int twipsX(const QWidget& w, int twips)
{
    return twipsToPixels(twips, w.logicalDpiX());
}
inline int twipsY(const QWidget& w, int twips)
{
    return twipsToPixels(twips, w.logicalDpiY());
}

} // namespace mv::datafile
