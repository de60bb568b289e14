// A task's checklist items and documents through the task store: reading in 順序番号
// order, adding and deleting a whole list in one transaction, copying lists in memory
// and between tasks.

#include "StoreFixture.h"
#include "schedule/StoreMessages.h"
#include "schedule/core/TaskStore.h"
#include "support/TestMain.h"

#include <QObject>
#include <QTest>

using namespace mv;
using namespace mv::schedule;
using mv::test::ScheduleDb;

namespace {

// Refuses, inside the engine, any checklist item or document with the text 'refuse'.
void refuseLists(const ScheduleDb& sdb)
{
    // Four triggers, one each for insert and delete on both list tables. An insert is tested on
    // its NEW row and a delete on its OLD row, so only rows whose 内容 is 'refuse' are refused.
    for (const auto& [name, event, table, row] : {std::tuple{"refuse_item_insert", "INSERT", "T_チェックリスト", "NEW"},
                                                   std::tuple{"refuse_item_delete", "DELETE", "T_チェックリスト", "OLD"},
                                                   std::tuple{"refuse_document_insert", "INSERT", "T_ドキュメント", "NEW"},
                                                   std::tuple{"refuse_document_delete", "DELETE", "T_ドキュメント", "OLD"}})
        sdb.refuse(QString::fromUtf8(name), QString::fromUtf8(event), QString::fromUtf8(table),
                   QString::fromUtf8(row) + QStringLiteral(".内容 = 'refuse'"));
}

// Builds items as a caller would: each is initialized from one running counter (keys ID1, ID2, …),
// numbered in order and bound to taskKey.
CheckLists makeItems(const QList<std::pair<QString, int>>& textsAndTicks, qint32 taskKey = 0)
{
    CheckLists items;
    int counter = 0;
    qint16 order = 0;
    for (const auto& [text, tick] : textsAndTicks) {
        CheckList item;
        Init_CheckList_Proc(item, counter, taskKey);
        // Pre-increment, so the first item is numbered 1.
        item.順序番号 = ++order;
        item.内容 = text;
        item.チェック = qint16(tick);
        items.add(item);
    }
    return items;
}

Documents makeDocuments(const QStringList& texts, qint32 taskKey = 0)
{
    Documents documents;
    int counter = 0;
    for (const QString& text : texts) {
        Document document;
        Init_Document_Proc(document, counter, taskKey);
        document.内容 = text;
        // The path follows the text, e.g. "保証書" gives "/home/motorvale/保証書.pdf".
        document.パス = "/home/motorvale/" + text + ".pdf";
        documents.add(document);
    }
    return documents;
}

// Inserts a task for 2026/6/10 and returns its new ID, or 0 when the insert fails.
qint32 addEmptyTask(db::RecordSource& rs)
{
    Work w;
    Init_Work_Proc(w, QDate(2026, 6, 10));
    w.内容 = "テスト作業";
    return Insert_Work_Proc(w, rs) ? w.ID : 0;
}

} // namespace

// Each test builds its own platform, database and record source; only the settings are shared, and
// they are reset after each test.
class TestTaskLists : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { shell::settings() = shell::Settings{}; }

    void initTakesTheCallersCounter();
    void readIsInOrderWithRunningKeys();
    void addingAnItemDoesNotGiveItsId();
    void updateAndDeleteOneItem();
    void addCheckListAll_data();
    void addCheckListAll();
    void addAllFailingInTheMiddleWritesNothing_data();
    void addAllFailingInTheMiddleWritesNothing();
    void deleteAllRemovesOnlyThatTask();
    void deleteAllFailingInTheMiddleDeletesNothing_data();
    void deleteAllFailingInTheMiddleDeletesNothing();
    void copyAllMakesNewRecordsInOrder();
    void copyWorkListsKeepsTheTicks();
    void copyWorkListsIsAllOrNothing();
};

void TestTaskLists::initTakesTheCallersCounter()
{
    int counter = 4;
    CheckList item;
    item.ID = 7;
    item.内容 = "old";
    item.チェック = 1;
    // The counter goes up first and the item takes the new value: 4 becomes 5 and the key ID5.
    // Everything else returns to defaults, so the old ID, text and tick are gone.
    Init_CheckList_Proc(item, counter, 12);
    QCOMPARE(counter, 5);
    CheckList expected;
    expected.Key = "ID5";
    expected.Status = "NEW";
    expected.作業_ID = 12;
    QCOMPARE(item, expected);

    Document document;
    document.パス = "old";
    // The same counter serves documents too, so this one becomes ID6; the old path is cleared.
    Init_Document_Proc(document, counter, 12);
    QCOMPARE(counter, 6);
    Document expectedDocument;
    expectedDocument.Key = "ID6";
    expectedDocument.Status = "NEW";
    expectedDocument.作業_ID = 12;
    QCOMPARE(document, expectedDocument);
}

