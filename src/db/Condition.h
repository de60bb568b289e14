#pragma once
// A condition of a WHERE clause: an SQL fragment with ? placeholders and the values that
// fill them, in order. Text the user typed only ever travels as a value, never as SQL.
// Column names are the system's own (built from its table kinds) and are quoted.

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

namespace mv::db {

// "name" with every " doubled: one identifier, whatever it holds.
QString quoteIdentifier(const QString& name);
// A LIKE pattern (for ESCAPE '\') from the system's wildcard text: "*" matches any run of
// characters; "%", "_" and "\" typed by the user match themselves.
QString likePattern(const QString& wildcardText);

// The SQL dialect a condition is written for, where the engines differ (Database::dialect()).
enum class Dialect { SQLite, PostgreSql };

// Text with A-Z lowered and nothing else: both sides of a comparison that is blind to
// ASCII case only, as SQLite's LIKE and NOCASE compare.
QString asciiLower(const QString& text);

class Condition {
public:
    Condition() = default; // empty: no condition, every row
    explicit Condition(QString sql, QVariantList values = {}) : m_sql(std::move(sql)), m_values(std::move(values)) {}

    // column = value (an ID is bound as an integer: pass a qint64 or int)
    static Condition equals(const QString& column, const QVariant& value);
    // column LIKE pattern ESCAPE '\', the pattern made by likePattern(). A NUL in the text
    // matches a NUL (db/WidthFold.h tells why it needs care).
    static Condition like(const QString& column, const QString& wildcardText);
    // The same, blind to character width as the Japanese order is: both sides folded by
    // foldWidth() (db/WidthFold.h), so "カ*" finds "ｶｷｸ" and "Ａ" finds "A".
    static Condition likeAnyWidth(const QString& column, const QString& wildcardText);
    // `expression` equals the text, blind to ASCII case only ("OIL交換" finds "Oil交換", not
    // "ｏｉｌ交換"), as SQLite's NOCASE compares. `expression` is SQL (a qualified column).
    static Condition equalsIgnoringCase(const QString& expression, const QString& text);
    // `expression` is one of the values: bound as one list, however many there are.
    static Condition inList(Dialect dialect, const QString& expression, const QVariantList& values);
    // `expression` differs from at least one of the values (a NULL differs from none).
    static Condition differsFromAny(Dialect dialect, const QString& expression, const QVariantList& values);
    // column BETWEEN from AND to, on dates stored as "yyyy-mm-dd"
    static Condition dateBetween(const QString& column, const QDate& from, const QDate& to);

    bool isEmpty() const { return m_sql.trimmed().isEmpty(); }
    const QString& sql() const { return m_sql; }
    const QVariantList& values() const { return m_values; }

    // (a) AND (b) / (a) OR (b); an empty side gives the other side.
    Condition operator&&(const Condition& other) const { return join(other, QStringLiteral(" AND ")); }
    Condition operator||(const Condition& other) const { return join(other, QStringLiteral(" OR ")); }

    // (a) OR (b) OR ... built in one pass; empty parts are left out.
    static Condition anyOf(const std::vector<Condition>& parts);

    friend bool operator==(const Condition&, const Condition&) = default;

private:
    Condition join(const Condition& other, const QString& op) const;

    QString m_sql;
    QVariantList m_values;
};

} // namespace mv::db
