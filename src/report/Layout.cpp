/*
 * Parses the line-based report layout language into a Layout. Header words set the title, paper,
 * margins, font, source view, order and rowperpage. Band words open one of four bands, and element
 * words add text, field, postcode, line or box items to the band opened last. Every check reports
 * through fail(), which throws a Failure that parseLayout catches and turns into a LayoutError,
 * prefixed with the line number except for the checks finish() makes after the last line.
 * loadLayout adds file checks (existence, size limit, UTF-8) and names the file in any error.
 */
#include "Layout.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

namespace mv::report {

namespace {

// maxMm bounds every coordinate and band height. tolerance lets items reach 0.01 mm past an edge,
// so a 10 mm band still takes an element at y 2 with height 8.005.
constexpr double maxMm = 1000;
constexpr double tolerance = 0.01;

struct Token {
    QString text;
    bool quoted = false;
};

// Kept in this file, so only parseLayout's catch sees it.
struct Failure {
    QString text;
};

[[noreturn]] void fail(const QString& text)
{
    throw Failure{text};
}

// Splits a line into words; "..." is one word (a doubled quote stands for itself) and
// key="..." keeps its key. A # outside quotes starts a comment.
std::vector<Token> tokenize(const QString& line)
{
    std::vector<Token> tokens;
    int i = 0;
    const int n = int(line.size());
    // For example, `text 0 0 10 5 "a ""b"" c" bold` gives text, 0, 0, 10, 5, then a quoted `a "b"
    // c`, then bold. A # ends the line only where a word would start, so an unquoted fill=#ff0000
    // keeps its # inside the word.
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n || line[i] == u'#')
            break;
        Token token;
        while (i < n && !line[i].isSpace()) {
            if (line[i] == u'"') {
                token.quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (line[i] == u'"') {
                        if (i + 1 < n && line[i + 1] == u'"') {
                            token.text += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    token.text += line[i++];
                }
                // A line that ends inside quotes is rejected rather than closing the word
                // silently.
                if (!closed)
                    fail(QStringLiteral("引用符 \" が閉じていません"));
            } else {
                token.text += line[i++];
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

double number(const Token& token, const QString& what, double low, double high)
{
    bool ok = false;
    const double value = token.text.toDouble(&ok);
    // A quoted word is never a number, even "5". Infinite and not-a-number values are refused, and
    // both range ends are inclusive.
    if (!ok || token.quoted || !std::isfinite(value))
        fail(QStringLiteral("%1 は数値でなければなりません（%2）").arg(what, token.text));
    if (value < low || value > high)
        fail(QStringLiteral("%1 %2 は %3 から %4 の範囲外です").arg(what).arg(value).arg(low).arg(high));
    return value;
}

bool isName(const QString& text)
{
    // Allows up to 64 characters, including non-ASCII ones, but no whitespace, quotes, dot or the
    // listed punctuation, so names cannot break the {view.column} form.
    static const QRegularExpression bad(QStringLiteral("[\\s{}\"'.@;,()=<>\\[\\]`\\\\]"));
    return !text.isEmpty() && text.size() <= 64 && !text.contains(bad);
}

bool isFormulaName(const QString& text)
{
    // Unlike isName, formula names are ASCII identifiers of at most 64 characters.
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return ok.match(text).hasMatch();
}

// "{view.column}", "{@Name}", "{page}", "{pages}" inside a braced reference.
Piece reference(const QString& inner, const QString& source)
{
    // page and pages are matched first, so they work in a layout without a source.
    if (inner == u"page")
        return Piece{Piece::Kind::Page, {}, {}};
    if (inner == u"pages")
        return Piece{Piece::Kind::Pages, {}, {}};
    if (inner.startsWith(u'@')) {
        const QString name = inner.mid(1);
        if (!isFormulaName(name))
            fail(QStringLiteral("式の名前 %1 が正しくありません").arg(inner));
        return Piece{Piece::Kind::Formula, name, {}};
    }
    // The split is at the first dot; "v.a.b" gives column "a.b", which isName rejects. dot <= 0
    // rejects both ".col" and a name with no dot.
    const int dot = int(inner.indexOf(u'.'));
    if (dot <= 0)
        fail(QStringLiteral("{%1} はビュー名.列名 の形ではありません").arg(inner));
    const QString view = inner.left(dot);
    const QString column = inner.mid(dot + 1);
    if (!isName(view) || !isName(column))
        fail(QStringLiteral("{%1} はビュー名.列名 の形ではありません").arg(inner));
    // A column may only come from the layout's own source view, so a layout must name its source
    // before its first band.
    if (source.isEmpty())
        fail(QStringLiteral("{%1}: source を指定していないレイアウトは列を参照できません").arg(inner));
    if (view != source)
        fail(QStringLiteral("{%1}: このレイアウトが読むビューは %2 です").arg(inner, source));
    return Piece{Piece::Kind::Column, column, view};
}

// Splits text into Text pieces and references. {{ and }} stand for one brace, and a lone } is kept
// as it is. With source v, "No.{v.id}{{x}}" gives Text "No.", Column id of v, Text "{x}".
Template parseTemplate(const QString& text, const QString& source)
{
    Template out;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            out.push_back(Piece{Piece::Kind::Text, literal, {}});
        literal.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{') {
            if (i + 1 < text.size() && text[i + 1] == u'{') {
                literal += u'{';
                ++i;
                continue;
            }
            // The first } after the { ends it, so a reference can never contain }.
            const int close = int(text.indexOf(u'}', i + 1));
            if (close < 0)
                fail(QStringLiteral("{ が閉じていません"));
            // Flushing before the reference keeps text and references in their written order.
            flush();
            out.push_back(reference(text.mid(i + 1, close - i - 1), source));
            i = close;
        } else if (c == u'}') {
            if (i + 1 < text.size() && text[i + 1] == u'}')
                ++i;
            literal += u'}';
        } else {
            literal += c;
        }
    }
    flush();
    return out;
}

// The content of a field: {view.column}, @Name, page or pages.
Template parseReference(const Token& token, const QString& source)
{
    // A quoted content is a whole template, so it may mix text and several references. An unquoted
    // one must be exactly one reference; "{}" is refused.
    if (token.quoted)
        return parseTemplate(token.text, source);
    const QString& t = token.text;
    if (t.startsWith(u'{') && t.endsWith(u'}') && t.size() > 2)
        return {reference(t.mid(1, t.size() - 2), source)};
    if (t.startsWith(u'@') || t == u"page" || t == u"pages")
        return {reference(t, source)};
    fail(QStringLiteral("%1 は参照ではありません（{ビュー.列}, @名前, page, pages）").arg(t));
}

QColor color(const QString& text)
{
    const QColor c = QColor::fromString(text);
    if (!c.isValid())
        fail(QStringLiteral("色 %1 が正しくありません").arg(text));
    return c;
}

// band is the band that element lines go into, bandSeen closes the header section for good, and
// elements counts items across all bands against maxElements.
struct Parser {
    Layout layout;
    Band* band = nullptr;
    bool bandSeen = false;
    int elements = 0;

    void header(const std::vector<Token>& t)
    {
        const QString& word = t[0].text;
        // The count includes the word itself, so margins needs five tokens.
        auto need = [&](std::size_t count) {
            if (t.size() != count)
                fail(QStringLiteral("%1 の値の数が違います").arg(word));
        };
        if (bandSeen)
            fail(QStringLiteral("%1 はバンドより前に書いてください").arg(word));
        if (word == u"title") {
            need(2);
            layout.title = t[1].text;
        } else if (word == u"paper") {
            // Paper names ignore case. Any other value must be WxH in millimetres, each side 50 to
            // 1000, such as "200x300".
            if (t.size() < 2 || t.size() > 3)
                fail(QStringLiteral("paper の値の数が違います"));
            const QString size = t[1].text.toLower();
            QSizeF mm;
            if (size == u"a4")
                mm = {210, 297};
            else if (size == u"a5")
                mm = {148, 210};
            else if (size == u"b5")
                mm = {182, 257};
            else if (size == u"postcard")
                mm = {100, 148};
            else {
                const QStringList parts = size.split(u'x');
                if (parts.size() != 2)
                    fail(QStringLiteral("用紙 %1 を知りません（A4, A5, B5, postcard, 幅x高さ）").arg(t[1].text));
                mm = {number({parts[0]}, QStringLiteral("用紙の幅"), 50, 1000),
                      number({parts[1]}, QStringLiteral("用紙の高さ"), 50, 1000)};
            }
            // Without an orientation the sides stay as written. landscape puts the longer side
            // across (a4 becomes 297 x 210), and portrait puts it down.
            if (t.size() == 3) {
                const QString orientation = t[2].text;
                if (orientation == u"landscape")
                    mm = QSizeF(std::max(mm.width(), mm.height()), std::min(mm.width(), mm.height()));
                else if (orientation == u"portrait")
                    mm = QSizeF(std::min(mm.width(), mm.height()), std::max(mm.width(), mm.height()));
                else
                    fail(QStringLiteral("向き %1 を知りません（portrait, landscape）").arg(orientation));
            }
            layout.paperMm = mm;
        } else if (word == u"margins") {
            need(5);
            layout.marginTop = number(t[1], QStringLiteral("上余白"), 0, 100);
            layout.marginRight = number(t[2], QStringLiteral("右余白"), 0, 100);
            layout.marginBottom = number(t[3], QStringLiteral("下余白"), 0, 100);
            layout.marginLeft = number(t[4], QStringLiteral("左余白"), 0, 100);
        } else if (word == u"font") {
            need(3);
            layout.fontFamily = mapFontFamily(t[1].text);
            layout.fontSize = number(t[2], QStringLiteral("文字サイズ"), 3, 144);
        } else if (word == u"source") {
            need(2);
            if (!isName(t[1].text))
                fail(QStringLiteral("ビュー名 %1 が正しくありません").arg(t[1].text));
            layout.source = t[1].text;
        } else if (word == u"order") {
            // One to eight columns; the word itself makes the token count 2 to 9.
            if (t.size() < 2 || t.size() > 9)
                fail(QStringLiteral("order には 1 から 8 の列を書いてください"));
            for (std::size_t i = 1; i < t.size(); ++i) {
                if (!isName(t[i].text))
                    fail(QStringLiteral("列名 %1 が正しくありません").arg(t[i].text));
                layout.order.append(t[i].text);
            }
        } else if (word == u"rowperpage") {
            need(1);
            layout.rowPerPage = true;
        }
        // Checked after every header word, so margins that leave no room fail at the line that
        // causes it, whether that is paper or margins.
        if (layout.contentWidth() <= 0 || layout.contentHeight() <= 0)
            fail(QStringLiteral("余白が用紙より大きくなっています"));
    }

    // Each band may be opened once. Opening it makes it the target of the element lines that
    // follow and ends the header section.
    void bandHeader(const std::vector<Token>& t, Band& which)
    {
        if (t.size() != 2)
            fail(QStringLiteral("%1 には高さ (mm) をひとつ書いてください").arg(t[0].text));
        if (which.present)
            fail(QStringLiteral("%1 が二度書かれています").arg(t[0].text));
        which.present = true;
        which.height = number(t[1], QStringLiteral("バンドの高さ"), 0.5, maxMm);
        band = &which;
        bandSeen = true;
    }

    void element(const std::vector<Token>& t, int lineNo)
    {
        const QString& word = t[0].text;
        if (!band)
            fail(QStringLiteral("%1 はバンド (reportheader, pageheader, detail, pagefooter) の中に書いてください").arg(word));
        // The count rises before the check, so item maxElements+1 is the first refused.
        if (++elements > maxElements)
            fail(QStringLiteral("要素が多すぎます（最大 %1）").arg(maxElements));
        Element e;
        e.line = lineNo;
        // Text, field and postcode need six tokens (word, x, y, width, height, content); line and
        // box need five. Anything past them is an option.
        std::size_t fixed = 5;
        if (word == u"text" || word == u"field")
            e.kind = Element::Kind::Text, fixed = 6;
        else if (word == u"postcode")
            e.kind = Element::Kind::Postcode, fixed = 6;
        else if (word == u"line")
            e.kind = Element::Kind::Line;
        else
            e.kind = Element::Kind::Box;
        if (t.size() < fixed)
            fail(QStringLiteral("%1 の値が足りません").arg(word));
        e.x = number(t[1], QStringLiteral("x"), -maxMm, maxMm);
        e.y = number(t[2], QStringLiteral("y"), -maxMm, maxMm);
        // For a line the third and fourth values are the end point, so they may be negative like x
        // and y. Boxes and text need a width and height of at least 0.1.
        e.w = number(t[3], e.kind == Element::Kind::Line ? QStringLiteral("x2") : QStringLiteral("幅"),
                     e.kind == Element::Kind::Line ? -maxMm : 0.1, maxMm);
        e.h = number(t[4], e.kind == Element::Kind::Line ? QStringLiteral("y2") : QStringLiteral("高さ"),
                     e.kind == Element::Kind::Line ? -maxMm : 0.1, maxMm);
        // text takes a quoted template; field and postcode take a reference through
        // parseReference.
        if (word == u"text") {
            if (!t[5].quoted)
                fail(QStringLiteral("text の内容は \"...\" で書いてください"));
            e.content = parseTemplate(t[5].text, layout.source);
        } else if (fixed == 6) {
            e.content = parseReference(t[5], layout.source);
        }
        for (std::size_t i = fixed; i < t.size(); ++i)
            option(e, t[i]);
        // min is compared with the element's size, or with the layout font size when no size is
        // set. Font size 10 with min=12 fails.
        if (e.style.minSize > (e.style.size > 0 ? e.style.size : layout.fontSize))
            fail(QStringLiteral("min が文字サイズより大きくなっています"));
        checkPlace(e);
        band->elements.push_back(std::move(e));
    }

    void option(Element& e, const Token& token)
    {
        // The value is split off at the first '='. It keeps the quoted state of the whole word, so
        // size="10" is refused by number().
        const int eq = int(token.text.indexOf(u'='));
        const QString key = eq < 0 ? token.text : token.text.left(eq);
        const QString value = eq < 0 ? QString() : token.text.mid(eq + 1);
        const Token valueToken{value, token.quoted};
        auto needValue = [&] {
            if (eq < 0 || value.isEmpty())
                fail(QStringLiteral("%1= に値を書いてください").arg(key));
        };
        // Flags refuse any '=', even an empty one such as "bold=".
        auto flag = [&] {
            if (eq >= 0)
                fail(QStringLiteral("%1 は値を取りません").arg(key));
        };
        if (key == u"font") {
            needValue();
            e.style.family = mapFontFamily(value);
        } else if (key == u"size") {
            e.style.size = number(valueToken, QStringLiteral("size"), 3, 144);
        } else if (key == u"min") {
            e.style.minSize = number(valueToken, QStringLiteral("min"), 2, 144);
        } else if (key == u"bold") {
            flag();
            e.style.bold = true;
        } else if (key == u"vertical") {
            flag();
            e.style.vertical = true;
        } else if (key == u"wrap") {
            flag();
            e.style.wrap = true;
        } else if (key == u"kanji") {
            flag();
            e.style.kanji = true;
        } else if (key == u"frame") {
            flag();
            e.frame = true;
        } else if (key == u"align") {
            // align keeps the vertical bits and valign keeps the horizontal ones, so the two
            // options combine in either order.
            const Qt::Alignment v = e.style.align & Qt::AlignVertical_Mask;
            if (value == u"left")
                e.style.align = Qt::AlignLeft | v;
            else if (value == u"center")
                e.style.align = Qt::AlignHCenter | v;
            else if (value == u"right")
                e.style.align = Qt::AlignRight | v;
            else
                fail(QStringLiteral("align=%1 を知りません（left, center, right）").arg(value));
        } else if (key == u"valign") {
            const Qt::Alignment hz = e.style.align & Qt::AlignHorizontal_Mask;
            if (value == u"top")
                e.style.align = Qt::AlignTop | hz;
            else if (value == u"middle")
                e.style.align = Qt::AlignVCenter | hz;
            else if (value == u"bottom")
                e.style.align = Qt::AlignBottom | hz;
            else
                fail(QStringLiteral("valign=%1 を知りません（top, middle, bottom）").arg(value));
        } else if (key == u"format") {
            if (value == u"date")
                e.style.format = TextStyle::Format::Date;
            else if (value == u"era")
                e.style.format = TextStyle::Format::Era;
            else if (value == u"yen")
                e.style.format = TextStyle::Format::Yen;
            else
                fail(QStringLiteral("format=%1 を知りません（date, era, yen）").arg(value));
        } else if (key == u"color") {
            needValue();
            e.style.color = color(value);
            // color sets both the text colour and the pen. A later boxcolor changes only the pen,
            // but boxcolor followed by color ends with the pen in the text colour.
            e.penColor = e.style.color;
        } else if (key == u"fill") {
            needValue();
            e.fill = color(value);
        } else if (key == u"width") {
            e.penWidth = number(valueToken, QStringLiteral("width"), 0.05, 5);
        } else if (key == u"if" || key == u"ifnot") {
            needValue();
            e.conditions.push_back(condition(valueToken, key == u"ifnot"));
        } else if (key == u"boxcolor") {
            needValue();
            e.penColor = color(value);
        } else {
            fail(QStringLiteral("オプション %1 を知りません").arg(key));
        }
    }

    // REF, or REF=V1|V2|... (unquoted): the reference is one of the values.
    Condition condition(const Token& token, bool negate) const
    {
        // For example, if={v.kind}=A|B gives reference {v.kind} and the values A and B. The '=' is
        // looked for only after a braced reference's }. An empty value, as in "A||B", is refused.
        // A quoted value has no value list and is read whole as a template.
        Condition c;
        c.negate = negate;
        QString reference = token.text;
        if (!token.quoted) {
            const int end = reference.startsWith(u'{') ? int(reference.indexOf(u'}')) + 1 : 0;
            const int eq = int(reference.indexOf(u'=', end));
            if (eq >= 0) {
                c.values = reference.mid(eq + 1).split(u'|');
                if (c.values.contains(QString()))
                    fail(QStringLiteral("%1 の値が空です").arg(token.text));
                reference.truncate(eq);
            }
        }
        c.reference = parseReference(Token{reference, token.quoted}, layout.source);
        return c;
    }

    void checkPlace(const Element& e) const
    {
        // Positions are measured in the content width and from the top of the current band, each
        // with the tolerance added. With a content width of 180, x 170 and width 10.005 still fit.
        const double width = layout.contentWidth() + tolerance;
        const double height = band->height + tolerance;
        // Both end points of a line must lie inside the content width and the band height.
        if (e.kind == Element::Kind::Line) {
            for (double x : {e.x, e.w})
                if (x < -tolerance || x > width)
                    fail(QStringLiteral("線が用紙の幅からはみ出しています"));
            for (double y : {e.y, e.h})
                if (y < -tolerance || y > height)
                    fail(QStringLiteral("線がバンドの高さからはみ出しています"));
            return;
        }
        // A postcode's right edge is measured to the far side of its last box, not x plus width.
        double right = e.x + e.w;
        if (e.kind == Element::Kind::Postcode)
            right = e.x + 42.2 + e.w; // the last of the seven boxes
        if (e.x < -tolerance || right > width)
            fail(QStringLiteral("要素が用紙の幅からはみ出しています（x %1 から %2 mm, 幅 %3 mm まで）")
                     .arg(e.x)
                     .arg(right)
                     .arg(layout.contentWidth()));
        if (e.y < -tolerance || e.y + e.h > height)
            fail(QStringLiteral("要素がバンドの高さ %1 mm からはみ出しています").arg(band->height));
    }

    void finish()
    {
        // The report header is counted together with the page header and footer, and the sum with
        // the detail band must fit in the printable height.
        double fixed = 0;
        for (const Band* b : {&layout.reportHeader, &layout.pageHeader, &layout.pageFooter})
            fixed += b->present ? b->height : 0;
        const double detail = layout.detail.present ? layout.detail.height : 0;
        if (fixed + detail > layout.contentHeight() + tolerance)
            fail(QStringLiteral("バンドの高さの合計 %1 mm が用紙の印刷範囲 %2 mm を超えています")
                     .arg(fixed + detail)
                     .arg(layout.contentHeight()));
        // source and detail must appear together: a layout with one and not the other fails.
        if (!layout.source.isEmpty() && !layout.detail.present)
            fail(QStringLiteral("source を指定したレイアウトには detail が必要です"));
        if (layout.source.isEmpty() && layout.detail.present)
            fail(QStringLiteral("detail には source が必要です"));
        // A layout without a font line gets the default family from mapFontFamily.
        if (layout.fontFamily.isEmpty())
            layout.fontFamily = mapFontFamily({});
    }
};

} // namespace

QString mapFontFamily(const QString& name)
{
    // Only these exact names are mapped, in their spellings with a half-width, full-width or
    // ideographic space, to a monospace, serif or proportional CJK family. An empty name gets the
    // proportional one, and any other name is returned trimmed.
    const QString n = name.trimmed();
    if (n == u"ＭＳ ゴシック" || n == u"MS Gothic" || n == u"ＭＳ　ゴシック")
        return QStringLiteral("Noto Sans Mono CJK JP");
    if (n == u"ＭＳ 明朝" || n == u"MS Mincho" || n == u"ＭＳ Ｐ明朝" || n == u"ＭＳ　明朝")
        return QStringLiteral("Noto Serif CJK JP");
    if (n.isEmpty() || n == u"ＭＳ Ｐゴシック" || n == u"MS PGothic" || n == u"ＭＳ　Ｐゴシック")
        return QStringLiteral("Noto Sans CJK JP");
    return n;
}

std::variant<Layout, LayoutError> parseLayout(const QString& text)
{
    Parser parser;
    // Lines are split on \n, and a trailing \r is dropped below, so CRLF files parse the same.
    const QStringList lines = text.split(u'\n');
    int lineNo = 0;
    try {
        for (const QString& raw : lines) {
            ++lineNo;
            QString line = raw;
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.contains(QChar(0)))
                fail(QStringLiteral("NUL 文字が含まれています"));
            const std::vector<Token> t = tokenize(line);
            if (t.empty())
                continue;
            // Every line must start with an unquoted word.
            if (t[0].quoted)
                fail(QStringLiteral("行の初めに語がありません"));
            const QString& word = t[0].text;
            if (word == u"title" || word == u"paper" || word == u"margins" || word == u"font" || word == u"source"
                || word == u"order" || word == u"rowperpage")
                parser.header(t);
            else if (word == u"reportheader")
                parser.bandHeader(t, parser.layout.reportHeader);
            else if (word == u"pageheader")
                parser.bandHeader(t, parser.layout.pageHeader);
            else if (word == u"detail")
                parser.bandHeader(t, parser.layout.detail);
            else if (word == u"pagefooter")
                parser.bandHeader(t, parser.layout.pageFooter);
            else if (word == u"text" || word == u"field" || word == u"line" || word == u"box" || word == u"postcode")
                parser.element(t, lineNo);
            else
                fail(QStringLiteral("%1 を知りません").arg(word));
        }
        // Zeroed so that failures raised by finish() carry no line number.
        lineNo = 0;
        parser.finish();
    } catch (const Failure& f) {
        if (lineNo > 0)
            return LayoutError{QStringLiteral("%1 行目: %2").arg(lineNo).arg(f.text)};
        return LayoutError{f.text};
    }
    return std::move(parser.layout);
}

std::variant<Layout, LayoutError> loadLayout(const QString& path)
{
    if (path.isEmpty())
        return LayoutError{QStringLiteral("レイアウトファイルが指定されていません。")};
    QFile file(path);
    const QFileInfo info(path);
    // The checks on existence, type and size run before anything is read.
    if (!info.exists() || !info.isFile())
        return LayoutError{QStringLiteral("レイアウトファイル %1 が見つかりません。").arg(path)};
    if (info.size() > maxLayoutBytes)
        return LayoutError{QStringLiteral("レイアウトファイル %1 が大きすぎます。").arg(path)};
    if (!file.open(QIODevice::ReadOnly))
        return LayoutError{QStringLiteral("レイアウトファイル %1 を開けません。").arg(path)};
    // The read is capped at one byte over the limit.
    const QByteArray bytes = file.read(maxLayoutBytes + 1);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // Any invalid UTF-8 sequence rejects the whole file.
    if (decoder.hasError())
        return LayoutError{QStringLiteral("レイアウトファイル %1 は UTF-8 ではありません。").arg(path)};
    auto result = parseLayout(text);
    // Parse errors are prefixed with the file name only, while file-level errors above give the
    // full path.
    if (auto* error = std::get_if<LayoutError>(&result))
        error->text = QStringLiteral("レイアウトファイル %1 の %2").arg(info.fileName(), error->text);
    return result;
}

} // namespace mv::report