void TestTaskLists::readIsInOrderWithRunningKeys()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    // Stored out of order: the list follows 順序番号, not the row order.
    sdb.db().executeScript("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (3, '三', 0, 7);"
                           "INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (1, '一', 1, 7);"
                           "UPDATE T_チェックリスト SET 順序番号 = 順序番号 + 1 WHERE 作業_ＩＤ = 7 AND 内容 <> '一';");
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_チェックリスト WHERE (((T_チェックリスト.作業_ＩＤ)=?)) ORDER BY T_チェックリスト.順序番号;", {7}));
    // Each read takes the next key from the counter: four items starting from 10 give ID11 to
    // ID14.
    int counter = 10;
    CheckLists items;
    for (; !rs.eof(); rs.moveNext()) {
        CheckList item;
        // showStoreErrors shows any failure through the platform; the empty message list at the
        // end confirms that none was shown.
        QVERIFY(showStoreErrors(Read_CheckList_Proc(item, rs, counter)));
        items.add(item);
    }
    QCOMPARE(counter, 14);
    QStringList seen;
    for (const CheckList& item : items)
        seen << QStringLiteral("%1 %2 %3 %4 %5").arg(item.Key, item.Status, item.内容).arg(item.順序番号).arg(item.チェック);
    QCOMPARE(seen, (QStringList{"ID11 OLD 一 1 1", "ID12 OLD 売上の集計 2 0", "ID13 OLD 翌日の予定の確認 3 0", "ID14 OLD 三 4 0"}));
    QVERIFY(items.at(0).ID > 0);
    // The item keeps the task key of its row, 7.
    QCOMPARE(items.at(0).作業_ID, 7);

    // Documents read alike; a NULL path reads as empty text.
    sdb.db().execute("INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('見積書', NULL, 7)");
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_ドキュメント WHERE 作業_ＩＤ = ?", {7}));
    Document document;
    // Preset so the test shows the NULL path overwriting it with empty text.
    document.パス = "old";
    QVERIFY(showStoreErrors(Read_Document_Proc(document, rs, counter)));
    QCOMPARE(document.Key, QStringLiteral("ID15"));
    QCOMPARE(document.Status, QStringLiteral("OLD"));
    QCOMPARE(document.内容, QStringLiteral("見積書"));
    QVERIFY(document.パス.isEmpty());
    QVERIFY(tp.messages.shown.isEmpty());
}

void TestTaskLists::addingAnItemDoesNotGiveItsId()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    // The open query is on task 1, but the row is added under the item's own task key, 6.
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_チェックリスト WHERE 作業_ＩＤ = ?", {1}));
    CheckLists items = makeItems({{"追加", 1}}, 6);
    QVERIFY(showStoreErrors(Add_CheckList_Proc(items.at(0), rs)));
    // The new row's ID is not written back, and the status stays NEW.
    QCOMPARE(items.at(0).ID, 0);
    QCOMPARE(items.at(0).Status, QStringLiteral("NEW"));
    QCOMPARE(sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ = 6 AND 内容 = '追加' AND チェック = 1 AND 順序番号 = 1"), 1);

    Documents documents = makeDocuments({"保証書"}, 6);
    QVERIFY(!Query_Data_Proc(rs, "SELECT * FROM T_ドキュメント WHERE 作業_ＩＤ = ?", {1}).failed());
    QVERIFY(showStoreErrors(Add_Document_Proc(documents.at(0), rs)));
    QCOMPARE(documents.at(0).ID, 0);
    QCOMPARE(sdb.value("SELECT パス FROM T_ドキュメント WHERE 作業_ＩＤ = 6").toString(), QStringLiteral("/home/motorvale/保証書.pdf"));
}

