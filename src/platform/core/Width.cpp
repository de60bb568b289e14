/*
 * Full-width forms move down by the fixed offset 0xFEE0, so U+FF10 becomes '0' (U+0030).
 */
#include "Width.h"

namespace mv::platform {

QString toHalfWidth(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return out;
}

} // namespace mv::platform
