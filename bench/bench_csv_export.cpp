// bench_csv_export [customers]: the customer list saved as CSV as the list window's
// ファイル > CSV形式で保存 does it, over a generated data file.
//
//   export_ms    the list's statement run, every row read through the model and written
//                with its display texts to a UTF-8 CSV file (RFC 4180 quoting)
//   sqlite_ms    the same statement stepped with the SQLite C API, every column read
//   ratio        export / sqlite
//   bytes        size of the CSV file
// Figures are medians of several runs in one process. Built, never run by the tests.

#include "DataGenerator.h"

#include "datafile/ListExport.h"
#include "datafile/Registry.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "shell/Config.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int customers = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    const QString csv = dir.filePath(QStringLiteral("顧客.csv"));
    mv::bench::DataVolume volume;
    volume.customers = customers;
    const QString templatePath = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/初期化DB1.mdb");
    if (!mv::bench::generateDataFile(templatePath, path, volume))
        return 1;
    mv::shell::Default_Config();
    mv::datafile::Make_Object_Collection();
    const mv::datafile::MgObj* kind = mv::datafile::cMgObjs().find(QStringLiteral("顧客"));
    const auto columns = mv::datafile::listColumns(kind->Parent, kind->Class);
    const mv::datafile::ListStatement statement = mv::datafile::listStatement(kind->GetQuery, kind->Parent, kind->Class);
    std::printf("customers: %d\n", customers);

    constexpr int kRuns = 5;
    std::vector<double> exportAll, sqliteAll;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        {
            QElapsedTimer timer;
            timer.start();
            mv::db::RecordSource source;
            source.setDatabasePath(path);
            source.setSource(statement.sql, statement.values);
            source.refresh();
            mv::db::RecordModel model(source, columns);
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
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_stmt* stmt = nullptr;
            const QByteArray sql = statement.sql.toUtf8();
            sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
            for (int i = 0; i < statement.values.size(); ++i)
                sqlite3_bind_text16(stmt, i + 1, statement.values[i].toString().utf16(), -1, SQLITE_TRANSIENT);
            qsizetype bytes = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const int n = sqlite3_column_count(stmt);
                for (int c = 0; c < n; ++c) {
                    const void* text = sqlite3_column_text16(stmt, c);
                    bytes += text ? sqlite3_column_bytes16(stmt, c) : 0;
                }
            }
            sqlite3_finalize(stmt);
            sqlite3_close_v2(db);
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
