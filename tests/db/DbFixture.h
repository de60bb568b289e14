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
#include "db/pg/PgSchema.h"
#include "pg/PgFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

// Whether this run puts the fixtures on the server.
inline bool onServer()
{
    return qEnvironmentVariable("MOTORVALE_TEST_ENGINE") == QLatin1String("postgresql");
}

struct DbFixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<PgDatabase> server; // the server copy, on a server run
    mv::db::DatabaseHandle database;

    // `extraSql` is SQLite's (triggers and the like); a server run leaves it out.
    explicit DbFixture(const QString& extraSql = {})
    {
        path = dir.filePath(QStringLiteral("data.mdb"));
        {
            auto db = mv::db::Database::openPrivate(path, mv::db::Database::OpenMode::CreateIfMissing);
            db.executeScript(QString::fromUtf8(kDbFixtureSchema));
            if (!extraSql.isEmpty() && !onServer())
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

    // The shared connection of the file, for checks with plain SQL.
    mv::db::Database db() const { return mv::db::Database::open(path); }

    qint64 count(const QString& table) const
    {
        return db().firstRow(QStringLiteral("SELECT count(*) FROM ") + table)->value(0).toLongLong();
    }

    // n more makers named "M0001".. with codes "C0001".. (one statement, recursive CTE).
    void addMakers(int n) const
    {
        db().execute(QStringLiteral(
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                         "INSERT INTO T_メーカー (メーカー_名前, メーカー_コード, メーカー_登録日) "
                         "SELECT printf('M%04d', i), printf('C%04d', i), date('2026-01-01', printf('+%d days', i % 365)) FROM n"),
                     {n});
    }
};

} // namespace mv::test