void TestTaskLists::updateAndDeleteOneItem()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    // The first row is updated; then, after moveNext, the second row is deleted.
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_チェックリスト WHERE 作業_ＩＤ = ? ORDER BY 順序番号", {2}));
    int counter = 0;
    CheckList item;
    QVERIFY(showStoreErrors(Read_CheckList_Proc(item, rs, counter)));
    item.チェック = 1;
    item.内容 = "一覧を印刷済み";
    QVERIFY(showStoreErrors(Update_CheckList_Proc(item, rs)));
    rs.moveNext();
    QVERIFY(showStoreErrors(Delete_CheckList_Proc(rs)));
    // The remaining items keep their order numbers, leaving a gap at 2.
    QCOMPARE(sdb.checkListTexts(2), (QStringList{"1:一覧を印刷済み:1", "3:入庫日の予約を登録:0", "4:代車の手配:0"}));

    const QStringList documents{"見積書", "車検証"};
    Documents stored = makeDocuments(documents, 2);
    QVERIFY(showStoreErrors(Add_Document_All(stored, rs, 2)));
    // Ordered by ＩＤ, so the first row is 見積書 and the second, deleted next, is 車検証.
    QVERIFY(Query_Data_Proc(rs, "SELECT * FROM T_ドキュメント WHERE 作業_ＩＤ = ? ORDER BY ＩＤ", {2}));
    Document document;
    QVERIFY(showStoreErrors(Read_Document_Proc(document, rs, counter)));
    document.パス = "/tmp/a.pdf";
    QVERIFY(showStoreErrors(Update_Document_Proc(document, rs)));
    rs.moveNext();
    QVERIFY(showStoreErrors(Delete_Document_Proc(rs)));
    QCOMPARE(sdb.joined("SELECT 内容 || '=' || パス FROM T_ドキュメント WHERE 作業_ＩＤ = 2 ORDER BY ＩＤ"),
             QStringLiteral("見積書=/tmp/a.pdf"));
    QVERIFY(tp.messages.shown.isEmpty());
}

void TestTaskLists::addCheckListAll_data()
{
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QStringList>("stored");
    // With reset every stored item is unticked; without it the ticks go in as they are.
    QTest::newRow("reset: every item unticked") << true << QStringList{"1:洗車:0", "2:点検:0", "3:給油:0"};
    QTest::newRow("ticks kept") << false << QStringList{"1:洗車:1", "2:点検:0", "3:給油:1"};
}

