// bench_list_open [--engine sqlite|postgresql|postgresql=<URI>] [customers]: the customer
// list as the list window opens it, over a generated data file, or over the same data moved
// to a PostgreSQL server database with db::copyDatabase (the engine option: ServerBench.h;
// without a URI a temporary local server is started and removed again).
//
//   first_screen_ms  query completion + record source + model + the first screen of rows
//                    (40) with their display texts, as the grid asks for them
//   model_all_ms     every row through the model with its display texts
//   sqlite_all_ms    the same statement stepped with the SQLite C API, every column read
//   libpq_all_ms     (server) the same statement run with plain libpq (PQexecParams),
//                    every value of every row read: the floor
//   ratio            model_all / sqlite_all, or model_all / libpq_all on a server
// The database stays open meanwhile, as the main window keeps it. Figures are medians of
// several runs in one process, the floor measured in the same runs. Built, never run by
// the tests.

#include "CustomerListBench.h"
#include "ServerBench.h"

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
    QStringList args = app.arguments().mid(1);
    const auto engine = mv::bench::takeEngineOption(args);
    if (!engine || args.size() > 1) {
        std::fprintf(stderr, "usage: bench_list_open [--engine sqlite|postgresql|postgresql=<URI>] [customers]\n");
        return 2;
    }
    const int customers = args.isEmpty() ? 100000 : args[0].toInt();
    QTemporaryDir dir;
    const auto list = mv::bench::makeCustomerList(dir.filePath(QStringLiteral("bench.mdb")), customers);
    if (!list)
        return 1;
    const QString& path = list->path;
    const auto& columns = list->columns;
    const mv::datafile::ListStatement& statement = list->statement;

    std::optional<mv::bench::BenchServer> server;
    mv::db::DatabaseHandle database = mv::db::DatabaseHandle::file(path);
    if (engine->server) {
        server.emplace(*engine);
        if (!server->ready()) {
            std::fprintf(stderr, "no server: %s\n", qPrintable(server->problem()));
            return 1;
        }
        QElapsedTimer copyTimer;
        copyTimer.start();
        const auto copy = server->copyOf(path);
        if (!copy)
            return 1;
        database = *copy;
        std::printf("engine: postgresql (%s, copied in %.0f ms)\n", qPrintable(database.displayText()), ms(copyTimer));
    } else {
        std::printf("engine: sqlite\n");
    }
    std::printf("customers: %d\nstatement: %s\n", customers, qPrintable(statement.sql));

    const mv::db::Database open = database.open();
    std::optional<mv::bench::PlainServer> plain;
    if (database.isServer()) {
        plain.emplace(database.serverSettings());
        if (!plain->ready())
            return 1;
    }

    constexpr int kRuns = 7;
    constexpr int kScreenRows = 40;
    std::vector<double> firstScreen, modelAll, floorAll;
    qsizetype checksum = 0;
    for (int run = 0; run < kRuns; ++run) {
        {
            QElapsedTimer timer;
            timer.start();
            mv::db::RecordSource source;
            source.setDatabase(database);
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
            if (plain)
                plain->run(statement.sql, statement.values, &checksum);
            else
                checksum += mv::bench::stepWithSqlite(path, statement);
            floorAll.push_back(ms(timer));
        }
    }
    const double model = median(modelAll);
    const double floor = median(floorAll);
    std::printf("first_screen_ms: %.1f\nmodel_all_ms: %.1f\n%s: %.1f\n(checksum %lld)\nratio: %.2f\n", median(firstScreen),
                model, plain ? "libpq_all_ms" : "sqlite_all_ms", floor, static_cast<long long>(checksum), model / floor);
    return 0;
}
