#pragma once
// Where each of the two databases lives: an SQLite file (its path stays in Motorvale.cfg,
// whose layout is fixed) or a database on a PostgreSQL server. The engine and the server's
// address are the program's own settings (QSettings), beside the backup settings.
//
// A password is never stored: libpq finds it in the user's password file (~/.pgpass) or
// service file, or the program asks for it at connect time and keeps it in memory for the
// session (SessionPasswords).

#include "db/DatabaseHandle.h"
#include "db/pg/PgSchema.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace mv::shell {
struct ConfigData;
}

namespace mv::app {

enum class DatabaseEngine { File, Server };

// libpq's keywords, as the user types them; an empty field is left to libpq's default.
struct ServerAddress {
    QString host;    // a name, an address or a socket folder
    QString port;
    QString dbname;
    QString user;
    QString service; // a service of the user's pg_service.conf, in place of the fields above
    QString sslmode; // empty: libpq's default (prefer)
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

struct DatabaseChoice {
    DatabaseEngine engine = DatabaseEngine::File;
    ServerAddress server;
    friend bool operator==(const DatabaseChoice&, const DatabaseChoice&) = default;
};

// [0] the data file, [1] the work schedule.
struct DatabaseSettings {
    std::array<DatabaseChoice, 2> databases{};
    friend bool operator==(const DatabaseSettings&, const DatabaseSettings&) = default;
};

// The sslmode values libpq knows, in the order a list offers them.
const QStringList& sslModes();

DatabaseSettings readDatabaseSettings();
void writeDatabaseSettings(const DatabaseSettings& settings);

enum class AddressProblem {
    None,
    NoDatabase, // neither a database name nor a service
    BadPort,    // not a port number (1 to 65535)
};
AddressProblem checkServerAddress(const ServerAddress& address);

// The server's libpq settings, without the empty fields (never a password).
db::pg::ConnectionSettings connectionSettings(const ServerAddress& address);

// Passwords typed during this run, by the database they open (its location, which never
// holds a password). Kept in memory only.
class SessionPasswords {
public:
    std::optional<QString> find(const db::DatabaseHandle& database) const;
    void keep(const db::DatabaseHandle& database, const QString& password);
    void forget(const db::DatabaseHandle& database);
    // The handle with the password kept for it, if any.
    db::DatabaseHandle applied(const db::DatabaseHandle& database) const;

private:
    QHash<QString, QString> m_passwords;
};

// The same server database without a password given in memory.
db::DatabaseHandle withoutPassword(const db::DatabaseHandle& database);

// The handle of one database: the file at `filePath`, or the server database.
db::DatabaseHandle databaseHandle(const DatabaseChoice& choice, const QString& filePath,
                                  const SessionPasswords* passwords = nullptr);

struct DatabaseHandles {
    db::DatabaseHandle dataFile;
    db::DatabaseHandle schedule;
};
// Both handles: file paths from the settings file, server addresses from `settings`.
DatabaseHandles databaseHandles(const shell::ConfigData& config, const DatabaseSettings& settings,
                                const SessionPasswords* passwords = nullptr);

// What connecting to a server database found.
struct ServerProbe {
    enum class Result {
        Ready,         // ours, of this kind, a version this program reads
        Empty,         // no tables yet: the program makes them when it first opens it
        NeedsPassword, // the server asks for a password that libpq did not find
        WrongPassword, // the server refused the user name or password
        Unreachable,   // no server, no such database or user, or another refusal
        Refused,       // a newer version, the other database, or another program's
    };
    Result result = Result::Unreachable;
    db::pg::SchemaState state = db::pg::SchemaState::Empty;
    QString message; // for the user; never a password
    bool usable() const { return result == Result::Ready || result == Result::Empty; }
};
ServerProbe probeServerDatabase(const db::DatabaseHandle& database, db::pg::DatabaseKind kind);

// What a new database of the kind does to its fresh copy of the template before it is
// used (the work schedule moves its sample tasks to the day it is made): given the copy,
// returns a failure's message, or nothing.
using TemplatePreparer = std::function<std::optional<QString>(const db::DatabaseHandle& copy)>;

// Makes the program's tables in an empty server database from the template file; a
// failure's message, or nothing. All or nothing. With `prepare`, the tables and rows come
// from a private copy of the template that `prepare` has made ready, so the server
// database starts exactly as a new file of that kind does.
std::optional<QString> createServerDatabase(const db::DatabaseHandle& database, db::pg::DatabaseKind kind,
                                            const QString& templatePath, const TemplatePreparer& prepare = {});

} // namespace mv::app
