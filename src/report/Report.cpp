/*
 * Turns a parsed layout and the rows of a print view into pages that can be painted. prepare loads
 * the layout, parses the formulas and the selection, checks the view and every column the layout
 * uses, queries the rows and builds a Document. The Document constructor compiles the templates
 * once (column names to row positions, formula names to their values) and works out how many
 * detail rows go on the first page and on each later page. paintPage then stacks the bands with
 * the nested Painter, which fits each text by shrinking and wrapping and records every drawn text
 * and every overflow in the document. run prepares a document and sends it to the printer or to a
 * preview.
 */
#include "Report.h"

#include "db/Database.h"
#include "db/Dates.h"
#include "db/Error.h"
#include "platform/core/Platform.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace mv::report {

namespace {

// The standard places of the seven postcode boxes, from the left edge of the first (mm).
constexpr double postcodeOffsets[7] = {0, 7.0, 14.0, 21.8, 28.6, 35.4, 42.2};

// Null and invalid values give an empty string. Integers print with no decimals, and doubles use
// the shortest form with no exponent, so 1500.0 gives "1500" and 0.1 gives "0.1".
QString valueText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return QString::number(value.toLongLong());
    case QMetaType::Double: return QString::number(value.toDouble(), 'f', -1);
    default: return value.toString();
    }
}

// Applied to each column or formula value on its own, never to literal text. Text that cannot be
// read as a date or as a number comes back unchanged.
QString formatted(const QString& text, TextStyle::Format format)
{
    switch (format) {
    case TextStyle::Format::None: return text;
    case TextStyle::Format::Date: return db::dates::displayFromStorage(text);
    // First tries the storage form, then a slash-separated year/month/day form; if both fail, the
    // text is printed as it is.
    case TextStyle::Format::Era: {
        QDate date = db::dates::fromStorage(text);
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("yyyy/M/d"));
        return date.isValid() ? db::dates::toEra(date) : text;
    }
    // With the Japanese locale, the ￥ symbol and no decimals, 12345 gives "￥12,345".
    case TextStyle::Format::Yen: {
        bool ok = false;
        const double amount = text.toDouble(&ok);
        if (!ok)
            return text;
        return QLocale(QLocale::Japanese, QLocale::Japan).toCurrencyString(amount, QStringLiteral("￥"), 0);
    }
    }
    // Reached only for a value outside the listed formats.
    return text;
}

// Drawn turned a quarter to the right in vertical text: dashes, long vowels, brackets.
bool turnsUpright(QChar c)
{
    // Each character is tested by a linear search of this set.
    static const QString set = QStringLiteral("ー－-‐―—–−~〜～…‥()（）「」『』[]［］【】〔〕｛｝{}<>＜＞=＝:：");
    return set.contains(c);
}

bool isSmallKana(QChar c)
{
    // Characters in this set are drawn shifted toward the upper right of their cell in vertical().
    static const QString set = QStringLiteral("ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ");
    return set.contains(c);
}

} // namespace

// Each ASCII or full-width digit becomes the numeral at its own index in the table, so "105" gives
// three numerals, with no place-value words added. Every other character is kept, and the length
// does not change.
QString kanjiNumerals(const QString& text)
{
    static const QString numerals = QStringLiteral("〇一二三四五六七八九");
    QString out = text;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        if (u >= u'0' && u <= u'9')
            c = numerals[u - u'0'];
        else if (u >= 0xFF10 && u <= 0xFF19)
            c = numerals[u - 0xFF10];
    }
    return out;
}

// The only views a layout may name as its source; prepare rejects any other. The list is built
// once, on first use.
const QStringList& printViews()
{
    static const QStringList views{QStringLiteral("Q_顧客_印刷"),   QStringLiteral("Q_車両_印刷"),
                                   QStringLiteral("Q_保険_印刷"),   QStringLiteral("Q_保険明細_印刷"),
                                   QStringLiteral("Q_取引先_印刷"), QStringLiteral("Q_従業員_印刷")};
    return views;
}

