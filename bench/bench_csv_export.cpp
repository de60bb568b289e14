// bench_csv_export [customers]: the customer list saved as CSV as the list window's
// ファイル > CSV形式で保存 does it, over a generated data file.
//
//   export_ms    the list's statement run, every row read through the model and written
//                with its display texts to a UTF-8 CSV file (RFC 4180 quoting)
//   sqlite_ms    the same statement stepped with the SQLite C API, every column read
//   ratio        export / sqlite
//   bytes        size of the CSV file
// Figures are medians of several runs in one process. Built, never run by the tests.

#include "CustomerListBench.h"

#include "datafile/core/ListExport.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using mv::bench::median;
using mv::bench::ms;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int customers = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("顧客.csv"));
    const auto list = mv::bench::makeCustomerList(dir.filePath(QStringLiteral("bench.mdb")), customers);
    if (!list)
        return 1;
    std::printf("customers: %d\n", customers);

    constexpr int kRuns = 5;
    std::vector<double> exportAll, sqliteAll;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        {
            QElapsedTimer timer;
            timer.start();
            mv::db::RecordSource source;
            source.setDatabasePath(list->path);
            source.setSource(list->statement.sql, list->statement.values);
            source.refresh();
            mv::db::RecordModel model(source, list->columns);
            const mv::datafile::CsvExport result = mv::datafile::exportListCsv(model, csv);
            if (result.status != mv::datafile::CsvExport::Status::Written) {
                std::fprintf(stderr, "export failed: %s\n", qPrintable(result.message));
                return 1;
            }
            rows = result.rows;
            exportAll.push_back(ms(timer));
        }
        {
            QElapsedTimer timer;
            timer.start();
            const qsizetype bytes = mv::bench::stepWithSqlite(list->path, list->statement);
            if (bytes < 0)
                return 1;
            sqliteAll.push_back(ms(timer));
        }
    }
    const double exported = median(exportAll);
    const double raw = median(sqliteAll);
    std::printf("rows: %d\nexport_ms: %.1f\nsqlite_ms: %.1f\nratio: %.2f\nbytes: %lld\n", rows, exported, raw,
                exported / raw, static_cast<long long>(QFileInfo(csv).size()));
    return 0;
}
