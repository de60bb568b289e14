#include "db/Transaction.h"

#include "db/Connection.h"

#include <QtGlobal>

#include <sqlite3.h>

namespace mv::db {
namespace {
QString savepointName(int depth)
{
    return QStringLiteral("mv_save_%1").arg(depth);
}
} // namespace

Transaction::Transaction(const Database& database) : m_connection(database.connection())
{
    const QString source = QStringLiteral("Transaction.Begin");
    if (!m_connection)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("データベースが開かれていません。"), source});
    m_depth = m_connection->transactionDepth + 1;
    if (m_depth == 1) {
        // IMMEDIATE takes the write lock now, so a busy file is met (and retried) here
        // rather than halfway through the rows.
        m_connection->withBusyRetry([&] { m_connection->executeScript(QStringLiteral("BEGIN IMMEDIATE"), source); });
    } else {
        m_connection->executeScript(QStringLiteral("SAVEPOINT ") + savepointName(m_depth), source);
    }
    m_connection->transactionDepth = m_depth;
    m_active = true;
}

void Transaction::commit()
{
    const QString source = QStringLiteral("Transaction.Commit");
    if (!m_active)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("トランザクションは終了しています。"), source});
    if (m_connection->transactionDepth != m_depth)
        throw Exception(Error{SQLITE_MISUSE, QStringLiteral("内側のトランザクションが終了していません。"), source});
    if (m_depth == 1)
        m_connection->withBusyRetry([&] { m_connection->executeScript(QStringLiteral("COMMIT"), source); });
    else
        m_connection->executeScript(QStringLiteral("RELEASE ") + savepointName(m_depth), source);
    m_connection->transactionDepth = m_depth - 1;
    m_active = false;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    sqlite3* db = m_connection->handle();
    const QByteArray sql = m_depth == 1
        ? QByteArray("ROLLBACK")
        : (QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepointName(m_depth))).toUtf8();
    // A failed statement may already have ended the transaction (SQLite does so on some
    // errors); then there is nothing left to undo.
    if (!sqlite3_get_autocommit(db)) {
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qWarning("Transaction rollback failed: %s", sqlite3_errmsg(db));
    }
    m_connection->transactionDepth = m_depth - 1;
}

} // namespace mv::db
