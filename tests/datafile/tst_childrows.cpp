// What a policy's lines, a kind's categories and a record's documents store: each kept in
// memory while its window is open, written with the owner in one transaction, checked
// here with SQL on a copy of the data-file template.

#include "datafile/core/DataDocuments.h"
#include "datafile/core/InsOrders.h"
#include "datafile/core/InsSpecs.h"
#include "PolicyFile.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/Transaction.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mv;
using namespace mv::datafile;
using namespace Qt::StringLiterals;
using mv::test::PolicyFile;

namespace {

// The day writeBack is given as today; the expected rows show it as the update date of a changed
// line and as both dates of an added line.
const QDate kToday(2026, 6, 10);

// Finds a line by its category, since keys are made afresh on each load and cannot be written into
// a test; returns an empty key when no active line has that category.
QString keyOf(const InsOrders& orders, qint64 category)
{
    for (const InsOrder& line : orders.lines()) {
        // Lines that are not active are passed over, so a removed line still holding its category
        // is not picked again.
        if (line.InsSpec_ID == category && isActive(line.Status))
            return line.Key;
    }
    return {};
}

} // namespace

// Each test builds its own PolicyFile, so no row written by one test is seen by another.
class TestChildRows : public QObject {
    Q_OBJECT

private slots:
    void linesLoadInStoredOrderWithTheirCategoryNames()
    {
        PolicyFile file;
        InsOrders orders;
        orders.load(file.db(), 2, file.insSpecNames());
        QCOMPARE(int(orders.lines().size()), 2);
        const InsOrder& first = orders.lines().front();
        QCOMPARE(first.Status, RowStatus::Old);
        QCOMPARE(first.ID, 5);
        QCOMPARE(first.InsSpec_Name, u"対人賠償"_s);
        QCOMPARE(first.Price, std::optional<qint64>(30000));
        // The sum of the two loaded premiums: 30000 + 12000 = 42000.
        QCOMPARE(orders.total(), 42000);
        // Keys are the window's running number followed by "ID" and never repeat.
        QCOMPARE(first.Key, u"1ID"_s);
        // The first load handed out 1ID and 2ID, so a second load on the same object starts at 3:
        // loading does not reset the running number.
        orders.load(file.db(), 2, file.insSpecNames());
        QCOMPARE(orders.lines().front().Key, u"3ID"_s);
    }

    // Every way a line can change, then OK: what the file holds afterwards.
    void writeBackStoresWhatTheStatusesSay()
    {
        PolicyFile file;
        InsOrders orders;
        orders.load(file.db(), 2, file.insSpecNames());
        QVERIFY(orders.change(keyOf(orders, 10), u"対人無制限"_s, 31000, u"更新"_s)); // OLD -> UPDATE
        QVERIFY(orders.remove(keyOf(orders, 11)));                                   // OLD -> DELETE
        QString added, addedThenRemoved;
        QCOMPARE(orders.add(2, 12, u"車両保険"_s, &added), InsOrders::AddResult::Added);
        QVERIFY(orders.change(added, u"一般"_s, 45000, QString())); // stays NEW
        QCOMPARE(orders.add(2, 11, u"対物賠償"_s, &addedThenRemoved), InsOrders::AddResult::Added);
        QVERIFY(orders.remove(addedThenRemoved)); // NEW -> INVALID
        QCOMPARE(orders.find(added)->Status, RowStatus::New);
        QCOMPARE(orders.find(addedThenRemoved)->Status, RowStatus::Invalid);
        // Only active lines count: the changed line at 31000 and the new one at 45000; the deleted
        // line and the invalid one add nothing.
        QCOMPARE(orders.total(), 31000 + 45000);
        // Active leaves out both the deleted line and the added-then-removed one.
        QCOMPARE(int(orders.active().size()), 2);

        // writeBack runs inside the caller's transaction and only the commit makes its rows stay.
        db::Transaction tx(file.db());
        orders.writeBack(file.db(), 2, kToday);
        tx.commit();
        QCOMPARE(file.lines(2), (QStringList{u"10|対人無制限|31000|更新|2025-04-01|2026-06-10"_s,
                                             u"12|一般|45000||2026-06-10|2026-06-10"_s}));
        QCOMPARE(file.lines(3).size(), 1); // another policy's line is untouched
    }

