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

namespace {

// The fixture's makers with a sort key of their name and the trigger that clears it.
const QString kMakerKeys = QStringLiteral(
    "ALTER TABLE T_メーカー ADD COLUMN メーカー_名前_ソートキー BLOB;"
    "CREATE INDEX IX_メーカー_名前 ON T_メーカー (メーカー_名前_ソートキー);"
    "CREATE TRIGGER TR_メーカー_名前_ソートキー AFTER UPDATE OF メーカー_名前 ON T_メーカー"
    "  WHEN NEW.メーカー_名前 IS NOT OLD.メーカー_名前"
    "  BEGIN UPDATE T_メーカー SET メーカー_名前_ソートキー = NULL WHERE メーカー_ＩＤ = NEW.メーカー_ＩＤ; END;");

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

// Names whose key is missing or is not the key of their text.
QStringList wrongKeys(const Database& db)
{
    QStringList names;
    db.forEach(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー WHERE メーカー_名前_ソートキー IS NOT JAPANESE_KEY(メーカー_名前)"),
               {}, [&](const Row& row) {
                   names << row.value(0).toString();
                   return true;
               });
    return names;
}

QStringList sortedJapanese(QStringList names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return compareJapanese(a, b) < 0; });
    return names;
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

template <typename Action>
std::optional<Error> errorOf(Action&& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.error();
    }
    return std::nullopt;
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
                                  "INSERT INTO T_メーカー (メーカー_名前) SELECT printf('ﾏﾂﾀﾞ%03d', i) FROM n"));
        db.execute(QStringLiteral("UPDATE T_メーカー SET メーカー_名前 = 'ｲｽｽﾞ' WHERE メーカー_名前 = 'ホンダ'"));
        {
            RecordSource source(fixture.path, QStringLiteral("SELECT * FROM T_メーカー WHERE メーカー_ＩＤ = 1"));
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
    // when the program next opens the file; a file already in order is not written.
    void openingFillsWhatOtherToolsWrote()
    {
        DbFixture fixture(kMakerKeys);
        QVERIFY(wrongKeys(fixture.db()).isEmpty());
        plainExec(fixture.path, QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES ('ｱｳﾃﾞｨ');"
                                               "UPDATE T_メーカー SET メーカー_名前 = 'ﾎﾞﾙﾎﾞ' WHERE メーカー_名前 = 'トヨタ';"
                                               "DELETE FROM T_メーカー WHERE メーカー_名前 = '日産';"));
        {
            Database db = fixture.db();
            QVERIFY(wrongKeys(db).isEmpty());
            QCOMPARE(namesByKey(db), (QStringList{"ｱｳﾃﾞｨ", "ﾎﾞﾙﾎﾞ", "ホンダ"}));
        }
        const QByteArray before = fileHash(fixture.path);
        Database::open(fixture.path);
        QCOMPARE(fileHash(fixture.path), before);
    }

    // Keys made by another collator version are made again, once; a file without sort
    // keys keeps its version whatever it is.
    void theCollatorVersionTheFileRecords()
    {
        DbFixture fixture(kMakerKeys);
        plainExec(fixture.path, QStringLiteral("UPDATE T_メーカー SET メーカー_名前_ソートキー = x'01' WHERE メーカー_ＩＤ = 2;"
                                               "PRAGMA user_version = 7;"));
        {
            Database db = fixture.db();
            QVERIFY(wrongKeys(db).isEmpty());
            QCOMPARE(db.firstRow(QStringLiteral("SELECT * FROM pragma_user_version"))->value(0).toInt(), japaneseCollationVersion());
        }
        DbFixture plain;
        plainExec(plain.path, QStringLiteral("PRAGMA user_version = 7;"));
        const QByteArray before = fileHash(plain.path);
        QCOMPARE(plain.db().firstRow(QStringLiteral("SELECT * FROM pragma_user_version"))->value(0).toInt(), 7);
        QCOMPARE(fileHash(plain.path), before);
    }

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
        for (const QString& name : {QStringLiteral("ｶﾜｻｷ"), QStringLiteral("カワサキ"), QStringLiteral("ｶﾞｯｹﾝ"), QStringLiteral("ガッケン"),
                                    QStringLiteral("ｷｶﾞｸ"), QStringLiteral("Audi"), QStringLiteral("ＡＵＤＩ"), QStringLiteral("A"),
                                    QStringLiteral("10%"), QStringLiteral("100"), QStringLiteral("a_b"), QStringLiteral("ab"),
                                    QStringLiteral("x"), QStringLiteral("xy"), QStringLiteral("x") + QChar(0) + QStringLiteral("y")})
            db.execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前) VALUES (?)"), {name});

        const Condition c = Condition::likeAnyWidth(QStringLiteral("メーカー_名前"), typed);
        QStringList names;
        db.forEach(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー WHERE ") + c.sql() + QStringLiteral(" ORDER BY メーカー_ＩＤ"),
                   c.values(), [&](const Row& row) {
                       names << row.value(0).toString();
                       return true;
                   });
        QCOMPARE(names, found);

        // The exact search takes a NUL literally too.
        if (typed.contains(QChar(0))) {
            const Condition exact = Condition::like(QStringLiteral("メーカー_名前"), typed);
            const auto rows = db.snapshot(QStringLiteral("SELECT メーカー_名前 FROM T_メーカー WHERE ") + exact.sql(), exact.values());
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.at(0).value(0).toString(), found.first());
        }
    }
};

MV_TEST_CLASS(TestSortKeys)
#include "tst_sortkeys.moc"
