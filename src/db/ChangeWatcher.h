#pragma once
// Tells the windows of this desk that a database changed, whoever changed it: another
// desk, another program on the same file, or this program's own writes. Lists read again
// on it; an edit window compares its record with the row as it opened it.
//
//   - SQLite: a connection of the watcher's own asks the file's `PRAGMA data_version`
//     every kPollMs (one read of the file header); the file cannot tell which tables.
//   - PostgreSQL: a connection of the watcher's own LISTENs on pg::kChangeChannel, woken by
//     its socket (nothing is polled); every notification names the table written. A lost
//     connection is made again quietly, and then changed() comes once with no table, since
//     something may have been missed meanwhile.
//
// The signals of a burst of writes come as one, kCoalesceMs after its first.

#include "db/DatabaseHandle.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;

namespace mv::db {

namespace pg {
class PgConnection;
}

class ChangeWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollMs = 500;
    static constexpr int kCoalesceMs = 200;
    static constexpr int kReconnectMs = 2000;

    // Starts watching at once; a database that cannot be reached now is tried again quietly.
    explicit ChangeWatcher(DatabaseHandle database, QObject* parent = nullptr);
    ~ChangeWatcher() override;

    // The watcher of `database` on this thread, shared by every window that follows it (one
    // connection per desk and database, not one per window); it goes with its last user.
    static std::shared_ptr<ChangeWatcher> shared(const DatabaseHandle& database);

    const DatabaseHandle& database() const { return m_database; }
    // Whether the watcher's own connection is up (on the server: listening).
    bool isWatching() const;

signals:
    // The database changed. `tables` names the tables written when the engine tells (the
    // server); empty means any table may have changed.
    void changed(const QStringList& tables);

private:
    void poll();
    void readNotifications();
    void connectServer();
    void lose();
    void note(const std::optional<QString>& table); // nothing: any table
    void flush();

    DatabaseHandle m_database;
    QTimer* m_timer = nullptr;      // SQLite: the poll; server: the next connection attempt
    QTimer* m_coalesce = nullptr;
    // SQLite
    Database m_file;
    std::optional<qint64> m_version;
    // Server
    std::unique_ptr<pg::PgConnection> m_server;
    QSocketNotifier* m_notifier = nullptr;
    bool m_missedSomething = false;

    QSet<QString> m_tables;
    bool m_anyTable = false;
};

} // namespace mv::db
