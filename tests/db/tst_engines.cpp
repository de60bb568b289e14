// What Database and Transaction promise, on whichever engine the run names: ctest runs this
// class on the SQLite file and again on its server copy (MOTORVALE_TEST_ENGINE, DbFixture.h).

#include "DbFixture.h"

#include "db/DatabaseHandle.h"
#include "db/Condition.h"
#include "db/Error.h"
#include "db/JapaneseCollation.h"
#include "db/Transaction.h"
#include "support/TestMain.h"

#include <QTest>

#include <algorithm>

using namespace mv::db;
using mv::test::DbFixture;
using mv::test::errorOf;

namespace {


QStringList makerNames(const Database& db)
{
    QStringList names;
    for (const Row& row : db.snapshot(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー ORDER BY メーカー_ＩＤ")))
        names << row.value(0).toString();
    return names;
}

} // namespace

class TestEngines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setEngineOptions(EngineOptions{50, 3}); }

    void readsAndWritesRows()
    {
        DbFixture fixture;
        const Database db = fixture.handle().open();
        QCOMPARE(db.isServer(), mv::test::onServer());
        QCOMPARE(db.connection(), fixture.handle().open().connection()); // shared per thread
        QVERIFY(fixture.handle().openPrivate().connection() != db.connection());

        const auto honda = db.firstRow(QStringLiteral("SELECT メーカー_ＩＤ, メーカー_名前, メーカー_メモ, メーカー_登録日 "
                                                      "FROM T_メーカー WHERE メーカー_コード = ?"),
                                       {QStringLiteral("H")});
        QVERIFY(honda);
        QCOMPARE(honda->value(u"メーカー_ＩＤ").typeId(), QMetaType::LongLong);
        QCOMPARE(honda->value(u"メーカー_ＩＤ").toLongLong(), 4);
        QCOMPARE(honda->value(u"メーカー_メモ").toString(), QStringLiteral("なし")); // the column default
        QVERIFY(honda->value(u"メーカー_登録日").isNull());
        QVERIFY(db.exists(QStringLiteral("SELECT 1 FROM T_車種 WHERE 車種_名前 = ?"), {QStringLiteral("カローラ")}));
        QVERIFY(!db.exists(QStringLiteral("SELECT 1 FROM T_車種 WHERE 車種_名前 = ?"), {QStringLiteral("無い")}));

        int visited = 0;
        db.forEach(QStringLiteral("SELECT * FROM T_メーカー ORDER BY メーカー_ＩＤ"), {}, [&](const Row&) { return ++visited < 2; });
        QCOMPARE(visited, 2);

        QCOMPARE(db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前, メーカー_コード) VALUES (?, ?)"),
                            {QStringLiteral("マツダ"), QStringLiteral("M")}),
                 1);
        QCOMPARE(db.lastInsertId(), 5);
        QCOMPARE(db.execute(QStringLiteral("UPDATE T_メーカー SET メーカー_メモ = ? WHERE メーカー_ＩＤ > ?"), {QStringLiteral("済"), 3}), 2);
        QCOMPARE(makerNames(db), (QStringList{QString(), QStringLiteral("トヨタ"), QStringLiteral("日産"), QStringLiteral("ホンダ"),
                                              QStringLiteral("マツダ")}));
        // A value that is an empty text stays text, never NULL.
        QVERIFY(db.exists(QStringLiteral("SELECT 1 FROM T_メーカー WHERE メーカー_ＩＤ = 1 AND メーカー_名前 = ''")));
    }

    void queriesRefuseWritesAndSecondStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("number");
        QTest::newRow("insert") << "INSERT INTO T_メーカー (メーカー_名前) VALUES ('x')" << 8; // SQLITE_READONLY
        QTest::newRow("update") << "UPDATE T_メーカー SET メーカー_名前 = 'x'" << 8;
        QTest::newRow("two statements") << "SELECT 1; DELETE FROM T_車種" << 21; // SQLITE_MISUSE
    }
    void queriesRefuseWritesAndSecondStatements()
    {
        QFETCH(QString, sql);
        QFETCH(int, number);
        DbFixture fixture;
        const Database db = fixture.handle().open();
        const auto error = errorOf([&] { db.snapshot(sql); });
        QVERIFY(error);
        QCOMPARE(error->number, number);
        QCOMPARE(makerNames(db).size(), 4);
        QCOMPARE(db.snapshot(QStringLiteral("SELECT * FROM T_車種")).size(), 3);
    }

    void constraintsGiveTheSystemsNumbers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("number");
        QTest::newRow("duplicate unique code") << "INSERT INTO T_メーカー (メーカー_コード) VALUES (?)" << QVariantList{"T"} << 3022;
        QTest::newRow("duplicate primary key") << "INSERT INTO T_メーカー (メーカー_ＩＤ) VALUES (?)" << QVariantList{2} << 3022;
        QTest::newRow("delete of a linked row") << "DELETE FROM T_メーカー WHERE メーカー_ＩＤ = ?" << QVariantList{2} << 3200;
        QTest::newRow("link to no row") << "UPDATE T_車種 SET 車種_メーカー_ＩＤ = ? WHERE 車種_ＩＤ = 2" << QVariantList{99} << 3200;
    }
    void constraintsGiveTheSystemsNumbers()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(int, number);
        DbFixture fixture;
        const Database db = fixture.handle().open();
        const auto error = errorOf([&] { db.execute(sql, values); });
        QVERIFY(error);
        QCOMPARE(error->number, number);
        QCOMPARE(makerNames(db).size(), 4);
        QCOMPARE(db.firstRow(QStringLiteral("SELECT 車種_メーカー_ＩＤ FROM T_車種 WHERE 車種_ＩＤ = 2"))->value(0).toInt(), 2);
    }

    void transactionsNestAndAFailedStatementUndoesOnlyItself()
    {
        DbFixture fixture;
        const Database db = fixture.handle().open();
        const QString add = QStringLiteral("INSERT INTO T_メーカー (メーカー_名前, メーカー_コード) VALUES (?, ?)");
        {
            Transaction outer(db);
            db.execute(add, {QStringLiteral("マツダ"), QStringLiteral("M")});
            // The server aborts a whole transaction on a failed statement; the layer must not.
            QCOMPARE(errorOf([&] { db.execute(add, {QStringLiteral("二重"), QStringLiteral("T")}); })->number, 3022);
            {
                Transaction inner(db);
                db.execute(add, {QStringLiteral("スバル"), QStringLiteral("S")});
            } // not committed: only the savepoint is undone
            {
                Transaction inner(db);
                db.execute(add, {QStringLiteral("いすゞ"), QStringLiteral("I")});
                inner.commit();
            }
            outer.commit();
        }
        QCOMPARE(makerNames(db).mid(4), (QStringList{QStringLiteral("マツダ"), QStringLiteral("いすゞ")}));
        {
            Transaction dropped(db);
            db.execute(QStringLiteral("DELETE FROM T_車種 WHERE 車種_ＩＤ > 1"));
        }
        QCOMPARE(db.snapshot(QStringLiteral("SELECT * FROM T_車種")).size(), 3);
    }

    void reservedCountersAreNeverHandedOutAgain()
    {
        DbFixture fixture;
        const Database db = fixture.handle().open();
        const QString table = QStringLiteral("T_メーカー");
        const QString key = QStringLiteral("メーカー_ＩＤ");
        QCOMPARE(db.reserveCounter(table, key), 5);
        QCOMPARE(db.reserveCounter(table, key), 6); // 5 was cancelled: it stays used
        db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_ＩＤ, メーカー_名前) VALUES (?, ?)"), {6, QStringLiteral("予約")});
        db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES (?)"), {QStringLiteral("自動")});
        QCOMPARE(db.lastInsertId(), 7);
        // A row stored under its own, higher key moves the counter past it, for the next
        // row added as well as for the next reservation.
        db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_ＩＤ, メーカー_名前) VALUES (?, ?)"), {20, QStringLiteral("手入力")});
        db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES (?)"), {QStringLiteral("直後")});
        QCOMPARE(db.lastInsertId(), 21);
        QCOMPARE(db.reserveCounter(table, key), 22);
        db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES (?)"), {QStringLiteral("次")});
        QCOMPARE(db.lastInsertId(), 23);
        // A lower key of its own leaves the counter where it is.
        db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_ＩＤ, メーカー_名前) VALUES (?, ?)"), {10, QStringLiteral("空き番")});
        db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES (?)"), {QStringLiteral("最後")});
        QCOMPARE(db.lastInsertId(), 24);
    }

    // Lists ordered by sort key come out in the same order on both engines: keys follow the
    // program's inserts and updates, a text another program changed or added gets its key
    // when the database is next opened, and a NULL text comes first (last when descending).
    void sortKeysGiveTheSameOrderOnBothEngines()
    {
        DbFixture fixture(mv::test::kMakerSortKeys);
        const QString add = QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES (?)");
        QStringList expected{QStringLiteral("トヨタ"), QStringLiteral("日産"), QStringLiteral("ホンダ")};
        {
            const Database db = fixture.handle().open();
            for (const QString& name : {QStringLiteral("ｶﾞｯｹﾝ"), QStringLiteral("カワサキ"), QStringLiteral("ｶﾜｻｷ"), QStringLiteral("ｱｲｳ"),
                                        QStringLiteral("がっこう"), QStringLiteral("ABC"), QStringLiteral("abc"), QStringLiteral("ｶ")}) {
                db.execute(add, {name});
                expected << name;
            }
            db.execute(add, {QVariant()});
            db.execute(QStringLiteral("UPDATE T_メーカー SET メーカー_名前 = ? WHERE メーカー_名前 = ?"), {QStringLiteral("ｲｽｽﾞ"), QStringLiteral("ホンダ")});
            expected.replace(expected.indexOf(QStringLiteral("ホンダ")), QStringLiteral("ｲｽｽﾞ"));
        }
        fixture.otherTool(QStringLiteral("UPDATE T_メーカー SET メーカー_名前 = 'ﾏﾂﾀﾞ' WHERE メーカー_名前 = '日産';"
                                         "INSERT INTO T_メーカー (メーカー_名前) VALUES ('ｽﾊﾞﾙ');"));
        expected.replace(expected.indexOf(QStringLiteral("日産")), QStringLiteral("ﾏﾂﾀﾞ"));
        expected << QStringLiteral("ｽﾊﾞﾙ");
        std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return compareJapanese(a, b) < 0; });
        expected.prepend(QString()); // the NULL name

        const Database db = fixture.handle().open();
        auto names = [&](const QString& order) {
            QStringList out;
            db.forEach(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー WHERE メーカー_ＩＤ <> 1 ORDER BY ") + order, {}, [&](const Row& row) {
                out << (row.value(0).isNull() ? QString() : row.value(0).toString());
                return true;
            });
            return out;
        };
        QCOMPARE(names(QStringLiteral("メーカー_名前_ソートキー, メーカー_ＩＤ")), expected);
        QStringList descending = expected;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(names(QStringLiteral("メーカー_名前_ソートキー DESC, メーカー_ＩＤ DESC")), descending);
        // Every key is the collator's key of its text.
        QStringList wrong;
        db.forEach(QStringLiteral("SELECT メーカー_名前, メーカー_名前_ソートキー FROM T_メーカー WHERE メーカー_名前 IS NOT NULL"), {},
                   [&](const Row& row) {
                       if (row.value(1).toByteArray() != japaneseSortKey(row.value(0).toString()))
                           wrong << row.value(0).toString();
                       return true;
                   });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u' ')));
        QVERIFY(!db.exists(QStringLiteral("SELECT 1 FROM T_メーカー WHERE メーカー_名前 IS NOT NULL AND メーカー_名前_ソートキー IS NULL")));
    }

    // The conditions whose SQL differs by engine find the same rows on both: lists of values,
    // case blind to ASCII only, LIKE blind to ASCII case (as SQLite's), width-blind LIKE.
    void conditionsFindTheSameRowsOnBothEngines()
    {
        DbFixture fixture;
        const Database db = fixture.handle().open();
        auto ids = [&](const Condition& c) {
            QList<qint64> out;
            db.forEach(QStringLiteral("SELECT メーカー_ＩＤ FROM T_メーカー WHERE ") + c.sql() + QStringLiteral(" ORDER BY メーカー_ＩＤ"), c.values(),
                       [&](const Row& row) {
                           out << row.value(0).toLongLong();
                           return true;
                       });
            return out;
        };
        const Dialect dialect = db.dialect();
        const QString id = quoteIdentifier(QStringLiteral("メーカー_ＩＤ"));
        const QString name = quoteIdentifier(QStringLiteral("メーカー_名前"));
        const QString code = quoteIdentifier(QStringLiteral("メーカー_コード"));
        QCOMPARE(ids(Condition::inList(dialect, id, {2, 4, 99})), (QList<qint64>{2, 4}));
        QCOMPARE(ids(Condition::inList(dialect, name, {QStringLiteral("日産"), QStringLiteral("ホンダ"), QStringLiteral("x") + QChar(0)})),
                 (QList<qint64>{3, 4}));
        QCOMPARE(ids(Condition::differsFromAny(dialect, code, {QStringLiteral("T"), QStringLiteral("T")})), (QList<qint64>{3, 4}));
        QCOMPARE(ids(Condition::differsFromAny(dialect, code, {QStringLiteral("T"), QStringLiteral("N")})), (QList<qint64>{2, 3, 4}));
        QCOMPARE(ids(Condition::equalsIgnoringCase(QStringLiteral("T_メーカー.メーカー_コード"), QStringLiteral("t"))), (QList<qint64>{2}));
        QCOMPARE(ids(Condition::equalsIgnoringCase(QStringLiteral("T_メーカー.メーカー_コード"), QStringLiteral("Ｔ"))), QList<qint64>());
        QCOMPARE(ids(Condition::like(QStringLiteral("メーカー_コード"), QStringLiteral("t"))), (QList<qint64>{2}));
        QCOMPARE(ids(Condition::like(QStringLiteral("メーカー_名前"), QStringLiteral("ﾎ*"))), QList<qint64>());
        QCOMPARE(ids(Condition::likeAnyWidth(QStringLiteral("メーカー_名前"), QStringLiteral("ﾎ*"))), (QList<qint64>{4}));
        QCOMPARE(ids(Condition::likeAnyWidth(QStringLiteral("メーカー_コード"), QStringLiteral("ｈ"))), (QList<qint64>{4}));
    }

    void aReadOnlyConnectionWritesNothing()
    {
        DbFixture fixture;
        const Database reader = fixture.handle().openPrivate(Database::OpenMode::ReadOnly);
        QVERIFY(errorOf([&] { reader.execute(QStringLiteral("UPDATE T_メーカー SET メーカー_名前 = 'x'")); }));
        QCOMPARE(makerNames(reader).at(1), QStringLiteral("トヨタ"));
    }

    void aServerHandleNeverShowsItsPassword()
    {
        const auto handle = DatabaseHandle::server(
            QStringLiteral("postgresql://店長:secret@db.example:5433/motorvale?sslmode=require"));
        QVERIFY(handle);
        QCOMPARE(handle->engine(), DatabaseHandle::Engine::PostgreSql);
        QVERIFY(handle->filePath().isEmpty());
        QCOMPARE(handle->serverSettings().value(QStringLiteral("password")), QStringLiteral("secret"));
        const auto asked = DatabaseHandle::server(QStringLiteral("host=/run/pg dbname=mv user=u"))->withPassword(QStringLiteral("hidden"));
        for (const DatabaseHandle& h : {*handle, asked}) {
            QVERIFY(!h.location().contains(QStringLiteral("secret")) && !h.location().contains(QStringLiteral("hidden")));
            QVERIFY(!h.displayText().contains(QStringLiteral("secret")) && !h.displayText().contains(QStringLiteral("hidden")));
            // The location names the same database again, the password aside.
            const auto again = DatabaseHandle::server(h.location());
            QVERIFY(again);
            QCOMPARE(again->serverSettings().with(QStringLiteral("password"), {}).uri(), h.location());
        }
        QCOMPARE(handle->displayText(), QStringLiteral("サーバー：db.example ポート：5433 データベース：motorvale"));
        QVERIFY(handle->location().startsWith(QStringLiteral("postgresql://%E5%BA%97%E9%95%B7@db.example:5433/motorvale?")));
        QCOMPARE(asked.location(), QStringLiteral("postgresql://u@/mv?host=%2Frun%2Fpg"));
        QVERIFY(!DatabaseHandle::server(QStringLiteral("postgresql://[broken")));
    }
};

MV_TEST_CLASS(TestEngines)
#include "tst_engines.moc"
