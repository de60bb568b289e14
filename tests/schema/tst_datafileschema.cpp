// The data-file template: tables and columns by their exact names, the placeholder rows,
// the links the engine enforces, the stored queries, and the stored forms it refuses.

#include "SchemaFixture.h"
#include "support/TestMain.h"

#include <QObject>
#include <QSet>
#include <QTest>

#include <map>

using mv::test::schema::TemplateCopy;

namespace {

// Each test opens its own TemplateCopy of this template in a temporary folder, so inserts and
// deletes made by one test never reach another test or the staged file.
const QString kTemplate = QStringLiteral("初期化DB1.mdb");

// The tables as the data model names them, columns in order; last the sort keys of the
// readings and names the lists sort in Japanese order.
const std::map<QString, QStringList>& expectedTables()
{
    static const std::map<QString, QStringList> tables = {
        {"T_顧客",
         {"顧客_ＩＤ", "顧客_名前", "顧客_名前_フリガナ", "顧客_名前１", "顧客_名前１_フリガナ", "顧客_郵便番号",
          "顧客_都道府県", "顧客_市町村名", "顧客_建物内住所", "顧客_電話番号", "顧客_ＦＡＸ番号",
          "顧客_携帯電話番号", "顧客_メールアドレス", "顧客_区分", "顧客_ランク", "顧客_メモ", "顧客_登録日",
          "顧客_更新日", "顧客_名前_フリガナ_ソートキー"}},
        {"T_車両",
         {"車両_ＩＤ", "車両_車両番号", "車両_区分", "車両_顧客_ＩＤ", "車両_車種_ＩＤ", "車両_ディーラー_ＩＤ",
          "車両_車体番号", "車両_排気量", "車両_仕様", "車両_初年度登録日", "車両_車検日", "車両_車検満了日",
          "車両_点検日", "車両_点検満了日", "車両_車両_価格", "車両_備考", "車両_メモ", "車両_登録日",
          "車両_更新日"}},
        {"T_車種",
         {"車種_ＩＤ", "車種_名前", "車種_グレード", "車種_型式", "車種_メーカー_ＩＤ", "車種_メモ", "車種_登録日",
          "車種_更新日", "車種_名前_ソートキー", "車種_グレード_ソートキー"}},
        {"T_メーカー", {"メーカー_ＩＤ", "メーカー_名前", "メーカー_メモ", "メーカー_登録日", "メーカー_更新日",
                         "メーカー_名前_ソートキー"}},
        {"T_保険",
         {"保険_ＩＤ", "保険_証券番号", "保険_保険種類_ＩＤ", "保険_契約者_ＩＤ", "保険_車両_ＩＤ", "保険_保証開始日",
          "保険_保証終了日", "保険_支払方法", "保険_備考", "保険_メモ", "保険_登録日", "保険_更新日"}},
        {"T_保険明細",
         {"保険明細_ＩＤ", "保険明細_保険_ＩＤ", "保険明細_損保種目_ＩＤ", "保険明細_内容", "保険明細_保険料",
          "保険明細_メモ", "保険明細_登録日", "保険明細_更新日"}},
        {"T_保険種類",
         {"保険種類_ＩＤ", "保険種類_名前", "保険種類_損保会社_ＩＤ", "保険種類_メモ", "保険種類_登録日",
          "保険種類_更新日", "保険種類_名前_ソートキー"}},
        {"T_損保種目", {"損保種目_ＩＤ", "損保種目_保険種類_ＩＤ", "損保種目_内容", "損保種目_メモ"}},
        {"T_取引先",
         {"取引先_ＩＤ", "取引先_区分", "取引先_名前", "取引先_名前_フリガナ", "取引先_郵便番号", "取引先_都道府県",
          "取引先_市町村名", "取引先_建物内住所", "取引先_電話番号", "取引先_ＦＡＸ番号", "取引先_携帯電話番号",
          "取引先_担当１", "取引先_担当２", "取引先_メールアドレス", "取引先_メモ", "取引先_登録日",
          "取引先_更新日", "取引先_名前_フリガナ_ソートキー"}},
        {"T_従業員",
         {"従業員_ＩＤ", "従業員_名前", "従業員_名前_フリガナ", "従業員_部署", "従業員_役職", "従業員_郵便番号",
          "従業員_都道府県", "従業員_市町村名", "従業員_建物内住所", "従業員_電話番号", "従業員_ＦＡＸ番号",
          "従業員_携帯電話番号", "従業員_メールアドレス", "従業員_メモ", "従業員_登録日", "従業員_更新日",
          "従業員_名前_フリガナ_ソートキー"}},
        {"T_データドキュメント", {"ＩＤ", "内容", "パス", "オブジェクト_ＩＤ", "テーブル_ＩＤ"}},
    };
    // Returned by reference to the static, which outlives every caller, so the map is never
    // rebuilt or copied.
    return tables;
}

// The tables that hold one placeholder row with ID 1. Their counters start at 1, so the first real
// row gets 2. T_損保種目, T_保険明細 and T_データドキュメント are left out because the template ships them empty.
const QStringList kMainTables = {"T_顧客", "T_車両", "T_車種", "T_メーカー",
                                 "T_保険", "T_保険種類", "T_取引先", "T_従業員"};

// Drops the two-character "T_" prefix and appends "_ＩＤ": "T_車両" gives "車両_ＩＤ". It does not fit
// T_データドキュメント, whose key is plain "ＩＤ", so that table never goes through it.
QString keyOf(const QString& table) { return table.mid(2) + "_ＩＤ"; }

// One expected foreign key, given as the referring table, its column and the referenced table. The
// referenced column is always derived as keyOf(parent).
struct Link {
    const char* child;
    const char* column;
    const char* parent;
};

// Every link of the data model; nothing else may be a foreign key.
const std::vector<Link> kLinks = {
    {"T_車両", "車両_顧客_ＩＤ", "T_顧客"},           {"T_車両", "車両_車種_ＩＤ", "T_車種"},
    {"T_車両", "車両_ディーラー_ＩＤ", "T_取引先"},   {"T_車種", "車種_メーカー_ＩＤ", "T_メーカー"},
    {"T_保険", "保険_保険種類_ＩＤ", "T_保険種類"},   {"T_保険", "保険_契約者_ＩＤ", "T_顧客"},
    {"T_保険", "保険_車両_ＩＤ", "T_車両"},           {"T_保険種類", "保険種類_損保会社_ＩＤ", "T_取引先"},
    {"T_損保種目", "損保種目_保険種類_ＩＤ", "T_保険種類"}, {"T_保険明細", "保険明細_保険_ＩＤ", "T_保険"},
    {"T_保険明細", "保険明細_損保種目_ＩＤ", "T_損保種目"},
};

} // namespace

