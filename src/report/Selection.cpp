#include "Selection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <map>

namespace mv::report {

namespace {

struct Cursor {
    const QString& text;
    int pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && (text[pos] == u' ' || text[pos] == u'\t'))
            ++pos;
    }
    QString where() const
    {
        return QStringLiteral("%1 文字目").arg(pos + 1);
    }
};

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
    static const QRegularExpression numberPattern(QStringLiteral("\\G-?[0-9]{1,18}(\\.[0-9]{1,15})?"));
    const auto match = numberPattern.match(c.text, c.pos, QRegularExpression::NormalMatch,
                                           QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch())
        throw FormulaError{QStringLiteral("%1: 値は数か \"文字列\" でなければなりません").arg(c.where())};
    const QString digits = match.captured();
    c.pos += int(digits.size());
    if (match.capturedLength(1) > 0)
        t.value = digits.toDouble();
    else
        t.value = digits.toLongLong();
    return t;
}

} // namespace

std::variant<Selection, FormulaError> parseSelection(const QString& formula)
{
    Selection selection;
    if (formula.trimmed().isEmpty())
        return selection;
    if (formula.size() > maxSelectionLength)
        return FormulaError{QStringLiteral("選択式が長すぎます（%1 文字）").arg(formula.size())};
    Cursor c{formula};
    try {
        for (;;) {
            selection.terms.push_back(term(c));
            if (int(selection.terms.size()) > maxSelectionTerms)
                return FormulaError{QStringLiteral("選択式の条件が多すぎます（最大 %1）").arg(maxSelectionTerms)};
            c.skipBlanks();
            if (c.atEnd())
                break;
            // " or " joins terms; the blanks before it were skipped above.
            const QString word = formula.mid(c.pos, 2);
            if (word.compare(u"or", Qt::CaseInsensitive) != 0 || c.pos + 2 >= formula.size()
                || formula[c.pos + 2] != u' ')
                return FormulaError{QStringLiteral("%1: or か式の終わりが来るはずのところに %2 があります")
                                        .arg(c.where(), formula.mid(c.pos, 10))};
            c.pos += 3;
        }
    } catch (const FormulaError& error) {
        return error;
    }
    return selection;
}

db::Condition toCondition(const Selection& selection)
{
    // Equal terms on one column collapse into one IN over a JSON list bound as a value.
    // The first appearance of a column fixes its place, so the statement reads in order.
    struct Group {
        QString column;
        QJsonArray values;
    };
    std::vector<Group> groups;
    db::Condition condition;
    for (const SelectionTerm& t : selection.terms) {
        const QString column = db::quoteIdentifier(t.column);
        if (!t.equal) {
            condition = condition || db::Condition(column + QStringLiteral(" <> ?"), {t.value});
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.column == column; });
        if (it == groups.end()) {
            groups.push_back({column, {}});
            it = groups.end() - 1;
        }
        it->values.append(QJsonValue::fromVariant(t.value));
    }
    for (const Group& g : groups) {
        if (g.values.size() == 1)
            condition = condition || db::Condition(g.column + QStringLiteral(" = ?"), {g.values.first().toVariant()});
        else
            condition = condition
                || db::Condition(g.column + QStringLiteral(" IN (SELECT value FROM json_each(?))"),
                                 {QString::fromUtf8(QJsonDocument(g.values).toJson(QJsonDocument::Compact))});
    }
    return condition;
}

db::Condition toCondition(const IdSelection& ids)
{
    QJsonArray values;
    for (qint64 id : ids.ids)
        values.append(QJsonValue(id));
    return db::Condition(db::quoteIdentifier(ids.column) + QStringLiteral(" IN (SELECT value FROM json_each(?))"),
                         {QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact))});
}

std::variant<std::vector<FormulaValue>, FormulaError> parseFormulas(const QStringList& definitions)
{
    static const QRegularExpression namePattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    if (definitions.size() > maxFormulas)
        return FormulaError{QStringLiteral("式の定義が多すぎます（%1 個、最大 %2 個）").arg(definitions.size()).arg(maxFormulas)};
    std::vector<FormulaValue> out;
    for (int i = 0; i < definitions.size(); ++i) {
        const QString& d = definitions[i];
        if (d.isEmpty())
            continue;
        const int eq = int(d.indexOf(u'='));
        const QString name = eq < 0 ? QString() : d.left(eq).trimmed();
        if (eq < 0 || !namePattern.match(name).hasMatch())
            return FormulaError{QStringLiteral("式 %1 の名前が正しくありません: %2").arg(i).arg(d.left(40))};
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
