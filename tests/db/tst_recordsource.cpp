// Record sources: moving and reading, reserved counters, add/edit/save/cancel/delete,
// finding with conditions, bookmarks, and typed search text that must stay text.

#include "DbFixture.h"

#include "db/Error.h"
#include "db/RecordSource.h"
#include "db/Transaction.h"
#include "support/TestMain.h"

#include <QTest>

using namespace mv::db;
using mv::test::DbFixture;

namespace {

template <typename Action>
int errorNumberOf(Action&& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.error().number;
    }
    return 0;
}

QStringList names(RecordSource& source, const QString& column)
{
    QStringList out;
    for (source.moveFirst(); !source.eof(); source.moveNext())
        out << source.value(column).toString();
    return out;
}

} // namespace

class TestRecordSource : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setEngineOptions(EngineOptions{50, 3}); }

    void movesAndFlags()
    {
        DbFixture fixture;
        RecordSource source(fixture.handle(),
                            QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ <> ? ORDER BY メーカー_ＩＤ ;"), {1});
        source.refresh();
        QVERIFY(!source.bof() && !source.eof());
        QCOMPARE(source.value(0).toLongLong(), 2); // position 0 is the ID column
        QCOMPARE(source.value(u"メーカー_名前").toString(), QStringLiteral("トヨタ"));
        QCOMPARE(source.value(u"メーカー_名前"), source.value(1));

        source.moveNext();
        source.moveNext();
        QCOMPARE(source.value(1).toString(), QStringLiteral("ホンダ"));
        source.moveNext();
        QVERIFY(source.eof() && !source.bof());
        QCOMPARE(errorNumberOf([&] { source.value(0); }), int(NoCurrentRow));
        source.moveNext(); // stays at the end
        QVERIFY(source.eof());
        source.movePrevious();
        QCOMPARE(source.value(1).toString(), QStringLiteral("ホンダ"));
        source.moveFirst();
        source.movePrevious();
        QVERIFY(source.bof() && !source.eof());
        source.moveLast();
        QCOMPARE(source.value(1).toString(), QStringLiteral("ホンダ"));
        QCOMPARE(source.rowCount(), 3);
        QCOMPARE(errorNumberOf([&] { source.value(u"無い列"); }), int(UnknownColumn));
        QCOMPARE(errorNumberOf([&] { source.value(9); }), int(UnknownColumn));

        source.setSource(QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ = ?"), {42});
        source.refresh();
        QVERIFY(source.bof() && source.eof());
        QCOMPARE(source.rowCount(), 0);
        source.moveFirst();
        source.moveLast();
        QVERIFY(source.isEmpty());
    }

    void aTableOrViewByName()
    {
        DbFixture fixture;
        RecordSource table(fixture.handle(), QStringLiteral("T_車種"));
        table.refresh();
        QCOMPARE(table.rowCount(), 3);
        QCOMPARE(table.writeTable(), QStringLiteral("T_車種"));
        QCOMPARE(table.keyColumn(), QStringLiteral("車種_ＩＤ"));

        RecordSource view(fixture.handle(), QStringLiteral("Q_車種_一覧"));
        view.refresh();
        QCOMPARE(view.writeTable(), QStringLiteral("T_車種"));
        view.moveTo(1);
        QCOMPARE(view.value(u"メーカー_名前").toString(), QStringLiteral("トヨタ"));

        // A name is never spliced: a hostile one is just a table that does not exist.
        RecordSource hostile(fixture.handle(), QStringLiteral("T_車種\"; DROP TABLE T_車種; --"));
        QVERIFY(errorNumberOf([&] { hostile.refresh(); }) != 0);
        QCOMPARE(fixture.count(QStringLiteral("T_車種")), 3);
    }

    void addReservesTheCounterAndCancelNeverReusesIt()
    {
        DbFixture fixture;
        // As the edit windows do: open the table on the placeholder, then add.
        RecordSource source(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー WHERE ((T_メーカー.メーカー_ＩＤ = 1)) ;"));
        source.refresh();

        const qint64 cancelled = source.addNew();
        QCOMPARE(cancelled, 5);
        QCOMPARE(source.editMode(), EditMode::Adding);
        QCOMPARE(source.value(u"メーカー_ＩＤ").toLongLong(), cancelled); // readable at once
        source.setValue(u"メーカー_名前", QStringLiteral("スバル"));
        source.cancel();
        QCOMPARE(source.editMode(), EditMode::None);
        QCOMPARE(fixture.count(QStringLiteral("T_メーカー")), 4);
        QCOMPARE(source.value(0).toLongLong(), 1); // back on the placeholder

        const qint64 reserved = source.addNew();
        QCOMPARE(reserved, cancelled + 1);
        source.setValue(u"メーカー_名前", QStringLiteral("スズキ"));
        source.setValue(u"メーカー_登録日", QDate(2026, 6, 10));
        source.save();
        QCOMPARE(source.editMode(), EditMode::None);
        const auto stored = fixture.db().firstRow(QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_名前 = 'スズキ'"));
        QVERIFY(stored);
        QCOMPARE(stored->value(u"メーカー_ＩＤ").toLongLong(), reserved);
        QCOMPARE(stored->value(u"メーカー_登録日").toString(), QStringLiteral("2026-06-10"));
        QCOMPARE(stored->value(u"メーカー_メモ").toString(), QStringLiteral("なし")); // the table's default

        // The added row joins the end of the source, as stored; the position stays.
        QCOMPARE(source.value(0).toLongLong(), 1);
        source.moveToBookmark(*source.lastModified());
        QCOMPARE(source.value(u"メーカー_メモ").toString(), QStringLiteral("なし"));

        // Neither number comes back, even from a fresh connection after the file was closed.
        source.close();
        RecordSource again(fixture.handle(), QStringLiteral("T_メーカー"));
        again.refresh();
        QCOMPARE(again.addNew(), reserved + 1);
    }

    void theFirstRecordAfterThePlaceholderIsTwo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.mdb"));
        Database::openPrivate(path, Database::OpenMode::CreateIfMissing)
            .executeScript(QStringLiteral("CREATE TABLE T_顧客 (顧客_ＩＤ INTEGER PRIMARY KEY AUTOINCREMENT, 顧客_名前 TEXT);"
                                          "INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前) VALUES (1, '');"));
        RecordSource source(path, QStringLiteral("SELECT * FROM T_顧客 WHERE 顧客_ＩＤ = 1"));
        source.refresh();
        QCOMPARE(source.addNew(), 2);
    }

    void editSavesOnlyTheTableAndCancelKeepsTheRow()
    {
        DbFixture fixture;
        RecordSource source(fixture.handle(), QStringLiteral("SELECT * FROM Q_車種_一覧 WHERE 車種_ＩＤ = ?"), {2});
        source.refresh();
        QCOMPARE(errorNumberOf([&] { source.setValue(u"車種_名前", QStringLiteral("x")); }), int(NotEditing));
        QCOMPARE(errorNumberOf([&] { source.save(); }), int(NotEditing));

        source.edit();
        QCOMPARE(source.editMode(), EditMode::Editing);
        QCOMPARE(errorNumberOf([&] { source.setValue(u"車種_ＩＤ", 9); }), int(ColumnReadOnly));
        QCOMPARE(errorNumberOf([&] { source.setValue(u"メーカー_名前", QStringLiteral("x")); }), int(ColumnReadOnly));
        source.setValue(u"車種_名前", QStringLiteral("カローラ改"));
        QCOMPARE(source.value(u"車種_名前").toString(), QStringLiteral("カローラ改"));
        source.cancel();
        QCOMPARE(source.value(u"車種_名前").toString(), QStringLiteral("カローラ"));

        source.edit();
        source.setValue(u"車種_名前", QStringLiteral("カローラ改"));
        source.setValue(u"車種_メーカー_ＩＤ", 3);
        source.save();
        QCOMPARE(source.value(u"車種_名前").toString(), QStringLiteral("カローラ改"));
        const auto row = fixture.db().firstRow(QStringLiteral("SELECT * FROM T_車種 WHERE 車種_ＩＤ = 2"));
        QCOMPARE(row->value(u"車種_名前").toString(), QStringLiteral("カローラ改"));
        QCOMPARE(row->value(u"車種_メーカー_ＩＤ").toInt(), 3);

        // Saving without a change is a success that writes nothing.
        source.edit();
        source.save();
        QCOMPARE(source.editMode(), EditMode::None);

        // A join over no key of its own cannot be written.
        RecordSource join(fixture.handle(), QStringLiteral("SELECT 車種_名前, メーカー_名前 FROM Q_車種_一覧"));
        join.refresh();
        QCOMPARE(errorNumberOf([&] { join.edit(); }), int(NotUpdatable));
        QCOMPARE(errorNumberOf([&] { join.addNew(); }), int(NotUpdatable));
        // Unless the caller names the table and its key is among the columns.
        join.setSource(QStringLiteral("SELECT メーカー_名前, T_メーカー.メーカー_ＩＤ FROM T_車種 JOIN T_メーカー ON メーカー_ＩＤ = 車種_メーカー_ＩＤ"));
        join.setWriteTarget(QStringLiteral("T_メーカー"));
        join.refresh();
        QCOMPARE(join.keyColumn(), QStringLiteral("メーカー_ＩＤ"));
    }

    void aRefusedSaveKeepsTheAddInHand()
    {
        DbFixture fixture;
        RecordSource source(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ = 1"));
        source.refresh();
        const qint64 id = source.addNew();
        source.setValue(u"メーカー_コード", QStringLiteral("N")); // already used
        QCOMPARE(errorNumberOf([&] { source.save(); }), 3022);
        QCOMPARE(source.editMode(), EditMode::Adding);
        QCOMPARE(fixture.count(QStringLiteral("T_メーカー")), 4);
        source.setValue(u"メーカー_コード", QStringLiteral("Z"));
        source.save();
        QVERIFY(fixture.db().exists(QStringLiteral("SELECT 1 FROM T_メーカー WHERE メーカー_ＩＤ = ? AND メーカー_コード = 'Z'"), {id}));
    }

    void deleteMovesOnAndALinkedRowStays()
    {
        DbFixture fixture;
        RecordSource source(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー ORDER BY メーカー_ＩＤ"));
        source.refresh();
        source.moveTo(1); // トヨタ, linked from a vehicle type
        QCOMPARE(errorNumberOf([&] { source.deleteCurrent(); }), 3200);
        QCOMPARE(source.value(u"メーカー_名前").toString(), QStringLiteral("トヨタ"));
        QCOMPARE(source.rowCount(), 4);

        source.moveLast(); // ホンダ, linked from nothing
        source.deleteCurrent();
        QCOMPARE(errorNumberOf([&] { source.value(0); }), int(RowDeleted));
        QCOMPARE(errorNumberOf([&] { source.deleteCurrent(); }), int(RowDeleted));
        source.moveNext();
        QVERIFY(source.eof());
        QCOMPARE(source.rowCount(), 3);
        QCOMPARE(fixture.count(QStringLiteral("T_メーカー")), 3);

        // Deleting every row of a task's list, the way the schedule does it.
        fixture.db().execute(QStringLiteral("INSERT INTO T_車種 (車種_名前, 車種_メーカー_ＩＤ) VALUES ('a', 3), ('b', 3), ('c', 2)"));
        RecordSource lines(fixture.handle(), QStringLiteral("SELECT * FROM T_車種 WHERE 車種_メーカー_ＩＤ = ?"), {3});
        lines.refresh();
        while (!lines.eof()) {
            lines.deleteCurrent();
            lines.moveNext();
        }
        QVERIFY(!fixture.db().exists(QStringLiteral("SELECT 1 FROM T_車種 WHERE 車種_メーカー_ＩＤ = 3")));
        QCOMPARE(fixture.count(QStringLiteral("T_車種")), 3);

        // No current row: the error a missing record gives.
        lines.setSource(QStringLiteral("SELECT * FROM T_車種 WHERE 車種_ＩＤ = 999"));
        lines.refresh();
        QCOMPARE(errorNumberOf([&] { lines.deleteCurrent(); }), int(NoCurrentRow));
    }

    void findFirstAndNextWithBookmarks()
    {
        DbFixture fixture;
        fixture.addMakers(300);
        RecordSource source(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ <> 1 ORDER BY メーカー_名前"));
        source.refresh();
        source.moveTo(3);
        const Bookmark start = source.bookmark();
        const Condition between = Condition::dateBetween(QStringLiteral("メーカー_登録日"), QDate(2026, 6, 1), QDate(2026, 6, 30));

        QVERIFY(source.findFirst(between));
        QVERIFY(!source.noMatch());
        QStringList found;
        do {
            found << source.value(u"メーカー_名前").toString();
        } while (source.findNext(between));
        QVERIFY(source.noMatch());
        // After the last match the position stays on it.
        QCOMPARE(source.value(u"メーカー_名前").toString(), found.last());

        const auto expected = fixture.db().snapshot(QStringLiteral(
            "SELECT メーカー_名前 FROM T_メーカー WHERE メーカー_ＩＤ <> 1 AND メーカー_登録日 BETWEEN '2026-06-01' AND '2026-06-30' ORDER BY メーカー_名前"));
        QStringList expectedNames;
        for (const Row& row : expected)
            expectedNames << row.value(0).toString();
        QCOMPARE(found, expectedNames);
        QCOMPARE(found.size(), 31); // トヨタ (2026-06-10) and 30 generated days of June

        // A search that meets nothing: no match, and the remembered row is still there.
        QVERIFY(!source.findFirst(Condition::equals(QStringLiteral("メーカー_名前"), QStringLiteral("無し"))));
        QVERIFY(source.noMatch());
        source.moveToBookmark(start);
        QCOMPARE(source.position(), 3);

        // Conditions combine; an ID is bound as a number.
        const Condition both = Condition::like(QStringLiteral("メーカー_名前"), QStringLiteral("M02*")) &&
                               (Condition::equals(QStringLiteral("メーカー_ＩＤ"), qint64(205)) ||
                                Condition::equals(QStringLiteral("メーカー_ＩＤ"), qint64(207)));
        QVERIFY(source.findFirst(both));
        QCOMPARE(source.value(0).toLongLong(), 205);
        QVERIFY(source.findNext(both));
        QCOMPARE(source.value(0).toLongLong(), 207);
        QVERIFY(!source.findNext(both));

        // Bookmarks belong to one run of the source.
        source.refresh();
        QCOMPARE(errorNumberOf([&] { source.moveToBookmark(start); }), int(InvalidBookmark));
        QVERIFY(source.findFirst(Condition::equals(QStringLiteral("メーカー_名前"), QStringLiteral("M0100"))));
        const Bookmark deleted = source.bookmark();
        source.deleteCurrent();
        QCOMPARE(errorNumberOf([&] { source.moveToBookmark(deleted); }), int(RowDeleted));
    }

    void typedSearchTextIsOnlyText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("single quote") << "O'Brien" << QStringList{"O'Brien商会"};
        QTest::newRow("double quote") << "\"大\"" << QStringList{"\"大\"モータース"};
        QTest::newRow("percent") << "100%" << QStringList{"100%中古"};
        QTest::newRow("underscore") << "A_B" << QStringList{"A_B販売"};
        QTest::newRow("backslash") << "C:\\" << QStringList{"C:\\車"};
        QTest::newRow("semicolon and comment") << "; DROP TABLE T_メーカー; --" << QStringList{"x; DROP TABLE T_メーカー; --"};
        QTest::newRow("comment alone") << "--" << QStringList{"x; DROP TABLE T_メーカー; --", "ハイフン--"};
        // LIKE ignores the case of ASCII letters, as the system's search always did: "TABLE" has an A before a B.
        QTest::newRow("star in the middle is the wildcard") << "A*B" << QStringList{"A_B販売", "AxB販売", "x; DROP TABLE T_メーカー; --"};
        QTest::newRow("star alone matches all") << "" << QStringList{"\"大\"モータース", "100%中古", "1000中古", "A_B販売", "AxB販売", "C:\\車", "O'Brien商会", "x; DROP TABLE T_メーカー; --", "ハイフン--"};
    }
    void typedSearchTextIsOnlyText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        DbFixture fixture;
        const QStringList stored{"O'Brien商会", "\"大\"モータース", "100%中古", "1000中古", "A_B販売", "AxB販売",
                                 "C:\\車", "x; DROP TABLE T_メーカー; --", "ハイフン--"};
        for (const QString& name : stored)
            fixture.db().execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES (?)"), {name});

        // As the search dialog builds it: the typed text with the system's wildcard around it.
        const Condition condition = Condition::like(QStringLiteral("メーカー_名前"), QStringLiteral("*") + typed + QStringLiteral("*"));
        RecordSource source(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ > 4 ORDER BY メーカー_名前"));
        source.refresh();
        QStringList found;
        for (bool hit = source.findFirst(condition); hit; hit = source.findNext(condition))
            found << source.value(u"メーカー_名前").toString();
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);

        // The same condition as the narrowing of a list query.
        source.setSource(QStringLiteral("SELECT * FROM T_メーカー WHERE ((メーカー_ＩＤ > 4) AND (") + condition.sql() +
                             QStringLiteral(")) ORDER BY メーカー_名前 ;"),
                         condition.values());
        source.refresh();
        found = names(source, QStringLiteral("メーカー_名前"));
        found.sort();
        QCOMPARE(found, expected);
        QCOMPARE(fixture.count(QStringLiteral("T_メーカー")), 4 + stored.size());
    }

    void wildcardPatterns_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("prefix") << "桂*" << "桂%";
        QTest::newRow("escapes") << "%_\\" << "\\%\\_\\\\";
        QTest::newRow("quote stays") << "it's" << "it's";
        QTest::newRow("question mark is a letter") << "a?" << "a?";
    }
    void wildcardPatterns()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QCOMPARE(likePattern(typed), pattern);
    }

    void identifiersAreQuoted()
    {
        QCOMPARE(quoteIdentifier(QStringLiteral("顧客_ＩＤ")), QStringLiteral("\"顧客_ＩＤ\""));
        QCOMPARE(quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
        const Condition empty;
        const Condition a(QStringLiteral("x = ?"), {1});
        QCOMPARE(empty && a, a);
        QCOMPARE(a || empty, a);
    }

    void readsLazilyAndAddsWhileReading()
    {
        DbFixture fixture;
        fixture.addMakers(2000);
        RecordSource source(fixture.handle(), QStringLiteral("T_メーカー"));
        source.refresh();
        QVERIFY(source.fetchedCount() < 100);
        QVERIFY(!source.allFetched());

        // An add saved before the reading reaches the end appears once, at the end.
        source.moveTo(10);
        const qint64 id = source.addNew();
        source.setValue(u"メーカー_名前", QStringLiteral("新規"));
        source.save();
        QCOMPARE(source.position(), 10);
        QCOMPARE(source.rowCount(), 2005);
        source.moveLast();
        QCOMPARE(source.value(0).toLongLong(), id);
        QVERIFY(source.findFirst(Condition::equals(QStringLiteral("メーカー_名前"), QStringLiteral("新規"))));
        QVERIFY(!source.findNext(Condition::equals(QStringLiteral("メーカー_名前"), QStringLiteral("新規"))));
    }

    void aSaveWhileAListIsStillReadingIsCommittedAtOnce()
    {
        DbFixture fixture;
        fixture.addMakers(1000);
        RecordSource list(fixture.handle(), QStringLiteral("T_メーカー"));
        list.refresh();
        QVERIFY(!list.allFetched()); // its read is still going on the shared connection
        RecordSource editor(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ = 1"));
        editor.refresh();
        const qint64 id = editor.addNew();
        editor.setValue(u"メーカー_名前", QStringLiteral("保存済み"));
        editor.save();
        // Another program sees it: the write did not wait for the list to finish.
        QVERIFY(fixture.handle().openPrivate().exists(QStringLiteral("SELECT 1 FROM T_メーカー WHERE メーカー_ＩＤ = ?"), {id}));
    }

    // Another desk on this machine writes to the file while a long list stays open here: the
    // list's read ends right after it is shown, so the write needs no wait at all.
    void aLongListOpenHereNeverHoldsOffAnotherProgramsWrite()
    {
        DbFixture fixture;
        fixture.addMakers(5000);
        RecordSource list(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー ORDER BY メーカー_名前"));
        list.refresh();
        QVERIFY(!list.allFetched());
        if (!mv::test::onServer()) // a server's cursor holds no lock that would stop a write
            QTRY_VERIFY(list.allFetched());
        fixture.otherTool(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES ('別の端末')"));
        QCOMPARE(fixture.count(QStringLiteral("T_メーカー")), 5005);
    }

    void aRollbackElsewhereDoesNotBreakAListStillReading()
    {
        DbFixture fixture;
        fixture.addMakers(1000);
        RecordSource list(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー ORDER BY メーカー_ＩＤ"));
        list.refresh();
        list.moveTo(100);
        RecordSource editor(fixture.handle(), QStringLiteral("SELECT * FROM T_車種 WHERE 車種_ＩＤ = 1"));
        editor.refresh();
        {
            Transaction tx(editor.database());
            editor.addNew();
            editor.save();
            // A schema change makes SQLite abort the reads still pending when it rolls back.
            editor.database().executeScript(QStringLiteral("CREATE TABLE T_一時 (x INTEGER)"));
        } // rolled back
        QCOMPARE(fixture.count(QStringLiteral("T_車種")), 3);
        QCOMPARE(list.rowCount(), 1004);
        list.moveLast();
        QCOMPARE(list.value(u"メーカー_名前").toString(), QStringLiteral("M1000"));
    }

    // A list opened before a transaction reads on inside it (on the server: past its first
    // batch, so its cursor is made there), and after the rollback every row still comes
    // once, in order.
    void aListReadOnInsideARolledBackTransactionLosesNoRow()
    {
        DbFixture fixture;
        fixture.addMakers(1000);
        RecordSource list(fixture.handle(), QStringLiteral("SELECT メーカー_ＩＤ FROM T_メーカー ORDER BY メーカー_ＩＤ"));
        list.refresh();
        {
            Transaction tx(list.database());
            list.moveTo(300);
            list.database().execute(QStringLiteral("INSERT INTO T_車種 (車種_名前) VALUES ('一時')"));
        } // rolled back
        QCOMPARE(list.rowCount(), 1004);
        qint64 previous = 0;
        for (int row = 0; row < list.rowCount(); ++row) {
            const qint64 id = list.valueAt(row, 0).toLongLong();
            QVERIFY2(id > previous, qPrintable(QStringLiteral("row %1: %2 after %3").arg(row).arg(id).arg(previous)));
            previous = id;
        }
    }
};

MV_TEST_CLASS(TestRecordSource)
#include "tst_recordsource.moc"
