#pragma once
// Rows read from a database: column values as QVariant (NULL is an invalid QVariant,
// integers qlonglong, reals double, text QString, blobs QByteArray). Dates and times are
// stored text ("yyyy-mm-dd", "hh:mm:ss"); db/Dates.h turns them into what windows show.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace mv::db {

// The column names of a result, looked up without regard to letter case.
class ColumnSet {
public:
    ColumnSet() = default;
    explicit ColumnSet(QStringList names);

    int size() const { return int(m_names.size()); }
    const QStringList& names() const { return m_names; }
    const QString& name(int index) const { return m_names.at(index); }
    // The first column of that name, or -1.
    int indexOf(QStringView name) const;

private:
    QStringList m_names;
    QHash<QString, int> m_index; // case-folded name -> first position
};

class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const ColumnSet> columns, QVariantList values)
        : m_columns(std::move(columns)), m_values(std::move(values))
    {
    }

    int size() const { return int(m_values.size()); }
    const ColumnSet& columns() const;
    const QVariantList& values() const { return m_values; }

    // By position (0 = first column) or by name; throws UnknownColumn for neither.
    QVariant value(int index) const;
    QVariant value(QStringView name) const;
    QVariant operator[](QStringView name) const { return value(name); }

private:
    std::shared_ptr<const ColumnSet> m_columns;
    QVariantList m_values;
};

// Throws UnknownColumn for `name` with `source` as the operation.
[[noreturn]] void throwUnknownColumn(const QString& name, const QString& source);

} // namespace mv::db