// Every slot builds a fresh TemplateCopy and checks valid() first, so a missing or unreadable
// template fails with the reason from why() instead of a chain of SQL errors. Each *_data slot
// feeds the slot of the same name one row at a time through QFETCH.
class TestDataFileSchema : public QObject {
    Q_OBJECT

private slots:
    void tablesAndColumns_data();
    void tablesAndColumns();
    void noOtherTables();
    void placeholderRows_data();
    void placeholderRows();
    void firstRecordGetsId2_data();
    void firstRecordGetsId2();
    void linksAreForeignKeysWithoutActions();
    void deletingReferencedRowIsRefused_data();
    void deletingReferencedRowIsRefused();
    void viewColumns_data();
    void viewColumns();
    void extractQueriesJoinTheRightRows();
    void vehicleWithoutLinksStaysListed();
    void policyLineReachesItsPrintQuery();
    void storedDatesMustBeIso_data();
    void storedDatesMustBeIso();
    void textWidthsCountCharacters();
    void rollbackJournal();
};

// Rows are named after their tables, so a failure names the table. They follow the map's sorted
// order.
void TestDataFileSchema::tablesAndColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    for (const auto& [table, columns] : expectedTables())
        QTest::newRow(table.toUtf8().constData()) << table << columns;
}

void TestDataFileSchema::tablesAndColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // QStringList comparison checks order as well as names, so a reordered or renamed column fails
    // here.
    QCOMPARE(db.tableColumns(table), columns);

    // The key is the engine's counter: INTEGER PRIMARY KEY, never reused.
    const auto pk = db.rows("SELECT name, type FROM pragma_table_info(?) WHERE pk = 1", {table});
    QCOMPARE(pk.size(), size_t(1));
    QCOMPARE(pk[0][0].toString(), columns.first());
    // The declared type must read exactly INTEGER. That makes the key an alias of the rowid, which
    // lastInsertId then returns.
    QCOMPARE(pk[0][1].toString(), QString("INTEGER"));
    QVERIFY(db.value("SELECT sql FROM sqlite_master WHERE name = ?", {table}).toString().contains("AUTOINCREMENT"));
}