// Templates with their columns resolved to positions in the rows.
struct Document::Compiled {
    // column stays -1 for non-column pieces and for names the column set does not have; such a
    // column then prints nothing.
    struct Part {
        Piece::Kind kind;
        QString text;   // literal or formula value
        int column = -1;
    };
    using Text = std::vector<Part>;
    // condition points into m_layout, like Item::element, so the layout must stay in place for as
    // long as the compiled form is used.
    struct Test {
        Text reference;
        const Condition* condition;
    };
    struct Item {
        const Element* element;
        Text content;
        std::vector<Test> tests;
    };
    // One list per band, in the same order as the band's elements, so the drawing order follows
    // the file.
    std::vector<Item> reportHeader, pageHeader, detail, pageFooter;
};

// QHash::insert replaces an existing key, so when a formula name is given twice the last value
// wins.
Document::Document(Layout layout, std::shared_ptr<const db::ColumnSet> columns, std::vector<db::Row> rows,
                   std::vector<FormulaValue> formulas)
    : m_layout(std::move(layout)), m_columns(std::move(columns)), m_rows(std::move(rows))
{
    for (const FormulaValue& f : formulas)
        m_formulas.insert(f.name, f.value);
    // Runs after m_layout and m_formulas are set, because it stores pointers into the member
    // layout's elements and reads the formula values.
    compile();

    const Layout& l = m_layout;
    // Height left for detail rows once the page header and page footer are taken out; the first
    // page also loses the report header.
    const double body = l.contentHeight() - (l.pageHeader.present ? l.pageHeader.height : 0)
        - (l.pageFooter.present ? l.pageFooter.height : 0);
    const double firstBody = body - (l.reportHeader.present ? l.reportHeader.height : 0);
    const int n = int(m_rows.size());
    // Without a detail band the report is always a single page, whatever the rows.
    if (!l.detail.present) {
        m_pageCount = 1;
    } else if (l.rowPerPage) {
        // One row per page; with no rows there is still one page.
        m_firstPageRows = m_pageRows = 1;
        m_pageCount = std::max(1, n);
    } else {
        // The 0.01 mm absorbs floating-point error when the bands fill the body exactly: a 257 mm
        // body with 8 mm rows gives floor(257.01/8) = 32. A row taller than the body still counts
        // as one.
        m_firstPageRows = std::max(1, int(std::floor((firstBody + 0.01) / l.detail.height)));
        m_pageRows = std::max(1, int(std::floor((body + 0.01) / l.detail.height)));
        // Rows beyond the first page are divided into later pages, rounding up. With 70 rows, 30
        // on the first page and 32 per later page: 1 + (40 + 31) / 32 = 3 pages.
        m_pageCount = n <= m_firstPageRows ? 1 : 1 + (n - m_firstPageRows + m_pageRows - 1) / m_pageRows;
    }
}

Document::~Document() = default;

// Resolves names once, so painting does not look up columns or formulas for every row. A document
// with no column set resolves every column to -1.
void Document::compile()
{
    m_compiled = std::make_unique<Compiled>();
    auto compileText = [this](const Template& t) {
        Compiled::Text out;
        for (const Piece& p : t) {
            Compiled::Part part{p.kind, p.text, -1};
            if (p.kind == Piece::Kind::Column)
                part.column = m_columns ? m_columns->indexOf(p.text) : -1;
            else if (p.kind == Piece::Kind::Formula)
                part.text = m_formulas.value(p.text); // an unset formula prints nothing
            out.push_back(part);
        }
        return out;
    };
    auto compileBand = [&](const Band& band, std::vector<Compiled::Item>& into) {
        for (const Element& e : band.elements) {
            Compiled::Item item{&e, compileText(e.content), {}};
            for (const Condition& c : e.conditions)
                item.tests.push_back(Compiled::Test{compileText(c.reference), &c});
            into.push_back(std::move(item));
        }
    };
    compileBand(m_layout.reportHeader, m_compiled->reportHeader);
    compileBand(m_layout.pageHeader, m_compiled->pageHeader);
    compileBand(m_layout.detail, m_compiled->detail);
    compileBand(m_layout.pageFooter, m_compiled->pageFooter);
}

