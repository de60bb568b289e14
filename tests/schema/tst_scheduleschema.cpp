// The work-schedule template: tables and columns by their exact names, the sample tasks
// a new database starts with, and which links the engine holds.

#include "SchemaFixture.h"
#include "support/TestMain.h"

#include <QObject>
#include <QSet>
#include <QTest>

#include <map>

using mv::test::schema::TemplateCopy;

namespace {

// Each test below builds its own TemplateCopy from this name, so every test starts from what the
// template holds and nothing one test writes is seen by another.
const QString kTemplate = QStringLiteral("初期化DB2.mdb");

// Table names and column order used across the whole file. tablesAndColumns compares the order
// exactly; sampleTasksAreNotStartedAndComplete finds a column in a SELECT * row by its position in
// this list; storedTimesMustBeIso finds a column's table by searching it. Moving a column here
// without moving it in the template breaks all three.
const std::map<QString, QStringList>& expectedTables()
{
    // Built once on first call and handed out by reference. std::map iterates in key order, so
    // data rows and the table search run in sorted table-name order, not the order written here.
    static const std::map<QString, QStringList> tables = {
        {"T_作業",
         {"ＩＤ", "状態フラグ", "内容", "メモ", "場所", "担当_フラグ", "担当_名前", "担当_ＩＤ", "対象_フラグ",
          "対象_名前", "対象_ＩＤ", "関連１_フラグ", "関連１_名前", "関連１_ＩＤ", "関連２_フラグ", "関連２_名前",
          "関連２_ＩＤ", "取引先_フラグ", "取引先_名前", "取引先_ＩＤ", "着手予定_フラグ", "着手予定_日付",
          "着手予定_時刻", "着手実績_日付", "着手実績_時刻", "完了予定_フラグ", "完了予定_日付", "完了予定_時刻",
          "完了実績_日付", "完了実績_時刻", "着手通知_フラグ", "着手通知_状態コード", "着手通知_分設定",
          "定期_フラグ", "定期_ＩＤ",
          // the day a rule made the task for, kept by the task store beside the record's columns
          "定期_日付"}},
        {"T_チェックリスト", {"ＩＤ", "順序番号", "内容", "チェック", "作業_ＩＤ"}},
        {"T_ドキュメント", {"ＩＤ", "内容", "パス", "作業_ＩＤ"}},
        {"T_定期スケジュール",
         {"ＩＤ", "作業_ＩＤ", "パターン区分", "パターン種別", "日_間隔", "週_間隔", "週_曜日", "月_日付",
          "期間_開始日", "期間_終了フラグ", "期間_終了日", "着手_時刻フラグ", "着手_時刻", "完了_日数",
          "完了_時刻フラグ", "完了_時刻"}},
        {"T_スケジュール管理", {"ＩＤ", "最終スケジュール日", "保存満期日"}},
    };
    return tables;
}

// The planned and actual start and finish days every sample task must hold as ISO dates. The next
// list holds the matching times.
const QStringList kDateColumns = {"着手予定_日付", "着手実績_日付", "完了予定_日付", "完了実績_日付"};
const QStringList kTimeColumns = {"着手予定_時刻", "着手実績_時刻", "完了予定_時刻", "完了実績_時刻"};

} // namespace

class TestScheduleSchema : public QObject {
    Q_OBJECT

private slots:
    void tablesAndColumns_data();
    void tablesAndColumns();
    void noOtherTables();
    void sampleTasksAreNotStartedAndComplete();
    void sampleChecklistsAreOrderedAndUnticked();
    void rulesManagementAndDocumentsStartEmpty();
    void taskWithItemsCannotBeDeleted_data();
    void taskWithItemsCannotBeDeleted();
    void regularScheduleStepsAreNotRefused();
    void storedTimesMustBeIso_data();
    void storedTimesMustBeIso();
    void rollbackJournal();
};

// One data row per table, named by the table's UTF-8 text so a failure names the table.
void TestScheduleSchema::tablesAndColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    for (const auto& [table, columns] : expectedTables())
        QTest::newRow(table.toUtf8().constData()) << table << columns;
}

