#pragma once
// What an edit window of the data file does to its record, without the window: opens the
// record (or a new one, reserving its counter), saves it with its child rows (policy
// lines, a kind's categories) and documents in one transaction, and deletes it with them.
// Every step returns a result carrying the engine error (3022, 3200, 3426 ...) and what
// it was about; the window shows it through the system's messages.
//
// The record source stays open on the record from opening to saving or cancelling. What
// was opened (the row, its child rows and documents) is kept, and a save or delete writes
// only when the database still holds exactly that; otherwise it is refused with
// db::ChangedElsewhere and nothing is written (db/OpenedRecord.h).

#include "datafile/core/Family.h"
#include "datafile/core/DataDocuments.h"
#include "db/OpenedRecord.h"
#include "db/RecordSource.h"
#include "db/Result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace mv::datafile {

// A refused step: the engine error and the subject its message names (empty: the
// record's own kind).
struct EditRefusal {
    db::Error error;
    QString subject;
};
template <typename T = void>
using EditResult = db::Result<T, EditRefusal>;

// Rows that belong to the record: written after the record's row and deleted before it,
// in its transaction, so that a refusal of either undoes both.
struct ChildRows {
    QString subject; // what a refusal of writing these rows is about; empty: the record's kind
    // The rows as a SELECT with the record's ID as its one value, ordered by their key:
    // what a save compares with what was opened.
    QString rows;
    std::function<void(const db::Database&, qint64 recordId)> write;
    std::function<void(const db::Database&, qint64 recordId)> remove;
};

// A value to write into a column of the record.
using ColumnValue = std::pair<QString, QVariant>;

class RecordEdit {
public:
    using Statement = std::pair<QString, QVariantList>;

    explicit RecordEdit(Family family);

    // "SELECT * FROM T_<word> WHERE <word>_ＩＤ = ?": the record by its ID.
    static Statement familyStatement(Family family, const QVariant& id);
    // A record opened some other way (a partner only within its category).
    void setStatement(std::function<Statement(const QVariant& id)> statement);
    void addChildRows(ChildRows rows);
    // The record carries documents: they are loaded, saved and deleted with it.
    DataDocuments& useDocuments();
    bool hasDocuments() const { return m_hasDocuments; }

    // The record source on the record in hand (its database, printing its row).
    db::RecordSource& source() { return m_source; }
    // An ID given as text, bound as an integer; NULL (no record) when it is no whole number.
    static QVariant idValue(const QString& id);
    // Record 1 is the row every table keeps for adding to; it is never deleted.
    static bool isPlaceholder(const QString& id);
    // The record in hand: the new row's counter after openNew.
    qint64 recordId() const { return m_id.toLongLong(); }

    // A new record: its counter reserved at once. Answers the new row's values of `columns`.
    EditResult<QVariantList> openNew(const QStringList& columns);
    // Record `id` for change (`forChange`) or to be deleted. Nothing when it is not (or
    // no longer) in the file; else its values of `columns`.
    EditResult<std::optional<QVariantList>> open(const QString& id, const QStringList& columns, bool forChange);
    // The documents of the record in hand, bound to data kind `objectId`.
    EditResult<> loadDocuments(const QString& objectId);

    // Writes `values` into the record in hand (if any) and stores it, then its child rows
    // and documents: all or nothing. A refusal ends the add or change.
    EditResult<> save(const std::vector<ColumnValue>& values);
    // Deletes the opened record with its child rows and its documents under any of
    // `documentKinds`: all or nothing.
    EditResult<> remove(const QStringList& documentKinds);
    // Ends an add or change without writing.
    void cancel();
    // Whether a refusal was a save or delete over something changed or deleted elsewhere;
    // the add or change is then still in hand, to be saved later or reloaded.
    static bool refusedOverChange(const EditRefusal& refusal) { return refusal.error.isChangedElsewhere(); }

    // Whether the file's row of the record opened for change differs from the row as it was
    // opened (sort-key columns left out: the program remakes them after any write), or has
    // gone: another desk changed it meanwhile. False for an add, or before an open.
    db::Result<bool> changedElsewhere() const;

private:
    // Runs one step; an engine error comes back with what the step was about.
    std::optional<EditRefusal> run(const std::function<void()>& step);
    // `keep`: what is opened is kept for the save's comparison.
    std::optional<EditRefusal> openRecord(const QVariant& id, bool keep);
    void keepOpened(const db::Database& database);
    QVariantList read(const QStringList& columns) const;

    Family m_family;
    db::RecordSource m_source;
    std::function<Statement(const QVariant&)> m_statement;
    std::vector<ChildRows> m_children;
    DataDocuments m_documents;
    bool m_hasDocuments = false;
    QVariant m_id;
    QVariantList m_read; // the whole row as opened
    QStringList m_readColumns; // its columns' names
    db::OpenedRecord m_opened; // what a save or delete compares
    QString m_subject; // what the step under way is about
};

} // namespace mv::datafile