void TestDataFileSchema::noOtherTables()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    QSet<QString> actual;
    // The LIKE pattern excludes the engine's own tables, such as sqlite_sequence. Views have type
    // 'view' and are not counted.
    for (const auto& row : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))
        actual << row[0].toString();
    QSet<QString> expected;
    for (const auto& entry : expectedTables())
        expected << entry.first;
    // A set comparison ignores order and catches extra tables as well as missing ones.
    QCOMPARE(actual, expected);
}

void TestDataFileSchema::placeholderRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<qlonglong>>("ids");
    // Each main table must hold exactly one row, ID 1.
    for (const auto& table : kMainTables)
        QTest::newRow(table.toUtf8().constData()) << table << QList<qlonglong>{1};
    // These three must hold no rows at all, so their expected list is empty.
    for (const QString table : {"T_損保種目", "T_保険明細", "T_データドキュメント"})
        QTest::newRow(table.toUtf8().constData()) << table << QList<qlonglong>{};
}

void TestDataFileSchema::placeholderRows()
{
    QFETCH(QString, table);
    QFETCH(QList<qlonglong>, ids);
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // keyOf would give a column this table does not have, so its key is named by hand.
    const QString key = table == "T_データドキュメント" ? "ＩＤ" : keyOf(table);
    QList<qlonglong> actual;
    // Identifiers cannot be bound as parameters, so the table and key are spliced into the text.
    // ORDER BY 1 sorts on the first result column, so the result does not depend on storage order.
    for (const auto& row : db.rows(QString("SELECT %1 FROM %2 ORDER BY 1").arg(key, table)))
        actual << row[0].toLongLong();
    QCOMPARE(actual, ids);

    // A list query leaves the placeholder out, so a fresh file lists nothing.
    QCOMPARE(db.value(QString("SELECT count(*) FROM %1 WHERE %2 <> 1").arg(table, key)).toLongLong(), 0);
}

void TestDataFileSchema::firstRecordGetsId2_data()
{
    QTest::addColumn<QString>("table");
    for (const auto& table : kMainTables)
        QTest::newRow(table.toUtf8().constData()) << table;
}

void TestDataFileSchema::firstRecordGetsId2()
{
    QFETCH(QString, table);
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // A sequence value of 1 means the next generated key is 2.
    QCOMPARE(db.value("SELECT seq FROM sqlite_sequence WHERE name = ?", {table}).toLongLong(), 1);

    // A new row links to the placeholders wherever it links at all.
    QVERIFY(db.exec(QString("INSERT INTO %1 DEFAULT VALUES").arg(table)).ok());
    QCOMPARE(db.lastInsertId(), 2);

    // A cancelled add does not hand its ID out again.
    QVERIFY(db.exec(QString("DELETE FROM %1 WHERE %2 = 2").arg(table, keyOf(table))).ok());
    QVERIFY(db.exec(QString("INSERT INTO %1 DEFAULT VALUES").arg(table)).ok());
    QCOMPARE(db.lastInsertId(), 3);
}