void TestScheduleSchema::tablesAndColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    QCOMPARE(db.tableColumns(table), columns);
    const auto pk = db.rows("SELECT name, type FROM pragma_table_info(?) WHERE pk = 1", {table});
    QCOMPARE(pk.size(), size_t(1));
    QCOMPARE(pk[0][0].toString(), QString("ＩＤ"));
    QCOMPARE(pk[0][1].toString(), QString("INTEGER"));
    QVERIFY(db.value("SELECT sql FROM sqlite_master WHERE name = ?", {table}).toString().contains("AUTOINCREMENT"));
}

void TestScheduleSchema::noOtherTables()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    QSet<QString> actual;
    // The NOT LIKE 'sqlite%' filter leaves out SQLite's own tables, such as sqlite_sequence, which
    // the AUTOINCREMENT keys above make.
    for (const auto& row : db.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))
        actual << row[0].toString();
    QSet<QString> expected;
    for (const auto& entry : expectedTables())
        expected << entry.first;
    QCOMPARE(actual, expected);
}

void TestScheduleSchema::sampleTasksAreNotStartedAndComplete()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    const QStringList columns = expectedTables().at("T_作業");
    const auto tasks = db.rows("SELECT * FROM T_作業 ORDER BY ＩＤ");
    // The template ships five to eight sample tasks. The count is put in the failure text.
    QVERIFY2(tasks.size() >= 5 && tasks.size() <= 8, qPrintable(QString::number(tasks.size())));

    // Maps a column name to its index in a SELECT * row. This holds only because tablesAndColumns
    // pins the declared column order to expectedTables. Every name passed must be in that list.
    auto at = [&](const mv::test::schema::Row& row, const QString& column) {
        return row[columns.indexOf(column)];
    };
    for (const auto& task : tasks) {
        const QString name = at(task, "内容").toString();
        QCOMPARE(at(task, "状態フラグ").toLongLong(), 0);
        // Sizes are QString lengths in UTF-16 units: at most 100 for 内容 and 50 for 場所.
        QVERIFY(!name.isEmpty() && name.size() <= 100);
        QVERIFY(at(task, "場所").toString().size() <= 50);
        // Rows the system reads back need every column, dates and times above all.
        // (No rule made them: they have no rule's day.)
        for (int c = 0; c < columns.size(); ++c)
            QVERIFY2(task[c].isNull() == (columns[c] == "定期_日付"), qPrintable(name + ": " + columns[c]));
        // QDate::fromString with Qt::ISODate accepts yyyy-MM-dd only. A day shown as "2026/06/10"
        // would fail here.
        for (const QString& column : kDateColumns)
            QVERIFY2(QDate::fromString(at(task, column).toString(), Qt::ISODate).isValid(), qPrintable(name));
        // Needs two digits in each part. "9:05:00" or "09:05" gives an invalid QTime.
        for (const QString& column : kTimeColumns)
            QVERIFY2(QTime::fromString(at(task, column).toString(), "hh:mm:ss").isValid(), qPrintable(name));
        // A plain day's task: not all day, finished no earlier than it starts, in no rule.
        QCOMPARE(at(task, "着手予定_フラグ").toLongLong(), 0);
        QCOMPARE(at(task, "完了予定_フラグ").toLongLong(), 0);
        // Zero-padded hh:mm:ss text sorts like the time it names, so a string comparison is
        // enough: "09:00:00" < "17:30:00". The comparison is strict, so a task that ends when it
        // starts fails.
        QVERIFY(at(task, "完了予定_時刻").toString() > at(task, "着手予定_時刻").toString());
        QCOMPARE(at(task, "着手通知_状態コード").toLongLong(), 0);
        const double minutes = at(task, "着手通知_分設定").toDouble();
        // The notice lead time must lie from 0 to 360 minutes.
        QVERIFY(minutes >= 0 && minutes <= 360);
        QCOMPARE(at(task, "定期_フラグ").toLongLong(), 0);
        QCOMPARE(at(task, "定期_ＩＤ").toLongLong(), 0);
        // Typed, not picked: no flag, no key, and no "kind：" prefix the editor would take for a link.
        for (const QString group : {"担当", "対象", "関連１", "関連２", "取引先"}) {
            QCOMPARE(at(task, group + "_フラグ").toLongLong(), 0);
            QCOMPARE(at(task, group + "_ＩＤ").toLongLong(), 0);
            // A full-width colon anywhere in the name counts, not only just after a kind.
            QVERIFY(!at(task, group + "_名前").toString().contains(u'：'));
        }
    }
}