// Returns the index of the page's first row and the number of rows on it. With 70 rows, 30 on the
// first page and 32 per later page, page 2 starts at 30 + 32 = 62 and holds min(32, 8) = 8 rows.
// An index out of range, or a layout with no detail band, gives (0, 0).
std::pair<int, int> Document::rowsOnPage(int index) const
{
    if (!m_layout.detail.present || index < 0 || index >= m_pageCount)
        return {0, 0};
    const int n = int(m_rows.size());
    const int first = index == 0 ? 0 : m_firstPageRows + (index - 1) * m_pageRows;
    const int capacity = index == 0 ? m_firstPageRows : m_pageRows;
    return {std::min(first, n), std::max(0, std::min(capacity, n - first))};
}

// Paints one page: converts millimetres to the device's pixels and fits each text in its
// box — shrunk down to the element's smallest size, then wrapped — and never cuts it.
struct Document::Painter {
    // Not const, because painting appends to the document's m_drawn and m_overflows lists.
    Document& doc;
    QPainter& p;
    int page;
    double px; // device pixels per mm
    double dpi;
    // Metrics are keyed by QFont::key and measured against the painter's device, so widths are in
    // device pixels and the repeated sizes tried while shrinking are measured only once.
    QHash<QString, QFontMetricsF> metrics;

    // An empty family falls back to the layout's font. The size is in points.
    QFont font(const TextStyle& st, double size) const
    {
        QFont f(st.family.isEmpty() ? doc.m_layout.fontFamily : st.family);
        f.setPointSizeF(size);
        f.setBold(st.bold);
        return f;
    }
    const QFontMetricsF& metricsOf(const QFont& f)
    {
        const QString key = f.key();
        auto it = metrics.find(key);
        if (it == metrics.end())
            it = metrics.insert(key, QFontMetricsF(f, p.device()));
        return *it;
    }

    // Page numbers count from 1. A column piece adds nothing when there is no row or its position
    // is outside the row, so a header drawn without rows prints only its literals.
    QString evaluate(const Compiled::Text& text, const db::Row* row, TextStyle::Format format) const
    {
        QString out;
        for (const Compiled::Part& part : text) {
            switch (part.kind) {
            case Piece::Kind::Text: out += part.text; break;
            case Piece::Kind::Formula: out += formatted(part.text, format); break;
            case Piece::Kind::Column:
                if (row && part.column >= 0 && part.column < row->size())
                    out += formatted(valueText(row->values().at(part.column)), format);
                break;
            case Piece::Kind::Page: out += QString::number(page + 1); break;
            case Piece::Kind::Pages: out += QString::number(doc.m_pageCount); break;
            }
        }
        return out;
    }

    // Every test must hold. The value is trimmed before it is compared. With no values, the test
    // holds when the value is non-empty; with values, it holds on an exact match. holds == negate
    // hides the element: `if=` with an empty reference, or `ifnot=` with a listed value.
    bool shown(const Compiled::Item& item, const db::Row* row) const
    {
        for (const Compiled::Test& test : item.tests) {
            const QString value = evaluate(test.reference, row, TextStyle::Format::None).trimmed();
            const bool holds = test.condition->values.isEmpty() ? !value.isEmpty() : test.condition->values.contains(value);
            if (holds == test.condition->negate)
                return false;
        }
        return true;
    }