void TestDataFileSchema::linksAreForeignKeysWithoutActions()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));

    QSet<QString> actual;
    for (const auto& [table, columns] : expectedTables()) {
        // "from", "table" and "to" are quoted because they are SQL keywords. on_delete and
        // on_update read "NO ACTION" when the declaration names no action.
        const auto keys = db.rows("SELECT \"from\", \"table\", \"to\", on_delete, on_update"
                                  " FROM pragma_foreign_key_list(?)",
                                  {table});
        for (const auto& k : keys)
            actual << QString("%1.%2 -> %3.%4 %5/%6")
                          .arg(table, k[0].toString(), k[1].toString(), k[2].toString(), k[3].toString(),
                               k[4].toString());
    }
    QSet<QString> expected;
    for (const Link& link : kLinks)
        expected << QString("%1.%2 -> %3.%4 NO ACTION/NO ACTION")
                        .arg(link.child, link.column, link.parent, keyOf(link.parent));
    // A foreign key anywhere in the schema that is not in kLinks, or one with CASCADE or SET NULL,
    // makes the sets differ.
    QCOMPARE(actual, expected);
}

void TestDataFileSchema::deletingReferencedRowIsRefused_data()
{
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("parent");
    for (const Link& link : kLinks)
        QTest::newRow(link.column) << QString(link.child) << QString(link.column) << QString(link.parent);
}

void TestDataFileSchema::deletingReferencedRowIsRefused()
{
    QFETCH(QString, child);
    QFETCH(QString, column);
    QFETCH(QString, parent);
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));

    // A category for the policy lines, which have no placeholder to fall back on.
    QVERIFY(db.exec("INSERT INTO T_損保種目 (損保種目_内容) VALUES ('車両保険')").ok());
    // Read at once, because the next insert overwrites the last insert ID.
    const qlonglong category = db.lastInsertId();

    // A parent row with all defaults. Worked case: when the parent is T_損保種目, the category above
    // already took ID 1, so this row gets 2.
    QVERIFY(db.exec(QString("INSERT INTO %1 DEFAULT VALUES").arg(parent)).ok());
    const qlonglong parentId = db.lastInsertId();

    // A policy line also needs a category, so the category made above fills 保険明細_損保種目_ＩＤ. When the
    // link under test is that column itself, the plain form binds the parent there instead.
    const QString insertChild =
        child == "T_保険明細" && column != "保険明細_損保種目_ＩＤ"
            ? QString("INSERT INTO T_保険明細 (%1, 保険明細_損保種目_ＩＤ) VALUES (?, %2)").arg(column).arg(category)
            : QString("INSERT INTO %1 (%2) VALUES (?)").arg(child, column);
    const auto added = db.exec(insertChild, {parentId});
    QVERIFY2(added.ok(), qPrintable(added.message));
    const qlonglong childId = db.lastInsertId();

    const QString parentKey = keyOf(parent);
    const auto refused = db.exec(QString("DELETE FROM %1 WHERE %2 = ?").arg(parent, parentKey), {parentId});
    // PlainDb turns on extended result codes, so the exact SQLITE_CONSTRAINT_FOREIGNKEY is seen
    // rather than a plain SQLITE_CONSTRAINT.
    QCOMPARE(refused.code, SQLITE_CONSTRAINT_FOREIGNKEY);
    // After the refusal, both the parent row and the child's link must be unchanged.
    QCOMPARE(db.value(QString("SELECT count(*) FROM %1 WHERE %2 = ?").arg(parent, parentKey), {parentId}).toLongLong(), 1);
    QCOMPARE(db.value(QString("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, child, keyOf(child)), {childId})
                 .toLongLong(),
             parentId);

    // The link alone held it: once the referring row is gone, the delete goes through.
    QVERIFY(db.exec(QString("DELETE FROM %1 WHERE %2 = ?").arg(child, keyOf(child)), {childId}).ok());
    QVERIFY(db.exec(QString("DELETE FROM %1 WHERE %2 = ?").arg(parent, parentKey), {parentId}).ok());
    QCOMPARE(db.value(QString("SELECT count(*) FROM %1 WHERE %2 = ?").arg(parent, parentKey), {parentId}).toLongLong(), 0);

    // A link to a row that does not exist is refused as well.
    QCOMPARE(db.exec(insertChild, {qlonglong(999)}).code, SQLITE_CONSTRAINT_FOREIGNKEY);
}

void TestDataFileSchema::viewColumns_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("joined");
    // exact true means the view's columns must equal the table's columns followed by the joined
    // names, in that order. False only asks that each name appear somewhere.
    QTest::addColumn<bool>("exact");

    // The two extract views are exactly their table plus the names the windows read.
    QTest::newRow("Q_車両_抽出") << "Q_車両_抽出" << "T_車両"
                                 << QStringList{"車種_名前", "車種_グレード", "メーカー_名前"} << true;
    QTest::newRow("Q_保険_抽出") << "Q_保険_抽出" << "T_保険" << QStringList{"保険種類_名前"} << true;

    // The print views offer their table whole and the names printed beside it.
    QTest::newRow("Q_顧客_印刷") << "Q_顧客_印刷" << "T_顧客" << QStringList{} << false;
    QTest::newRow("Q_車両_印刷") << "Q_車両_印刷" << "T_車両"
                                 << QStringList{"車種_名前", "車種_グレード", "車種_型式", "メーカー_名前",
                                                "取引先_名前", "顧客_名前", "顧客_郵便番号", "顧客_都道府県",
                                                "顧客_市町村名", "顧客_建物内住所"}
                                 << false;
    QTest::newRow("Q_保険_印刷") << "Q_保険_印刷" << "T_保険"
                                 << QStringList{"保険種類_名前", "取引先_名前", "顧客_名前", "車両_車両番号",
                                                "車種_名前"}
                                 << false;
    QTest::newRow("Q_保険明細_印刷") << "Q_保険明細_印刷" << "T_保険明細"
                                     << QStringList{"損保種目_内容", "保険_ＩＤ", "保険_証券番号", "保険種類_名前",
                                                    "顧客_名前", "車両_車両番号"}
                                     << false;
    QTest::newRow("Q_取引先_印刷") << "Q_取引先_印刷" << "T_取引先" << QStringList{} << false;
    QTest::newRow("Q_従業員_印刷") << "Q_従業員_印刷" << "T_従業員" << QStringList{} << false;
}

