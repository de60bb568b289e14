#pragma once
// What the customer-list benchmarks share: a generated data file with the list's columns
// and statement, the plain-SQLite run they are compared with, and their figures.

#include "datafile/core/Family.h"
#include "db/RecordModel.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace mv::bench {

double median(std::vector<double> values);
double ms(const QElapsedTimer& timer);

struct CustomerList {
    QString path; // the generated data file
    QList<db::ColumnSpec> columns;
    datafile::ListStatement statement;
};

// A data file of `customers` customers at `path`, made from the template in the program
// folder, and the customer list as the list window runs it. Nothing when it could not be made.
std::optional<CustomerList> makeCustomerList(const QString& path, int customers);

// The statement stepped with the SQLite C API, every column read as text; the bytes read.
qsizetype stepWithSqlite(const QString& path, const datafile::ListStatement& statement);

} // namespace mv::bench