    // topMm is the band's top in mm from the paper's top edge, and element positions are measured
    // from the left margin. Elements are drawn in file order, so later ones paint over earlier
    // ones.
    void band(const std::vector<Compiled::Item>& items, double topMm, const db::Row* row)
    {
        const double left = doc.m_layout.marginLeft;
        for (const Compiled::Item& item : items) {
            const Element& e = *item.element;
            if (!shown(item, row))
                continue;
            // Converted to device pixels. For a Line the box has no use, because w and h hold the
            // second point.
            const QRectF box((left + e.x) * px, (topMm + e.y) * px, e.w * px, e.h * px);
            switch (e.kind) {
            case Element::Kind::Line: {
                p.setPen(QPen(e.penColor, e.penWidth * px));
                // The second point is also measured from the band's corner, not from the first
                // point.
                p.drawLine(QPointF((left + e.x) * px, (topMm + e.y) * px), QPointF((left + e.w) * px, (topMm + e.h) * px));
                break;
            }
            case Element::Kind::Box:
                p.setPen(QPen(e.penColor, e.penWidth * px));
                p.setBrush(e.fill ? QBrush(*e.fill) : QBrush(Qt::NoBrush));
                p.drawRect(box);
                // The brush is reset, so later shapes (such as the postcode frames) are not
                // filled.
                p.setBrush(Qt::NoBrush);
                break;
            case Element::Kind::Postcode: postcode(e, box, evaluate(item.content, row, e.style.format)); break;
            case Element::Kind::Text: {
                QString text = evaluate(item.content, row, e.style.format);
                // The kanji conversion comes before the empty check. Empty text is neither drawn
                // nor recorded in m_drawn.
                if (e.style.kanji)
                    text = kanjiNumerals(text);
                if (text.isEmpty())
                    break;
                if (e.style.vertical)
                    vertical(e, box, text);
                else
                    horizontal(e, box, text);
                break;
            }
            }
        }
    }

    // Only ASCII and full-width digits are kept, and full-width ones are converted to ASCII, so
    // "12-34" gives "1234"; separators never take a box.
    void postcode(const Element& e, const QRectF& first, const QString& text)
    {
        QString digits;
        for (QChar c : text) {
            if (c >= u'0' && c <= u'9')
                digits += c;
            else if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
                digits += QChar(c.unicode() - 0xFF10 + u'0');
        }
        // With no size given, the font takes 62% of the box height, converted from mm to points:
        // an 8 mm box gives 8 × 0.62 × 72 / 25.4 ≈ 14.06 pt.
        const double size = e.style.size > 0 ? e.style.size : first.height() / px * 0.62 * 72 / 25.4;
        const QFont f = font(e.style, size);
        const QFontMetricsF& m = metricsOf(f);
        p.setFont(f);
        // Each box has the first box's size, moved right by its offset. Frames are drawn when the
        // element asks for them or the document's postcode-box setting is on.
        for (int i = 0; i < 7; ++i) {
            const QRectF box = first.translated(postcodeOffsets[i] * px, 0);
            if (e.frame || doc.m_postcodeBoxes) {
                p.setPen(QPen(e.penColor, e.penWidth * px));
                p.drawRect(box);
            }
            if (i < digits.size()) {
                const QString d = digits.mid(i, 1);
                p.setPen(e.style.color);
                // The digit is centred horizontally. Placing the baseline half of (ascent −
                // descent) below the centre puts the middle of the glyph near the middle of the
                // box.
                const double x = box.center().x() - m.horizontalAdvance(d) / 2;
                const double y = box.center().y() + (m.ascent() - m.descent()) / 2;
                p.drawText(QPointF(x, y), d);
                doc.m_drawn.append(DrawnText{e.line, d, size});
            }
        }
        // Digits past the seventh are not drawn; the whole text is noted as an overflow instead.
        if (digits.size() > 7)
            doc.m_overflows.append(QStringLiteral("%1 行目: %2").arg(e.line).arg(text));
    }

    // Lines of `text` no wider than `width` at metrics `m`: broken at the last blank that
    // keeps the line in the box, else between any two characters (as Japanese is).
    static QStringList breakLines(const QString& text, const QFontMetricsF& m, double width)
    {
        // Each '\n' starts a paragraph, and every paragraph gives at least one line, so an empty
        // paragraph keeps an empty line.
        QStringList lines;
        for (const QString& paragraph : text.split(u'\n')) {
            QString line;
            double lineWidth = 0;
            int lastBlank = -1;
            for (QChar c : paragraph) {
                const double w = m.horizontalAdvance(c);
                // A line is broken only when it already holds something, so a single character
                // wider than the box still gets a line of its own.
                if (!line.isEmpty() && lineWidth + w > width) {
                    // When the incoming character is itself a blank, or the only blank is at
                    // position 0, the line is emitted whole. Otherwise the blank is dropped and
                    // the text after it carries over: with room for "ab cd" but not "ab cde", the
                    // 'e' emits "ab", and the next line starts with "cde".
                    if (lastBlank > 0 && c != u' ') {
                        lines.append(line.left(lastBlank));
                        line = line.mid(lastBlank + 1);
                    } else {
                        lines.append(line);
                        line.clear();
                    }
                    lineWidth = m.horizontalAdvance(line);
                    lastBlank = -1;
                    // A blank that would start a new line is dropped.
                    if (c == u' ' && line.isEmpty())
                        continue;
                }
                if (c == u' ')
                    lastBlank = int(line.size());
                line += c;
                lineWidth += w;
            }
            lines.append(line);
        }
        return lines;
    }

