#pragma once
// Other programs on a database file, as real processes: a writer that commits steadily, a
// writer that holds its lock for a while, and a writer killed in the middle of a
// transaction (which leaves a hot journal beside the file). Each is a forked child that
// speaks to SQLite directly and never returns into the test.

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mv::test {

class DatabaseChild {
public:
    DatabaseChild() = default;
    DatabaseChild(const DatabaseChild&) = delete;
    DatabaseChild& operator=(const DatabaseChild&) = delete;
    ~DatabaseChild() { kill(); }

    // Runs `body` in a child process. The body tells the parent it is ready with
    // `ready()`; start() returns after that (false when the child ended first).
    bool start(const std::function<int(DatabaseChild&)>& body)
    {
        int toParent[2];
        if (::pipe(toParent) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toParent[0]);
            m_out = toParent[1];
            ::_exit(body(*this));
        }
        ::close(toParent[1]);
        m_in = toParent[0];
        char byte = 0;
        return m_pid > 0 && ::read(m_in, &byte, 1) == 1;
    }

    // In the child: the parent may go on.
    void ready() { send(QByteArray(1, 'r')); }
    void send(const QByteArray& bytes) { [[maybe_unused]] auto n = ::write(m_out, bytes.constData(), bytes.size()); }

    // In the parent: what the child sent after ready(), until it ended.
    QByteArray waitForEnd()
    {
        QByteArray all;
        char buffer[256];
        for (ssize_t n; (n = ::read(m_in, buffer, sizeof buffer)) > 0;)
            all.append(buffer, n);
        reap();
        return all;
    }

    // Kills the child at once, as a crash would.
    void kill()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        reap();
    }

    // A connection of the child's own, waiting `busyMs` for locks.
    static sqlite3* open(const QString& path, int busyMs)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, busyMs);
        return db;
    }

private:
    void reap()
    {
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        if (m_in >= 0)
            ::close(m_in);
        m_in = -1;
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// Leaves `path` as a writer that crashed leaves it: a write transaction whose changed pages
// went to the file (more than the writer's cache holds) with its journal beside it, and no
// process holding a lock. `sql` is the transaction's work.
inline bool leaveHotJournal(const QString& path, const QString& sql)
{
    DatabaseChild child;
    const bool started = child.start([&](DatabaseChild& self) {
        sqlite3* db = DatabaseChild::open(path, 2000);
        // A tiny cache spills the changed pages into the file before the commit.
        if (sqlite3_exec(db, "PRAGMA cache_size = 10; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK
            || sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return 1;
        self.ready();
        ::pause();
        return 0;
    });
    child.kill();
    return started;
}

// Holds an exclusive lock on `path` for `holdMs` from the moment start() returns.
inline bool holdExclusiveLock(DatabaseChild& child, const QString& path, int holdMs)
{
    return child.start([&](DatabaseChild& self) {
        sqlite3* db = DatabaseChild::open(path, 2000);
        if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 1;
        self.ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return 0;
    });
}

} // namespace mv::test