void TestScheduleSchema::sampleChecklistsAreOrderedAndUnticked()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    const auto tasks = db.rows("SELECT ＩＤ FROM T_作業");
    QVERIFY(!tasks.empty());
    for (const auto& task : tasks) {
        const qlonglong id = task[0].toLongLong();
        // The statement the task store reads a checklist with, character for character.
        const auto items = db.rows(QString("SELECT * FROM T_チェックリスト WHERE (((T_チェックリスト.作業_ＩＤ)=%1))"
                                           " ORDER BY T_チェックリスト.順序番号;")
                                       .arg(id));
        QVERIFY2(!items.empty(), qPrintable(QString("task %1 has no checklist").arg(id)));
        for (size_t i = 0; i < items.size(); ++i) {
            // Column 1 is 順序番号 (ＩＤ, 順序番号, 内容, チェック, 作業_ＩＤ). Because the statement sorts by it,
            // item i must hold i + 1, which rules out gaps, duplicates and numbering from 0.
            QCOMPARE(items[i][1].toLongLong(), qlonglong(i + 1)); // 順序番号 1, 2, 3 ...
            const QString text = items[i][2].toString();
            QVERIFY(!text.isEmpty() && text.size() <= 50);
            QCOMPARE(items[i][3].toLongLong(), 0); // チェック
        }
    }
    // No item belongs to a task that is not there.
    QVERIFY(db.rows("PRAGMA foreign_key_check").empty());
}

void TestScheduleSchema::rulesManagementAndDocumentsStartEmpty()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // The upkeep makes the management row on its first day (dates yesterday); a stored row
    // with a fixed date would have it generate every day since then.
    for (const QString table : {"T_スケジュール管理", "T_定期スケジュール", "T_ドキュメント"})
        QCOMPARE(db.value(QString("SELECT count(*) FROM %1").arg(table)).toLongLong(), 0);
    // 状態フラグ 4 is what regularScheduleStepsAreNotRefused gives a rule's master task. Neither it nor
    // 99 may appear among the template's tasks.
    QCOMPARE(db.value("SELECT count(*) FROM T_作業 WHERE 状態フラグ IN (4, 99)").toLongLong(), 0);
}

void TestScheduleSchema::taskWithItemsCannotBeDeleted_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("checklist") << "T_チェックリスト";
    QTest::newRow("document") << "T_ドキュメント";
}

void TestScheduleSchema::taskWithItemsCannotBeDeleted()
{
    QFETCH(QString, table);
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));

    const auto keys = db.rows("SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list(?)", {table});
    QCOMPARE(keys.size(), size_t(1));
    QCOMPARE(keys[0][0].toString(), QString("作業_ＩＤ"));
    QCOMPARE(keys[0][1].toString(), QString("T_作業"));
    QCOMPARE(keys[0][2].toString(), QString("ＩＤ"));
    // NO ACTION makes deleting a task that still has items fail instead of removing the items or
    // clearing their key.
    QCOMPARE(keys[0][3].toString(), QString("NO ACTION"));

    QVERIFY(db.exec("INSERT INTO T_作業 (状態フラグ, 内容) VALUES (3, '取り消した作業')").ok());
    const qlonglong task = db.lastInsertId();
    QVERIFY(db.exec(QString("INSERT INTO %1 (内容, 作業_ＩＤ) VALUES ('見積書', ?)").arg(table), {task}).ok());

    // The task row must survive the refused delete, and the error must be the foreign-key kind,
    // not some other constraint.
    QCOMPARE(db.exec("DELETE FROM T_作業 WHERE ＩＤ = ?", {task}).code, SQLITE_CONSTRAINT_FOREIGNKEY);
    QCOMPARE(db.value("SELECT count(*) FROM T_作業 WHERE ＩＤ = ?", {task}).toLongLong(), 1);

    // The system's own order, items first, goes through.
    QVERIFY(db.exec(QString("DELETE FROM %1 WHERE 作業_ＩＤ = ?").arg(table), {task}).ok());
    // Items go first, then the task. The same delete as above now goes through.
    QVERIFY(db.exec("DELETE FROM T_作業 WHERE ＩＤ = ?", {task}).ok());
}

