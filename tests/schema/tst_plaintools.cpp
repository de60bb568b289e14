// The data file is an ordinary SQLite file: a connection with nothing of the program (as
// the sqlite3 tool, Python or a database browser has) reads, checks, repairs and writes
// it, and the program then lists what that tool wrote in its place. A data file of an
// earlier build, whose sort indexes needed the program's own collation, becomes such a
// file the first time the program opens it.

#include "SchemaFixture.h"

#include "datafile/core/Registry.h"
#include "db/JapaneseCollation.h"
#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

using mv::test::schema::Result;
using mv::test::schema::TemplateCopy;

namespace {

const QString kTemplate = QStringLiteral("初期化DB1.mdb");

// The readings of the customer list, as the program lists them.
QStringList customerList(const QString& path)
{
    mv::shell::Default_Config();
    mv::datafile::Make_Object_Collection();
    const mv::datafile::MgObj* kind = mv::datafile::cMgObjs().find(QStringLiteral("顧客"));
    const auto statement = mv::datafile::listStatement(kind->GetQuery, kind->Parent, kind->Class);
    mv::db::RecordSource source(path, statement.sql, statement.values);
    source.refresh();
    QStringList readings;
    for (int r = 0; r < source.rowCount(); ++r) {
        source.moveTo(r);
        readings << source.value(u"顧客_名前_フリガナ").toString();
    }
    return readings;
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// The sort indexes of the builds before sort keys, in the program's own collation.
const char* kEarlierIndexes =
    "CREATE INDEX IX_顧客_フリガナ ON T_顧客 (顧客_名前_フリガナ COLLATE JAPANESE);"
    "CREATE INDEX IX_車種_メーカー_名前 ON T_車種 (車種_メーカー_ＩＤ, 車種_名前 COLLATE JAPANESE, 車種_グレード COLLATE JAPANESE);"
    "CREATE INDEX IX_メーカー_名前 ON T_メーカー (メーカー_名前 COLLATE JAPANESE);"
    "CREATE INDEX IX_保険種類_名前 ON T_保険種類 (保険種類_名前 COLLATE JAPANESE);"
    "CREATE INDEX IX_取引先_区分_フリガナ ON T_取引先 (取引先_区分, 取引先_名前_フリガナ COLLATE JAPANESE);"
    "CREATE INDEX IX_従業員_フリガナ ON T_従業員 (従業員_名前_フリガナ COLLATE JAPANESE);";

// The file's indexes and triggers, and the columns of its tables, as one text each.
QStringList schemaOf(mv::test::schema::PlainDb& db)
{
    QStringList lines;
    for (const auto& row : db.rows("SELECT type, name, sql FROM sqlite_schema WHERE type IN ('index', 'trigger') ORDER BY type, name"))
        lines << row[0].toString() + ' ' + row[1].toString() + ' ' + row[2].toString();
    for (const auto& row : db.rows("SELECT m.name, group_concat(c.name || ' ' || c.type, ', ') FROM sqlite_schema AS m, "
                                   "pragma_table_info(m.name) AS c WHERE m.type = 'table' GROUP BY m.name ORDER BY m.name"))
        lines << row[0].toString() + ' ' + row[1].toString();
    return lines;
}

} // namespace

class TestPlainTools : public QObject {
    Q_OBJECT

private slots:
    void plainSqliteAndTheProgramShareTheFile()
    {
        TemplateCopy plain(kTemplate);
        QVERIFY2(plain.valid(), qPrintable(plain.why()));
        QCOMPARE(plain.value("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(plain.value("SELECT count(*) FROM T_顧客").toLongLong(), 1);

        {
            const auto db = mv::db::Database::open(plain.path());
            for (const char* reading : {"ｶﾞｯｺｳ", "ﾜﾀﾅﾍﾞ", "ｷﾑﾗ"})
                db.execute(QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES (?, ?)"),
                           {QString::fromUtf8(reading), QString::fromUtf8(reading)});
        }

        // Another tool adds, changes and removes customers, then checks and compacts the file.
        QVERIFY(plain.exec("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES ('加藤', 'ｶﾄｳ')").ok());
        QVERIFY(plain.exec("UPDATE T_顧客 SET 顧客_名前_フリガナ = 'ｱｵｷ' WHERE 顧客_名前_フリガナ = 'ﾜﾀﾅﾍﾞ'").ok());
        QVERIFY(plain.exec("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES ('佐藤', 'ｻﾄｳ')").ok());
        Result deleted = plain.exec("DELETE FROM T_顧客 WHERE 顧客_名前_フリガナ = 'ｻﾄｳ'");
        QVERIFY2(deleted.ok(), qPrintable(deleted.message));
        QCOMPARE(plain.value("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(plain.value("SELECT count(*) FROM T_顧客").toLongLong(), 5);
        QVERIFY(plain.exec("VACUUM").ok());

        QCOMPARE(customerList(plain.path()), (QStringList{"ｱｵｷ", "ｶﾞｯｺｳ", "ｶﾄｳ", "ｷﾑﾗ"}));
        QCOMPARE(plain.value("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(plain.value("SELECT count(*) FROM T_顧客 WHERE 顧客_名前_フリガナ_ソートキー IS NULL").toLongLong(), 0);
    }

    void anEarlierBuildsFileIsUpgradedOnce()
    {
        TemplateCopy fresh(kTemplate);
        QVERIFY2(fresh.valid(), qPrintable(fresh.why()));
        const QStringList wanted = schemaOf(fresh);

        // The file as earlier builds made it: no sort keys, collation indexes, customers.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("earlier.mdb"));
        QVERIFY(QFile::copy(mv::test::schema::programDir() + '/' + kTemplate, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        {
            mv::test::schema::PlainDb earlier(path);
            QVERIFY(earlier.valid());
            mv::db::registerJapaneseFunctions(earlier.handle()); // as earlier builds had it
            QStringList undo;
            for (const auto& row : earlier.rows("SELECT type, name FROM sqlite_schema WHERE sql LIKE '%ソートキー%' AND type IN ('index', 'trigger')"))
                undo << "DROP " + row[0].toString() + ' ' + row[1].toString();
            for (const auto& row : earlier.rows("SELECT m.name, c.name FROM sqlite_schema AS m, pragma_table_info(m.name) AS c "
                                                "WHERE m.type = 'table' AND c.name LIKE '%ソートキー'"))
                undo << "ALTER TABLE " + row[0].toString() + " DROP COLUMN " + row[1].toString();
            QCOMPARE(undo.size(), 6 + 7 + 7);
            for (const QString& sql : undo + QString::fromUtf8(kEarlierIndexes).split(';', Qt::SkipEmptyParts)) {
                const Result r = earlier.exec(sql);
                QVERIFY2(r.ok(), qPrintable(sql + ": " + r.message));
            }
            for (const char* reading : {"ｻﾄｳ", "ｱｲｳ", "ｶﾞｯｺｳ"})
                QVERIFY(earlier.exec("INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ) VALUES (?1, ?1)", {QString::fromUtf8(reading)}).ok());
            earlier.exec(QStringLiteral("PRAGMA user_version = %1").arg(mv::db::japaneseCollationVersion()));
        }
        {
            // That is the fault: other tools cannot write such a file.
            mv::test::schema::PlainDb plain(path);
            const Result refused = plain.exec("INSERT INTO T_顧客 (顧客_名前) VALUES ('x')");
            QVERIFY2(refused.message.contains("no such collation sequence: JAPANESE"), qPrintable(refused.message));
        }

        QCOMPARE(customerList(path), (QStringList{"ｱｲｳ", "ｶﾞｯｺｳ", "ｻﾄｳ"}));
        {
            mv::test::schema::PlainDb plain(path);
            QCOMPARE(schemaOf(plain), wanted);
            QCOMPARE(plain.value("PRAGMA user_version").toInt(), mv::db::japaneseCollationVersion());
            QCOMPARE(plain.value("PRAGMA integrity_check").toString(), QString("ok"));
            QVERIFY(plain.exec("INSERT INTO T_顧客 (顧客_名前) VALUES ('x')").ok());
            QVERIFY(plain.exec("DELETE FROM T_顧客 WHERE 顧客_名前 = 'x'").ok());
        }
        const QByteArray upgraded = fileHash(path);
        mv::db::Database::open(path);
        QCOMPARE(fileHash(path), upgraded); // once: the next opening leaves it alone
    }
};

MV_TEST_CLASS(TestPlainTools)
#include "tst_plaintools.moc"