    void horizontal(const Element& e, const QRectF& box, const QString& raw)
    {
        const TextStyle& st = e.style;
        // Without wrap, newlines become spaces so the text stays on one line.
        const QString text = st.wrap ? raw : QString(raw).replace(u'\n', u' ');
        double size = st.size > 0 ? st.size : doc.m_layout.fontSize;
        QFont f = font(st, size);
        const QFontMetricsF* m = &metricsOf(f);
        QStringList lines;
        // Sets `lines` as a side effect, so after the last call they match the font in m. Half a
        // pixel of tolerance absorbs rounding.
        auto fits = [&] {
            if (!st.wrap) {
                lines = QStringList{text};
                return m->horizontalAdvance(text) <= box.width() + 0.5 && m->height() <= box.height() + 0.5;
            }
            lines = breakLines(text, *m, box.width());
            // The height of the block is the line spacing of every line, less the leading after
            // the last line.
            return lines.size() * m->lineSpacing() - m->leading() <= box.height() + 0.5;
        };
        if (!fits()) {
            // Straight to the size that makes a single line fit, then down in small steps.
            if (!st.wrap) {
                // Scales straight to a fitting size: 10 pt text 120 px wide in a 90 px box gives
                // 7.5 pt. The result is floored to a quarter point, never exceeds the starting
                // size and never goes below minSize.
                const double byWidth = size * box.width() / std::max(1.0, m->horizontalAdvance(text));
                const double byHeight = size * box.height() / std::max(1.0, m->height());
                size = std::max(st.minSize, std::floor(std::min({size, byWidth, byHeight}) * 4) / 4);
                f = font(st, size);
                m = &metricsOf(f);
            }
            while (!fits() && size > st.minSize) {
                // Steps down by 8%, but at least 0.25 pt: 10, 9.2, about 8.46, and so on, until
                // the text fits or minSize is reached.
                size = std::max(st.minSize, size - std::max(0.25, size * 0.08));
                f = font(st, size);
                m = &metricsOf(f);
            }
            if (!fits()) {
                // The smallest size and still too long: wrap when the box has room for
                // more lines, and note the text rather than cut it.
                if (st.wrap)
                    lines = breakLines(text, *m, box.width());
                // The text is still drawn in full, even if it runs past the box, and the raw text
                // is recorded as an overflow.
                doc.m_overflows.append(QStringLiteral("%1 行目: %2").arg(e.line).arg(raw));
            }
        }
        p.setFont(f);
        p.setPen(st.color);
        // Recorded with the final size, after any shrinking.
        doc.m_drawn.append(DrawnText{e.line, raw, size});
        const double lineHeight = m->lineSpacing();
        const double blockHeight = lines.size() * lineHeight - m->leading();
        double top = box.top();
        // Vertical placement uses the whole block. Top alignment keeps box.top(), and the default
        // style centres it.
        if (st.align & Qt::AlignVCenter)
            top = box.top() + (box.height() - blockHeight) / 2;
        else if (st.align & Qt::AlignBottom)
            top = box.bottom() - blockHeight;
        for (const QString& line : lines) {
            double x = box.left();
            if (st.align & (Qt::AlignRight | Qt::AlignHCenter)) {
                const double w = m->horizontalAdvance(line);
                // When both right and centre alignment are set, right alignment wins.
                x = st.align & Qt::AlignRight ? box.right() - w : box.left() + (box.width() - w) / 2;
            }
            p.drawText(QPointF(x, top + m->ascent()), line);
            top += lineHeight;
        }
    }

