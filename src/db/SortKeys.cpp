/*
 * Keeps the sort-key columns of a SQLite database filled with keys made by the program's collator.
 * On open, findSortKeys builds each table's statements that fill, check or clear its keys, and
 * bringSortKeysUpToDate runs them in one immediate transaction to replace old collation indexes,
 * remake keys of another collator version and fill any missing. Afterwards recordWrite notes the
 * rowids written to tables with keys, and fillWrittenSortKeys fills just those rows, or the whole
 * table once too many were noted. m_fillingKeys is set during every fill so the fills' own writes
 * are not noted again.
 */
#include "db/SortKeys.h"

#include "db/Condition.h"
#include "db/Connection.h"
#include "db/JapaneseCollation.h"

#include <QStringList>

#include <sqlite3.h>

namespace mv::db::detail {
namespace {

// Past this many rows written by one statement the whole table is filled at once.
constexpr std::size_t kRowsListed = 256;

// Gives the first column of the first row, or a null QVariant when there is no row, which toInt
// and toBool then read as 0 and false.
QVariant single(Connection& connection, const QString& sql, const QString& source)
{
    auto stmt = connection.prepare(sql, source);
    return stmt.step(source) ? stmt.column(0) : QVariant();
}

} // namespace

// The query pairs each column ending in the suffix with a column of the same name without it,
// ordered by table, so a change of table name closes the previous table's group.
void Connection::findSortKeys()
{
    // Every "<text>_ソートキー" column beside its text column, table by table.
    m_sortKeys.clear();
    const QString source = QStringLiteral("Database.Open");
    auto stmt = prepare(QStringLiteral("SELECT m.name, k.name FROM sqlite_schema AS m, pragma_table_info(m.name) AS k "
                                       "WHERE m.type = 'table' AND k.name LIKE ? "
                                       "AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) AS t "
                                       "            WHERE t.name = substr(k.name, 1, length(k.name) - ?)) "
                                       "ORDER BY m.name, k.cid"),
                        source);
    // The pattern matches any name ending in the suffix; the length lets substr strip it again to
    // find the text column.
    stmt.bind({u'%' + kSortKeySuffix, qlonglong(kSortKeySuffix.size())}, source);
    QString table;
    QStringList sets, missing;
    // An empty table name means no group has started yet, so the first call does nothing.
    auto finish = [&] {
        if (table.isEmpty())
            return;
        const QString name = quoteIdentifier(table);
        const QString anyMissing = missing.join(QStringLiteral(" OR "));
        SortKeyTable keys;
        // Stored as UTF-8 bytes to compare with the table name recordWrite receives as a C string.
        keys.name = table.toUtf8();
        // coalesce keeps keys already present, and a key whose text is NULL stays NULL without
        // counting as missing.
        keys.fillRow = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ? AND (%3)").arg(name, sets.join(u", "), anyMissing);
        keys.fillAll = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(name, sets.join(u", "), anyMissing);
        keys.anyMissing = QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)").arg(name, anyMissing);
        QStringList clear;
        // The first space-separated word of each assignment is the quoted key column, so clearAll
        // nulls every key for fillAll to make again.
        for (const QString& set : sets)
            clear << set.section(u' ', 0, 0) + QStringLiteral(" = NULL");
        keys.clearAll = QStringLiteral("UPDATE %1 SET %2").arg(name, clear.join(u", "));
        m_sortKeys.push_back(std::move(keys));
        sets.clear();
        missing.clear();
    };
    while (stmt.step(source)) {
        const QString t = stmt.column(0).toString();
        if (t != table) {
            finish();
            table = t;
        }
        const QString keyName = stmt.column(1).toString();
        const QString key = quoteIdentifier(keyName);
        const QString text = quoteIdentifier(keyName.chopped(kSortKeySuffix.size()));
        sets << QStringLiteral("%1 = coalesce(%1, %2(%3))").arg(key, kJapaneseSortKey, text);
        missing << QStringLiteral("(%1 IS NULL AND %2 IS NOT NULL)").arg(key, text);
    }
    finish();
}

