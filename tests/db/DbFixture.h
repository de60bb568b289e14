#pragma once
// A small data file made with SQL in a temporary folder: makers and vehicle types with
// AUTOINCREMENT keys, a UNIQUE maker code, a link from type to maker, placeholder rows
// with ID 1, and a view that joins the two.
//
// MOTORVALE_TEST_ENGINE=postgresql (ctest's second run of the engine tests) puts the same
// database on the test server as well: handle() then names the server copy, made from the
// file as the program makes its server databases from the templates.

#include "db/Database.h"
#include "db/DatabaseHandle.h"
#include "db/Error.h"
#include "db/pg/PgSchema.h"
#include "db/pg/PgSql.h"
#include "pg/PgFixture.h"
#include "support/EngineDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sqlite3.h>

namespace mv::test {

inline const char* kDbFixtureSchema = R"SQL(
CREATE TABLE T_メーカー (
    メーカー_ＩＤ   INTEGER PRIMARY KEY AUTOINCREMENT,
    メーカー_名前   TEXT,
    メーカー_コード TEXT,
    メーカー_メモ   TEXT DEFAULT 'なし',
    メーカー_登録日 TEXT CHECK (メーカー_登録日 IS NULL OR メーカー_登録日 = '' OR date(メーカー_登録日, '+0 days') IS メーカー_登録日)
);
CREATE TABLE T_車種 (
    車種_ＩＤ          INTEGER PRIMARY KEY AUTOINCREMENT,
    車種_名前          TEXT,
    車種_メーカー_ＩＤ INTEGER NOT NULL DEFAULT 1 REFERENCES T_メーカー (メーカー_ＩＤ),
    車種_登録日        TEXT
);
CREATE UNIQUE INDEX IX_メーカー_コード ON T_メーカー (メーカー_コード);
CREATE VIEW Q_車種_一覧 AS
SELECT T_車種.*, T_メーカー.メーカー_名前
  FROM T_車種 LEFT JOIN T_メーカー ON T_メーカー.メーカー_ＩＤ = T_車種.車種_メーカー_ＩＤ;

INSERT INTO T_メーカー (メーカー_ＩＤ, メーカー_名前, メーカー_コード) VALUES (1, '', NULL);
INSERT INTO T_メーカー (メーカー_名前, メーカー_コード, メーカー_登録日) VALUES ('トヨタ', 'T', '2026-06-10');
INSERT INTO T_メーカー (メーカー_名前, メーカー_コード, メーカー_登録日) VALUES ('日産', 'N', '2025-01-02');
INSERT INTO T_メーカー (メーカー_名前, メーカー_コード, メーカー_登録日) VALUES ('ホンダ', 'H', NULL);
INSERT INTO T_車種 (車種_ＩＤ, 車種_名前, 車種_メーカー_ＩＤ) VALUES (1, '', 1);
INSERT INTO T_車種 (車種_名前, 車種_メーカー_ＩＤ) VALUES ('カローラ', 2);
INSERT INTO T_車種 (車種_名前, 車種_メーカー_ＩＤ) VALUES ('スカイライン', 3);
)SQL";

// The fixture's makers with a sort key of their name and the trigger that clears it (on
// the server copy, the trigger the program makes for every key column).
inline const QString kMakerSortKeys = QStringLiteral(
    "ALTER TABLE T_メーカー ADD COLUMN メーカー_名前_ソートキー BLOB;"
    "CREATE INDEX IX_メーカー_名前 ON T_メーカー (メーカー_名前_ソートキー);"
    "CREATE TRIGGER TR_メーカー_名前_ソートキー AFTER UPDATE OF メーカー_名前 ON T_メーカー"
    "  WHEN NEW.メーカー_名前 IS NOT OLD.メーカー_名前"
    "  BEGIN UPDATE T_メーカー SET メーカー_名前_ソートキー = NULL WHERE メーカー_ＩＤ = NEW.メーカー_ＩＤ; END;");

struct DbFixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<PgDatabase> server; // the server copy, on a server run
    mv::db::DatabaseHandle database;

    // `extraSql` runs on the file; the server copy takes what a template may hold (columns,
    // indexes, views), never the file's own triggers.
    explicit DbFixture(const QString& extraSql = {})
    {
        path = dir.filePath(QStringLiteral("data.mdb"));
        {
            auto db = mv::db::Database::openPrivate(path, mv::db::Database::OpenMode::CreateIfMissing);
            db.executeScript(QString::fromUtf8(kDbFixtureSchema));
            if (!extraSql.isEmpty())
                db.executeScript(extraSql);
        }
        database = mv::db::DatabaseHandle::file(path);
        if (!onServer())
            return;
        server = std::make_unique<PgDatabase>();
        if (!server->ready())
            qFatal("no test server: %s", qPrintable(server->problem)); // never a silent pass
        auto connection = server->connect();
        mv::db::pg::createServerSchema(*connection, path, mv::db::pg::DatabaseKind::DataFile);
        database = mv::db::DatabaseHandle::server(server->settings);
    }

    // The database of this run (the file, or its server copy).
    const mv::db::DatabaseHandle& handle() const { return database; }

    // Writes as another program would, without the layer: sqlite3's own connection to the
    // file, or a plain server connection.
    void otherTool(const QString& sql) const { writeAsOtherTool(path, server.get(), sql); }

    // The shared connection of this run's database, for checks with plain SQL.
    mv::db::Database db() const { return database.open(); }

    qint64 count(const QString& table) const
    {
        return db().firstRow(QStringLiteral("SELECT count(*) FROM ") + table)->value(0).toLongLong();
    }

    // n more makers named "M0001".. with codes "C0001".. (one statement).
    void addMakers(int n) const
    {
        if (server) {
            db().execute(QStringLiteral("INSERT INTO T_メーカー (メーカー_名前, メーカー_コード, メーカー_登録日) "
                                        // lpad() cuts a longer text to the width: pad only up to it, as %04d does.
                                        "SELECT 'M' || lpad(i::text, greatest(4, length(i::text)), '0'), "
                                        "'C' || lpad(i::text, greatest(4, length(i::text)), '0'), "
                                        "to_char(date '2026-01-01' + i % 365, 'YYYY-MM-DD') FROM generate_series(1, ?) AS i"),
                         {n});
            return;
        }
        db().execute(QStringLiteral(
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                         "INSERT INTO T_メーカー (メーカー_名前, メーカー_コード, メーカー_登録日) "
                         "SELECT printf('M%04d', i), printf('C%04d', i), date('2026-01-01', printf('+%d days', i % 365)) FROM n"),
                     {n});
    }
};

// Runs `action` and returns the engine error it threw; nothing when it threw none.
template <typename Action>
std::optional<mv::db::Error> errorOf(Action&& action)
{
    try {
        action();
    } catch (const mv::db::Exception& e) {
        return e.error();
    }
    return std::nullopt;
}

} // namespace mv::test
