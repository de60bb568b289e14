// The two templates made on the server: every table, column, row, index and view there
// under its exact name, the same CHECKs, the counters going on, and databases that are
// not ours (or are newer) refused.
#include "support/TestMain.h"

#include "PgFixture.h"

#include "db/Condition.h"
#include "db/WidthFold.h"
#include "db/pg/PgSchema.h"
#include "db/pg/PgSql.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using mv::db::Exception;
using mv::db::pg::DatabaseKind;
using mv::db::pg::SchemaState;

namespace {

// MV_PROGRAM_DIR is the build's program folder, where the template files are looked up by name.
QString templatePath(const QString& name)
{
    return QStringLiteral(MV_PROGRAM_DIR) + u'/' + name;
}

// Plain SQLite reads of a template (or a copy of it).
struct Lite {
    // The handle stays null until the constructor opens it, and it is closed in the destructor.
    sqlite3* db = nullptr;
    // The file is opened read-write without SQLITE_OPEN_CREATE, so a missing path is not created
    // as an empty database.
    explicit Lite(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Lite() { sqlite3_close_v2(db); }
    // Each result row becomes a QVariantList with one entry per column, in the same shape as the
    // server rows built by valuesOf, so the two can be compared directly.
    std::vector<QVariantList> rows(const QString& sql) const
    {
        std::vector<QVariantList> out;
        sqlite3_stmt* stmt = nullptr;
        // If the SQL does not prepare, no rows are returned. A caller comparing sizes then sees
        // zero.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    // Integers become qlonglong to match what the server connection returns for
                    // integer columns.
                    row.append(qlonglong(sqlite3_column_int64(stmt, c)));
                    break;
                case SQLITE_FLOAT:
                    row.append(sqlite3_column_double(stmt, c));
                    break;
                case SQLITE_TEXT:
                    row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))));
                    break;
                case SQLITE_BLOB:
                    row.append(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c)));
                    break;
                // SQL NULL becomes an invalid QVariant, the same value the server side gives for
                // NULL.
                default:
                    row.append(QVariant());
                }
            }
            out.push_back(row);
        }
        sqlite3_finalize(stmt);
        return out;
    }
    // Returns true only when every statement in the SQL succeeds. The checks test below uses this
    // as "accepted".
    bool run(const QString& sql) const { return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// Converts server rows into the same list-of-lists shape that Lite::rows returns, so QCOMPARE can
// compare them.
std::vector<QVariantList> valuesOf(const std::vector<mv::db::Row>& rows)
{
    std::vector<QVariantList> out;
    for (const auto& row : rows)
        out.push_back(row.values());
    return out;
}

} // namespace

