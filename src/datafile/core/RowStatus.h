#pragma once
// The state of a child row held in memory while its owner's window is open (policy
// lines, insurance categories, documents). Only the owner's save writes them.

#include <QString>

#include <functional>

namespace mv::datafile {

enum class RowStatus {
    New,     // "NEW": not yet in the file
    Old,     // "OLD": as read
    Update,  // "UPDATE": read and changed
    Delete,  // "DELETE": read, removed by the user, to be deleted at the save
    Invalid, // "INVALID": added and removed again before the save; never written
};

QString statusText(RowStatus status);

// Listed, totalled and compared: everything that has not been removed.
inline bool isActive(RowStatus status)
{
    return status == RowStatus::New || status == RowStatus::Old || status == RowStatus::Update;
}

// Changing a row: a read row becomes UPDATE, a new one stays NEW.
inline RowStatus changed(RowStatus status)
{
    return status == RowStatus::Old ? RowStatus::Update : status;
}

// Removing a row: a new one leaves no trace (INVALID), a read one waits to be deleted.
inline RowStatus removed(RowStatus status)
{
    return status == RowStatus::New ? RowStatus::Invalid : RowStatus::Delete;
}

// Runs one write; a busy or locked file (3426, already waited for by the database layer)
// gets `refresh` and the write again, at most `attempts` times in all, before the error
// goes to the caller.
void retryWhenBusy(const std::function<void()>& write, const std::function<void()>& refresh, int attempts = 3);

} // namespace mv::datafile