    void firstAddTakesEveryCategoryThenDuplicatesAreRefused()
    {
        PolicyFile file;
        InsOrders orders; // a new policy: no lines yet
        // On an empty object addAll makes one line per category of kind 2 (10, 11, 12), each for
        // policy 9; category 20 of kind 3 is not taken.
        QCOMPARE(orders.addAll(9, categoriesOfKind(file.db(), 2)), 3);
        // Lines made by addAll carry a premium of 0, so the total stays 0.
        QCOMPARE(orders.total(), 0);
        QStringList names;
        for (const InsOrder& line : orders.active())
            names << line.InsSpec_Name + u':' + QString::number(line.Price.value_or(-1)) + u':' + QString::number(line.Insurance_ID);
        QCOMPARE(names, (QStringList{u"対人賠償:0:9"_s, u"対物賠償:0:9"_s, u"車両保険:0:9"_s}));
        // Category 11 already has an active line, so the add is refused and the count stays at 3.
        QCOMPARE(orders.add(9, 11, u"対物賠償"_s), InsOrders::AddResult::Duplicate);
        QCOMPARE(int(orders.lines().size()), 3);
        // A removed line no longer holds its category.
        QVERIFY(orders.remove(keyOf(orders, 11)));
        QCOMPARE(orders.add(9, 11, u"対物賠償"_s), InsOrders::AddResult::Added);
        // Nothing is done to a line that is not active, nor to an unknown key.
        QVERIFY(!orders.change(u"999ID"_s, u"x"_s, 1, {}));
        QVERIFY(categoriesOfKind(file.db(), 1).empty()); // the placeholder kind has none
    }

