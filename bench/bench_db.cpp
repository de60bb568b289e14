// Reading a list of 100 000 customers: plain sqlite3_step against the record source and
// the list model the grids use. Prints its figures; never fails on time.
//
//   bench_db [rows]

#include "db/Database.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace mv::db;

namespace {

// The list query as the grids run it: the row with ID 1 is left out, and the rows come sorted by
// reading, an order the index on 顧客_名前_フリガナ can serve.
const char* kQuery =
    "SELECT 顧客_ＩＤ, 顧客_名前, 顧客_名前_フリガナ, 顧客_電話番号, 顧客_ＦＡＸ番号, 顧客_携帯電話番号, 顧客_メモ, 顧客_登録日 "
    "FROM T_顧客 WHERE ((顧客_ＩＤ<>1)) ORDER BY 顧客_名前_フリガナ ;";

// One spec per selected column, in the query's order; only the last entry, the registration date,
// has its final flag set.
const QList<ColumnSpec> kColumns{
    {"ＩＤ", "顧客_ＩＤ", 500, false},          {"顧客", "顧客_名前", 1800, false},
    {"フリガナ", "顧客_名前_フリガナ", 1800, false}, {"電話番号", "顧客_電話番号", 1300, false},
    {"ＦＡＸ番号", "顧客_ＦＡＸ番号", 1300, false}, {"携帯電話番号", "顧客_携帯電話番号", 1300, false},
    {"メモ", "顧客_メモ", 5000, false},          {"作成日", "顧客_登録日", 1200, true},
};

void makeDatabase(const QString& path, int rows)
{
    auto db = Database::openPrivate(path, Database::OpenMode::CreateIfMissing);
    // Row 1 goes in first, with an empty name and NULL elsewhere, so that the query's WHERE clause
    // has a row to skip.
    db.executeScript(QStringLiteral(
        "CREATE TABLE T_顧客 (顧客_ＩＤ INTEGER PRIMARY KEY AUTOINCREMENT, 顧客_名前 TEXT, 顧客_名前_フリガナ TEXT,"
        " 顧客_電話番号 TEXT, 顧客_ＦＡＸ番号 TEXT, 顧客_携帯電話番号 TEXT, 顧客_メモ TEXT, 顧客_登録日 TEXT);"
        "CREATE INDEX IX_顧客_フリガナ ON T_顧客 (顧客_名前_フリガナ);"
        "INSERT INTO T_顧客 (顧客_ＩＤ, 顧客_名前) VALUES (1, '');"));
    // A recursive CTE counts i from 1 up to the first value, so one statement inserts every row.
    // The second value is the modulus of the reading, so readings repeat and fall out of ID order.
    // With rows = 100, IDs 2 to 101 are added after row 1, and dates cycle over i % 2500 days from
    // 2020-01-01.
    db.execute(QStringLiteral(
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                   "INSERT INTO T_顧客 (顧客_名前, 顧客_名前_フリガナ, 顧客_電話番号, 顧客_ＦＡＸ番号, 顧客_携帯電話番号, 顧客_メモ, 顧客_登録日) "
                   "SELECT printf('顧客%06d', i), printf('ｺｷｬｸ%06d', (i * 7919) % ?), printf('03-%04d-%04d', i % 10000, i % 7777),"
                   " printf('03-%04d-0000', i % 10000), printf('090-%04d-%04d', i % 9999, i % 8888),"
                   " 'メモ：定期点検のご案内を送付済み', date('2020-01-01', printf('+%d days', i % 2500)) FROM n"),
               {rows, rows});
}

// Best of three, in milliseconds.
double bestOf(const std::function<void()>& run)
{
    // Starts above any possible timing, so the first run always replaces it.
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        // nsecsElapsed / 1e6 gives fractional milliseconds; 12 345 678 ns gives 12.35 ms.
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

long long sink = 0; // keeps the reads from being optimised away

double plainStep(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const double ms = bestOf([&] {
        sqlite3_stmt* stmt = nullptr;
        // Each timed run prepares and finalizes its own statement, so preparing is counted, as it
        // is when the record source builds its own.
        sqlite3_prepare_v2(db, kQuery, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Eight is the column count of kQuery. Reading both the length and the text makes
            // SQLite produce every value as text.
            for (int c = 0; c < 8; ++c)
                sink += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 1 : 0);
        }
        sqlite3_finalize(stmt);
    });
    sqlite3_close_v2(db);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // At least 100 rows, so the big file is never smaller than the small one.
    const int rows = argc > 1 ? std::max(100, atoi(argv[1])) : 100000;
    QTemporaryDir dir;
    const QString big = dir.filePath("big.mdb");
    const QString small = dir.filePath("small.mdb");
    makeDatabase(big, rows);
    makeDatabase(small, 100);

    const double plain = plainStep(big);

    // Refresh alone, with no model; the gap to the next figure is what the model adds by fetching
    // and formatting cells.
    const double source = bestOf([&] {
        RecordSource rs(big, QString::fromUtf8(kQuery));
        rs.refresh();
        sink += rs.rowCount();
    });

    const double modelAll = bestOf([&] {
        RecordModel model(big, QString::fromUtf8(kQuery), {}, kColumns);
        // Fetches page after page until nothing is left, so every row is loaded before its cells
        // are read.
        while (model.canFetchMore({}))
            model.fetchMore({});
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                sink += model.data(model.index(r, c)).toString().size();
    });

    auto openFirstPage = [&](const QString& path) {
        return bestOf([&] {
            RecordModel model(path, QString::fromUtf8(kQuery), {}, kColumns);
            // A single fetchMore loads only the first page, and only column 1 is read, so this
            // times opening rather than reading.
            model.fetchMore({});
            for (int r = 0; r < model.rowCount(); ++r)
                sink += model.data(model.index(r, 1)).toString().size();
        });
    };
    const double openBig = openFirstPage(big);
    const double openSmall = openFirstPage(small);

    std::printf("bench_db: %d rows, 8 columns, ORDER BY an indexed column (best of 3)\n", rows);
    std::printf("  plain sqlite3_step, all rows            %9.1f ms\n", plain);
    std::printf("  RecordSource, all rows                  %9.1f ms  (x%.2f of plain)\n", source, source / plain);
    std::printf("  RecordModel, all rows, every cell shown %9.1f ms  (x%.2f of plain)\n", modelAll, modelAll / plain);
    std::printf("  RecordModel, open + first page, %6d  %9.2f ms\n", rows, openBig);
    std::printf("  RecordModel, open + first page,    100  %9.2f ms\n", openSmall);
    // The exit code depends on sink, so the reads that fed it cannot be dropped as unused.
    return sink == 42 ? 1 : 0;
}