    // Top to bottom, columns from right to left; each character upright in a square cell,
    // dashes and brackets turned, small kana moved to the cell's upper right.
    void vertical(const Element& e, const QRectF& box, const QString& raw)
    {
        const TextStyle& st = e.style;
        QString text = raw;
        // Line breaks are removed, so columns break only where the box height runs out.
        text.remove(u'\n');
        const int n = int(text.size());
        double size = st.size > 0 ? st.size : doc.m_layout.fontSize;
        // Converts points to device pixels. Each character sits in a square cell one em wide.
        auto em = [&](double pt) { return pt * dpi / 72.0; };
        const double gap = 1.2; // column pitch in ems
        auto columnsNeeded = [&](double pt) {
            // The number of characters per column comes from the box height, and is at least one.
            const int perColumn = std::max(1, int(std::floor((box.height() + 0.5) / em(pt))));
            return (n + perColumn - 1) / perColumn;
        };
        auto fits = [&](double pt) {
            if (!st.wrap)
                return n * em(pt) <= box.height() + 0.5 && em(pt) <= box.width() + 0.5;
            // Columns are 1.2 em apart, so the block is columns × 1.2 em − 0.2 em wide: the gap
            // after the last column is left out.
            return columnsNeeded(pt) * em(pt) * gap - (gap - 1) * em(pt) <= box.width() + 0.5;
        };
        if (!fits(size)) {
            if (!st.wrap)
                size = std::max(st.minSize, std::floor(std::min(size, box.height() / n * 72.0 / dpi) * 4) / 4);
            while (!fits(size) && size > st.minSize)
                size = std::max(st.minSize, size - std::max(0.25, size * 0.08));
        }
        const double cell = em(size);
        // Unwrapped text that fits stays in one column. Otherwise, including unwrapped text that
        // still fails at minSize, it is split into as many columns as the height requires.
        const int perColumn = fits(size) && !st.wrap ? n : std::max(1, int(std::floor((box.height() + 0.5) / cell)));
        const int columns = (n + perColumn - 1) / perColumn;
        // Noted as an overflow only when the extra columns also run wider than the box.
        if (!fits(size) && columns * cell * gap > box.width() + 0.5)
            doc.m_overflows.append(QStringLiteral("%1 行目: %2").arg(e.line).arg(raw));

        const QFont f = font(st, size);
        const QFontMetricsF& m = metricsOf(f);
        p.setFont(f);
        p.setPen(st.color);
        doc.m_drawn.append(DrawnText{e.line, raw, size});
        const double blockWidth = columns * cell * gap - (gap - 1) * cell;
        // The right edge of the block. Centre alignment centres the block; left alignment without
        // right puts the block's left edge on the box's left; otherwise the block hugs the right
        // edge.
        double right = box.right();
        if (st.align & Qt::AlignHCenter)
            right = box.right() - (box.width() - blockWidth) / 2;
        else if (st.align & Qt::AlignLeft && !(st.align & Qt::AlignRight))
            right = box.left() + blockWidth;
        for (int col = 0; col < columns; ++col) {
            const int first = col * perColumn;
            const int count = std::min(perColumn, n - first);
            const double columnHeight = count * cell;
            double top = box.top();
            if (st.align & Qt::AlignVCenter)
                top = box.top() + (box.height() - columnHeight) / 2;
            else if (st.align & Qt::AlignBottom)
                top = box.bottom() - columnHeight;
            // The first column is the rightmost; each later one is 1.2 cells further left.
            const double centre = right - cell / 2 - col * cell * gap;
            for (int i = 0; i < count; ++i) {
                const QChar c = text[first + i];
                const double cellTop = top + i * cell;
                const QString s(c);
                const double advance = m.horizontalAdvance(c);
                // Turned 90 degrees about the cell's centre; the baseline sits 0.38 cell below
                // that centre in the turned frame.
                if (turnsUpright(c)) {
                    p.save();
                    p.translate(centre, cellTop + cell / 2);
                    p.rotate(90);
                    p.drawText(QPointF(-advance / 2, 0.38 * cell), s);
                    p.restore();
                } else {
                    // The baseline is at 0.88 of the cell. Small kana move right and up by 0.12
                    // cell.
                    const double shift = isSmallKana(c) ? 0.12 * cell : 0;
                    p.drawText(QPointF(centre - advance / 2 + shift, cellTop + 0.88 * cell - shift), s);
                }
            }
        }
    }
};

