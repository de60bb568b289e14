// The program's SQL as the server reads it: placeholders numbered, Japanese names quoted,
// literals, quoted names and comments left alone, NULLs ordered where SQLite orders them.
#include "support/TestMain.h"

#include "db/pg/PgSql.h"

#include <QTest>

using mv::db::pg::translate;

class PgSqlTest : public QObject {
    Q_OBJECT

private slots:
    void translatesPlaceholdersAndNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("parameters");

        // Bare ? marks become $1, $2, ... in the order they appear, and parameterCount reports how
        // many there are.
        QTest::newRow("placeholders in order") << "SELECT a FROM t WHERE a = ? AND b > ?"
                                               << "SELECT a FROM t WHERE a = $1 AND b > $2" << 2;
        QTest::newRow("no placeholder") << "SELECT count(*) FROM mv_schema" << "SELECT count(*) FROM mv_schema" << 0;
        // A ? inside a string, a quoted name or a comment is not a placeholder and keeps its text.
        QTest::newRow("? in a string") << "SELECT 'a?b', ? FROM t" << "SELECT 'a?b', $1 FROM t" << 1;
        QTest::newRow("doubled quote in a string") << "SELECT 'it''s ?' || ?" << "SELECT 'it''s ?' || $1" << 1;
        QTest::newRow("? in a quoted name") << "SELECT \"a?\"\"b\" FROM t WHERE x = ?" << "SELECT \"a?\"\"b\" FROM t WHERE x = $1" << 1;
        QTest::newRow("? in comments") << "SELECT ? -- why?\n, ? /* ? */ FROM t" << "SELECT $1 -- why?\n, $2 /* ? */ FROM t" << 2;
        // ?2 and ?1 keep their numbers, and a bare ? then takes one more than the highest so far:
        // $3. The count is 3.
        QTest::newRow("numbered placeholders") << "SELECT ?2, ?1, ?" << "SELECT $2, $1, $3" << 3;
        // Unquoted names with Japanese characters are double-quoted, and each ORDER BY term
        // without a NULLS clause gets one.
        QTest::newRow("Japanese names quoted")
            << "SELECT 顧客_名前 FROM T_顧客 WHERE 顧客_ＩＤ = ? ORDER BY T_顧客.顧客_名前_フリガナ_ソートキー"
            << "SELECT \"顧客_名前\" FROM \"T_顧客\" WHERE \"顧客_ＩＤ\" = $1 ORDER BY \"T_顧客\".\"顧客_名前_フリガナ_ソートキー\" NULLS FIRST" << 1;
        QTest::newRow("Japanese text in a string stays") << "SELECT * FROM T_作業 WHERE 内容 LIKE '%車検%'"
                                                         << "SELECT * FROM \"T_作業\" WHERE \"内容\" LIKE '%車検%'" << 0;
        QTest::newRow("quoted Japanese name stays") << "SELECT \"T_顧客\".* FROM \"T_顧客\"" << "SELECT \"T_顧客\".* FROM \"T_顧客\"" << 0;
        // SQLite's [ ] and backtick quoting become double quotes, and a doubled backtick inside
        // becomes a single one.
        QTest::newRow("SQLite's other quotes") << "SELECT [顧客 名前], `a``b` FROM [T_顧客]"
                                               << "SELECT \"顧客 名前\", \"a`b\" FROM \"T_顧客\"" << 0;
        // COLLATE JAPANESE on a column becomes an ORDER BY on that column's _ソートキー companion
        // column.
        QTest::newRow("Japanese order becomes the sort key")
            << "SELECT 内容 FROM T_作業 ORDER BY T_作業.内容 COLLATE JAPANESE, ＩＤ"
            << "SELECT \"内容\" FROM \"T_作業\" ORDER BY \"T_作業\".\"内容_ソートキー\" NULLS FIRST, \"ＩＤ\" NULLS FIRST" << 0;
        // The collation keyword is matched in any case. The double space before it is dropped, and
        // DESC gets NULLS LAST.
        QTest::newRow("Japanese order of a quoted name") << "SELECT 1 ORDER BY \"内容\"  collate japanese DESC"
                                                         << "SELECT 1 ORDER BY \"内容_ソートキー\" DESC NULLS LAST" << 0;
        // Other collations stay as written, and so does COLLATE JAPANESE on a string literal,
        // which has no sort-key column.
        QTest::newRow("other collations stay") << "SELECT 1 ORDER BY a COLLATE \"C\", 'x' COLLATE JAPANESE"
                                               << "SELECT 1 ORDER BY a COLLATE \"C\" NULLS FIRST, 'x' COLLATE JAPANESE NULLS FIRST" << 0;
        // An unclosed string runs to the end of the SQL, so the ? inside it is neither counted nor
        // rewritten.
        QTest::newRow("unclosed string swallows the rest") << "SELECT 'abc ?" << "SELECT 'abc ?" << 0;
    }
    void translatesPlaceholdersAndNames()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(int, parameters);
        // translate returns the rewritten SQL together with the number of parameters it expects.
        const auto translated = translate(sql);
        QCOMPARE(translated.sql, expected);
        QCOMPARE(translated.parameterCount, parameters);
    }

    // SQLite sorts NULL first ascending and last descending; the server is told so for
    // every term that does not say it itself.
    void ordersNullsAsSqlite_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ascending and descending") << "SELECT a FROM t ORDER BY a, b DESC, c ASC"
                                                  << "SELECT a FROM t ORDER BY a NULLS FIRST, b DESC NULLS LAST, c ASC NULLS FIRST";
        QTest::newRow("placed already") << "SELECT a FROM t ORDER BY a NULLS LAST, b DESC NULLS FIRST"
                                        << "SELECT a FROM t ORDER BY a NULLS LAST, b DESC NULLS FIRST";
        // The comma inside the string in coalesce does not split the term, and LIMIT ends the
        // ORDER BY list, so its OFFSET placeholder is numbered but given no NULLS clause.
        QTest::newRow("function, collation, LIMIT") << "SELECT a FROM t ORDER BY coalesce(a, 'x, y') DESC, b COLLATE \"C\" LIMIT 5 OFFSET ?"
                                                    << "SELECT a FROM t ORDER BY coalesce(a, 'x, y') DESC NULLS LAST, b COLLATE \"C\" NULLS FIRST LIMIT 5 OFFSET $1";
        // ORDER BY inside a subquery and inside a window's OVER clause are each handled separately
        // from the outer one.
        QTest::newRow("subquery and window")
            << "SELECT (SELECT b FROM u ORDER BY b DESC LIMIT 1), row_number() OVER (ORDER BY c) FROM t ORDER BY 1"
            << "SELECT (SELECT b FROM u ORDER BY b DESC NULLS LAST LIMIT 1), row_number() OVER (ORDER BY c NULLS FIRST) FROM t ORDER BY 1 NULLS FIRST";
        // A comment between two terms is kept in place, and a second statement after the semicolon
        // gets its own ORDER BY handled; lowercase order by counts too.
        QTest::newRow("Japanese names, comment, script")
            << "SELECT * FROM T_作業 ORDER BY T_作業.着手予定_時刻 -- why\n, ＩＤ;\nSELECT 1 FROM u order by x /* z */;"
            << "SELECT * FROM \"T_作業\" ORDER BY \"T_作業\".\"着手予定_時刻\" NULLS FIRST -- why\n, \"ＩＤ\" NULLS FIRST;\n"
               "SELECT 1 FROM u order by x NULLS FIRST /* z */;";
        // ORDER BY inside a string, a quoted name "order", and an identifier that contains "order"
        // are all left unchanged.
        QTest::newRow("not an ORDER BY") << "SELECT 'ORDER BY a', \"order\" FROM t GROUP BY b, sort_order"
                                         << "SELECT 'ORDER BY a', \"order\" FROM t GROUP BY b, sort_order";
    }
    void ordersNullsAsSqlite()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(translate(sql).sql, expected);
    }
};

MV_TEST_CLASS(PgSqlTest)
#include "tst_pgsql.moc"
