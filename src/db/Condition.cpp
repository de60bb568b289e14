#include "db/Condition.h"

#include "db/Dates.h"
#include "db/WidthFold.h"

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

Condition Condition::equals(const QString& column, const QVariant& value)
{
    return Condition(quoteIdentifier(column) + QStringLiteral(" = ?"), {value});
}

Condition Condition::like(const QString& column, const QString& wildcardText)
{
    if (wildcardText.contains(QChar(0))) {
        // LIKE stops at a NUL: both sides get the stand-in of db/WidthFold.h.
        return Condition(QStringLiteral("%1(%2) LIKE ? ESCAPE '\\'").arg(kNulStandInFunction, quoteIdentifier(column)),
                         {likePattern(withNulStandIn(wildcardText))});
    }
    return Condition(quoteIdentifier(column) + QStringLiteral(" LIKE ? ESCAPE '\\'"), {likePattern(wildcardText)});
}

Condition Condition::likeAnyWidth(const QString& column, const QString& wildcardText)
{
    return Condition(QStringLiteral("%1(%2) LIKE ? ESCAPE '\\'").arg(kWidthFoldFunction, quoteIdentifier(column)),
                     {likePattern(foldWidth(wildcardText))});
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