void TestDataFileSchema::viewColumns()
{
    QFETCH(QString, view);
    QFETCH(QString, table);
    QFETCH(QStringList, joined);
    QFETCH(bool, exact);
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));

    mv::test::schema::Result result;
    // columnsOf runs SELECT * and keeps only the names, so it also proves the view compiles
    // against the current tables.
    const QStringList columns = db.columnsOf("SELECT * FROM " + view, &result);
    QVERIFY2(result.ok(), qPrintable(result.message));
    // A QSet merges equal names, so a smaller set means two result columns share a name, and
    // lookups by indexOf would hit only the first.
    QCOMPARE(columns.size(), QSet<QString>(columns.begin(), columns.end()).size()); // no name twice

    // at() throws for an unknown table; every row above names a table that is in the map.
    const QStringList wanted = expectedTables().at(table) + joined;
    if (exact) {
        QCOMPARE(columns, wanted);
    } else {
        for (const QString& name : wanted)
            QVERIFY2(columns.contains(name), qPrintable(view + " lacks " + name));
    }
}

void TestDataFileSchema::extractQueriesJoinTheRightRows()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));

    // IDs deliberately differ between tables, so that a join on the wrong key finds the
    // wrong row (or none) instead of the right one by accident.
    const QStringList setup = {
        "INSERT INTO T_メーカー (メーカー_名前) VALUES ('日産'), ('トヨタ')",                    // 2, 3
        "INSERT INTO T_車種 (車種_名前, 車種_グレード, 車種_メーカー_ＩＤ) VALUES ('ノート', 'X', 2)", // 2
        "INSERT INTO T_車種 (車種_名前, 車種_グレード, 車種_メーカー_ＩＤ) VALUES ('アクア', 'G', 3)", // 3
        "INSERT INTO T_顧客 (顧客_名前) VALUES ('佐藤一郎'), ('山本花子'), ('鈴木次郎')",           // 2, 3, 4
        "INSERT INTO T_車両 (車両_車両番号, 車両_顧客_ＩＤ, 車両_車種_ＩＤ) VALUES ('品川500あ1234', 4, 3)", // 2
        "INSERT INTO T_車両 (車両_車両番号, 車両_顧客_ＩＤ, 車両_車種_ＩＤ) VALUES ('練馬300さ5678', 3, 2)", // 3
        "INSERT INTO T_取引先 (取引先_区分, 取引先_名前) VALUES ('損保会社', '東西海上火災')",        // 2
        "INSERT INTO T_保険種類 (保険種類_名前) VALUES ('自賠責保険')",                              // 2
        "INSERT INTO T_保険種類 (保険種類_名前, 保険種類_損保会社_ＩＤ) VALUES ('任意保険', 2)",     // 3
        "INSERT INTO T_保険 (保険_証券番号, 保険_保険種類_ＩＤ, 保険_契約者_ＩＤ, 保険_車両_ＩＤ)"
        " VALUES ('A-0001', 3, 4, 2)",                                                            // 2
    };
    // The message names the statement that failed, so a broken setup is not mistaken for a broken
    // view.
    for (const QString& sql : setup) {
        const auto r = db.exec(sql);
        QVERIFY2(r.ok(), qPrintable(sql + ": " + r.message));
    }

    // The statements the customer, vehicle and policy windows run, character for character.
    auto vehicles = db.rows("SELECT *  FROM Q_車両_抽出 WHERE (Q_車両_抽出.車両_顧客_ＩＤ  = 4);");
    QCOMPARE(vehicles.size(), size_t(1));
    // Values are looked up by column name, so these checks do not depend on column order in the
    // view.
    const QStringList vcols = db.columnsOf("SELECT * FROM Q_車両_抽出");
    const auto& v = vehicles[0];
    QCOMPARE(v[vcols.indexOf("車両_車両番号")].toString(), QString("品川500あ1234"));
    QCOMPARE(v[vcols.indexOf("車種_名前")].toString(), QString("アクア"));
    QCOMPARE(v[vcols.indexOf("車種_グレード")].toString(), QString("G"));
    QCOMPARE(v[vcols.indexOf("メーカー_名前")].toString(), QString("トヨタ"));

    // Vehicle 3 is of type 2 (ノート), whose maker is 2 (日産).
    vehicles = db.rows("SELECT *  FROM Q_車両_抽出 WHERE (Q_車両_抽出.車両_ＩＤ  = 3);");
    QCOMPARE(vehicles.size(), size_t(1));
    QCOMPARE(vehicles[0][vcols.indexOf("メーカー_名前")].toString(), QString("日産"));

    const QStringList pcols = db.columnsOf("SELECT * FROM Q_保険_抽出");
    // Policy 2 belongs to customer 4 and vehicle 2 and is of kind 3 (任意保険), so both filters must
    // find it alone.
    for (const QString sql : {"SELECT *  FROM Q_保険_抽出 WHERE (Q_保険_抽出.保険_契約者_ＩＤ  = 4);",
                              "SELECT *  FROM Q_保険_抽出 WHERE (Q_保険_抽出.保険_車両_ＩＤ  = 2);"}) {
        const auto policies = db.rows(sql);
        QCOMPARE(policies.size(), size_t(1));
        QCOMPARE(policies[0][pcols.indexOf("保険_証券番号")].toString(), QString("A-0001"));
        QCOMPARE(policies[0][pcols.indexOf("保険種類_名前")].toString(), QString("任意保険"));
    }
    // Vehicle 3 has no policy.
    QCOMPARE(db.rows("SELECT *  FROM Q_保険_抽出 WHERE (Q_保険_抽出.保険_車両_ＩＤ  = 3);").size(), size_t(0));

    // The policy print query names the insurer of the policy's kind, not of another kind.
    const QStringList qcols = db.columnsOf("SELECT * FROM Q_保険_印刷");
    const auto printed = db.rows("SELECT * FROM Q_保険_印刷 WHERE 保険_ＩＤ = 2");
    QCOMPARE(printed.size(), size_t(1));
    QCOMPARE(printed[0][qcols.indexOf("取引先_名前")].toString(), QString("東西海上火災"));
    QCOMPARE(printed[0][qcols.indexOf("顧客_名前")].toString(), QString("鈴木次郎"));
    QCOMPARE(printed[0][qcols.indexOf("車両_車両番号")].toString(), QString("品川500あ1234"));
    QCOMPARE(printed[0][qcols.indexOf("車種_名前")].toString(), QString("アクア"));
}