void Document::paintPage(QPainter& painter, int index)
{
    // Page indexes out of range are ignored without drawing anything.
    if (index < 0 || index >= m_pageCount)
        return;
    // Millimetres become pixels through the logical horizontal DPI: at 300 dpi, 1 mm ≈ 11.81 px.
    const double dpi = painter.device()->logicalDpiX();
    Painter paint{*this, painter, index, dpi / 25.4, dpi, {}};
    painter.setRenderHint(QPainter::Antialiasing);
    const auto [first, count] = rowsOnPage(index);
    // A page without detail rows, such as one from a layout with no detail band, gives its headers
    // and footer the document's first row, or no row if there are none.
    const db::Row* firstRow = count > 0 ? &m_rows[std::size_t(first)] : (m_rows.empty() ? nullptr : &m_rows.front());
    const db::Row* lastRow = count > 0 ? &m_rows[std::size_t(first + count - 1)] : firstRow;

    double top = m_layout.marginTop;
    if (index == 0 && m_layout.reportHeader.present) {
        // The report header appears only on the first page, and always with the first row.
        paint.band(m_compiled->reportHeader, top, m_rows.empty() ? nullptr : &m_rows.front());
        top += m_layout.reportHeader.height;
    }
    if (m_layout.pageHeader.present) {
        paint.band(m_compiled->pageHeader, top, firstRow);
        top += m_layout.pageHeader.height;
    }
    // Detail bands are stacked downward directly below the headers.
    for (int i = 0; i < count; ++i) {
        paint.band(m_compiled->detail, top, &m_rows[std::size_t(first + i)]);
        top += m_layout.detail.height;
    }
    if (m_layout.pageFooter.present) {
        // The footer is anchored to the bottom margin, not placed after the last detail row.
        const double footerTop = m_layout.paperMm.height() - m_layout.marginBottom - m_layout.pageFooter.height;
        paint.band(m_compiled->pageFooter, footerTop, lastRow);
    }
}

namespace {

// Distinct column names used in any element's content or conditions, in the order first seen.
// prepare checks each of them against the view before querying.
QStringList templateColumns(const Layout& layout)
{
    QStringList columns;
    auto add = [&](const Template& t) {
        for (const Piece& p : t)
            if (p.kind == Piece::Kind::Column && !columns.contains(p.text))
                columns.append(p.text);
    };
    for (const Band* band : {&layout.reportHeader, &layout.pageHeader, &layout.detail, &layout.pageFooter})
        for (const Element& e : band->elements) {
            add(e.content);
            for (const Condition& c : e.conditions)
                add(c.reference);
        }
    return columns;
}

} // namespace