void TestTaskLists::addCheckListAll()
{
    QFETCH(bool, reset);
    QFETCH(QStringList, stored);
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    const qint32 task = addEmptyTask(rs);
    QVERIFY(task > 0);

    // The items carry task 3's key; Add_CheckList_All writes them under the given task instead.
    CheckLists items = makeItems({{"洗車", 1}, {"点検", 0}, {"給油", 1}}, 3); // another task's key: replaced
    QVERIFY(showStoreErrors(Add_CheckList_All(items, rs, task, reset)));
    QCOMPARE(sdb.checkListTexts(task), stored);
    QCOMPARE(sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ = 3"), 5); // the sample items of task 3 only
    // The collection itself is updated: it gets the new task key and no IDs, and with reset the
    // ticks are cleared in memory too.
    for (const CheckList& item : items) {
        QCOMPARE(item.作業_ID, task);
        QCOMPARE(item.ID, 0);
        if (reset)
            QCOMPARE(item.チェック, 0);
    }

    // No task key is given; Add_Document_All sets it from its task argument.
    Documents documents = makeDocuments({"保証書", "取扱説明書"});
    QVERIFY(showStoreErrors(Add_Document_All(documents, rs, task)));
    QCOMPARE(sdb.joined("SELECT 内容 FROM T_ドキュメント WHERE 作業_ＩＤ = ? ORDER BY ＩＤ", {task}),
             QStringLiteral("保証書,取扱説明書"));
    QCOMPARE(documents.at(1).作業_ID, task);
    QVERIFY(tp.messages.shown.isEmpty());
}

void TestTaskLists::addAllFailingInTheMiddleWritesNothing_data()
{
    QTest::addColumn<bool>("documents");
    QTest::newRow("checklist") << false;
    QTest::newRow("documents") << true;
}

void TestTaskLists::addAllFailingInTheMiddleWritesNothing()
{
    QFETCH(bool, documents);
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    const qint32 task = addEmptyTask(rs);
    // Installed after the task is added, so only list writes are refused.
    refuseLists(sdb);
    const qint64 itemsBefore = sdb.count("FROM T_チェックリスト");

    if (documents) {
        Documents list = makeDocuments({"見積書", "refuse", "請求書"}, 5);
        const Documents before = list;
        QVERIFY(!showStoreErrors(Add_Document_All(list, rs, task)));
        // The collection is not changed either: the documents keep task key 5.
        QCOMPARE(list, before);
        // No document rows remain, so none of the three was added.
        QCOMPARE(sdb.count("FROM T_ドキュメント"), 0);
    } else {
        CheckLists list = makeItems({{"洗車", 1}, {"refuse", 0}, {"給油", 1}}, 5);
        const CheckLists before = list;
        QVERIFY(!showStoreErrors(Add_CheckList_All(list, rs, task, true)));
        QCOMPARE(list, before); // the collection is not half changed either
        QCOMPARE(sdb.count("FROM T_チェックリスト"), itemsBefore);
    }
    // The record source is not left in edit mode.
    QCOMPARE(rs.editMode(), db::EditMode::None);
    // The failure shows exactly one message, carrying the engine's refusal text.
    QCOMPARE(tp.messages.shown.size(), 1);
    QVERIFY(tp.messages.shown[0].text.contains("refused by test"));

    // The file is usable afterwards: the transaction did not stay open.
    CheckLists fine = makeItems({{"洗車", 0}});
    QVERIFY(showStoreErrors(Add_CheckList_All(fine, rs, task, false)));
    QCOMPARE(sdb.checkListTexts(task), QStringList{"1:洗車:0"});
}

void TestTaskLists::deleteAllRemovesOnlyThatTask()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    Documents documents = makeDocuments({"a", "b", "c"});
    // Task 5 gets a document, so deleting task 4's lists can be shown to leave it in place.
    QVERIFY(showStoreErrors(Add_Document_All(documents, rs, 4)));
    Documents others = makeDocuments({"d"});
    QVERIFY(showStoreErrors(Add_Document_All(others, rs, 5)));
    const qint64 otherItems = sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ <> 4");

    // Both lists of task 4 go, while other tasks' items stay.
    QVERIFY(showStoreErrors(Delete_CheckList_All(rs, 4)));
    QVERIFY(showStoreErrors(Delete_Document_All(rs, 4)));
    QCOMPARE(sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ = 4"), 0);
    QCOMPARE(sdb.count("FROM T_ドキュメント WHERE 作業_ＩＤ = 4"), 0);
    QCOMPARE(sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ <> 4"), otherItems);
    QCOMPARE(sdb.count("FROM T_ドキュメント WHERE 作業_ＩＤ = 5"), 1);

    // A task with no items is no error.
    QVERIFY(showStoreErrors(Delete_CheckList_All(rs, 4)));
    // An ID with no rows at all also succeeds.
    QVERIFY(showStoreErrors(Delete_Document_All(rs, 99)));
    QVERIFY(tp.messages.shown.isEmpty());
}

void TestTaskLists::deleteAllFailingInTheMiddleDeletesNothing_data()
{
    QTest::addColumn<bool>("documents");
    QTest::newRow("checklist") << false;
    QTest::newRow("documents") << true;
}

void TestTaskLists::deleteAllFailingInTheMiddleDeletesNothing()
{
    QFETCH(bool, documents);
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    // The rows go in before the refusals exist. The 'refuse' document sits between two others, so
    // its delete fails partway.
    sdb.db().executeScript(
        "INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (2, 'refuse', 0, 5);"
        "INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('見積書', '/a', 5), ('refuse', '/b', 5), ('請求書', '/c', 5);");
    refuseLists(sdb);
    const qint64 items = sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ = 5");
    const qint64 docs = sdb.count("FROM T_ドキュメント WHERE 作業_ＩＤ = 5");

    // Whichever list is deleted, both counts stay as they were, so the delete is rolled back.
    QVERIFY(!showStoreErrors(documents ? Delete_Document_All(rs, 5) : Delete_CheckList_All(rs, 5)));
    QCOMPARE(sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ = 5"), items);
    QCOMPARE(sdb.count("FROM T_ドキュメント WHERE 作業_ＩＤ = 5"), docs);
    QCOMPARE(tp.messages.shown.size(), 1);
    QVERIFY(tp.messages.shown[0].text.contains("refused by test"));
}

void TestTaskLists::copyAllMakesNewRecordsInOrder()
{
    CheckLists source;
    int counter = 0;
    for (int i = 0; i < 3; ++i) {
        CheckList item;
        Init_CheckList_Proc(item, counter, 8);
        // The source keys are not 1..n, to show that the copies are numbered again.
        item.Key = QStringLiteral("ID%1").arg(100 + i); // read keys, not 1..n
        item.Status = "OLD";
        item.ID = 50 + i;
        item.順序番号 = qint16(i + 1);
        item.内容 = QStringLiteral("項目%1").arg(i);
        item.チェック = qint16(i % 2);
        source.add(item);
    }
    CheckLists target = makeItems({{"消える", 0}});
    // The target's old item is dropped. The copies are keyed ID1..ID3, marked NEW and given no
    // IDs, and they keep order, text, tick and task key.
    Copy_CheckList_All(source, target);
    QCOMPARE(target.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const CheckList& copy = target.at(i);
        QCOMPARE(copy.Key, QStringLiteral("ID%1").arg(i + 1));
        QCOMPARE(copy.Status, QStringLiteral("NEW"));
        QCOMPARE(copy.ID, 0);
        QCOMPARE(copy.順序番号, source.at(i).順序番号);
        QCOMPARE(copy.内容, source.at(i).内容);
        QCOMPARE(copy.チェック, source.at(i).チェック);
        QCOMPARE(copy.作業_ID, 8); // keeps the source's task key
    }

    Documents docs = makeDocuments({"見積書", "請求書"}, 8);
    docs.at(0).Status = "OLD";
    docs.at(0).ID = 31;
    Documents copies = makeDocuments({"x", "y", "z"});
    // The three documents in the target are replaced by the two copies.
    Copy_Document_All(docs, copies);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies.at(0).Key, QStringLiteral("ID1"));
    QCOMPARE(copies.at(0).Status, QStringLiteral("NEW"));
    QCOMPARE(copies.at(0).ID, 0);
    QCOMPARE(copies.at(1).パス, QStringLiteral("/home/motorvale/請求書.pdf"));
    QCOMPARE(copies.at(1).作業_ID, 8);
}

void TestTaskLists::copyWorkListsKeepsTheTicks()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    // Ticks task 2's second item and gives task 2 two documents.
    sdb.db().executeScript("UPDATE T_チェックリスト SET チェック = 1 WHERE 作業_ＩＤ = 2 AND 順序番号 = 2;"
                           "INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('案内文', '/doc/案内.txt', 2), ('予約表', '/doc/予約.xls', 2);");
    const qint32 task = addEmptyTask(rs);
    const QStringList sourceItems = sdb.checkListTexts(2);

    // The ticks are copied as they are, and the source task keeps its rows.
    QVERIFY(showStoreErrors(Copy_Work_Lists(2, task, rs)));
    QCOMPARE(sdb.checkListTexts(task), sourceItems);
    QCOMPARE(sdb.checkListTexts(2), sourceItems);
    QVERIFY(sourceItems.contains("2:電話で車検の案内:1"));
    QCOMPARE(sdb.joined("SELECT 内容 || '=' || パス FROM T_ドキュメント WHERE 作業_ＩＤ = ? ORDER BY ＩＤ", {task}),
             QStringLiteral("案内文=/doc/案内.txt,予約表=/doc/予約.xls"));

    // A task without lists gives nothing and is no error.
    const qint32 empty = addEmptyTask(rs);
    const qint32 target = addEmptyTask(rs);
    QVERIFY(showStoreErrors(Copy_Work_Lists(empty, target, rs)));
    QCOMPARE(sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ = ?", {target}), 0);
    QCOMPARE(sdb.count("FROM T_ドキュメント WHERE 作業_ＩＤ = ?", {target}), 0);
    QVERIFY(tp.messages.shown.isEmpty());
}

void TestTaskLists::copyWorkListsIsAllOrNothing()
{
    test::TestPlatform tp;
    ScheduleDb sdb;
    db::RecordSource rs;
    rs.setDatabase(sdb.handle());
    // The checklist copies, then a document is refused: the copied items go too.
    sdb.db().execute("INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('refuse', '/x', 3)");
    refuseLists(sdb);
    const qint32 task = addEmptyTask(rs);

    QVERIFY(!showStoreErrors(Copy_Work_Lists(3, task, rs)));
    QCOMPARE(sdb.count("FROM T_チェックリスト WHERE 作業_ＩＤ = ?", {task}), 0);
    QCOMPARE(sdb.count("FROM T_ドキュメント WHERE 作業_ＩＤ = ?", {task}), 0);
    QCOMPARE(tp.messages.shown.size(), 1);
}

MV_TEST_CLASS(TestTaskLists)
#include "tst_tasklists.moc"
