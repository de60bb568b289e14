/*
 * Parses the selection formula into terms and the formula definitions into name/value pairs, and
 * turns a parsed selection or an ID list into a db::Condition with every value bound.
 * parseSelection moves a Cursor over the text, calls term() for each term and checks for " or "
 * between terms. Errors inside a term are thrown as FormulaError and caught there, so callers only
 * ever receive the variant. toCondition groups the terms by quoted column and operator, so the
 * condition's size follows the number of distinct columns, not the number of terms. The view name
 * is parsed and kept on each term but is not used when building conditions.
 */
#include "Selection.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <map>

namespace mv::report {

namespace {

// Shared read position over the formula. Every parse step advances pos, and where() reports it
// 1-based for the error texts, so pos 0 is shown as character 1.
struct Cursor {
    const QString& text;
    int pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    void skipBlanks()
    {
        // Only spaces and tabs count as blanks, so a newline anywhere outside a quoted text makes
        // the formula fail at the next check.
        while (!atEnd() && (text[pos] == u' ' || text[pos] == u'\t'))
            ++pos;
    }
    QString where() const
    {
        return QStringLiteral("%1 文字目").arg(pos + 1);
    }
};

// Everything may appear in a view or column name except blanks, control characters and the listed
// punctuation. Names therefore stop at the "." or "}" that follows them, and kanji and other
// non-ASCII letters pass.
bool isNameChar(QChar c)
{
    return !(c.isSpace() || c == u'{' || c == u'}' || c == u'.' || c == u'"' || c == u'\'' || c == u'='
             || c == u'<' || c == u'>' || c == u';' || c == u'(' || c == u')' || c == u'[' || c == u']'
             || c == u'`' || c == u'\\' || c.category() == QChar::Other_Control);
}

QString name(Cursor& c, const QString& what)
{
    const int start = c.pos;
    while (!c.atEnd() && isNameChar(c.text[c.pos]))
        ++c.pos;
    // Rejects an empty name and any name longer than 64 characters. For a long name the cursor is
    // already past it, so the reported position points after the name.
    if (c.pos == start || c.pos - start > 64)
        throw FormulaError{QStringLiteral("%1: %2 が正しくありません").arg(c.where(), what)};
    return c.text.mid(start, c.pos - start);
}

SelectionTerm term(Cursor& c)
{
    SelectionTerm t;
    c.skipBlanks();
    if (c.atEnd() || c.text[c.pos] != u'{')
        throw FormulaError{QStringLiteral("%1: { がありません").arg(c.where())};
    ++c.pos;
    t.view = name(c, QStringLiteral("ビュー名"));
    if (c.atEnd() || c.text[c.pos] != u'.')
        throw FormulaError{QStringLiteral("%1: ビュー名のあとに . がありません").arg(c.where())};
    ++c.pos;
    t.column = name(c, QStringLiteral("列名"));
    if (c.atEnd() || c.text[c.pos] != u'}')
        throw FormulaError{QStringLiteral("%1: } がありません").arg(c.where())};
    ++c.pos;
    c.skipBlanks();
    // Only "<>" sets equal to false, and "=" keeps the default true. Any other operator, such as
    // "<" or "!=", is an error here.
    if (c.text.mid(c.pos, 2) == u"<>") {
        t.equal = false;
        c.pos += 2;
    } else if (!c.atEnd() && c.text[c.pos] == u'=') {
        ++c.pos;
    } else {
        throw FormulaError{QStringLiteral("%1: = か <> がありません").arg(c.where())};
    }
    c.skipBlanks();
    if (c.atEnd())
        throw FormulaError{QStringLiteral("%1: 比べる値がありません").arg(c.where())};
    // A quoted text runs to the next lone quote. A doubled quote inside adds one quote and
    // continues, so "say ""hi""" gives say "hi". A text with no closing quote fails at the end of
    // the formula.
    if (c.text[c.pos] == u'"') {
        ++c.pos;
        QString value;
        for (;;) {
            if (c.atEnd())
                throw FormulaError{QStringLiteral("%1: \" が閉じていません").arg(c.where())};
            const QChar ch = c.text[c.pos++];
            if (ch == u'"') {
                if (!c.atEnd() && c.text[c.pos] == u'"') {
                    value += u'"';
                    ++c.pos;
                    continue;
                }
                break;
            }
            value += ch;
        }
        t.value = value;
        return t;
    }
    // -?[0-9]{1,18}(\.[0-9]{1,15})? read by hand: a pattern matched per term would look at
    // the whole formula each time.
    const int start = c.pos;
    int at = c.pos;
    // A number has at most 18 integer digits, which always fit in a qint64, and at most 15
    // fraction digits. Digits beyond either limit stay unread, and parseSelection then fails on
    // them when it looks for "or".
    if (at < c.text.size() && c.text[at] == u'-')
        ++at;
    auto digitsFrom = [&](int from, int most) {
        int end = from;
        while (end < c.text.size() && end - from < most && c.text[end] >= u'0' && c.text[end] <= u'9')
            ++end;
        return end;
    };
    const int intEnd = digitsFrom(at, 18);
    if (intEnd == at)
        throw FormulaError{QStringLiteral("%1: 値は数か \"文字列\" でなければなりません").arg(c.where())};
    int end = intEnd;
    bool fraction = false;
    // A dot with no digits after it is not part of the number: "12." reads 12 and leaves the dot,
    // which then fails the "or" check.
    if (intEnd < c.text.size() && c.text[intEnd] == u'.') {
        const int fracEnd = digitsFrom(intEnd + 1, 15);
        if (fracEnd > intEnd + 1) {
            end = fracEnd;
            fraction = true;
        }
    }
    const QString digits = c.text.mid(start, end - start);
    c.pos = end;
    // A number with a fraction is bound as a double and one without as a qint64. For example, "-3"
    // becomes qint64 -3 and "2.50" becomes 2.5, so "5" and "5.0" end up as different QVariant
    // types.
    if (fraction)
        t.value = digits.toDouble();
    else
        t.value = digits.toLongLong();
    return t;
}

} // namespace

std::variant<Selection, FormulaError> parseSelection(const QString& formula)
{
    Selection selection;
    // Blank text gives an empty Selection, meaning every row, and it is accepted before the length
    // limit is checked.
    if (formula.trimmed().isEmpty())
        return selection;
    if (formula.size() > maxSelectionLength)
        return FormulaError{QStringLiteral("選択式が長すぎます（%1 文字）").arg(formula.size())};
    Cursor c{formula};
    try {
        for (;;) {
            selection.terms.push_back(term(c));
            c.skipBlanks();
            if (c.atEnd())
                break;
            // " or " joins terms; the blanks before it were skipped above.
            const QString word = formula.mid(c.pos, 2);
            // The joining word is "or" in any letter case and must be followed by a space and more
            // text, so "or" at the very end is an error. For example, at "OR {Q.N}=1" the cursor
            // moves 3 places past "OR ", and term() skips any further blanks.
            if (word.compare(u"or", Qt::CaseInsensitive) != 0 || c.pos + 2 >= formula.size()
                || formula[c.pos + 2] != u' ')
                return FormulaError{QStringLiteral("%1: or か式の終わりが来るはずのところに %2 があります")
                                        .arg(c.where(), formula.mid(c.pos, 10))};
            c.pos += 3;
        }
    } catch (const FormulaError& error) {
        // Every error thrown by term() or name() is turned into the returned variant here, so
        // parseSelection itself never throws FormulaError.
        return error;
    }
    return selection;
}

namespace {

// The values of one column and one operator, bound as one list.
struct ValueList {
    QVariantList values;
    QSet<QString> seen; // "<>" terms repeat harmlessly; each value is kept once