// Checks run in this order: layout, formulas, selection, then the view, the columns and the data
// file. The first failure is returned as an EngineError and nothing is queried.
db::Result<std::shared_ptr<Document>, EngineError> prepare(const Request& request)
{
    auto loaded = loadLayout(request.reportFile);
    if (auto* error = std::get_if<LayoutError>(&loaded))
        return EngineError{error->text};
    Layout layout = std::move(std::get<Layout>(loaded));

    auto formulas = parseFormulas(request.formulas);
    if (auto* error = std::get_if<FormulaError>(&formulas))
        return EngineError{error->text};
    auto parsed = parseSelection(request.selectionFormula);
    if (auto* error = std::get_if<FormulaError>(&parsed))
        return EngineError{QStringLiteral("選択式: ") + error->text};
    const Selection& selection = std::get<Selection>(parsed);

    // A layout without a source takes no selection or chosen rows. Its document has no column set
    // and no rows, and prints as one page.
    if (layout.source.isEmpty()) {
        if (!selection.isEmpty() || request.ids)
            return EngineError{QStringLiteral("このレイアウトは明細を持たないため、選択式は使えません。")};
        return std::make_shared<Document>(std::move(layout), nullptr, std::vector<db::Row>{},
                                          std::move(std::get<std::vector<FormulaValue>>(formulas)));
    }
    if (!printViews().contains(layout.source))
        return EngineError{QStringLiteral("ビュー %1 は印刷用のビューではありません。").arg(layout.source)};
    // Every selection term and the chosen rows must name the layout's own view.
    for (const SelectionTerm& t : selection.terms)
        if (t.view != layout.source)
            return EngineError{QStringLiteral("選択式のビュー %1 はこのレイアウトのビュー %2 と違います。").arg(t.view, layout.source)};
    if (request.ids && request.ids->view != layout.source)
        return EngineError{QStringLiteral("選択したデータのビュー %1 はこのレイアウトのビュー %2 と違います。")
                               .arg(request.ids->view, layout.source)};
    if (!request.dataFile.exists())
        return EngineError{QStringLiteral("データファイル %1 が見つかりません。").arg(request.dataFile.displayText())};

    try {
        const db::Database database = request.dataFile.open();
        const QStringList known = database.columnNames(layout.source);
        // An empty list of column names is taken to mean that the view is not in the data file.
        if (known.isEmpty())
            return EngineError{QStringLiteral("データファイルにビュー %1 がありません。").arg(layout.source)};
        // Column names are compared case-insensitively.
        auto check = [&](const QString& column) { return known.contains(column, Qt::CaseInsensitive); };
        QStringList wanted = templateColumns(layout) + layout.order;
        for (const SelectionTerm& t : selection.terms)
            wanted.append(t.column);
        if (request.ids)
            wanted.append(request.ids->column);
        for (const QString& column : wanted)
            if (!check(column))
                return EngineError{QStringLiteral("ビュー %1 に列 %2 がありません。").arg(layout.source, column)};

        db::Condition condition = toCondition(selection, database.dialect());
        // Combined with ||, so rows matching either the selection or the chosen ids are printed.
        if (request.ids)
            condition = condition || toCondition(*request.ids, database.dialect());
        // Identifiers are quoted, and the condition's values are passed separately to snapshot
        // rather than written into the SQL.
        QString sql = QStringLiteral("SELECT * FROM ") + db::quoteIdentifier(layout.source);
        if (!condition.isEmpty())
            sql += QStringLiteral(" WHERE ") + condition.sql();
        if (!layout.order.isEmpty()) {
            QStringList order;
            for (const QString& column : layout.order)
                order.append(db::quoteIdentifier(column));
            sql += QStringLiteral(" ORDER BY ") + order.join(u", ");
        }
        const db::Snapshot rows = database.snapshot(sql, condition.values());
        std::shared_ptr<const db::ColumnSet> columns;
        std::vector<db::Row> kept;
        kept.reserve(std::size_t(rows.size()));
        // The column set is taken from the first row. With no rows it stays null, and every column
        // piece then prints nothing.
        for (const db::Row& row : rows) {
            if (!columns)
                columns = std::make_shared<const db::ColumnSet>(row.columns());
            kept.push_back(row);
        }
        auto document = std::make_shared<Document>(std::move(layout), columns, std::move(kept),
                                                   std::move(std::get<std::vector<FormulaValue>>(formulas)));
        // Applied after construction; painting reads the setting only when postcodes are drawn.
        document->setPostcodeBoxes(request.postcodeBoxes);
        return document;
    } catch (const db::Exception& e) {
        // Database exceptions become an EngineError that names the file with the error's number
        // and description.
        return EngineError{QStringLiteral("データファイル %1 を読めません（%2: %3）")
                               .arg(request.dataFile.displayText())
                               .arg(e.error().number)
                               .arg(e.error().description)};
    }
}

// The document is prepared first. On the printer path an error string from the dialog becomes an
// EngineError; the preview receives the shared document and gives no error.
std::optional<EngineError> run(const Request& request, Destination destination, int copies, const QString& title,
                               QWidget* parent)
{
    const auto prepared = prepare(request);
    if (!prepared)
        return prepared.error();
    const std::shared_ptr<Document> document = prepared.value();
    if (destination == Destination::Printer) {
        if (auto error = platform::printDialogs().print(*document, copies, title))
            return EngineError{*error};
        return std::nullopt;
    }
    platform::printDialogs().preview(parent, title, document);
    return std::nullopt;
}

} // namespace mv::report
