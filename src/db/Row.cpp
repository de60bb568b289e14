/*
 * Builds the case-insensitive name index of a result's columns and reads a row's values by
 * position or by name. A row finds its names through the ColumnSet it shares with the other rows
 * of its result, and a row built without one sees an empty set. Any lookup that matches no column
 * throws UnknownColumn through throwUnknownColumn.
 */
#include "db/Row.h"

#include "db/Error.h"

namespace mv::db {

ColumnSet::ColumnSet(QStringList names) : m_names(std::move(names))
{
    m_index.reserve(m_names.size());
    for (int i = 0; i < m_names.size(); ++i) {
        // Case folding makes "Name" and "NAME" one key: for columns ["ID", "id"], indexOf("Id")
        // gives 0, and column 1 can then be read only by position.
        const QString key = m_names.at(i).toCaseFolded();
        if (!m_index.contains(key)) // a name repeated by a join reads its first column
            m_index.insert(key, i);
    }
}

int ColumnSet::indexOf(QStringView name) const
{
    return m_index.value(name.toString().toCaseFolded(), -1);
}

const ColumnSet& Row::columns() const
{
    // One empty set shared by every row built without columns, so a name lookup on such a row
    // fails with UnknownColumn instead of going through a null pointer.
    static const ColumnSet none;
    return m_columns ? *m_columns : none;
}

QVariant Row::value(int index) const
{
    if (index < 0 || index >= m_values.size())
        throwUnknownColumn(QString::number(index), QStringLiteral("Row.Value"));
    return m_values.at(index);
}

QVariant Row::value(QStringView name) const
{
    // The index from columns() is checked only for -1; it is then used to read m_values.
    const int index = columns().indexOf(name);
    if (index < 0)
        throwUnknownColumn(name.toString(), QStringLiteral("Row.Value"));
    return m_values.at(index);
}

void throwUnknownColumn(const QString& name, const QString& source)
{
    throw Exception(Error{UnknownColumn, QStringLiteral("列が見つかりません: %1").arg(name), source});
}

} // namespace mv::db
