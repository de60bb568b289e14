/*
 * Keeps a depth counter on the shared connection so that nested Transaction scopes begin, commit
 * and roll back in stack order. Each scope records the depth it opened at, and commit is refused
 * while a deeper scope is still open. The destructor rolls back any scope that has not committed.
 */
#include "db/Transaction.h"

#include "db/Connection.h"

#include <sqlite3.h>

namespace mv::db {

Transaction::Transaction(const Database& database) : m_connection(database.connection())
{
    const QString source = QStringLiteral("Transaction.Begin");
    if (!m_connection)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("データベースが開かれていません。"), source});
    // The first scope on a connection gets depth 1 and each nested one a depth one higher; for
    // example, with one scope open, this one gets 2.
    m_depth = m_connection->transactionDepth + 1;
    m_connection->begin(m_depth, source);
    m_connection->transactionDepth = m_depth;
    m_active = true;
}

Transaction::Transaction(const Database& database, const QString& name, int waitMs)
    : m_connection(database.connection())
{
    const QString source = QStringLiteral("Transaction.Begin");
    if (!m_connection)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("データベースが開かれていません。"), source});
    if (m_connection->transactionDepth != 0)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("トランザクションの中では排他の開始はできません。"), source});
    m_connection->beginExclusive(name, waitMs, source);
    m_depth = 1;
    m_connection->transactionDepth = 1;
    m_active = true;
}

void Transaction::commit()
{
    const QString source = QStringLiteral("Transaction.Commit");
    if (!m_active)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("トランザクションは終了しています。"), source});
    // A deeper scope still open leaves transactionDepth above m_depth, for example 2 against 1, so
    // this scope cannot end first.
    if (m_connection->transactionDepth != m_depth)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("内側のトランザクションが終了していません。"), source});
    // If commit throws, m_active stays true and the destructor still rolls the scope back.
    m_connection->commit(m_depth, source);
    m_connection->transactionDepth = m_depth - 1;
    m_active = false;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    m_connection->rollback(m_depth);
    m_connection->transactionDepth = m_depth - 1;
}

} // namespace mv::db
