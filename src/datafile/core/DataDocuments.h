#pragma once
// The documents of one record of the data file (T_データドキュメント): files on disk
// attached with a short description, stored under the pair (data kind, record ID). The
// edit window binds the pair when it opens a record, loads the documents, lets the user
// add, change and remove them here in memory, and applies the changes at OK inside the
// transaction that saves the record; Cancel simply drops them.

#include "datafile/core/RowStatus.h"
#include "db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace mv::datafile {

struct DataDocument {
    QString Key;                      // "ID" + a number unique within the run
    RowStatus Status = RowStatus::New; // NEW, OLD, UPDATE or DELETE
    qint64 ID = 0;                    // ＩＤ of a stored document; 0 for a new one
    QString 内容;                     // description
    QString パス;                     // full path of the file
    QString オブジェクト_ID;          // the data kind the record was opened through
    qint64 テーブル_ID = 0;           // the record's ID
};

class DataDocuments {
public:
    // Names the record in hand and empties both lists.
    void bind(const QString& objectId, qint64 tableId);
    const QString& objectId() const { return m_objectId; }
    qint64 tableId() const { return m_tableId; }

    // Reads the bound record's documents, in the order they were stored. Throws db::Exception.
    void load(const db::Database& database);
    // Every column of the documents of one record, ordered by their ID; the values are the
    // data kind and the record's ID (what a save compares with what was opened).
    static QString rowsStatement();

    // The documents in display order (removed ones are not among them).
    const std::vector<DataDocument>& documents() const { return m_documents; }
    const DataDocument* find(const QString& key) const;
    bool isEmpty() const { return m_documents.empty(); }
    // Whether anything would be written by apply().
    bool hasChanges() const;

    QString add(const QString& content, const QString& path); // returns the new key
    bool change(const QString& key, const QString& content, const QString& path);
    // A stored document waits to be deleted; a new one leaves no trace.
    bool remove(const QString& key);

    // Writes the pending changes. Throws db::Exception at the first refusal, for the
    // caller's transaction to undo the record's save as well.
    void apply(const db::Database& database) const;

    // Deletes every stored document of record `tableId` under any of `objectIds` (a
    // vehicle's documents hang under each kind it can be opened through). Throws.
    static void deleteAll(const db::Database& database, const QStringList& objectIds, qint64 tableId);

private:
    QString m_objectId;
    qint64 m_tableId = 0;
    std::vector<DataDocument> m_documents;
    std::vector<DataDocument> m_removed;
};

} // namespace mv::datafile
