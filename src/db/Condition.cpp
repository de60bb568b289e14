#include "db/Condition.h"

#include "db/Dates.h"
#include "db/WidthFold.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace mv::db {

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString likePattern(const QString& wildcardText)
{
    QString pattern;
    pattern.reserve(wildcardText.size() + 8);
    for (const QChar c : wildcardText) {
        switch (c.unicode()) {
        case u'*':
            pattern += u'%';
            break;
        case u'%':
        case u'_':
        case u'\\':
            pattern += u'\\';
            pattern += c;
            break;
        default:
            pattern += c;
        }
    }
    return pattern;
}

QString asciiLower(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
    return out;
}

namespace {

const QString kAsciiLower = QStringLiteral("ASCII_LOWER");

// A text with a NUL cannot travel in a JSON list: SQLite's json_each() ends a string at
// \u0000. Such a list carries its texts with NUL written "~0" and "~" written "~1", and the
// SQL undoes it. A server text cannot hold a NUL at all, and its JSON refuses \u0000: there
// the NUL becomes the stand-in of db/WidthFold.h, which no stored text equals.
QString escapeNul(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar ch : text) {
        if (ch == u'~')
            out += QStringLiteral("~1");
        else if (ch.unicode() == 0)
            out += QStringLiteral("~0");
        else
            out += ch;
    }
    return out;
}

struct JsonList {
    QString json;
    QString value; // the SQL of one element
};

JsonList jsonList(Dialect dialect, const QVariantList& values)
{
    bool hasNul = false;
    for (const QVariant& v : values)
        hasNul = hasNul || (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)));
    QJsonArray array;
    for (const QVariant& v : values) {
        if (v.typeId() != QMetaType::QString)
            array.append(QJsonValue::fromVariant(v));
        else if (dialect == Dialect::PostgreSql)
            array.append(withNulStandIn(v.toString()));
        else
            array.append(hasNul ? escapeNul(v.toString()) : v.toString());
    }
    JsonList list;
    list.json = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    if (dialect == Dialect::PostgreSql)
        list.value = QStringLiteral("json_array_elements_text(?::json)");
    else
        list.value = hasNul ? QStringLiteral("CASE WHEN type = 'text' THEN replace(replace(value, '~0', char(0)), '~1', '~') ELSE value END")
                            : QStringLiteral("value");
    return list;
}

} // namespace

Condition Condition::equalsIgnoringCase(const QString& expression, const QString& text)
{
    return Condition(QStringLiteral("%1(%2) = ?").arg(kAsciiLower, expression), {asciiLower(text)});
}

Condition Condition::inList(Dialect dialect, const QString& expression, const QVariantList& values)
{
    const JsonList list = jsonList(dialect, values);
    if (dialect == Dialect::PostgreSql) // the server compares within one type: the values are texts
        return Condition(QStringLiteral("(%1)::text IN (SELECT %2)").arg(expression, list.value), {list.json});
    return Condition(QStringLiteral("%1 IN (SELECT %2 FROM json_each(?))").arg(expression, list.value), {list.json});
}

Condition Condition::differsFromAny(Dialect dialect, const QString& expression, const QVariantList& values)
{
    const JsonList list = jsonList(dialect, values);
    if (dialect == Dialect::PostgreSql)
        return Condition(QStringLiteral("EXISTS (SELECT 1 FROM %2 AS l(v) WHERE (%1)::text <> l.v)").arg(expression, list.value),
                         {list.json});
    // Materialised once; a row stops at the first value it differs from. The name given to a
    // value holds a quote, which no column of the system can, so the outer column is never
    // taken for it.
    return Condition(QStringLiteral("EXISTS (WITH l(\"mv\"\"value\") AS MATERIALIZED (SELECT %2 FROM json_each(?)) "
                                    "SELECT 1 FROM l WHERE %1 <> \"mv\"\"value\")")
                         .arg(expression, list.value),
                     {list.json});
}

Condition Condition::equals(const QString& column, const QVariant& value)
{
    return Condition(quoteIdentifier(column) + QStringLiteral(" = ?"), {value});
}

Condition Condition::like(const QString& column, const QString& wildcardText)
{
    // Both sides lowered in A-Z only: SQLite's LIKE is blind to ASCII case and the server's
    // is not, so neither engine's own rule decides.
    if (wildcardText.contains(QChar(0))) {
        // LIKE stops at a NUL: both sides get the stand-in of db/WidthFold.h.
        return Condition(QStringLiteral("%1(%2(%3)) LIKE ? ESCAPE '\\'").arg(kAsciiLower, kNulStandInFunction, quoteIdentifier(column)),
                         {likePattern(asciiLower(withNulStandIn(wildcardText)))});
    }
    return Condition(QStringLiteral("%1(%2) LIKE ? ESCAPE '\\'").arg(kAsciiLower, quoteIdentifier(column)),
                     {likePattern(asciiLower(wildcardText))});
}

Condition Condition::likeAnyWidth(const QString& column, const QString& wildcardText)
{
    return Condition(QStringLiteral("%1(%2(%3)) LIKE ? ESCAPE '\\'").arg(kAsciiLower, kWidthFoldFunction, quoteIdentifier(column)),
                     {likePattern(asciiLower(foldWidth(wildcardText)))});
}

Condition Condition::dateBetween(const QString& column, const QDate& from, const QDate& to)
{
    return Condition(quoteIdentifier(column) + QStringLiteral(" BETWEEN ? AND ?"),
                     {dates::toStorage(from), dates::toStorage(to)});
}

Condition Condition::anyOf(const std::vector<Condition>& parts)
{
    std::vector<const Condition*> kept;
    for (const Condition& part : parts)
        if (!part.isEmpty())
            kept.push_back(&part);
    if (kept.size() == 1)
        return *kept.front();
    Condition out;
    for (const Condition* part : kept) {
        if (!out.m_sql.isEmpty())
            out.m_sql += QStringLiteral(" OR ");
        out.m_sql += u'(' + part->m_sql + u')';
        out.m_values += part->m_values;
    }
    return out;
}

Condition Condition::join(const Condition& other, const QString& op) const
{
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    return Condition(u'(' + m_sql + u')' + op + u'(' + other.m_sql + u')', m_values + other.m_values);
}

} // namespace mv::db
