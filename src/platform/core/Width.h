#pragma once
// Character width folding. Japanese input methods type digits, letters and signs in
// their full-width forms; wherever the program reads such text as a number, a date or
// a code it reads them like their half-width (ASCII) forms.

#include <QString>

namespace mv::platform {

// Full-width ASCII forms (U+FF01..U+FF5E) become their ASCII characters and the
// ideographic space (U+3000) a space; everything else is kept as it is.
QString toHalfWidth(const QString& text);

} // namespace mv::platform
