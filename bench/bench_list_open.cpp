// bench_list_open [customers]: the customer list as the list window opens it, over a
// generated data file.
//
//   first_screen_ms  query completion + record source + model + the first screen of rows
//                    (40) with their display texts, as the grid asks for them
//   model_all_ms     every row through the model with its display texts
//   sqlite_all_ms    the same statement stepped with the SQLite C API, every column read
//   ratio            model_all / sqlite_all
// Figures are medians of several runs in one process. Built, never run by the tests.

#include "DataGenerator.h"

#include "datafile/Registry.h"
#include "db/RecordModel.h"
#include "db/RecordSource.h"
#include "shell/Config.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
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
            source.setSource(mv::datafile::listStatement(kind->GetQuery, kind->Parent, kind->Class).sql, statement.values);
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
