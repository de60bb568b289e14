#pragma once
// A report layout: our own plain-text format (resources/reports/README.md describes it).
// The parser checks everything a layout can get wrong — unknown words, numbers out of
// range, sizes that do not fit the paper, too many elements — and answers with a text
// that names the line, never with a half-read layout.

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace mv::report {

// A piece of an element's content: fixed text, a column of the source view, a formula
// value, or the page number / page count.
struct Piece {
    enum class Kind { Text, Column, Formula, Page, Pages };
    Kind kind = Kind::Text;
    QString text;   // the literal, the column or the formula name
    QString view;   // Column: the view named in the braces
};
using Template = std::vector<Piece>;

struct TextStyle {
    QString family;        // empty: the layout's font
    double size = 0;       // points; 0: the layout's size
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool vertical = false; // written top to bottom, columns from right to left
    bool wrap = false;     // may break into several lines (columns when vertical)
    bool kanji = false;    // digits as kanji numerals
    double minSize = 6;    // the smallest size text is shrunk to (smaller is not legible on paper)
    QColor color = Qt::black;
    enum class Format { None, Date, Era, Yen } format = Format::None;
};

// When an element is shown: its reference is not empty (`if=`) or empty (`ifnot=`); with
// values, the reference is one of them (`if=`) or none of them (`ifnot=`).
struct Condition {
    Template reference;
    bool negate = false;
    QStringList values;
};

struct Element {
    enum class Kind { Text, Line, Box, Postcode };
    Kind kind = Kind::Text;
    int line = 0;            // its line in the file, for messages
    double x = 0, y = 0;     // mm from the band's top-left corner (Line: first point)
    double w = 0, h = 0;     // mm (Line: second point's x and y)
    Template content;        // Text and Postcode
    TextStyle style;
    double penWidth = 0.25;  // mm, lines and boxes
    QColor penColor = Qt::black;
    std::optional<QColor> fill;
    bool frame = false;      // Postcode: always draw the seven boxes (else only on plain paper)
    std::vector<Condition> conditions; // shown only when every one holds
};

struct Band {
    double height = 0; // mm
    std::vector<Element> elements;
    bool present = false;
};

struct Layout {
    QString title;
    QSizeF paperMm{210, 297}; // orientation applied
    double marginTop = 10, marginRight = 10, marginBottom = 10, marginLeft = 10;
    QString fontFamily;       // mapped (see mapFontFamily)
    double fontSize = 10;
    QString source;           // the view whose rows are the details; empty: no details
    QStringList order;        // its columns to sort by
    bool rowPerPage = false;  // every detail row starts a new page (postcards)
    Band reportHeader, pageHeader, detail, pageFooter;

    double contentWidth() const { return paperMm.width() - marginLeft - marginRight; }
    double contentHeight() const { return paperMm.height() - marginTop - marginBottom; }
};

struct LayoutError {
    QString text;
};

// The layouts' limits, checked while parsing.
inline constexpr qint64 maxLayoutBytes = 1 << 20;
inline constexpr int maxElements = 2000;

std::variant<Layout, LayoutError> parseLayout(const QString& text);
// Reads and parses a layout file; a missing or unreadable file is an error too.
std::variant<Layout, LayoutError> loadLayout(const QString& path);

// The system's font names mapped to fonts this platform has: "ＭＳ ゴシック" is the
// fixed-pitch Noto Sans Mono CJK JP, "ＭＳ 明朝" Noto Serif CJK JP, and "ＭＳ Ｐゴシック"
// (and an empty name) Noto Sans CJK JP.
QString mapFontFamily(const QString& name);

} // namespace mv::report