void TestScheduleSchema::regularScheduleStepsAreNotRefused()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // A rule is stored before its master task exists ...
    auto r = db.exec("INSERT INTO T_定期スケジュール (作業_ＩＤ, パターン区分, 週_曜日, 期間_開始日)"
                     " VALUES (0, 1, ' 0, 1, 0, 1, 0, 0, 0,', '2026-06-10')");
    QVERIFY2(r.ok(), qPrintable(r.message));
    const qlonglong rule = db.lastInsertId();
    // The master task points back at the rule through 定期_ＩＤ. The UPDATE that follows closes the
    // loop in both directions.
    QVERIFY(db.exec("INSERT INTO T_作業 (状態フラグ, 定期_フラグ, 定期_ＩＤ) VALUES (4, 1, ?)", {rule}).ok());
    const qlonglong master = db.lastInsertId();
    QVERIFY(db.exec("UPDATE T_定期スケジュール SET 作業_ＩＤ = ? WHERE ＩＤ = ?", {master, rule}).ok());
    // ... an ordinary task names no rule with 0 ...
    QVERIFY(db.exec("INSERT INTO T_作業 (状態フラグ, 定期_フラグ, 定期_ＩＤ) VALUES (0, 0, 0)").ok());
    // ... and confirming the rule again removes the old master while the rule still names it.
    QVERIFY(db.exec("DELETE FROM T_作業 WHERE ＩＤ = ?", {master}).ok());
}

// Times must be hh:mm:ss text or empty, and dates yyyy-MM-dd. "2026-04-31" is refused although its
// shape is right, so the check tests the day itself, not only the pattern.
void TestScheduleSchema::storedTimesMustBeIso_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("time") << "着手予定_時刻" << QVariant("09:05:00") << true;
    QTest::newRow("midnight") << "完了予定_時刻" << QVariant("00:00:00") << true;
    QTest::newRow("last second") << "完了実績_時刻" << QVariant("23:59:59") << true;
    QTest::newRow("empty time") << "着手実績_時刻" << QVariant("") << true;
    QTest::newRow("no seconds") << "着手予定_時刻" << QVariant("09:05") << false;
    QTest::newRow("unpadded") << "着手予定_時刻" << QVariant("9:05:00") << false;
    QTest::newRow("hour 24") << "完了予定_時刻" << QVariant("24:00:00") << false;
    QTest::newRow("date and time") << "着手予定_時刻" << QVariant("1899-12-30 09:05:00") << false;
    QTest::newRow("rule time") << "着手_時刻" << QVariant("9:00") << false;
    QTest::newRow("date") << "着手予定_日付" << QVariant("2026-06-10") << true;
    QTest::newRow("shown date") << "完了予定_日付" << QVariant("2026/06/10") << false;
    QTest::newRow("rule end") << "期間_終了日" << QVariant("2026-04-31") << false;
    QTest::newRow("retention") << "保存満期日" << QVariant("2026-06-09") << true;
}

void TestScheduleSchema::storedTimesMustBeIso()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    QString table;
    // Takes the last table in map order that holds the column. Each column used in the data rows
    // is found in exactly one table.
    for (const auto& [name, columns] : expectedTables())
        if (columns.contains(column))
            table = name;
    QVERIFY(!table.isEmpty());
    // Only that one column is given. The accepted rows therefore also show that every other column
    // of the table takes a default without complaint.
    const auto r = db.exec(QString("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {value});
    QVERIFY2(r.ok() == accepted, qPrintable(r.message));
    if (!accepted)
        QCOMPARE(r.code, SQLITE_CONSTRAINT_CHECK);
}

void TestScheduleSchema::rollbackJournal()
{
    TemplateCopy db(kTemplate);
    QVERIFY2(db.valid(), qPrintable(db.why()));
    // "delete" is SQLite's plain rollback journal. WAL would keep pending writes in extra files
    // beside the database.
    QCOMPARE(db.value("PRAGMA journal_mode").toString(), QString("delete"));
}

MV_TEST_CLASS(TestScheduleSchema)
#include "tst_scheduleschema.moc"