void TestDataFileSchema::vehicleWithoutLinksStaysListed()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // Added from the all-vehicles list with no owner, type or dealer chosen.
    QVERIFY(db.exec("INSERT INTO T_車両 (車両_車両番号) VALUES ('横浜330な4321')").ok());
    // || yields NULL if any part is NULL, so "1/1/1" proves all three links defaulted to the
    // placeholder ID 1.
    QCOMPARE(db.value("SELECT 車両_顧客_ＩＤ || '/' || 車両_車種_ＩＤ || '/' || 車両_ディーラー_ＩＤ FROM T_車両 WHERE 車両_ＩＤ = 2")
                 .toString(),
             QString("1/1/1"));
    for (const QString view : {"Q_車両_抽出", "Q_車両_印刷"}) {
        // Leaving out the placeholder leaves only the new vehicle. It is still listed because its
        // links point at placeholder rows that exist.
        const auto rows = db.rows(QString("SELECT 車両_車両番号 FROM %1 WHERE 車両_ＩＤ <> 1").arg(view));
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0][0].toString(), QString("横浜330な4321"));
    }
    // The engine refuses a link left empty rather than let the vehicle drop out of the joins.
    QCOMPARE(db.exec("INSERT INTO T_車両 (車両_車両番号, 車両_顧客_ＩＤ) VALUES ('x', NULL)").code,
             SQLITE_CONSTRAINT_NOTNULL);
}