class PgSchemaTest : public QObject {
    Q_OBJECT

private slots:
    // The server's WIDTH_FOLD and ASCII_LOWER give what the program's own give: every character the fold may change, alone and after each half-width kana
    // (voiced marks compose), decomposed text left alone unless something folds.
    void programFunctionsAgreeWithTheProgram()
    {
        MV_PG_DATABASE(db);
        auto connection = db.connect();
        // The server gets the program's functions before any call, since both are called in every
        // statement below.
        for (const QString& statement : mv::db::pg::programFunctions())
            connection->executeScript(statement);

        // The fixed samples cover decomposed text, voiced marks, half-width kana, mixed-width
        // ASCII and an empty string.
        QStringList texts{QStringLiteral("e\u0301"), QStringLiteral("e\u0301Ａ"), QStringLiteral("か\u3099"), QStringLiteral("ｶﾞｯｺｳ ﾊﾟﾝ"),
                          QStringLiteral("ABC abc ＡＢＣ"), QString()};
        // The chars to fold are the ideographic space, the two combining voiced marks and the
        // whole U+FF00 to U+FFEF block. That is 3 + 240 = 243 chars.
        QList<char16_t> folding{0x3000, 0x3099, 0x309A};
        for (char16_t c = 0xFF00; c <= 0xFFEF; ++c)
            folding << c;
        for (const char16_t c : folding) {
            texts << QString(QChar(c)) << QStringLiteral("x") + QChar(c) + QStringLiteral("y");
            // Each of the 56 half-width kana from U+FF66 to U+FF9D is also followed by each
            // half-width voiced mark. With the 6 fixed samples, 6 + 243 × 2 + 56 × 2 = 604 texts
            // are checked.
            if (c >= 0xFF66 && c <= 0xFF9D) // half-width kana: with each voiced mark
                texts << QString(QChar(c)) + QChar(0xFF9E) << QString(QChar(c)) + QChar(0xFF9F);
        }
        QStringList wrong;
        for (const QString& text : texts) {
            // The text is bound twice because each ? gets its own parameter.
            const auto row = connection->firstRow(QStringLiteral("SELECT WIDTH_FOLD(?), ASCII_LOWER(?)"), {text, text});
            // Mismatches are collected instead of failing at once, so one run shows every wrong
            // text.
            if (row->value(0).toString() != mv::db::foldWidth(text) || row->value(1).toString() != mv::db::asciiLower(text))
                wrong << text;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u' ')));

    }

    void templateMadeOnServer_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kind");
        QTest::newRow("data file") << "初期化DB1.mdb" << int(DatabaseKind::DataFile);
        QTest::newRow("work schedule") << "初期化DB2.mdb" << int(DatabaseKind::Schedule);
    }
    void templateMadeOnServer()
    {
        QFETCH(QString, file);
        QFETCH(int, kind);
        MV_PG_DATABASE(db);
        auto connection = db.connect();
        const Lite lite(templatePath(file));
        QVERIFY(lite.db);

        // A fresh fixture database holds nothing yet, so the state must be Empty before creation
        // and Current after it.
        QCOMPARE(mv::db::pg::checkServerSchema(*connection, DatabaseKind(kind)).state, SchemaState::Empty);
        mv::db::pg::createServerSchema(*connection, templatePath(file), DatabaseKind(kind));
        QCOMPARE(mv::db::pg::checkServerSchema(*connection, DatabaseKind(kind)).state, SchemaState::Current);

        // Every table, view and index of the SQLite template is checked on the server under its
        // own name, skipping SQLite's internal objects.
        const auto objects = lite.rows(QStringLiteral("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view', 'index') "
                                                      "AND name NOT LIKE 'sqlite_%'"));
        QVERIFY(objects.size() > 5);
        for (const auto& object : objects) {
            const QString type = object.value(0).toString();
            const QString name = object.value(1).toString();
            // Every name fits PostgreSQL's limit, so none was cut short on the way.
            QVERIFY2(name.toUtf8().size() <= mv::db::pg::kMaxNameBytes, qPrintable(name));
            if (type == u"index") {
                // An index is only looked up by name; its columns are not compared.
                QVERIFY2(connection->firstRow(QStringLiteral("SELECT 1 FROM pg_indexes WHERE indexname = ?"), {name}), qPrintable(name));
                continue;
            }
            // Columns: the same names in the same order.
            QStringList liteColumns;
            for (const auto& column : lite.rows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(name))) {
                liteColumns.append(column.value(0).toString());
                QVERIFY2(column.value(0).toString().toUtf8().size() <= mv::db::pg::kMaxNameBytes, qPrintable(column.value(0).toString()));
            }
            QStringList serverColumns;
            for (const auto& column : connection->query(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                                       "WHERE table_name = ? ORDER BY ordinal_position"),
                                                        {name}))
                serverColumns.append(column.value(0).toString());
            // Plus the keys of the texts only the server sorts through a key column.
            const QStringList fileColumns = liteColumns;
            for (const QString& text : mv::db::pg::serverSortedColumns(name))
                liteColumns.append(text + QStringLiteral("_ソートキー"));
            QCOMPARE(serverColumns, liteColumns);

            // Rows: the program's own SQL, unquoted, reads the same values of the file's
            // columns on both sides (placeholder rows, samples and sort keys included).
            const QString all = QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(fileColumns.join(QStringLiteral(", ")), name);
            const auto expected = lite.rows(all);
            const auto actual = valuesOf(connection->query(all));
            QCOMPARE(actual.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                QCOMPARE(actual[i], expected[i]);
        }

        // Counters go on after the template's, as SQLite's AUTOINCREMENT would.
        for (const auto& counter : lite.rows(QStringLiteral("SELECT name, seq FROM sqlite_sequence"))) {
            const auto key = lite.rows(QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE pk = 1").arg(counter.value(0).toString()));
            // The table name is quoted because pg_get_serial_sequence parses it as an identifier;
            // the column name is passed as it stands. The table's counter is assumed to be its
            // single pk = 1 column.
            const auto next = connection->firstRow(QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, ?))"),
                                                   {mv::db::pg::quoteName(counter.value(0).toString()), key.front().value(0)});
            QCOMPARE(next->value(0).toLongLong(), counter.value(1).toLongLong() + 1);
        }
        // Sort keys are bytea: the data file's, and in the schedule only the server's own task key.
        const auto blobs = connection->query(QStringLiteral("SELECT data_type, column_name FROM information_schema.columns "
                                                            "WHERE column_name LIKE '%ソートキー'"));
        for (const auto& type : blobs)
            QCOMPARE(type.value(0).toString(), QStringLiteral("bytea"));
        // The data file must have several sort-key columns, and the schedule exactly one.
        if (kind == int(DatabaseKind::DataFile))
            QVERIFY(blobs.size() > 1);
        else
            QCOMPARE(blobs.size(), std::size_t(1));

        // Creating the schema a second time on the same database must fail with ServerError rather
        // than doing anything.
        MV_EXPECT_DB_ERROR(mv::db::pg::ServerError, mv::db::pg::createServerSchema(*connection, templatePath(file), DatabaseKind(kind)));
    }

    // The server refuses what the SQLite template refuses, and takes what it takes.
    void checksAgreeWithSqlite_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<bool>("accepted");
        const QString customer = QStringLiteral("INSERT INTO T_顧客 (顧客_名前, 顧客_登録日) VALUES ('%1', '%2')");
        const QString task = QStringLiteral("INSERT INTO T_作業 (着手予定_時刻) VALUES ('%1')");
        QTest::newRow("date") << "初期化DB1.mdb" << customer.arg(u"山本", u"2026-06-10") << true;
        QTest::newRow("empty date") << "初期化DB1.mdb" << customer.arg(u"山本", u"") << true;
        QTest::newRow("leap day") << "初期化DB1.mdb" << customer.arg(u"山本", u"2024-02-29") << true;
        QTest::newRow("no leap day") << "初期化DB1.mdb" << customer.arg(u"山本", u"2026-02-29") << false;
        QTest::newRow("day 31 of a 30-day month") << "初期化DB1.mdb" << customer.arg(u"山本", u"2026-04-31") << false;
        QTest::newRow("month 13") << "初期化DB1.mdb" << customer.arg(u"山本", u"2026-13-01") << false;
        QTest::newRow("shown form") << "初期化DB1.mdb" << customer.arg(u"山本", u"2026/6/10") << false;
        QTest::newRow("short parts") << "初期化DB1.mdb" << customer.arg(u"山本", u"2026-6-1") << false;
        QTest::newRow("50 characters") << "初期化DB1.mdb" << customer.arg(QString(50, u'名'), u"") << true;
        QTest::newRow("51 characters") << "初期化DB1.mdb" << customer.arg(QString(51, u'名'), u"") << false;
        QTest::newRow("time") << "初期化DB2.mdb" << task.arg(u"23:59:59") << true;
        QTest::newRow("time 24") << "初期化DB2.mdb" << task.arg(u"24:00:00") << false;
        QTest::newRow("minute 60") << "初期化DB2.mdb" << task.arg(u"12:60:00") << false;
        QTest::newRow("time without seconds") << "初期化DB2.mdb" << task.arg(u"12:30") << false;
    }
    void checksAgreeWithSqlite()
    {
        QFETCH(QString, file);
        QFETCH(QString, insert);
        QFETCH(bool, accepted);
        // The insert runs on a temporary copy so the template file itself is never changed.
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
        QVERIFY(QFile::copy(templatePath(file), copy));
        // The temporary Lite is closed at the end of this statement, before the server side runs.
        QCOMPARE(Lite(copy).run(insert), accepted);

        MV_PG_DATABASE(db);
        auto connection = db.connect();
        // The server schema is built from the template, not from the copy, so the insert above
        // does not affect it.
        mv::db::pg::createServerSchema(*connection, templatePath(file),
                                       file == u"初期化DB1.mdb" ? DatabaseKind::DataFile : DatabaseKind::Schedule);
        bool serverAccepted = true;
        try {
            connection->execute(insert);
        } catch (const Exception& e) {
            serverAccepted = false;
            // 23514 is PostgreSQL's SQLSTATE for a CHECK violation.
            QVERIFY2(e.error().description.contains(u"23514"), qPrintable(e.error().description)); // a CHECK, not a conversion error
        }
        QCOMPARE(serverAccepted, accepted);
    }

    // What the server copy could not express faithfully stops the copy, naming it.
    void refusesWhatItCannotCopy_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("named");
        const QString longName = QStringLiteral("顧客_") + QString(20, u'長'); // 3 + 60 bytes + 1
        QTest::newRow("64-byte column name") << QStringLiteral("CREATE TABLE T_x (%1 TEXT)").arg(longName) << longName;
        QTest::newRow("other CHECK") << "CREATE TABLE T_x (a TEXT CHECK (a GLOB '[0-9]*'))" << "T_x.a";
        QTest::newRow("UNIQUE column") << "CREATE TABLE T_x (a TEXT UNIQUE)" << "T_x.a";
        QTest::newRow("key of two columns") << "CREATE TABLE T_x (a INTEGER, b INTEGER, PRIMARY KEY (a, b))" << "T_x";
        QTest::newRow("index on an expression") << "CREATE TABLE T_x (a TEXT); CREATE INDEX IX_x ON T_x (lower(a))" << "IX_x";
        QTest::newRow("default expression") << "CREATE TABLE T_x (a TEXT DEFAULT (date('now')))" << "T_x.a";
    }
    void refusesWhatItCannotCopy()
    {
        QFETCH(QString, sql);
        QFETCH(QString, named);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.mdb"));
        {
            // sqlite3_open creates the file, which Lite cannot do because it opens without the
            // create flag. The raw handle exists only to make that file.
            sqlite3* raw = nullptr;
            sqlite3_open(path.toUtf8().constData(), &raw);
            const Lite lite(path);
            QVERIFY(lite.run(sql));
            sqlite3_close(raw);
        }
        try {
            // readTemplate must refuse the file with TemplateUnsupported and name the table,
            // column or index it cannot express.
            mv::db::pg::readTemplate(path);
            QFAIL("read");
        } catch (const Exception& e) {
            QCOMPARE(e.error().number, int(mv::db::pg::TemplateUnsupported));
            QVERIFY2(e.error().description.contains(named), qPrintable(e.error().description));
        }
    }

    void databasesNotOursAreRefused()
    {
        MV_PG_DATABASE(db);
        auto connection = db.connect();
        // The schedule schema is created here, so checking the same database as a data file must
        // report OtherKind.
        mv::db::pg::createServerSchema(*connection, templatePath(QStringLiteral("初期化DB2.mdb")), DatabaseKind::Schedule);

        const auto other = mv::db::pg::checkServerSchema(*connection, DatabaseKind::DataFile);
        QCOMPARE(other.state, SchemaState::OtherKind);
        QCOMPARE(other.message, QStringLiteral("このデータベースはワークスケジュールのデータベースのため、データファイルとしては開けません。"));

        // The stored version is raised past the program's own. The expected message's literal 2
        // ties this check to kServerSchemaVersion being 1.
        connection->execute(QStringLiteral("UPDATE mv_schema SET version = ?"), {mv::db::pg::kServerSchemaVersion + 1});
        const auto newer = mv::db::pg::checkServerSchema(*connection, DatabaseKind::Schedule);
        QCOMPARE(newer.state, SchemaState::Newer);
        QCOMPARE(newer.version, mv::db::pg::kServerSchemaVersion + 1);
        QCOMPARE(newer.message, QStringLiteral("このデータベースはこのプログラムより新しいバージョン（2）で作られているため、開けません。\r\n"
                                               "プログラムを更新してください。"));

        // A second fixture database holds a table unrelated to the program, so it counts as
        // Foreign rather than Empty.
        MV_PG_DATABASE(foreign);
        auto stranger = foreign.connect();
        stranger->executeScript(QStringLiteral("CREATE TABLE customers (id integer)"));
        const auto check = mv::db::pg::checkServerSchema(*stranger, DatabaseKind::DataFile);
        QCOMPARE(check.state, SchemaState::Foreign);
        QCOMPARE(check.message, QStringLiteral("このデータベースは自動車販売店管理システムのデータベースではないため、開けません。"));
        MV_EXPECT_DB_ERROR(mv::db::pg::ServerError, mv::db::pg::createServerSchema(*stranger, templatePath(QStringLiteral("初期化DB1.mdb")), DatabaseKind::DataFile));
        // Only the stranger's own table remains afterwards, so the refused creation left no tables
        // behind in the public schema.
        QCOMPARE(stranger->query(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public'")).size(), std::size_t(1));
    }
};

MV_TEST_CLASS(PgSchemaTest)
#include "tst_pgschema.moc"
