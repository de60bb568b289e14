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
};

struct Error {
    int number = 0;
    QString description;
    QString source; // the operation that failed

    bool isDuplicate() const { return number == DuplicateKey; }
    bool isRelated() const { return number == RelatedRecords; }
    bool isBusy() const { return number == Busy; }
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
