#pragma once
// Window and column sizes are given in twips (1440 to the inch). They were laid out
// for a 9-point UI font: a full-width character 180 twips wide (12 px at 96 dpi), a
// half-width digit 90 twips, a line 180 twips high. Our application font is larger
// and its half-width forms are relatively wider, so sizes scale with the ratio of the
// widget's font metrics to those, which also carries the screen's logical dpi: every
// caption, and every value a column's declared length allows, still fits.

#include <QSize>

class QFont;
class QWidget;

namespace mv::platform {

// Plain conversion at `dpi` without any font ratio: for positions on the screen
// (a window placed a few twips from its edge), not for anything holding text.
int twipsToPixels(int twips, int dpi);

// Pixels per twip across and down for text in `font` as drawn on `widget`'s screen.
double twipsScaleX(const QFont& font, const QWidget& widget);
double twipsScaleY(const QFont& font, const QWidget& widget);

// A width or height in twips as pixels for `widget` with its own font.
int twipsX(const QWidget& widget, int twips);
int twipsY(const QWidget& widget, int twips);

// The size of a whole window given in twips: across as twipsX, so that its captions
// and values fit; down at the screen's dpi, since a window is mostly room between its
// rows, not lines of text. Never smaller than what its layout needs.
QSize windowTwips(const QWidget& window, int width, int height);

} // namespace mv::platform
