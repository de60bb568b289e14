/*
 * Builds what the customer-list benchmarks run against and the plain SQLite run they are compared
 * with. makeCustomerList generates a data file from the template beside the program, loads the
 * configuration and object collection, then takes the 顧客 kind's columns and list statement.
 * stepWithSqlite replays that statement through the C API and sums the UTF-16 bytes of every
 * column. median and ms turn timer readings into the reported figures.
 */
#include "CustomerListBench.h"

#include "DataGenerator.h"

#include "datafile/core/Registry.h"
#include "shell/core/Config.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <algorithm>

namespace mv::bench {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // For an even count this takes the upper middle: sorted values 1, 2, 3, 4 give index 2, so 3.
    return values[values.size() / 2];
}

double ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

std::optional<CustomerList> makeCustomerList(const QString& path, int customers)
{
    DataVolume volume;
    volume.customers = customers;
    const QString templatePath = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/初期化DB1.mdb");
    if (!generateDataFile(templatePath, path, volume))
        return std::nullopt;
    // Both set-up calls run before the lookup, which reads the collection Make_Object_Collection
    // builds.
    shell::Default_Config();
    datafile::Make_Object_Collection();
    const datafile::MgObj* kind = datafile::cMgObjs().find(QStringLiteral("顧客"));
    return CustomerList{path, datafile::listColumns(kind->Parent, kind->Class),
                        datafile::listStatement(kind->GetQuery, kind->Parent, kind->Class)};
}

qsizetype stepWithSqlite(const QString& path, const datafile::ListStatement& statement)
{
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
            // A NULL column gives a null pointer and adds nothing to the total.
            bytes += text ? sqlite3_column_bytes16(stmt, c) : 0;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return bytes;
}

} // namespace mv::bench