    // Repeats are dropped only when asked, and only the "<>" side asks; "=" lists keep repeats as
    // given. The key pairs the type id with the text, so qint64 12 and the text "12" count as two
    // different values.
    void add(const QVariant& value, bool dropRepeats)
    {
        if (dropRepeats) {
            const QString key = QString::number(value.typeId()) + u':' + value.toString();
            if (seen.contains(key))
                return;
            seen.insert(key);
        }
        values.push_back(value);
    }
};

} // namespace

db::Condition toCondition(const Selection& selection, db::Dialect dialect)
{
    // The terms of one column and one operator become one condition over a bound list, so
    // the statement has a few conditions however long the chain: SQLite's parser nests
    // each OR, and its depth is limited. The first appearance of a column fixes its place.
    struct Group {
        QString column;
        ValueList equal;
        ValueList notEqual;
    };
    // groups keeps the order in which columns first appear, and byColumn maps each quoted column
    // to its index in groups.
    std::vector<Group> groups;
    QHash<QString, std::size_t> byColumn;
    for (const SelectionTerm& t : selection.terms) {
        // Grouping uses only the quoted column name, so terms naming different views but the same
        // column fall into one group.
        const QString column = db::quoteIdentifier(t.column);
        auto it = byColumn.constFind(column);
        if (it == byColumn.constEnd()) {
            it = byColumn.insert(column, groups.size());
            groups.push_back({column, {}, {}});
        }
        Group& g = groups[*it];
        if (t.equal)
            g.equal.add(t.value, false);
        else
            g.notEqual.add(t.value, true);
    }
    std::vector<db::Condition> parts;
    for (const Group& g : groups) {
        // One value gives a plain "= ?" or "<> ?", two or more use the list forms, and an empty
        // side adds nothing. For example, {Q.K}=1 or {Q.K}=2 or {Q.N}<>"a" gives an inList over K
        // holding 1 and 2, then N <> ? with "a", joined by anyOf.
        if (g.equal.values.size() == 1)
            parts.emplace_back(g.column + QStringLiteral(" = ?"), QVariantList{g.equal.values.front()});
        else if (!g.equal.values.empty())
            parts.push_back(db::Condition::inList(dialect, g.column, g.equal.values));
        if (g.notEqual.values.size() == 1)
            parts.emplace_back(g.column + QStringLiteral(" <> ?"), QVariantList{g.notEqual.values.front()});
        else if (!g.notEqual.values.empty())
            parts.push_back(db::Condition::differsFromAny(dialect, g.column, g.notEqual.values));
    }
    return db::Condition::anyOf(parts);
}

db::Condition toCondition(const IdSelection& ids, db::Dialect dialect)
{
    QVariantList values;
    for (qint64 id : ids.ids)
        values.append(id);
    // Every ID becomes one bound value in a single list condition over the quoted column. The view
    // field is not used here.
    return db::Condition::inList(dialect, db::quoteIdentifier(ids.column), values);
}

std::variant<std::vector<FormulaValue>, FormulaError> parseFormulas(const QStringList& definitions)
{
    // A name starts with an ASCII letter or underscore and has 1 to 64 characters in all. The
    // pattern is compiled only once.
    static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    // The count check includes every slot, empty ones too, so 41 entries fail even if some are
    // blank.
    if (definitions.size() > maxFormulas)
        return FormulaError{QStringLiteral("式の定義が多すぎます（%1 個、最大 %2 個）").arg(definitions.size()).arg(maxFormulas)};
    std::vector<FormulaValue> out;
    for (int i = 0; i < definitions.size(); ++i) {
        const QString& d = definitions[i];
        // Empty slots are skipped but still advance i, so error texts give the 0-based slot number
        // as the caller counted them.
        if (d.isEmpty())
            continue;
        const int eq = int(d.indexOf(u'='));
        const QString name = eq < 0 ? QString() : d.left(eq).trimmed();
        if (eq < 0 || !namePattern.match(name).hasMatch())
            return FormulaError{QStringLiteral("式 %1 の名前が正しくありません: %2").arg(i).arg(d.left(40))};
        // The value lies between the first apostrophe after "=" and the last apostrophe, and only
        // blanks may stand before the first or after the last. For example, "Title= 'O'Neil' "
        // gives the name Title and the value O'Neil, while "X='a" fails because open equals close.
        const int open = int(d.indexOf(u'\'', eq + 1));
        const int close = int(d.lastIndexOf(u'\''));
        if (open < 0 || close <= open || !d.mid(eq + 1, open - eq - 1).trimmed().isEmpty()
            || !d.mid(close + 1).trimmed().isEmpty())
            return FormulaError{QStringLiteral("式 %1 (%2) の値は '...' で囲んでください").arg(i).arg(name)};
        out.push_back({name, d.mid(open + 1, close - open - 1)});
    }
    return out;
}

} // namespace mv::report