void TestDataFileSchema::policyLineReachesItsPrintQuery()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // T_損保種目 starts empty, so the two categories get IDs 1 and 2. Kind and policy get 2 because of
    // their placeholders.
    const QStringList setup = {
        "INSERT INTO T_保険種類 (保険種類_名前) VALUES ('任意保険')",                          // 2
        "INSERT INTO T_損保種目 (損保種目_保険種類_ＩＤ, 損保種目_内容) VALUES (2, '対人賠償')", // 1
        "INSERT INTO T_損保種目 (損保種目_保険種類_ＩＤ, 損保種目_内容) VALUES (2, '対物賠償')", // 2
        "INSERT INTO T_保険 (保険_証券番号, 保険_保険種類_ＩＤ) VALUES ('B-77', 2)",              // 2
        "INSERT INTO T_保険明細 (保険明細_保険_ＩＤ, 保険明細_損保種目_ＩＤ, 保険明細_内容, 保険明細_保険料)"
        " VALUES (2, 2, '無制限', 12000)",
    };
    for (const QString& sql : setup) {
        const auto r = db.exec(sql);
        QVERIFY2(r.ok(), qPrintable(sql + ": " + r.message));
    }
    const auto rows = db.rows("SELECT 損保種目_内容, 保険_証券番号, 保険種類_名前, 保険明細_保険料"
                              " FROM Q_保険明細_印刷 WHERE 保険明細_保険_ＩＤ = 2");
    QCOMPARE(rows.size(), size_t(1));
    // The line refers to category 2 (対物賠償). The line's own ID is 1, so a join on that ID would
    // show 対人賠償 instead.
    QCOMPARE(rows[0][0].toString(), QString("対物賠償"));
    QCOMPARE(rows[0][1].toString(), QString("B-77"));
    QCOMPARE(rows[0][2].toString(), QString("任意保険"));
    QCOMPARE(rows[0][3].toLongLong(), 12000);
}

