/*
 * Turns a SQLite template file into a PostgreSQL schema, builds it on a server and later
 * recognizes it. readTemplate walks the template's sqlite_master in rowid order and translates
 * tables, column definitions, CHECKs, defaults, indexes, views and links into server statements,
 * throwing TemplateUnsupported for anything it cannot carry over; it also collects each table's
 * rows and counter into a ServerSchema. createServerSchema requires an empty server schema, then
 * runs in one transaction the program's SQL functions, the CREATE TABLEs, the rows, the after-row
 * statements, the change triggers and the mv_schema record. checkServerSchema reads mv_schema to
 * classify a database, and ensureChangeNotifications adds change triggers a database lacks.
 */
#include "db/pg/PgSchema.h"

#include "db/SortKeys.h"
#include "db/WidthFold.h"
#include "db/pg/PgConnection.h"
#include "db/pg/PgSql.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <memory>

namespace mv::db::pg {

namespace {

// Every refusal of a template goes through here, with "readTemplate" as the source; being
// [[noreturn]] lets serverCheck and serverType end on it without a return.
[[noreturn]] void unsupported(const QString& what)
{
    throw Exception(Error{TemplateUnsupported, what, QStringLiteral("readTemplate")});
}

// Deleters for the unique_ptr wrappers, so a throw from unsupported() part way through still
// closes the template and finalizes its statement.
struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Sqlite = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Maps a SQLite storage class to the QVariant kinds PgConnection returns: integer to qlonglong,
// float to double, text to QString, blob to QByteArray, NULL to an invalid QVariant, so template
// rows can be bound as they are.
QVariant columnValue(sqlite3_stmt* stmt, int index)
{
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_TEXT:
        // The text pointer is fetched before sqlite3_column_bytes, the order SQLite asks for, so
        // the byte count matches the UTF-8 text that is decoded.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)),
                                          sqlite3_column_bytes(stmt, index)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, index)), sqlite3_column_bytes(stmt, index)));
    default:
        return {};
    }
}

// Runs one statement and returns all its rows. A prepare error or any step result other than
// SQLITE_DONE is a refusal carrying the SQL and SQLite's message.
std::vector<QVariantList> select(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
        unsupported(QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(db))));
    // The statement is owned from here on, so the throw at the end of the loop still finalizes it.
    Stmt stmt(raw);
    std::vector<QVariantList> rows;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        QVariantList row;
        for (int c = 0; c < sqlite3_column_count(raw); ++c)
            row.append(columnValue(raw, c));
        rows.push_back(row);
    }
    if (rc != SQLITE_DONE)
        unsupported(QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(sqlite3_errmsg(db))));
    return rows;
}

