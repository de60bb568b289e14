/*
 * Keeps digests of the rows a window read, so that a later save or delete can tell whether anyone
 * changed them. keepOwner and keepRows read a Snapshot through the Database and store only its
 * SHA-256 digest, together with what is needed to run the same read again. unchanged repeats each
 * read and compares the digests. verify locks the owner row first, then calls unchanged and throws
 * on any difference. clear empties everything, so isKept is false again.
 */
#include "db/OpenedRecord.h"

#include "db/Error.h"
#include "db/SortKeys.h"

#include <QCryptographicHash>
#include <QDataStream>

namespace mv::db {
void OpenedRecord::clear()
{
    m_hasOwner = false;
    m_stale = false;
    m_table.clear();
    m_keyColumn.clear();
    m_id.clear();
    m_ownerDigest.clear();
    m_parts.clear();
}

QString OpenedRecord::ownerSql(const QString& table, const QString& keyColumn)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyColumn);
}

QByteArray OpenedRecord::digestOf(const Snapshot& rows)
{
    // Each value with its type and null-ness, so that "" and NULL, or 1 and "1", differ.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer;
    QDataStream out(&buffer, QIODevice::WriteOnly);
    // The row count goes in first, so a missing owner row digests as a bare zero. A row that
    // appears later then differs from it, and so does a row that is gone.
    out << qint32(rows.size());
    if (!rows.isEmpty()) {
        const ColumnSet& columns = rows.columns();
        for (const Row& row : rows) {
            for (int i = 0; i < row.size(); ++i) {
                // Sort-key columns are skipped by their name suffix, so a recomputed key alone
                // never counts as a change.
                if (columns.name(i).endsWith(kSortKeySuffix))
                    continue;
                const QVariant value = row.value(i);
                out << columns.name(i) << value.isNull();
                if (value.isNull())
                    continue;
                out << qint32(value.typeId());
                if (value.typeId() == QMetaType::QByteArray)
                    out << value.toByteArray();
                else
                    out << value.toString();
            }
        }
    }
    hash.addData(buffer);
    return hash.result();
}

void OpenedRecord::keepOwner(const Database& database, const QString& table, const QString& keyColumn,
                             const QVariant& id)
{
    m_hasOwner = true;
    m_table = table;
    m_keyColumn = keyColumn;
    m_id = id;
    m_ownerDigest = digestOf(database.snapshot(ownerSql(table, keyColumn), {id}));
}

void OpenedRecord::keepRows(const Database& database, const QString& sql, const QVariantList& values)
{
    m_parts.push_back({sql, values, digestOf(database.snapshot(sql, values))});
}

bool OpenedRecord::unchanged(const Database& database) const
{
    // A stale record is refused before anything is read, whatever the database now holds.
    if (m_stale)
        return false;
    if (m_hasOwner && digestOf(database.snapshot(ownerSql(m_table, m_keyColumn), {m_id})) != m_ownerDigest)
        return false;
    for (const Part& part : m_parts) {
        // Rows are digested in the order the statement returns them, so a part's SQL must order
        // them stably. Otherwise the same rows could compare as changed.
        if (digestOf(database.snapshot(part.sql, part.values)) != part.digest)
            return false;
    }
    return true;
}

void OpenedRecord::verify(const Database& database) const
{
    // Taking the owner first makes a second saver of the same record wait here, and then
    // read what the first one wrote.
    if (m_hasOwner)
        database.lockRow(m_table, m_keyColumn, m_id);
    if (!unchanged(database))
        throw Exception(Error{ChangedElsewhere, QStringLiteral("このデータは他の端末で変更されました。"),
                              QStringLiteral("OpenedRecord.Verify")});
}

} // namespace mv::db
