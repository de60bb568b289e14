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

Condition Condition::join(const Condition& other, const QString& op) const
{
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    return Condition(u'(' + m_sql + u')' + op + u'(' + other.m_sql + u')', m_values + other.m_values);
}

} // namespace mv::db
