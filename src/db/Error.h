#pragma once
// An engine error in the system's numbering, as the database layer reports it
// and the message dispatch of the shell consumes it.

#include <QString>

#include <exception>

namespace mv::db {

enum ErrorNumber : int {
    DuplicateKey = 3022,   // a unique or primary key would be duplicated
    RelatedRecords = 3200, // a linked row refuses the delete or change
    Busy = 3426,           // the database is busy or locked (after bounded retries)

    // Refusals of the record-source layer itself (not of SQLite). They keep the numbers
    // the system's engine gave the same situations, so the error report reads alike.
    NotEditing = 3020,      // save, or a write, without an add or edit in progress
    NoCurrentRow = 3021,    // no current row (before the first, after the last, empty)
    NotUpdatable = 3027,    // the source has no table and key to write to
    InvalidBookmark = 3159, // a bookmark of another run of the source
    ColumnReadOnly = 3164,  // the counter, or a column that is not of the written table
    RowDeleted = 3167,      // the current row has just been deleted
    UnknownColumn = 3265,   // no column of that name or position
    // What a window opened was changed or deleted by another writer before its save or
    // delete (db/OpenedRecord.h); nothing was written.
    ChangedElsewhere = 3197,
};

struct Error {
    int number = 0;
    QString description;
    QString source; // the operation that failed

    bool isDuplicate() const { return number == DuplicateKey; }
    bool isRelated() const { return number == RelatedRecords; }
    bool isBusy() const { return number == Busy; }
    bool isChangedElsewhere() const { return number == ChangedElsewhere; }
};

// Thrown by the database layer; windows catch it at the edge of a procedure and
// hand error() to the shell's dispatch.
class Exception : public std::exception {
public:
    explicit Exception(Error error)
        : m_error(std::move(error)), m_what(m_error.description.toUtf8())
    {
    }
    const Error& error() const noexcept { return m_error; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Error m_error;
    QByteArray m_what;
};

} // namespace mv::db
