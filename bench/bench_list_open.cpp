// bench_list_open [customers]: the customer list as the list window opens it, over a
// generated data file.
//
//   first_screen_ms  query completion + record source + model + the first screen of rows
//                    (40) with their display texts, as the grid asks for them
//   model_all_ms     every row through the model with its display texts
//   sqlite_all_ms    the same statement stepped with the SQLite C API, every column read
//   ratio            model_all / sqlite_all
// Figures are medians of several runs in one process. Built, never run by the tests.

#include "CustomerListBench.h"

#include "db/RecordModel.h"
#include "db/RecordSource.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using mv::bench::median;
using mv::bench::ms;

namespace {

// Reads every cell's display text so that nothing is left lazy.
qsizetype readRows(const mv::db::RecordModel& model, int rows)
{
    qsizetype characters = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            characters += model.displayText(r, c).size();
    return characters;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int customers = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const auto list = mv::bench::makeCustomerList(dir.filePath(QStringLiteral("bench.mdb")), customers);
    if (!list)
        return 1;
    const QString& path = list->path;
    const auto& columns = list->columns;
    const mv::datafile::ListStatement& statement = list->statement;
    std::printf("customers: %d\nstatement: %s\n", customers, qPrintable(statement.sql));

    constexpr int kRuns = 7;
    constexpr int kScreenRows = 40;
    std::vector<double> firstScreen, modelAll, sqliteAll;
    qsizetype checksum = 0;
    for (int run = 0; run < kRuns; ++run) {
        {
            QElapsedTimer timer;
            timer.start();
            mv::db::RecordSource source;
            source.setDatabasePath(path);
            source.setSource(statement.sql, statement.values);
            source.refresh();
            mv::db::RecordModel model(source, columns);
            while (model.rowCount() < kScreenRows && model.canFetchMore())
                model.fetchMore();
            checksum += readRows(model, std::min(kScreenRows, model.rowCount()));
            firstScreen.push_back(ms(timer));

            timer.restart();
            while (model.canFetchMore())
                model.fetchMore();
            checksum += readRows(model, model.rowCount());
            modelAll.push_back(ms(timer) + firstScreen.back());
        }
        {
            QElapsedTimer timer;
            timer.start();
            const qsizetype bytes = mv::bench::stepWithSqlite(path, statement);
            checksum += bytes;
            sqliteAll.push_back(ms(timer));
        }
    }
    const double model = median(modelAll);
    const double raw = median(sqliteAll);
    std::printf("first_screen_ms: %.1f\nmodel_all_ms: %.1f\nsqlite_all_ms: %.1f\n(checksum %lld)\nratio: %.2f\n",
                median(firstScreen), model, raw, static_cast<long long>(checksum), model / raw);
    return 0;
}