QString sqliteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// The column definitions of a CREATE TABLE, comments removed: the items between its outer
// parentheses, split at top-level commas.
QStringList columnDefinitions(const QString& createSql)
{
    QStringList items;
    QString current;
    int depth = 0;
    // Scans one character at a time with depth counting parentheses; text outside the first pair
    // is dropped. For "CREATE TABLE t (a INTEGER, b TEXT CHECK (length(b) <= 5))" the first '('
    // raises depth to 1 unrecorded, the comma at depth 1 ends "a INTEGER", the inner pair is kept,
    // and the last ')' ends "b TEXT CHECK (length(b) <= 5)". A table constraint such as PRIMARY
    // KEY (a, b) becomes an item too.
    qsizetype i = 0;
    const qsizetype n = createSql.size();
    while (i < n) {
        const QChar c = createSql.at(i);
        // A -- comment is skipped up to its newline, which is then read as ordinary whitespace and
        // collapsed by simplified().
        if (c == u'-' && i + 1 < n && createSql.at(i + 1) == u'-') {
            const qsizetype end = createSql.indexOf(u'\n', i);
            i = end < 0 ? n : end;
            continue;
        }
        if (c == u'/' && i + 1 < n && createSql.at(i + 1) == u'*') {
            const qsizetype end = createSql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        // A quoted name or string is copied whole, so a comma or parenthesis inside it neither
        // splits an item nor changes depth.
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype end = i + 1;
            while (end < n) {
                if (createSql.at(end) == close) {
                    // A doubled quote ('it''s', "a""b") stays inside the span; a bracket name has
                    // no such escape and ends at its first ']'.
                    if (close != u']' && end + 1 < n && createSql.at(end + 1) == close) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Quoted text at depth 0, such as the table's own name, is not part of any definition.
            if (depth > 0)
                current += createSql.mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (c == u'(') {
            if (depth > 0)
                current += c;
            ++depth;
        } else if (c == u')') {
            --depth;
            // The parenthesis that closes the column list ends the scan, so anything after it
            // (WITHOUT ROWID and the like) is never read.
            if (depth == 0) {
                items.append(current.simplified());
                return items;
            }
            current += c;
        } else if (c == u',' && depth == 1) {
            items.append(current.simplified());
            current.clear();
        } else if (depth > 0) {
            current += c;
        }
        ++i;
    }
    // Reached only when the list never closes; the unfinished last item is not added.
    return items;
}

// The CHECK expressions of one column definition.
QStringList checksOf(const QString& definition)
{
    QStringList checks;
    static const QRegularExpression keyword(QStringLiteral("\\bCHECK\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    // Finds each CHECK( case-insensitively and scans to the parenthesis that balances it, counting
    // only parentheses outside single-quoted strings; a doubled '' toggles twice and leaves the
    // state unchanged.
    auto match = keyword.match(definition);
    while (match.hasMatch()) {
        qsizetype i = match.capturedEnd();
        int depth = 1;
        qsizetype start = i;
        bool inString = false;
        for (; i < definition.size() && depth > 0; ++i) {
            const QChar c = definition.at(i);
            if (c == u'\'')
                inString = !inString;
            else if (!inString && c == u'(')
                ++depth;
            else if (!inString && c == u')')
                --depth;
        }
        // The loop stops one past the closing parenthesis, so i - 1 - start takes the expression
        // without it: "CHECK (length(b) <= 5)" gives "length(b) <= 5".
        checks.append(definition.mid(start, i - 1 - start).simplified());
        // The search resumes after this CHECK, so a second CHECK on the same column is found in
        // turn.
        match = keyword.match(definition, i);
    }
    return checks;
}

// A template CHECK in PostgreSQL's words: the three kinds the templates use. Anything else
// is refused rather than dropped.
QString serverCheck(const QString& table, const QString& column, const QString& check)
{
    // c is the column escaped for the patterns and q the server's quoting of it for the output;
    // exact() anchors a pattern to the whole CHECK, so only these shapes, spelled exactly this
    // way, are accepted.
    const QString c = QRegularExpression::escape(column);
    const QString q = quoteName(column);
    static const auto exact = [](const QString& pattern) {
        return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$"));
    };
    // A length limit keeps its number: "length(b) <= 40" becomes length of the quoted b <= 40.
    const auto length = exact(QStringLiteral("length\\(%1\\) <= (\\d+)").arg(c)).match(check);
    if (length.hasMatch())
        return QStringLiteral("length(%1) <= %2").arg(q, length.captured(1));
    // On SQLite, date(x, '+0 days') IS x holds only for a real day in yyyy-mm-dd form. The server
    // version checks the form, rejects year 0000, then builds the first of the month plus day - 1
    // and compares its text to the value: a 30th of February gives the first of February plus 29
    // days, which lands in March, so the text differs and the CHECK fails.
    if (exact(QStringLiteral("%1 IS NULL OR %1 = '' OR date\\(%1, '\\+0 days'\\) IS %1").arg(c)).match(check).hasMatch()) {
        // A real calendar day in ISO form. CASE keeps make_date from seeing a malformed text,
        // so a wrong date is a CHECK refusal, as on SQLite, never a conversion error.
        return QStringLiteral(
                   "%1 IS NULL OR %1 = '' OR CASE WHEN %1 ~ '^[0-9]{4}-(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])$' "
                   "AND substr(%1, 1, 4) <> '0000' "
                   "THEN to_char(make_date(substr(%1, 1, 4)::int, substr(%1, 6, 2)::int, 1) + (substr(%1, 9, 2)::int - 1), "
                   "'YYYY-MM-DD') = %1 ELSE false END")
            .arg(q);
    }
    // The time shape becomes a pattern of hh:mm:ss with the hour from 00 to 23, matching the '<
    // 24' bound of the SQLite form.
    if (exact(QStringLiteral("%1 IS NULL OR %1 = '' OR \\(time\\(%1\\) IS %1 AND %1 < '24'\\)").arg(c)).match(check).hasMatch())
        return QStringLiteral("%1 IS NULL OR %1 = '' OR %1 ~ '^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$'").arg(q);
    unsupported(QStringLiteral("%1.%2: CHECK (%3)").arg(table, column, check));
}

QString serverType(const QString& table, const QString& column, const QString& declared)
{
    // The declared type must be exactly one of five names in any case, so a sized type such as
    // VARCHAR(10) or a column with no declared type is refused.
    const QString type = declared.toUpper();
    if (type == u"INTEGER")
        return QStringLiteral("bigint");
    if (type == u"TEXT") // compared by code point, as SQLite's BINARY does, whatever the server's locale
        return QStringLiteral("text COLLATE \"C\"");
    if (type == u"BLOB")
        return QStringLiteral("bytea");
    if (type == u"NUMERIC")
        return QStringLiteral("numeric");
    if (type == u"REAL")
        return QStringLiteral("double precision");
    unsupported(QStringLiteral("%1.%2: type %3").arg(table, column, declared));
}

QString serverDefault(const QString& table, const QString& column, const QString& value)
{
    // A default passes only as a plain number (optionally negative, optionally with a fraction), a
    // single-quoted string with doubled quotes, or NULL, and is returned unchanged because the
    // server reads those spellings the same way. Expressions, exponents and a leading '+' are
    // refused.
    static const QRegularExpression literal(QStringLiteral("^(-?[0-9]+(\\.[0-9]+)?|'([^']|'')*'|NULL)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!literal.match(value).hasMatch())
        unsupported(QStringLiteral("%1.%2: DEFAULT %3").arg(table, column, value));
    return value;
}

void checkNameLength(const QString& name)
{
    // The limit is in UTF-8 bytes, as the server counts it: a Japanese character takes three
    // bytes, so 21 of them already make 63 bytes.
    if (name.toUtf8().size() > kMaxNameBytes)
        unsupported(QStringLiteral("%1: %2 bytes, more than PostgreSQL keeps (%3)").arg(name).arg(name.toUtf8().size()).arg(kMaxNameBytes));
}

QString foreignKeyAction(const QString& when, const QString& action)
{
    // NO ACTION, the server's own default, adds nothing; any other action becomes e.g. " ON DELETE
    // CASCADE".
    return action.compare(QStringLiteral("NO ACTION"), Qt::CaseInsensitive) == 0 ? QString() : u' ' + when + u' ' + action;
}

QString literal(const QString& text)
{
    // A SQL string literal with inner quotes doubled: it's becomes 'it''s'.
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// The sort keys of one table (db/SortKeys.h): a BEFORE UPDATE trigger sets a key to NULL
// when its text changes, whoever changes it, as the file's triggers do; the program fills
// it again.
QStringList sortKeyTrigger(const ServerSchema::Table& table, const QStringList& serverKeys)
{
    QStringList checks;
    // Looks at both the copied columns and the server-only keys; a column counts only if it ends
    // in kSortKeySuffix and the table has the column named by the rest of it.
    for (const QString& column : table.columns + serverKeys) {
        if (!column.endsWith(kSortKeySuffix))
            continue;
        const QString text = column.chopped(kSortKeySuffix.size());
        if (!table.columns.contains(text))
            continue;
        checks << QStringLiteral("    IF NEW.%1 IS DISTINCT FROM OLD.%1 THEN NEW.%2 := NULL; END IF;\n").arg(quoteName(text), quoteName(column));
    }
    // No key column means no trigger, and an empty list adds nothing to afterRows.
    if (checks.isEmpty())
        return {};
    // Returns the function first and then the trigger that calls it, both named TR_ plus table
    // plus suffix, so they must run in this order. The $mv$ quoting lets the body hold quotes
    // unescaped.
    const QString name = quoteName(QStringLiteral("TR_") + table.name + kSortKeySuffix);
    return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $mv$\nBEGIN\n%2    RETURN NEW;\nEND\n$mv$")
                .arg(name, checks.join(QString())),
            QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(name, quoteName(table.name))};
}

} // namespace

// A column listed here gets a server-only bytea sort key, its index and its trigger in
// readTemplate.
QStringList serverSortedColumns(const QString& table)
{
    // The task templates' list sorts their names in Japanese order in the query itself
    // (COLLATE JAPANESE on SQLite); the server has no such collation.
    if (table == QStringLiteral("T_作業"))
        return {QStringLiteral("内容")};
    return {};
}

QStringList programFunctions()
{
    // WIDTH_FOLD: the characters db/WidthFold.cpp may change, each mapped as foldWidth()
    // maps it alone; what ends up as several characters is replaced, the rest translated,
    // and the whole composed (NFC), as foldWidth() composes a voiced mark with its kana.
    QString from, to;
    QStringList replaced;
    QString anyToFold;
    // Folds each candidate character alone: one that foldWidth leaves unchanged is skipped, one
    // that becomes a single character joins the translate lists, and one that becomes several
    // becomes a replace() pair.
    auto consider = [&](char16_t c) {
        const QString one(QChar{c});
        const QString folded = foldWidth(one);
        if (folded == one)
            return;
        if (folded.size() == 1) {
            from += one;
            to += folded;
        } else {
            replaced << literal(one) + QStringLiteral(", ") + literal(folded);
        }
    };
    // The candidates are the characters the width_fold pattern below tests for, apart from the two
    // combining marks, which only the NFC step acts on.
    consider(0x3000);
    // The bound 0xFFEF is below the char16_t maximum, so the increment past it cannot wrap and the
    // loop ends.
    for (char16_t c = 0xFF00; c <= 0xFFEF; ++c)
        consider(c);
    QString folding = QStringLiteral("t");
    // Nests the replacements around t, replace(replace(t, a, b), c, d), before translate, which
    // maps only single characters; NFC composition comes last.
    for (const QString& pair : replaced)
        folding = QStringLiteral("replace(%1, %2)").arg(folding, pair);
    folding = QStringLiteral("normalize(translate(%1, %2, %3), NFC)").arg(folding, literal(from), literal(to));
    QString upper, lower;
    // ascii_lower maps only the 26 ASCII capitals, so its result does not follow the server's
    // locale the way lower() can.
    for (char c = 'A'; c <= 'Z'; ++c) {
        upper += QLatin1Char(c);
        lower += QLatin1Char(char(c - 'A' + 'a'));
    }
    // The text versions come first; each numeric and double precision overload returns the
    // number's text, so a search over a number column reaches the same function names.
    return {
        // Only a text with a character to fold is composed, as on the program's side.
        QStringLiteral("CREATE OR REPLACE FUNCTION width_fold(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $mv$\n"
                       "SELECT CASE WHEN t ~ '[\\u3000\\u3099\\u309A\\uFF00-\\uFFEF]' THEN %1 ELSE t END\n$mv$")
            .arg(folding),
        // A server text cannot hold a NUL: nothing to stand in for.
        QStringLiteral("CREATE OR REPLACE FUNCTION nul_standin(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $mv$SELECT t$mv$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ascii_lower(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
                       "$mv$SELECT translate(t, '%1', '%2')$mv$")
            .arg(upper, lower),
        // A search may reach a number column (an ID searched by pattern): SQLite hands the
        // functions its text, so the server reads it as text too.
        QStringLiteral("CREATE OR REPLACE FUNCTION width_fold(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $mv$SELECT n::text$mv$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION width_fold(n double precision) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $mv$SELECT n::text$mv$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION nul_standin(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $mv$SELECT n::text$mv$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION nul_standin(n double precision) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $mv$SELECT n::text$mv$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ascii_lower(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $mv$SELECT n::text$mv$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ascii_lower(n double precision) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $mv$SELECT n::text$mv$"),
    };
}

namespace {

const QString kChangeFunction = QStringLiteral("mv_notify_change");

// The trigger body sends the table's name on kChangeChannel and returns NULL, which a
// statement-level AFTER trigger ignores. ensureChangeNotifications compares the stored function
// source with this exact text, so any change to it makes every database's function be made again.
QString changeFunctionBody()
{
    return QStringLiteral("\nBEGIN\n    PERFORM pg_notify(%1, TG_TABLE_NAME);\n    RETURN NULL;\nEND\n").arg(literal(kChangeChannel));
}

QString changeTrigger(const QString& table)
{
    // FOR EACH STATEMENT sends one notification per statement however many rows it touched;
    // TRUNCATE is covered as well.
    return QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %2 "
                          "FOR EACH STATEMENT EXECUTE FUNCTION %3()")
        .arg(kChangeTrigger, quoteName(table), kChangeFunction);
}

} // namespace

QStringList changeNotifications(const QStringList& tables)
{
    // The function is always the first statement, before one trigger per table;
    // ensureChangeNotifications relies on that position to drop it.
    QStringList statements{QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $mv$%2$mv$")
                               .arg(kChangeFunction, changeFunctionBody())};
    for (const QString& table : tables)
        statements << changeTrigger(table);
    return statements;
}

void ensureChangeNotifications(PgConnection& connection, const QString& source)
{
    // A database without mv_schema is not one the program made, and is left untouched.
    const auto ours = connection.firstRow(QStringLiteral("SELECT to_regclass('mv_schema') IS NOT NULL"), {}, source);
    if (!ours || !ours->value(0).toBool())
        return;
    // Only what is missing is made: a trigger takes a lock on its table that waits for the
    // other desks' writes, and every desk opens the database.
    const auto function = connection.firstRow(
        QStringLiteral("SELECT p.prosrc FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                       "WHERE p.proname = ? AND n.nspname = current_schema()"),
        {kChangeFunction}, source);
    // A function that is missing or whose source differs from changeFunctionBody() is replaced.
    const bool functionCurrent = function && function->value(0).toString() == changeFunctionBody();
    QStringList missing;
    // Ordinary and partitioned tables of the current schema, mv_schema aside, that have no trigger
    // with kChangeTrigger's name.
    for (const Row& row : connection.query(
             QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                            "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema() AND c.relname <> 'mv_schema' "
                            "AND NOT EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = c.oid AND t.tgname = ?) "
                            "ORDER BY c.relname"),
             {kChangeTrigger}, source))
        missing << row.value(0).toString();
    if (functionCurrent && missing.isEmpty())
        return;
    QStringList statements = changeNotifications(missing);
    // The function is current, so only the triggers are made.
    if (functionCurrent)
        statements.removeFirst();
    // One transaction, so the function and all the triggers are made together or not at all.
    connection.executeScript(QStringLiteral("BEGIN"), source);
    try {
        for (const QString& statement : statements)
            connection.executeScript(statement, source);
        connection.executeScript(QStringLiteral("COMMIT"), source);
    } catch (...) {
        try {
            // ROLLBACK is sent only when the connection still holds an open transaction; a failure
            // of the ROLLBACK itself is swallowed so the original error is the one rethrown.
            if (connection.isOpen() && connection.inTransaction())
                connection.executeScript(QStringLiteral("ROLLBACK"), source);
        } catch (const Exception&) {
            // the connection is gone, and the transaction with it
        }
        throw;
    }
}

QString kindName(DatabaseKind kind)
{
    // Any kind other than DataFile gives the schedule's name; the same text is stored in mv_schema
    // and compared by checkServerSchema, so it must not change.
    return kind == DatabaseKind::DataFile ? QStringLiteral("データファイル") : QStringLiteral("ワークスケジュール");
}

ServerSchema readTemplate(const QString& templatePath)
{
    sqlite3* raw = nullptr;
    // Read-only: the template is never changed.
    const int rc = sqlite3_open_v2(templatePath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Sqlite db(raw);
    // SQLite usually returns a handle even when opening fails, so the wrapper still closes it and
    // its message is read from it.
    if (rc != SQLITE_OK)
        unsupported(QStringLiteral("%1: %2").arg(templatePath, raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString()));

    ServerSchema schema;
    const auto version = select(db.get(), QStringLiteral("PRAGMA user_version"));
    // The template's user_version becomes the sort-key version that writeSchemaRecord stores.
    schema.sortKeyVersion = version.empty() ? 0 : version.front().value(0).toLongLong();

    QHash<QString, qint64> counters;
    // sqlite_sequence exists only when some table uses AUTOINCREMENT, so it is read only then;
    // each table maps to its last given ID.
    const bool hasSequence = !select(db.get(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")).empty();
    if (hasSequence)
        for (const auto& row : select(db.get(), QStringLiteral("SELECT name, seq FROM sqlite_sequence")))
            counters.insert(row.value(0).toString(), row.value(1).toLongLong());

    // Internal sqlite_ objects are left out; the rest are taken in rowid order.
    const auto objects = select(db.get(), QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                         "WHERE name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    for (const auto& object : objects) {
        const QString type = object.value(0).toString();
        const QString name = object.value(1).toString();
        const QString sql = object.value(3).toString();
        if (type == u"table") {
            checkNameLength(name);
            schema.names.append(name);
            const QStringList definitions = columnDefinitions(sql);
            // Each table constraint adds an item that table_info does not list, so a different
            // count means the table has one and is refused.
            const auto info = select(db.get(), QStringLiteral("PRAGMA table_info(%1)").arg(sqliteName(name)));
            if (qsizetype(info.size()) != definitions.size())
                unsupported(QStringLiteral("%1: table constraints").arg(name));
            ServerSchema::Table table;
            table.name = name;
            QStringList columns;
            int primaryKeys = 0;
            // Key columns are counted first, so a lone key column can be told from a part of a
            // composite key, which is refused after the loop.
            for (const auto& column : info)
                primaryKeys += column.value(5).toInt() > 0 ? 1 : 0;
            for (std::size_t i = 0; i < info.size(); ++i) {
                const QString column = info[i].value(1).toString();
                const QString declared = info[i].value(2).toString();
                checkNameLength(column);
                schema.names.append(column);
                table.columns.append(column);
                const QString definition = definitions.at(qsizetype(i));
                // UNIQUE, COLLATE, generated columns and AS are refused; the search runs on the
                // definition with everything from CHECK( onward removed, so those words inside a
                // CHECK expression do not count.
                static const QRegularExpression unhandled(QStringLiteral("\\b(UNIQUE|COLLATE|GENERATED|AS)\\b"),
                                                          QRegularExpression::CaseInsensitiveOption);
                if (unhandled.match(QString(definition).remove(QRegularExpression(QStringLiteral("CHECK\\s*\\(.*$")))).hasMatch())
                    unsupported(QStringLiteral("%1.%2: %3").arg(name, column, definition));
                QString text = quoteName(column) + u' ';
                const bool key = info[i].value(5).toInt() > 0;
                // Only a lone key column declared INTEGER becomes an identity; it gets neither NOT
                // NULL nor DEFAULT, since PRIMARY KEY already forbids NULL.
                if (key && primaryKeys == 1 && declared.compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0) {
                    // An INTEGER PRIMARY KEY is SQLite's counter; BY DEFAULT lets the rows of
                    // the template keep their IDs.
                    text += QStringLiteral("bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
                    table.identityColumn = column;
                } else {
                    text += serverType(name, column, declared);
                    if (key && primaryKeys == 1)
                        text += QStringLiteral(" PRIMARY KEY");
                    // table_info gives notnull at 3 and the default's text as written at 4.
                    if (info[i].value(3).toInt())
                        text += QStringLiteral(" NOT NULL");
                    const QVariant dflt = info[i].value(4);
                    if (!dflt.isNull())
                        text += QStringLiteral(" DEFAULT ") + serverDefault(name, column, dflt.toString());
                }
                // CHECKs are added in both branches, after the type and constraints.
                for (const QString& check : checksOf(definition))
                    text += QStringLiteral(" CHECK (%1)").arg(serverCheck(name, column, check));
                columns.append(text);
            }
            if (primaryKeys > 1)
                unsupported(QStringLiteral("%1: a key of several columns").arg(name));
            // Server-only sort keys: not part of the table's copied columns, filled by the program.
            QStringList serverKeys;
            // Skipped when the table has no such column or the template already has its sort key.
            // The index goes into afterRows, after the rows are in.
            for (const QString& text : serverSortedColumns(name)) {
                if (!table.columns.contains(text) || table.columns.contains(sortKeyOf(text)))
                    continue;
                serverKeys << sortKeyOf(text);
                columns.append(quoteName(sortKeyOf(text)) + QStringLiteral(" bytea"));
                schema.afterRows.append(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                            .arg(quoteName(QStringLiteral("IX_") + name + u'_' + sortKeyOf(text)), quoteName(name),
                                                 quoteName(sortKeyOf(text))));
            }
            schema.createTables.append(QStringLiteral("CREATE TABLE %1 (\n    %2\n)").arg(quoteName(name), columns.join(QStringLiteral(",\n    "))));
            // A table absent from sqlite_sequence gets counter 0.
            table.counter = counters.value(name, 0);

            // Links, after the rows so that their order does not matter.
            const auto links = select(db.get(), QStringLiteral("PRAGMA foreign_key_list(%1)").arg(sqliteName(name)));
            for (const auto& link : links) {
                // foreign_key_list gives id, seq, table, from, to, on_update and on_delete; a seq
                // above 0 is a second column of the same link, so a link of several columns is
                // refused.
                if (link.value(1).toInt() != 0)
                    unsupported(QStringLiteral("%1: a link of several columns").arg(name));
                schema.afterRows.append(QStringLiteral("ALTER TABLE %1 ADD FOREIGN KEY (%2) REFERENCES %3 (%4)%5%6")
                                            .arg(quoteName(name), quoteName(link.value(3).toString()),
                                                 quoteName(link.value(2).toString()), quoteName(link.value(4).toString()),
                                                 foreignKeyAction(QStringLiteral("ON UPDATE"), link.value(5).toString()),
                                                 foreignKeyAction(QStringLiteral("ON DELETE"), link.value(6).toString())));
            }
            // SELECT * gives values in table_info order, the order of table.columns that
            // createServerSchema's INSERT binds; server-only sort keys are not among them.
            table.rows = select(db.get(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(sqliteName(name)));
            schema.afterRows.append(sortKeyTrigger(table, serverKeys));
            schema.tables.push_back(std::move(table));
        } else if (type == u"index") {
            if (sql.isEmpty())
                continue; // made by a UNIQUE or PRIMARY KEY constraint, refused above
            checkNameLength(name);
            schema.names.append(name);
            const QString table = object.value(2).toString();
            const auto list = select(db.get(), QStringLiteral("SELECT \"unique\", partial FROM pragma_index_list(%1) WHERE name = %2")
                                                   .arg(sqliteName(table).replace(u'"', u'\''), sqliteName(name).replace(u'"', u'\'')));
            if (list.empty())
                unsupported(QStringLiteral("%1: an index without its table").arg(name));
            // A partial index keeps its condition, in the server's spelling of the names.
            QString condition;
            // The condition is the text after the first ") WHERE" up to the end, an optional ';'
            // dropped, translated to the server's names.
            if (list.front().value(1).toInt()) {
                static const QRegularExpression where(QStringLiteral("\\)\\s*WHERE\\s+(.+?)\\s*;?\\s*$"),
                                                      QRegularExpression::CaseInsensitiveOption
                                                          | QRegularExpression::DotMatchesEverythingOption);
                const auto match = where.match(sql);
                if (!match.hasMatch())
                    unsupported(QStringLiteral("%1: a partial index").arg(name));
                condition = QStringLiteral(" WHERE ") + translate(match.captured(1)).sql;
            }
            QStringList keys;
            // index_xinfo gives seqno, cid, name, desc, coll and key; entries with key 0 are the
            // rowid SQLite adds. A cid below zero is an expression or the rowid and is refused.
            for (const auto& key : select(db.get(), QStringLiteral("PRAGMA index_xinfo(%1)").arg(sqliteName(name)))) {
                if (!key.value(5).toInt())
                    continue; // the rowid that every index entry carries
                if (key.value(1).toInt() < 0)
                    unsupported(QStringLiteral("%1: an index on an expression").arg(name));
                keys.append(quoteName(key.value(2).toString()) + (key.value(3).toInt() ? QStringLiteral(" DESC") : QString()));
            }
            schema.afterRows.append(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
                                        .arg(list.front().value(0).toInt() ? QStringLiteral("UNIQUE ") : QString(),
                                             quoteName(name), quoteName(table), keys.join(QStringLiteral(", ")), condition));
        } else if (type == u"view") {
            checkNameLength(name);
            schema.names.append(name);
            // A view's column names are checked and recorded like a table's; its SQL is translated
            // whole and run after the rows.
            for (const auto& column : select(db.get(), QStringLiteral("PRAGMA table_info(%1)").arg(sqliteName(name)))) {
                checkNameLength(column.value(1).toString());
                schema.names.append(column.value(1).toString());
            }
            schema.afterRows.append(translate(sql).sql);
        } else if (type == u"trigger") {
            // The sort-key triggers are made from the key columns, beside their tables.
            continue;
        }
    }
    // The same column name in several tables is listed once.
    schema.names.removeDuplicates();
    return schema;
}

void createServerSchema(PgConnection& connection, const QString& templatePath, DatabaseKind kind)
{
    const QString source = QStringLiteral("createServerSchema");
    const SchemaCheck check = checkServerSchema(connection, kind);
    // Only an empty schema is filled: Current gets its own message, any other state reuses the
    // check's message.
    if (check.state != SchemaState::Empty)
        throw Exception(Error{ServerError, check.state == SchemaState::Current ? QStringLiteral("このデータベースはすでに作成されています。") : check.message, source});
    // The template is read before BEGIN, so a refused template sends nothing to the server.
    const ServerSchema schema = readTemplate(templatePath);

    connection.executeScript(QStringLiteral("BEGIN"), source);
    try {
        // The program's functions come before the tables, so anything made later can call them.
        for (const QString& statement : programFunctions())
            connection.executeScript(statement, source);
        for (const QString& statement : schema.createTables)
            connection.executeScript(statement, source);
        for (const auto& table : schema.tables) {
            QStringList names, marks;
            for (const QString& column : table.columns) {
                names.append(quoteName(column));
                marks.append(QStringLiteral("?"));
            }
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(quoteName(table.name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            qint64 largest = 0;
            // The identity column's position in table.columns, or -1 when the table has none.
            const int key = table.identityColumn.isEmpty() ? -1 : int(table.columns.indexOf(table.identityColumn));
            for (const auto& row : table.rows) {
                // The identity is BY DEFAULT, so each row keeps the ID it has in the template.
                connection.execute(insert, row, source);
                if (key >= 0)
                    largest = std::max(largest, row.value(key).toLongLong());
            }
            if (key >= 0) {
                // The next counter follows the template's, as SQLite's sqlite_sequence would.
                const qint64 next = std::max(largest, table.counter) + 1;
                // pg_get_serial_sequence reads its first argument as a possibly quoted table name
                // but the second as a plain column name, so only the table is quoted.
                connection.execute(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?, false)"),
                                   {quoteName(table.name), table.identityColumn, next}, source);
            }
        }
        // Links, indexes, views and sort-key triggers come after all rows, so the rows may be
        // inserted in any order.
        for (const QString& statement : schema.afterRows)
            connection.executeScript(statement, source);
        QStringList tables;
        for (const auto& table : schema.tables)
            tables << table.name;
        for (const QString& statement : changeNotifications(tables))
            connection.executeScript(statement, source);
        // The record is written last in the same transaction, so mv_schema exists only in a fully
        // built schema.
        writeSchemaRecord(connection, kind, schema.sortKeyVersion, source);
        connection.executeScript(QStringLiteral("COMMIT"), source);
    } catch (...) {
        // A ROLLBACK that fails because the connection is gone is ignored; the original error is
        // rethrown.
        try {
            connection.executeScript(QStringLiteral("ROLLBACK"), source);
        } catch (const Exception&) {
            // the connection is gone, and the transaction with it
        }
        throw;
    }
}

void writeSchemaRecord(PgConnection& connection, DatabaseKind kind, qint64 sortKeyVersion, const QString& source)
{
    // Runs inside the caller's transaction; one row holds the kind, the program's schema version
    // and the template's sort-key version.
    connection.executeScript(QStringLiteral("CREATE TABLE mv_schema (kind text NOT NULL, version integer NOT NULL, "
                                            "sortkey_version bigint NOT NULL)"),
                             source);
    connection.execute(QStringLiteral("INSERT INTO mv_schema (kind, version, sortkey_version) VALUES (?, ?, ?)"),
                       {kindName(kind), kServerSchemaVersion, sortKeyVersion}, source);
}

SchemaCheck checkServerSchema(PgConnection& connection, DatabaseKind kind)
{
    const QString source = QStringLiteral("checkServerSchema");
    SchemaCheck check;
    // One aggregate row always comes back: the count of tables, views, materialized views,
    // partitioned and foreign tables in the current schema, and how many of them are the mv_schema
    // table.
    const auto relations = connection.firstRow(
        QStringLiteral("SELECT count(*), count(*) FILTER (WHERE c.relname = 'mv_schema' AND c.relkind = 'r') "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'm', 'p', 'f')"),
        {}, source);
    // No relation at all is the only state createServerSchema accepts.
    if (relations->value(0).toLongLong() == 0) {
        check.state = SchemaState::Empty;
        check.message = QStringLiteral("このデータベースにはまだ%1のテーブルがありません。").arg(kindName(kind));
        return check;
    }
    const QString foreign = QStringLiteral("このデータベースは自動車販売店管理システムのデータベースではないため、開けません。");
    // Relations without mv_schema belong to something else.
    if (relations->value(1).toLongLong() == 0) {
        check.state = SchemaState::Foreign;
        check.message = foreign;
        return check;
    }
    const auto record = connection.firstRow(QStringLiteral("SELECT kind, version FROM mv_schema"), {}, source);
    // An empty mv_schema, or a version below 1, is treated as not the program's.
    if (!record || record->value(1).toLongLong() < 1) {
        check.state = SchemaState::Foreign;
        check.message = foreign;
        return check;
    }
    check.version = int(record->value(1).toLongLong());
    const QString recordedKind = record->value(0).toString();
    // A recognized other kind gets OtherKind with both names; any unknown kind text counts as
    // foreign.
    if (recordedKind != kindName(kind)) {
        if (recordedKind != kindName(DatabaseKind::DataFile) && recordedKind != kindName(DatabaseKind::Schedule)) {
            check.state = SchemaState::Foreign;
            check.message = foreign;
            return check;
        }
        check.state = SchemaState::OtherKind;
        check.message = QStringLiteral("このデータベースは%1のデータベースのため、%2としては開けません。").arg(recordedKind, kindName(kind));
        return check;
    }
    // A version above kServerSchemaVersion is refused; any version from 1 up to it counts as
    // Current.
    if (check.version > kServerSchemaVersion) {
        check.state = SchemaState::Newer;
        check.message = QStringLiteral("このデータベースはこのプログラムより新しいバージョン（%1）で作られているため、開けません。\r\n"
                                       "プログラムを更新してください。")
                            .arg(check.version);
        return check;
    }
    check.state = SchemaState::Current;
    return check;
}

} // namespace mv::db::pg
