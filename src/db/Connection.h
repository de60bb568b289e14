#pragma once
// Internal to the database layer: the engine connection Database rests on, the SQLite
// connection with its cache of prepared statements, and the borrowed statement handle.
// Nothing outside src/db includes this.

#include "db/Error.h"
#include "db/Row.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace mv::db {
class Snapshot;
}

namespace mv::db::detail {

class Connection;

// One connection to a database of either engine, shared per database and thread (see
// db/Database.h). Every dialect difference of Database and Transaction is behind it.
class EngineConnection {
public:
    virtual ~EngineConnection() = default;

    // The file path, or the server URI without a password.
    virtual QString location() const = 0;
    virtual bool isServer() const = 0;

    // Read-only queries: a statement that would write is refused (SQLITE_READONLY), and so
    // is a text holding more than one statement (SQLITE_MISUSE).
    virtual bool exists(const QString& sql, const QVariantList& values, const QString& source) = 0;
    virtual std::optional<Row> firstRow(const QString& sql, const QVariantList& values, const QString& source) = 0;
    virtual Snapshot snapshot(const QString& sql, const QVariantList& values, const QString& source) = 0;
    virtual void forEach(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit,
                         const QString& source) = 0;

    // One statement that changes data, its sort keys filled (db/SortKeys.h); the rows changed.
    virtual int execute(const QString& sql, const QVariantList& values, const QString& source) = 0;
    virtual qint64 lastInsertId() const = 0;
    virtual void executeScript(const QString& sql, const QString& source) = 0;
    virtual qint64 reserveCounter(const QString& table, const QString& keyColumn, const QString& source) = 0;

    // Transaction scopes: depth 1 is the transaction, deeper ones its savepoints.
    virtual void begin(int depth, const QString& source) = 0;
    // Begins the outermost transaction holding the database's lock named `name` until it
    // ends, so that only one connection at a time (of any process) runs what it guards;
    // waits up to `waitMs` for it, then throws Busy (3426).
    virtual void beginExclusive(const QString& name, int waitMs, const QString& source) = 0;
    // Whether an index of that name exists.
    virtual bool hasIndex(const QString& name, const QString& source) = 0;
    virtual void commit(int depth, const QString& source) = 0;
    // Undoes the scope; a transaction the engine already ended is left alone. Never throws.
    virtual void rollback(int depth) noexcept = 0;

    int transactionDepth = 0;
};

// A prepared statement borrowed from its connection's cache. Going out of scope resets it
// and gives it back, so a statement is prepared once per connection and SQL text.
class Statement {
public:
    Statement() = default;
    Statement(std::shared_ptr<Connection> connection, QByteArray sql, sqlite3_stmt* stmt);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    Connection& connection() const { return *m_connection; }

    // Binds the values to the ? placeholders in order; their count must match.
    void bind(const QVariantList& values, const QString& source);

    // One step. True: a row is ready; false: done. Errors throw, busy included; the
    // statement is left as SQLite left it (call reset() before a retry).
    bool step(const QString& source);
    void reset();

    int columnCount() const;
    QVariant column(int index) const;
    QString columnName(int index) const;
    bool readOnly() const;

private:
    void release();

    std::shared_ptr<Connection> m_connection;
    QByteArray m_sql;
    sqlite3_stmt* m_stmt = nullptr;
};

class Connection : public EngineConnection, public std::enable_shared_from_this<Connection> {
public:
    enum class Access { ReadWrite, Create, ReadOnly };

    // Opens an existing database file read-write and shared (or creates it when asked),
    // turns foreign keys on and reads the schema once, so that a file that is not a
    // database, is damaged, or cannot be written (a read-only file or folder) is reported
    // here. The file's journal mode and version are left as they are; only the sort keys
    // of db/SortKeys.h are brought up to date, when the file asks for it. ReadOnly opens
    // the file so that SQLite itself refuses every write, and changes nothing at opening.
    static std::shared_ptr<Connection> open(const QString& absolutePath, Access access);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }
    const QString& path() const { return m_path; }

    QString location() const override { return m_path; }
    bool isServer() const override { return false; }
    bool exists(const QString& sql, const QVariantList& values, const QString& source) override;
    std::optional<Row> firstRow(const QString& sql, const QVariantList& values, const QString& source) override;
    Snapshot snapshot(const QString& sql, const QVariantList& values, const QString& source) override;
    void forEach(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit,
                 const QString& source) override;
    int execute(const QString& sql, const QVariantList& values, const QString& source) override;
    qint64 lastInsertId() const override;
    qint64 reserveCounter(const QString& table, const QString& keyColumn, const QString& source) override;
    void begin(int depth, const QString& source) override;
    void beginExclusive(const QString& name, int waitMs, const QString& source) override;
    bool hasIndex(const QString& name, const QString& source) override;
    void commit(int depth, const QString& source) override;
    void rollback(int depth) noexcept override;

    // A statement for exactly one SQL statement (a trailing ";" allowed, nothing after it).
    Statement prepare(const QString& sql, const QString& source);
    // Runs statements that take no values and return nothing of interest (schema, pragmas).
    void executeScript(const QString& sql, const QString& source) override;

    [[noreturn]] void raise(int code, const QString& source) const;
    Error errorFor(int code, const QString& source) const;

    // Runs `action`, retrying it while the database is busy or locked: the busy handler
    // has already waited each time, so the total wait stays bounded. The last refusal is
    // reported as 3426.
    template <typename Action>
    auto withBusyRetry(Action&& action) -> decltype(action())
    {
        for (int attempt = 1;; ++attempt) {
            try {
                return action();
            } catch (const Exception& e) {
                if (!e.error().isBusy() || attempt >= busyAttempts())
                    throw;
            }
        }
    }

    static int busyAttempts();

    // Fills the sort keys of the rows the statements since the last call wrote
    // (db/SortKeys.h). Every write of the layer calls it once its statement is done.
    void fillWrittenSortKeys(const QString& source);

private:
    friend class Statement;
    Connection(QString path, sqlite3* db);
    void giveBack(const QByteArray& sql, sqlite3_stmt* stmt);

    // A table with sort keys, its statements and the rows written since the last fill.
    struct SortKeyTable {
        QByteArray name; // UTF-8, as the update hook names it
        QString fillRow; // the missing keys of one row (rowid = ?)
        QString fillAll; // every missing key of the table
        QString anyMissing;
        QString clearAll;
        std::vector<qint64> written;
        bool writtenMany = false; // too many rows to list: fill the whole table
    };
    void findSortKeys();
    void bringSortKeysUpToDate();
    static void recordWrite(void* self, int operation, const char* database, const char* table, qint64 rowid);
    std::vector<SortKeyTable> m_sortKeys;
    bool m_fillingKeys = false;
    bool m_keysWritten = false;

    QString m_path;
    sqlite3* m_db = nullptr;
    QHash<QByteArray, std::vector<sqlite3_stmt*>> m_idle;
    int m_idleCount = 0;
};

// SQLite's result code in the system's numbering: unique or primary key 3022, foreign
// key 3200, busy or locked 3426, anything else the extended code itself.
int systemNumber(int extendedCode);

} // namespace mv::db::detail
