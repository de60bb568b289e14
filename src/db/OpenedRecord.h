#pragma once
// What a window opened, kept so that its save or delete writes only over that: the owner
// row as it was read and the rows that belong to it (policy lines, a kind's categories, a
// task's checklist and documents, attached documents), each kept as a digest of its rows
// in a stable order.
//
//     OpenedRecord opened;
//     opened.keepOwner(database, u"T_保険"_s, u"保険_ＩＤ"_s, id);     // when the record is opened
//     opened.keepRows(database, linesSql, {id});
//     ...
//     Transaction transaction(database);
//     opened.verify(database);            // throws ChangedElsewhere (3197): nothing written
//     ... write ...
//
// The values themselves are compared, not a version the program bumps, so a change made by
// any writer (another desk, an older program, the sqlite3 tool) is caught, and the files
// and the server schema stay exactly as their templates. A value changed and changed back
// is no conflict: nothing would be lost. Sort-key columns ("…_ソートキー") are left out:
// the program recomputes them from the texts it compares anyway.

#include "db/Database.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace mv::db {

class OpenedRecord {
public:
    // Forgets everything kept (a new record has nothing to compare).
    void clear();
    bool isKept() const { return m_hasOwner || m_stale || !m_parts.empty(); }

    // Keeps `table`'s row whose `keyColumn` is `id` as the database holds it now; a missing
    // row is kept as missing.
    void keepOwner(const Database& database, const QString& table, const QString& keyColumn, const QVariant& id);
    // Keeps the rows `sql` gives now; the statement must order them by a key.
    void keepRows(const Database& database, const QString& sql, const QVariantList& values);

    // What the window shows was handed to it and already differs from what the database
    // holds: any save or delete is refused until it is reopened.
    void markStale() { m_stale = true; }

    // Inside the save's or delete's write transaction: takes the owner row for this
    // transaction (Database::lockRow), reads everything again and throws Exception with
    // ChangedElsewhere when the owner is gone (or has come) or any part differs.
    void verify(const Database& database) const;
    // The same comparison without the exception and without a transaction.
    bool unchanged(const Database& database) const;

private:
    struct Part {
        QString sql;
        QVariantList values;
        QByteArray digest;
    };
    static QByteArray digestOf(const Snapshot& rows);
    static QString ownerSql(const QString& table, const QString& keyColumn);

    bool m_hasOwner = false;
    bool m_stale = false;
    QString m_table;
    QString m_keyColumn;
    QVariant m_id;
    QByteArray m_ownerDigest;
    std::vector<Part> m_parts;
};

} // namespace mv::db
