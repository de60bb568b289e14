#pragma once
// All or nothing for a save that writes several rows (a record with its lines, a task with
// its checklist and documents):
//
//     Transaction tx(source.database());
//     ... write rows ...
//     tx.commit();            // leaving the scope without it rolls everything back
//
// Scopes nest: an inner scope is a savepoint of the outer one, so a helper that opens its
// own scope can be called from inside another. The scope covers every record source of the
// same file on the same thread, since they share one connection (db/Database.h).

#include "db/Database.h"

namespace mv::db {

class Transaction {
public:
    explicit Transaction(const Database& database);
    // The outermost transaction, holding the database's lock named `name` until it ends:
    // work that must run once across desks (each desk its own process or machine) runs
    // inside it one desk at a time. On an SQLite file it is the write lock of
    // BEGIN IMMEDIATE (one per file, whatever the name); on a server an advisory lock of
    // the transaction, so readers and other writers are not held up. Waits up to `waitMs`
    // for it, then throws Busy (3426); inside another transaction it throws as well.
    Transaction(const Database& database, const QString& name, int waitMs);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Makes the writes permanent (or hands them to the outer scope). Throws on failure,
    // for instance a deferred foreign key; the scope then still rolls back when it ends.
    void commit();
    bool isActive() const { return m_active; }

private:
    std::shared_ptr<detail::EngineConnection> m_connection;
    int m_depth = 0; // 1 = outermost
    bool m_active = false;
};

} // namespace mv::db