    // Each row pairs typed text with the premium expected from it: leading blanks are skipped,
    // digits are read until the first other character, and no digits at all gives 0, as "12.9"
    // gives 12 and "円" gives 0.
    void premiumReadsItsLeadingWholeNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("premium");
        QTest::newRow("plain") << u"12000"_s << qint64(12000);
        QTest::newRow("letter after") << u"12a"_s << qint64(12);
        QTest::newRow("empty") << QString() << qint64(0);
        QTest::newRow("no number") << u"円"_s << qint64(0);
        QTest::newRow("decimals dropped") << u"12.9"_s << qint64(12);
        QTest::newRow("leading blanks") << u"  300"_s << qint64(300);
    }
    void premiumReadsItsLeadingWholeNumber()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, premium);
        QCOMPARE(premiumValue(typed), premium);
    }

    // A refusal in the middle of the write-back: the policy row written before it and the
    // lines written before it go back too, and the caller hears of it.
    void aFailedWriteBackLeavesTheFileAsItWas()
    {
        PolicyFile file;
        // The tables before any change, to compare with after the failure.
        const QStringList before = file.wholeFile();
        InsOrders orders;
        orders.load(file.db(), 2, file.insSpecNames());
        QVERIFY(orders.remove(keyOf(orders, 10)));
        QVERIFY(orders.change(keyOf(orders, 11), u"変更"_s, 1, {}));
        QString refused;
        QCOMPARE(orders.add(2, 12, u"車両保険"_s, &refused), InsOrders::AddResult::Added);
        QVERIFY(orders.change(refused, u"FAIL"_s, 5, {}));
        // Arms the refusal for the insert of the new line, whose text was set to FAIL above.
        file.refuse(u"T_保険明細"_s, u"保険明細_内容"_s, u"FAIL"_s);
        // Arming the refusal must itself leave the tables as they were; the last check confirms
        // it.
        const QStringList armed = file.wholeFile();

        bool thrown = false;
        try {
            db::Transaction tx(file.db());
            // The policy row is changed inside the same transaction, so the test can see that it
            // is undone along with the lines.
            file.exec(u"UPDATE T_保険 SET 保険_証券番号 = 'P-9999' WHERE 保険_ＩＤ = 2"_s);
            orders.writeBack(file.db(), 2, kToday);
            tx.commit();
        } catch (const db::Exception&) {
            thrown = true;
        }
        // The refusal must reach the caller as a db::Exception, not be swallowed by writeBack.
        QVERIFY(thrown);
        // After leaving the try block without a commit, the test expects the policy update and any
        // line deletes or updates done before the refused insert to be gone.
        QCOMPARE(file.wholeFile(), armed);
        QCOMPARE(armed, before);
    }

    void policyLinesGoWithThePolicy()
    {
        PolicyFile file;
        InsOrders::deleteAll(file.db(), 2);
        QVERIFY(file.lines(2).isEmpty());
        QCOMPARE(file.lines(3).size(), 1);
    }

    void categoriesWriteBack()
    {
        PolicyFile file;
        InsSpecs specs;
        // Kind 2 loads its three categories 10, 11 and 12; category 20 of kind 3 is not among
        // them.
        specs.load(file.db(), 2);
        QCOMPARE(int(specs.active().size()), 3);
        const QString first = specs.active().at(0).Key;
        const QString third = specs.active().at(2).Key;
        QVERIFY(specs.change(first, u"対人"_s, u"無制限・示談"_s));
        // The third category, 車両保険, is used by no line, so its removal can be written.
        QVERIFY(specs.remove(third)); // 車両保険: no line uses it
        const QString added = specs.add(2, u"人身傷害"_s, u"3000万円"_s);
        // Added and then removed, this category becomes Invalid and is never written.
        const QString gone = specs.add(2, u"弁護士費用"_s, {});
        QVERIFY(specs.remove(gone));
        QCOMPARE(specs.find(gone)->Status, RowStatus::Invalid);
        QCOMPARE(specs.find(added)->Status, RowStatus::New);
        // Same name twice in one kind is allowed.
        specs.add(2, u"対物賠償"_s, {});

        db::Transaction tx(file.db());
        specs.writeBack(file.db(), 2);
        tx.commit();
        // Ordered by name: 対人 is the renamed 対人賠償, 車両保険 is gone, 弁護士費用 never arrived, and 対物賠償
        // appears twice; an empty memo is expected as an empty cell, not NULL.
        QCOMPARE(file.rows(u"SELECT 損保種目_内容, 損保種目_メモ FROM T_損保種目 WHERE 損保種目_保険種類_ＩＤ = 2 ORDER BY 1"_s),
                 (QStringList{u"人身傷害|3000万円"_s, u"対人|無制限・示談"_s, u"対物賠償|"_s, u"対物賠償|"_s}));
    }

    // A category a policy line uses cannot go: the whole save is refused with 3200, and
    // the kind's own change goes back with it.
    void aCategoryInUseStaysAndTheKindIsNotHalfSaved()
    {
        PolicyFile file;
        const QStringList before = file.wholeFile();
        InsSpecs specs;
        specs.load(file.db(), 2);
        QVERIFY(specs.remove(specs.active().at(0).Key)); // 対人賠償, used by lines 5 and 7
        specs.add(2, u"人身傷害"_s, {});
        int number = 0;
        try {
            db::Transaction tx(file.db());
            // A change to the kind itself in the same transaction, which the refusal must take
            // back with it.
            file.exec(u"UPDATE T_保険種類 SET 保険種類_名前 = '新名称' WHERE 保険種類_ＩＤ = 2"_s);
            specs.writeBack(file.db(), 2);
            tx.commit();
        } catch (const db::Exception& e) {
            number = e.error().number;
        }
        QCOMPARE(number, int(db::RelatedRecords));
        // The rename, the new 人身傷害 and the removal must all be absent afterwards.
        QCOMPARE(file.wholeFile(), before);

        // So is deleting a kind whose categories are in use.
        number = 0;
        try {
            db::Transaction tx(file.db());
            // Kind 2's categories 10 and 11 are used by lines, so deleting them all is refused the
            // same way.
            InsSpecs::deleteAll(file.db(), 2);
            tx.commit();
        } catch (const db::Exception& e) {
            number = e.error().number;
        }
        QCOMPARE(number, int(db::RelatedRecords));
        QCOMPARE(file.wholeFile(), before);
    }

    void busyIsRetriedABoundedNumberOfTimes()
    {
        // Throws the Busy error, the one kind of refusal that is retried.
        const auto busy = [] { throw db::Exception(db::Error{db::Busy, u"locked"_s, u"test"_s}); };
        int runs = 0, refreshes = 0;
        // Fails twice and succeeds on the third run; the refresh runs between attempts, so three
        // runs give two refreshes.
        retryWhenBusy([&] { if (++runs < 3) busy(); }, [&] { ++refreshes; });
        QCOMPARE(runs, 3);
        QCOMPARE(refreshes, 2);

        runs = refreshes = 0;
        // With a limit of 4, every run fails: four runs, three refreshes between them, then the
        // last Busy error reaches the caller.
        QVERIFY_THROWS_EXCEPTION(db::Exception, retryWhenBusy([&] { ++runs; busy(); }, [&] { ++refreshes; }, 4));
        QCOMPARE(runs, 4);
        QCOMPARE(refreshes, 3);

        // Any other refusal is not repeated.
        runs = 0;
        QVERIFY_THROWS_EXCEPTION(db::Exception, retryWhenBusy(
                                                    [&] {
                                                        ++runs;
                                                        throw db::Exception(db::Error{db::RelatedRecords, {}, {}});
                                                    },
                                                    {}));
        QCOMPARE(runs, 1);
    }

    void documentsAppliedForTheBoundRecordOnly()
    {
        PolicyFile file;
        // Rows 1 and 2 match the binding; row 3 differs in object, row 4 in table.
        file.exec(u"INSERT INTO T_データドキュメント (ＩＤ, 内容, パス, オブジェクト_ＩＤ, テーブル_ＩＤ) VALUES "
                  "(1, '車検証', '/d/a.pdf', '顧客所有車両', 4), (2, '写真', '/d/b.jpg', '顧客所有車両', 4), "
                  "(3, '見積', '/d/c.pdf', '車両', 4), (4, '別の車', '/d/d.pdf', '顧客所有車両', 5)"_s);
        DataDocuments docs;
        // Binding sets the object and table that load reads and apply writes for; load then finds
        // only rows 1 and 2.
        docs.bind(u"顧客所有車両"_s, 4);
        docs.load(file.db());
        QCOMPARE(int(docs.documents().size()), 2);
        QVERIFY(!docs.hasChanges());
        const QString photo = docs.documents().at(1).Key;
        QVERIFY(docs.change(docs.documents().at(0).Key, u"車検証（2026）"_s, u"/d/a2.pdf"_s));
        QVERIFY(docs.remove(photo));
        // A removed document is no longer found by its key at all, unlike a removed policy line,
        // which stays with a status.
        QVERIFY(!docs.find(photo));
        // The quote and the dashes in the path are expected back exactly as typed.
        docs.add(u"保険証券"_s, u"/d/見積\"書 --x.pdf"_s);
        const QString dropped = docs.add(u"下書き"_s, u"/d/tmp.txt"_s);
        QVERIFY(docs.remove(dropped)); // added and removed: leaves no trace

        db::Transaction tx(file.db());
        // Row 1 is updated, row 2 deleted, the new document inserted as ID 5, and the dropped one
        // never written; rows 3 and 4 of other bindings stay.
        docs.apply(file.db());
        tx.commit();
        QCOMPARE(file.rows(u"SELECT ＩＤ, 内容, パス, オブジェクト_ＩＤ, テーブル_ＩＤ FROM T_データドキュメント ORDER BY ＩＤ"_s),
                 (QStringList{u"1|車検証（2026）|/d/a2.pdf|顧客所有車両|4"_s, u"3|見積|/d/c.pdf|車両|4"_s,
                              u"4|別の車|/d/d.pdf|顧客所有車両|5"_s, u"5|保険証券|/d/見積\"書 --x.pdf|顧客所有車両|4"_s}));

        // Binding again drops whatever was pending; keys never repeat across contexts.
        DataDocuments other;
        other.bind(u"顧客所有車両"_s, 4);
        // A second object reads the applied rows; none of its keys equals a key handed out by the
        // first object.
        other.load(file.db());
        QVERIFY(!other.documents().empty());
        for (const DataDocument& d : other.documents()) {
            QVERIFY(d.Key != photo);
            QVERIFY(d.Key != dropped);
        }
        other.add(u"x"_s, u"/x.txt"_s);
        // Rebinding to another record drops the pending add, leaving nothing loaded and nothing to
        // write.
        other.bind(u"顧客"_s, 2);
        QVERIFY(other.isEmpty());
        QVERIFY(!other.hasChanges());
    }

    void aRecordsDocumentsGoUnderEveryKindOfItsFamily()
    {
        PolicyFile file;
        // IDs are left for the table to assign.
        file.exec(u"INSERT INTO T_データドキュメント (内容, パス, オブジェクト_ＩＤ, テーブル_ＩＤ) VALUES "
                  "('a', '/a', '顧客所有車両', 4), ('b', '/b', '在庫車両', 4), ('c', '/c', '車両', 4), "
                  "('d', '/d', '車両', 5), ('e', '/e', '顧客', 4)"_s);
        // Every row with one of the three objects and table 4 goes: a, b and c; d has table 5 and
        // e's object is not in the list.
        DataDocuments::deleteAll(file.db(), {u"車両"_s, u"顧客所有車両"_s, u"在庫車両"_s}, 4);
        QCOMPARE(file.rows(u"SELECT 内容 FROM T_データドキュメント ORDER BY 1"_s), (QStringList{u"d"_s, u"e"_s}));
    }
};

MV_TEST_CLASS(TestChildRows)
#include "tst_childrows.moc"
