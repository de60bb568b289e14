#include "db/pg/PgSql.h"

#include "db/JapaneseCollation.h"
#include "db/SortKeys.h"

#include <QStringList>

#include <vector>

namespace mv::db::pg {

namespace {

// SQLite's idea of a name character: ASCII letters, digits, "_", "$" and anything beyond ASCII.
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '$';
}

// Index just past the literal that starts at `from` with `close` as its closing character;
// a doubled closing character inside stays part of it. An unclosed literal runs to the end.
qsizetype endOfQuoted(const QString& sql, qsizetype from, QChar close)
{
    qsizetype i = from + 1;
    while (i < sql.size()) {
        if (sql.at(i) == close) {
            if (i + 1 < sql.size() && sql.at(i + 1) == close && close != u']') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

// SQLite sorts NULL below every value, PostgreSQL above: each ORDER BY term that does not
// say where its NULLs go gets SQLite's place, NULLS FIRST ascending and NULLS LAST
// descending. `sql` is already in the server's dialect (names double-quoted).
QString withSqliteNullOrder(const QString& sql)
{
    struct Clause {
        int depth;
        QString lastWord; // the last bare word of the term at the clause's own depth
        bool placed = false; // the term says NULLS FIRST or LAST itself
    };
    std::vector<Clause> clauses;
    QString out;
    out.reserve(sql.size() + 32);
    int depth = 0;
    int orderDepth = -1;       // ORDER seen at this depth; BY makes it a clause
    qsizetype tokenEnd = 0;    // where the last token of the output ends (not a space or comment)
    const auto endTerm = [&] {
        Clause& c = clauses.back();
        if (!c.placed) {
            const QString place = c.lastWord == u"DESC" ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
            out.insert(tokenEnd, place);
            tokenEnd += place.size();
        }
        c.lastWord.clear();
        c.placed = false;
    };
    const auto endClause = [&] {
        endTerm();
        clauses.pop_back();
    };
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        qsizetype end = i + 1;
        if (c.isSpace()) {
            out += c;
            ++i;
            continue;
        }
        if ((c == u'-' && i + 1 < sql.size() && sql.at(i + 1) == u'-') || (c == u'/' && i + 1 < sql.size() && sql.at(i + 1) == u'*')) {
            if (c == u'-') {
                end = sql.indexOf(u'\n', i);
                end = end < 0 ? sql.size() : end;
            } else {
                end = sql.indexOf(QStringLiteral("*/"), i + 2);
                end = end < 0 ? sql.size() : end + 2;
            }
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            end = endOfQuoted(sql, i, c);
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (!clauses.empty() && clauses.back().depth == depth)
                endClause();
            --depth;
        } else if (c == u',' || c == u';') {
            if (c == u';')
                while (!clauses.empty())
                    endClause();
            else if (!clauses.empty() && clauses.back().depth == depth)
                endTerm();
        } else if (isNameChar(c) && c.unicode() < 0x80) {
            while (end < sql.size() && isNameChar(sql.at(end)))
                ++end;
            const QString word = sql.mid(i, end - i).toUpper();
            if (word == u"BY" && orderDepth == depth) {
                out += QStringView(sql).mid(i, end - i);
                tokenEnd = out.size();
                clauses.push_back({depth, {}});
                orderDepth = -1;
                i = end;
                continue;
            }
            orderDepth = word == u"ORDER" ? depth : -1;
            if (!clauses.empty() && clauses.back().depth == depth) {
                static const QStringList kEnds = {QStringLiteral("LIMIT"), QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
                                                  QStringLiteral("FOR"),   QStringLiteral("UNION"),  QStringLiteral("INTERSECT"),
                                                  QStringLiteral("EXCEPT")};
                if (kEnds.contains(word))
                    endClause();
                else if (word == u"NULLS")
                    clauses.back().placed = true;
                else
                    clauses.back().lastWord = word;
            }
        }
        if (!(isNameChar(c) && c.unicode() < 0x80))
            orderDepth = -1;
        out += QStringView(sql).mid(i, end - i);
        tokenEnd = out.size();
        i = end;
    }
    while (!clauses.empty())
        endClause();
    return out;
}

} // namespace

QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

TranslatedSql translate(const QString& sql)
{
    TranslatedSql out;
    QString& text = out.sql;
    text.reserve(sql.size() + 32);
    int largest = 0;
    // The last name written out (its place in `text` and its spelling), for a COLLATE
    // JAPANESE after it.
    qsizetype nameAt = -1, nameEnd = -1;
    QString lastName;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (c == u'"') {
            const qsizetype end = endOfQuoted(sql, i, c);
            nameAt = text.size();
            lastName = sql.mid(i + 1, end - i - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            text += QStringView(sql).mid(i, end - i);
            nameEnd = text.size();
            i = end;
        } else if (c == u'\'') {
            const qsizetype end = endOfQuoted(sql, i, c);
            text += QStringView(sql).mid(i, end - i);
            nameAt = -1;
            i = end;
        } else if (c == u'[' || c == u'`') {
            const qsizetype end = endOfQuoted(sql, i, c == u'[' ? QChar(u']') : c);
            QString inner = sql.mid(i + 1, end - i - 2);
            if (c == u'`')
                inner.replace(QStringLiteral("``"), QStringLiteral("`"));
            nameAt = text.size();
            lastName = inner;
            text += quoteName(inner);
            nameEnd = text.size();
            i = end;
        } else if (c == u'-' && i + 1 < sql.size() && sql.at(i + 1) == u'-') {
            qsizetype end = sql.indexOf(u'\n', i);
            end = end < 0 ? sql.size() : end;
            text += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u'/' && i + 1 < sql.size() && sql.at(i + 1) == u'*') {
            qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? sql.size() : end + 2;
            text += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u'?') {
            qsizetype end = i + 1;
            while (end < sql.size() && sql.at(end).isDigit() && sql.at(end).unicode() < 0x80)
                ++end;
            int number;
            if (end > i + 1) {
                number = sql.mid(i + 1, end - i - 1).toInt();
            } else {
                number = largest + 1;
            }
            largest = std::max(largest, number);
            nameAt = -1;
            text += u'$' + QString::number(number);
            i = end;
        } else if (isNameChar(c)) {
            qsizetype end = i;
            bool wide = false;
            while (end < sql.size() && isNameChar(sql.at(end))) {
                wide = wide || sql.at(end).unicode() >= 0x80;
                ++end;
            }
            const QString word = sql.mid(i, end - i);
            // "name COLLATE JAPANESE": the server has no such collation; the name's sort-key
            // column (PgSchema.h, serverSortedColumns) holds the same order.
            if (word.compare(QStringLiteral("COLLATE"), Qt::CaseInsensitive) == 0 && nameAt >= 0
                && QStringView(text).mid(nameEnd).trimmed().isEmpty()) {
                qsizetype next = end;
                while (next < sql.size() && sql.at(next).isSpace())
                    ++next;
                qsizetype after = next;
                while (after < sql.size() && isNameChar(sql.at(after)))
                    ++after;
                if (sql.mid(next, after - next).compare(kJapaneseCollation, Qt::CaseInsensitive) == 0) {
                    text.truncate(nameAt);
                    text += quoteName(sortKeyOf(lastName));
                    nameAt = -1;
                    i = after;
                    continue;
                }
            }
            nameAt = text.size();
            lastName = word;
            text += wide ? quoteName(word) : word;
            nameEnd = text.size();
            i = end;
        } else {
            if (!c.isSpace())
                nameAt = -1;
            text += c;
            ++i;
        }
    }
    out.parameterCount = largest;
    out.sql = withSqliteNullOrder(out.sql);
    return out;
}

} // namespace mv::db::pg
