// Japanese order kept in plain sort-key columns: keys follow every write of the program,
// the file is filled in when it opens; width-blind searching; what opening a file does
// and does not do to it.

#include "DbFixture.h"

#include "db/Condition.h"
#include "db/Error.h"
#include "db/JapaneseCollation.h"
#include "db/RecordSource.h"
#include "db/SortKeys.h"
#include "db/Transaction.h"
#include "db/WidthFold.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <unistd.h>

using namespace mv::db;
using mv::test::DbFixture;
using mv::test::errorOf;

namespace {

const QString& kMakerKeys = mv::test::kMakerSortKeys;

// Runs SQL on a connection of its own that has nothing of the program: another tool.
void plainExec(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    const QString text = QString::fromUtf8(message ? message : "");
    sqlite3_free(message);
    sqlite3_close_v2(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
}

// The makers' names in list order (by key), without the placeholder.
QStringList namesByKey(const Database& db)
{
    QStringList names;
    db.forEach(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー WHERE メーカー_ＩＤ <> 1 ORDER BY メーカー_名前_ソートキー, メーカー_ＩＤ"),
               {}, [&](const Row& row) {
                   names << row.value(0).toString();
                   return true;
               });
    return names;
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Names whose key is missing or is not the key of their text (a NULL text has no key on
// the file and the empty key on a server).
QStringList wrongKeys(const Database& db)
{
    QStringList names;
    db.forEach(QStringLiteral("SELECT メーカー_名前, メーカー_名前_ソートキー FROM T_メーカー"), {}, [&](const Row& row) {
        const QByteArray key = row.value(1).toByteArray();
        const bool right = row.value(0).isNull() ? key.isEmpty() : (!row.value(1).isNull() && key == japaneseSortKey(row.value(0).toString()));
        if (!right)
            names << row.value(0).toString();
        return true;
    });
    return names;
}

// What tells whether opening wrote anything: the file's bytes, or the row versions (xmin)
// of the server's makers.
QByteArray fingerprint(const DbFixture& fixture)
{
    if (!fixture.server)
        return fileHash(fixture.path);
    QByteArray versions;
    fixture.server->connect()->forEach(QStringLiteral("SELECT xmin::text FROM T_メーカー ORDER BY メーカー_ＩＤ"), {}, [&](const Row& row) {
        versions += row.value(0).toString().toLatin1() + ' ';
        return true;
    });
    return versions;
}

// The collator version the database records for its keys, and a change of it by another tool.
int recordedVersion(const DbFixture& fixture)
{
    return fixture.db()
        .firstRow(fixture.server ? QStringLiteral("SELECT sortkey_version FROM mv_schema") : QStringLiteral("SELECT * FROM pragma_user_version"))
        ->value(0)
        .toInt();
}
void recordVersion(const DbFixture& fixture, int version)
{
    fixture.otherTool(fixture.server ? QStringLiteral("UPDATE mv_schema SET sortkey_version = %1;").arg(version)
                                     : QStringLiteral("PRAGMA user_version = %1;").arg(version));
}

QStringList sortedJapanese(QStringList names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return compareJapanese(a, b) < 0; });
    return names;
}

} // namespace

class TestSortKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setEngineOptions(EngineOptions{50, 3}); }

    // Every way the program writes: one row, many rows in one statement, a record source,
    // a rolled-back transaction; and a changed text gets a new key.
    void keysFollowTheProgramsWrites()
    {
        DbFixture fixture(kMakerKeys);
        Database db = fixture.db();
        QVERIFY(wrongKeys(db).isEmpty()); // the fixture's own rows were filled when it opened

        db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES ('ｽﾊﾞﾙ')"));
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                                  "INSERT INTO T_メーカー (メーカー_名前) SELECT 'ﾏﾂﾀﾞ' || (1000 + i) FROM n"));
        db.execute(QStringLiteral("UPDATE T_メーカー SET メーカー_名前 = 'ｲｽｽﾞ' WHERE メーカー_名前 = 'ホンダ'"));
        {
            RecordSource source(fixture.handle(), QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ = 1"));
            source.refresh();
            source.addNew();
            source.setValue(u"メーカー_名前", QStringLiteral("ｶﾞｯｹﾝ"));
            source.save();
        }
        {
            Transaction tx(db);
            db.execute(QStringLiteral("UPDATE T_メーカー SET メーカー_名前 = 'ｱｱｱ' WHERE メーカー_名前 = 'トヨタ'"));
        } // rolled back: トヨタ keeps its name and its key
        QVERIFY2(wrongKeys(db).isEmpty(), qPrintable(wrongKeys(db).join(u' ')));
        const QStringList names = namesByKey(db);
        QCOMPARE(names.size(), 605);
        QCOMPARE(names, sortedJapanese(names));
        QCOMPARE(names.first(), QStringLiteral("ｲｽｽﾞ"));
        QCOMPARE(names.mid(1, 2), (QStringList{"ｶﾞｯｹﾝ", "ｽﾊﾞﾙ"}));
    }

    // Rows another tool wrote (no keys, or a text changed under its key) take their place
    // when the program next opens the database; one already in order is not written.
    void openingFillsWhatOtherToolsWrote()
    {
        DbFixture fixture(kMakerKeys);
        QVERIFY(wrongKeys(fixture.db()).isEmpty());
        fixture.otherTool(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES ('ｱｳﾃﾞｨ');"
                                               "UPDATE T_メーカー SET メーカー_名前 = 'ﾎﾞﾙﾎﾞ' WHERE メーカー_名前 = 'トヨタ';"
                                               // its types first: the server keeps foreign keys for every tool
                                               "DELETE FROM T_車種 WHERE 車種_メーカー_ＩＤ IN "
                                               "(SELECT メーカー_ＩＤ FROM T_メーカー WHERE メーカー_名前 = '日産');"
                                               "DELETE FROM T_メーカー WHERE メーカー_名前 = '日産';"));
        {
            Database db = fixture.db();
            QVERIFY(wrongKeys(db).isEmpty());
            QCOMPARE(namesByKey(db), (QStringList{"ｱｳﾃﾞｨ", "ﾎﾞﾙﾎﾞ", "ホンダ"}));
        }
        const QByteArray before = fingerprint(fixture);
        fixture.handle().open();
        QCOMPARE(fingerprint(fixture), before);
    }

    // Keys made by another collator version are made again, once; a database without sort
    // keys keeps its version whatever it is.
    void theCollatorVersionTheDatabaseRecords()
    {
        DbFixture fixture(kMakerKeys);
        fixture.otherTool(fixture.server ? QStringLiteral("UPDATE T_メーカー SET メーカー_名前_ソートキー = '\\x01'::bytea WHERE メーカー_ＩＤ = 2;")
                                         : QStringLiteral("UPDATE T_メーカー SET メーカー_名前_ソートキー = x'01' WHERE メーカー_ＩＤ = 2;"));
        recordVersion(fixture, 7);
        {
            Database db = fixture.db();
            QVERIFY(wrongKeys(db).isEmpty());
            QCOMPARE(recordedVersion(fixture), japaneseCollationVersion());
        }
        DbFixture plain;
        recordVersion(plain, 7);
        const QByteArray before = fingerprint(plain);
        QCOMPARE(recordedVersion(plain), 7);
        QCOMPARE(fingerprint(plain), before);
    }

    void widthBlindSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("full-width kana finds half-width") << "カ*" << QStringList{"ｶﾜｻｷ", "カワサキ"};
        QTest::newRow("half-width voiced finds full-width") << "ｶﾞ*" << QStringList{"ｶﾞｯｹﾝ", "ガッケン"};
        QTest::newRow("full-width letters find ASCII, any case") << "Ａ*" << QStringList{"Audi", "ＡＵＤＩ", "A", "a_b", "ab"};
        QTest::newRow("one character") << "Ａ" << QStringList{"A"};
        QTest::newRow("full-width percent is a percent") << "*％*" << QStringList{"10%"};
        QTest::newRow("underscore is itself") << "*_*" << QStringList{"a_b"};
        QTest::newRow("NUL matches only NUL") << QStringLiteral("x") + QChar(0) + QStringLiteral("y") << QStringList{QStringLiteral("x") + QChar(0) + QStringLiteral("y")};
        QTest::newRow("NUL then wildcard") << QStringLiteral("x") + QChar(0) + QStringLiteral("*") << QStringList{QStringLiteral("x") + QChar(0) + QStringLiteral("y")};
    }

    void widthBlindSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        DbFixture fixture;
        Database db = fixture.db();
        db.execute(QStringLiteral("DELETE FROM T_車種"));
        db.execute(QStringLiteral("DELETE FROM T_メーカー"));
        const QString withNul = QStringLiteral("x") + QChar(0) + QStringLiteral("y");
        for (const QString& name : {QStringLiteral("ｶﾜｻｷ"), QStringLiteral("カワサキ"), QStringLiteral("ｶﾞｯｹﾝ"), QStringLiteral("ガッケン"),
                                    QStringLiteral("ｷｶﾞｸ"), QStringLiteral("Audi"), QStringLiteral("ＡＵＤＩ"), QStringLiteral("A"),
                                    QStringLiteral("10%"), QStringLiteral("100"), QStringLiteral("a_b"), QStringLiteral("ab"),
                                    QStringLiteral("x"), QStringLiteral("xy"), withNul}) {
            if (fixture.server && name == withNul) {
                // A server text holds no NUL: refused, never stored cut short as "x".
                QVERIFY(errorOf([&] { db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES (?)"), {name}); }));
                found.removeAll(withNul);
                continue;
            }
            db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES (?)"), {name});
        }

        const Condition c = Condition::likeAnyWidth(QStringLiteral("メーカー_名前"), typed);
        QStringList names;
        db.forEach(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー WHERE ") + c.sql() + QStringLiteral(" ORDER BY メーカー_ＩＤ"),
                   c.values(), [&](const Row& row) {
                       names << row.value(0).toString();
                       return true;
                   });
        QCOMPARE(names, found);

        // The exact search takes a NUL literally too.
        if (typed.contains(QChar(0)) && !found.isEmpty()) {
            const Condition exact = Condition::like(QStringLiteral("メーカー_名前"), typed);
            const auto rows = db.snapshot(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー WHERE ") + exact.sql(), exact.values());
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.at(0).value(0).toString(), found.first());
        }
    }
};

// What opening does to the SQLite file itself.
class TestFileOpening : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setEngineOptions(EngineOptions{50, 3}); }

    // Opening keeps the file's journal mode; a misspelt column in double quotes is an error,
    // never a string.
    void openingKeepsTheJournalModeAndRefusesQuotedStrings()
    {
        DbFixture fixture;
        plainExec(fixture.path, QStringLiteral("PRAGMA journal_mode = WAL;"));
        {
            Database db = fixture.db();
            QCOMPARE(db.firstRow(QStringLiteral("SELECT * FROM pragma_journal_mode"))->value(0).toString(), QStringLiteral("wal"));
            const auto error = errorOf([&] { db.snapshot(QStringLiteral("SELECT \"メーカー_なまえ\" FROM T_メーカー")); });
            QVERIFY(error);
            QVERIFY2(error->description.contains(QStringLiteral("no such column")), qPrintable(error->description));
            QVERIFY(errorOf([&] { db.execute(QStringLiteral("UPDATE T_メーカー SET メーカー_メモ = \"x\"")); }));
        }
    }

    void aReadOnlyFileOrFolderIsReportedWhenOpened_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << false;
        QTest::newRow("folder") << true;
    }

    void aReadOnlyFileOrFolderIsReportedWhenOpened()
    {
        QFETCH(bool, folder);
        DbFixture fixture;
        const QString locked = folder ? fixture.dir.path() : fixture.path;
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        const bool writable = ::access(QFile::encodeName(locked).constData(), W_OK) == 0;
        const auto error = errorOf([&] { Database::open(fixture.path); });
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (writable)
            QSKIP("permissions do not bind this user (root)");
        QVERIFY(error);
        QCOMPARE(error->number, SQLITE_READONLY);
        QCOMPARE(error->source, QStringLiteral("Database.Open"));
        QVERIFY2(error->description.contains(QStringLiteral("Permission denied")), qPrintable(error->description));
        QVERIFY(error->description.contains(locked));
    }
};

MV_TEST_CLASS(TestSortKeys)
MV_TEST_CLASS(TestFileOpening)
#include "tst_sortkeys.moc"