void TestDataFileSchema::storedDatesMustBeIso_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("iso") << QVariant("2026-06-10") << true;
    QTest::newRow("leap day") << QVariant("2024-02-29") << true;
    // The empty string and NULL are both accepted, so an unset date passes the check.
    QTest::newRow("empty") << QVariant("") << true;
    QTest::newRow("null") << QVariant() << true;
    QTest::newRow("shown form") << QVariant("2026/6/10") << false;
    QTest::newRow("unpadded iso") << QVariant("2026-6-10") << false;
    // These rows need real calendar checking: the text matches the YYYY-MM-DD pattern, but the day
    // does not exist.
    QTest::newRow("no such day") << QVariant("2026-02-30") << false;
    QTest::newRow("not a leap year") << QVariant("2025-02-29") << false;
    QTest::newRow("month 13") << QVariant("2026-13-01") << false;
    QTest::newRow("with time") << QVariant("2026-06-10 00:00:00") << false;
    QTest::newRow("era form") << QVariant("令和8年6月10日") << false;
}

void TestDataFileSchema::storedDatesMustBeIso()
{
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // Every date column carries the same check; three tables stand for the family.
    for (const auto& [table, column] : std::vector<std::pair<QString, QString>>{
             {"T_顧客", "顧客_登録日"}, {"T_車両", "車両_車検満了日"}, {"T_保険明細", "保険明細_更新日"}}) {
        QString insert = QString("INSERT INTO %1 (%2) VALUES (?)").arg(table, column);
        // A policy line needs an existing category, so a fresh one is inserted and its ID spliced
        // into the statement.
        if (table == "T_保険明細") { // a line needs its category
            QVERIFY(db.exec("INSERT INTO T_損保種目 DEFAULT VALUES").ok());
            insert = QString("INSERT INTO T_保険明細 (保険明細_損保種目_ＩＤ, %1) VALUES (%2, ?)")
                         .arg(column)
                         .arg(db.lastInsertId());
        }
        const auto r = db.exec(insert, {value});
        QVERIFY2(r.ok() == accepted, qPrintable(table + "." + column + ": " + r.message));
        // A refused value must fail on the CHECK constraint itself, not on another constraint.
        if (!accepted)
            QCOMPARE(r.code, SQLITE_CONSTRAINT_CHECK);
    }
}

void TestDataFileSchema::textWidthsCountCharacters()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // Widths are characters, not bytes: 255 full-width characters fill a memo exactly.
    const QString memo(255, QChar(u'あ'));
    QVERIFY(db.exec("INSERT INTO T_顧客 (顧客_メモ) VALUES (?)", {memo}).ok());
    // One more character, 256, goes over the limit.
    QCOMPARE(db.exec("INSERT INTO T_顧客 (顧客_メモ) VALUES (?)", {memo + "あ"}).code, SQLITE_CONSTRAINT_CHECK);
    QVERIFY(db.exec("INSERT INTO T_顧客 (顧客_ランク) VALUES ('Ａ')").ok());
    // The name's limit is 50 characters: 50 pass and 51 are refused.
    QVERIFY(db.exec("INSERT INTO T_顧客 (顧客_名前) VALUES (?)", {QString(50, QChar(u'漢'))}).ok());
    QCOMPARE(db.exec("INSERT INTO T_顧客 (顧客_名前) VALUES (?)", {QString(51, QChar(u'漢'))}).code,
             SQLITE_CONSTRAINT_CHECK);
}

void TestDataFileSchema::rollbackJournal()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // A copied file must stand alone: no write-ahead log beside it.
    QCOMPARE(db.value("PRAGMA journal_mode").toString(), QString("delete"));
}

// The moc output is included after this line because TestDataFileSchema is declared with Q_OBJECT
// in this source file rather than in a header.
MV_TEST_CLASS(TestDataFileSchema)
#include "tst_datafileschema.moc"