void Connection::bringSortKeysUpToDate()
{
    const QString source = QStringLiteral("Database.Open");
    // A data file of an earlier build sorted through indexes in a collation only the
    // program has, which no other tool can use, check or write through: its old version
    // asks for the change to sort keys, made once, all or nothing.
    QStringList oldIndexes;
    {
        auto stmt = prepare(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND sql LIKE ?"), source);
        stmt.bind({QStringLiteral("%COLLATE ") + kJapaneseCollation + u'%'}, source);
        while (stmt.step(source))
            oldIndexes << stmt.column(0).toString();
    }
    findSortKeys();
    const int version = japaneseCollationVersion();
    // Keys made by another collator version may hold another order: the version the file
    // records asks for them to be made again.
    const bool remake = !oldIndexes.isEmpty()
        || (!m_sortKeys.empty() && version != 0 && single(*this, QStringLiteral("PRAGMA user_version"), source).toInt() != version);
    bool missing = false;
    // Once one table has missing keys the rest are not queried.
    for (const SortKeyTable& keys : m_sortKeys)
        missing = missing || single(*this, keys.anyMissing, source).toBool();
    if (!remake && !missing)
        return;

    // Keeps recordWrite from noting the rows these fills write.
    m_fillingKeys = true;
    try {
        withBusyRetry([&] { executeScript(QStringLiteral("BEGIN IMMEDIATE"), source); });
        if (!oldIndexes.isEmpty()) {
            for (const QString& index : oldIndexes)
                executeScript(QStringLiteral("DROP INDEX ") + quoteIdentifier(index), source);
            executeScript(sortKeySchema(), source);
            // The schema script may add key columns, so each table's statements are built again.
            findSortKeys();
        }
        for (const SortKeyTable& keys : m_sortKeys) {
            if (remake)
                executeScript(keys.clearAll, source);
            executeScript(keys.fillAll, source);
        }
        if (remake)
            executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version), source);
        executeScript(QStringLiteral("COMMIT"), source);
    } catch (...) {
        m_fillingKeys = false;
        // sqlite3_get_autocommit is zero only inside a transaction, so the rollback runs only when
        // BEGIN took effect and nothing ended it.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    m_fillingKeys = false;
}

void Connection::recordWrite(void* self, int operation, const char*, const char* table, qint64 rowid)
{
    auto* connection = static_cast<Connection*>(self);
    // Deletes leave no key to fill; a table without keys falls through the loop unnoted.
    if (connection->m_fillingKeys || operation == SQLITE_DELETE)
        return;
    for (SortKeyTable& keys : connection->m_sortKeys) {
        if (keys.name != table)
            continue;
        connection->m_keysWritten = true;
        if (keys.writtenMany)
            return;
        // With 256 rowids listed, the next write switches the table to writtenMany and drops the
        // list, leaving fillAll to cover every row.
        if (keys.written.size() >= kRowsListed) {
            keys.writtenMany = true;
            keys.written.clear();
        } else if (keys.written.empty() || keys.written.back() != rowid) {
            keys.written.push_back(rowid);
        }
        return;
    }
}

void Connection::fillWrittenSortKeys(const QString& source)
{
    if (!m_keysWritten)
        return;
    // Cleared first, so a later call does not fill the same writes again.
    m_keysWritten = false;
    m_fillingKeys = true;
    try {
        for (SortKeyTable& keys : m_sortKeys) {
            if (keys.writtenMany) {
                executeScript(keys.fillAll, source);
            } else if (!keys.written.empty()) {
                // One prepared statement serves every listed rowid, reset after each step.
                auto stmt = prepare(keys.fillRow, source);
                for (const qint64 rowid : keys.written) {
                    stmt.bind({rowid}, source);
                    stmt.step(source);
                    stmt.reset();
                }
            }
            keys.written.clear();
            keys.writtenMany = false;
        }
    } catch (...) {
        // A failed fill drops every list, so the next fill does not start from these rows.
        for (SortKeyTable& keys : m_sortKeys) {
            keys.written.clear();
            keys.writtenMany = false;
        }
        m_fillingKeys = false;
        throw;
    }
    m_fillingKeys = false;
}

} // namespace mv::db::detail
