#include "db/ChangeWatcher.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/pg/PgConnection.h"
#include "db/pg/PgSchema.h"

#include <QHash>
#include <QSocketNotifier>
#include <QTimer>

#include <sqlite3.h>

namespace mv::db {
namespace {

const QString kSource = QStringLiteral("ChangeWatcher");

QString keyOf(const DatabaseHandle& database)
{
    return QString::number(int(database.engine())) + u':' + database.location();
}

} // namespace

ChangeWatcher::ChangeWatcher(DatabaseHandle database, QObject* parent) : QObject(parent), m_database(std::move(database))
{
    m_timer = new QTimer(this);
    m_coalesce = new QTimer(this);
    m_coalesce->setSingleShot(true);
    m_coalesce->setInterval(kCoalesceMs);
    connect(m_coalesce, &QTimer::timeout, this, &ChangeWatcher::flush);
    switch (m_database.engine()) {
    case DatabaseHandle::Engine::SqliteFile:
        m_timer->setInterval(kPollMs);
        connect(m_timer, &QTimer::timeout, this, &ChangeWatcher::poll);
        poll(); // the version as it is now: what later polls compare with
        m_timer->start();
        break;
    case DatabaseHandle::Engine::PostgreSql:
        m_timer->setInterval(kReconnectMs);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &ChangeWatcher::connectServer);
        connectServer(); // the first connection missed nothing: the windows read after it
        break;
    case DatabaseHandle::Engine::None:
        break;
    }
}

ChangeWatcher::~ChangeWatcher()
{
    delete m_notifier; // before the socket it watches goes with the connection
}

std::shared_ptr<ChangeWatcher> ChangeWatcher::shared(const DatabaseHandle& database)
{
    thread_local QHash<QString, std::weak_ptr<ChangeWatcher>> watchers;
    const QString key = keyOf(database);
    if (auto existing = watchers.value(key).lock(); existing && existing->database() == database)
        return existing;
    // Deleted later: the last window may let go of it inside its own signal. It stops at
    // once, though: its connection is let go now, not at the next turn of the event loop.
    std::shared_ptr<ChangeWatcher> watcher(new ChangeWatcher(database), [](ChangeWatcher* w) {
        w->m_timer->stop();
        w->m_coalesce->stop();
        delete w->m_notifier;
        w->m_notifier = nullptr;
        w->m_server.reset();
        w->m_file = Database();
        w->deleteLater();
    });
    watchers.insert(key, watcher);
    for (auto it = watchers.begin(); it != watchers.end();)
        it = it->expired() ? watchers.erase(it) : std::next(it);
    return watcher;
}

bool ChangeWatcher::isWatching() const
{
    if (m_database.isServer())
        return m_notifier != nullptr;
    return m_file.isOpen() && m_version.has_value();
}

// ---- SQLite --------------------------------------------------------------------------------

void ChangeWatcher::poll()
{
    try {
        if (!m_file.isOpen()) {
            m_file = m_database.openPrivate(Database::OpenMode::ReadOnly);
            // A writer's commit is not waited for: the next poll asks again.
            if (const auto connection = m_file.sqliteConnection())
                sqlite3_busy_timeout(connection->handle(), 0);
        }
        const auto row = m_file.firstRow(QStringLiteral("SELECT data_version FROM pragma_data_version"));
        const qint64 version = row ? row->value(0).toLongLong() : 0;
        if (m_version && *m_version != version)
            note(std::nullopt);
        m_version = version;
    } catch (const Exception& e) {
        if (e.error().isBusy())
            return; // the next poll
        // The file is gone or cannot be read: opened again at the next poll; any change
        // meanwhile is seen against the version read before.
        m_file = Database();
    }
}

// ---- server --------------------------------------------------------------------------------

void ChangeWatcher::connectServer()
{
    // Short waits: the attempt runs on the windows' thread.
    pg::ConnectionSettings settings = m_database.serverSettings();
    if (settings.value(QStringLiteral("connect_timeout")).isEmpty())
        settings = settings.with(QStringLiteral("connect_timeout"), QStringLiteral("3"));
    settings = settings.with(QStringLiteral("application_name"), QStringLiteral("Motorvale (changes)"));
    if (settings.value(QStringLiteral("keepalives_idle")).isEmpty())
        settings = settings.with(QStringLiteral("keepalives_idle"), QStringLiteral("30"));
    auto server = std::make_unique<pg::PgConnection>(settings);
    try {
        server->open(kSource);
        server->executeScript(QStringLiteral("LISTEN ") + pg::kChangeChannel, kSource);
    } catch (const Exception&) {
        m_timer->start(); // quietly, again later
        return;
    }
    m_server = std::move(server);
    m_notifier = new QSocketNotifier(qintptr(m_server->socket()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ChangeWatcher::readNotifications);
    if (m_missedSomething) {
        m_missedSomething = false;
        note(std::nullopt);
    }
}

void ChangeWatcher::readNotifications()
{
    if (!m_server)
        return;
    try {
        for (const auto& notification : m_server->takeNotifications(kSource)) {
            if (notification.channel != pg::kChangeChannel)
                continue;
            if (notification.payload.isEmpty())
                note(std::nullopt);
            else
                note(notification.payload);
        }
    } catch (const Exception&) {
        lose();
    }
}

void ChangeWatcher::lose()
{
    delete m_notifier;
    m_notifier = nullptr;
    m_server.reset();
    m_missedSomething = true;
    m_timer->start();
}

// ---- signals -------------------------------------------------------------------------------

void ChangeWatcher::note(const std::optional<QString>& table)
{
    if (table)
        m_tables.insert(*table);
    else
        m_anyTable = true;
    if (!m_coalesce->isActive())
        m_coalesce->start();
}

void ChangeWatcher::flush()
{
    QStringList tables;
    if (!m_anyTable) {
        tables = QStringList(m_tables.begin(), m_tables.end());
        tables.sort();
    }
    m_tables.clear();
    m_anyTable = false;
    emit changed(tables);
}

} // namespace mv::db
