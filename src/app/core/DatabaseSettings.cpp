/*
 * Reads and writes the engine and server address of the data file and the work schedule under two
 * settings groups, and turns them into database handles. A file choice becomes a handle on the
 * configured path. A server choice becomes a handle built from its non-empty libpq keywords, with
 * any password kept for the session added. SessionPasswords keeps typed passwords in a hash keyed
 * by the handle's location, and withoutPassword strips one again. probeServerDatabase connects and
 * sorts the schema check or the error text into a ServerProbe result, and createServerDatabase
 * makes the tables from the template, through a temporary prepared copy when a preparer is given.
 */
#include "app/core/DatabaseSettings.h"

#include "app/core/Backups.h"
#include "db/Error.h"
#include "db/pg/PgConnection.h"
#include "shell/core/Config.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace mv::app {
namespace {

// The groups of the two databases in the program's settings.
const QString kGroups[2] = {QStringLiteral("database/datafile"), QStringLiteral("database/schedule")};
// These are the only engine values written; reading treats anything but kServerEngine as the file
// engine, including a missing key.
const QString kServerEngine = QStringLiteral("server");
const QString kFileEngine = QStringLiteral("file");

// The address fields under their libpq keywords, in the order they are stored.
struct Field {
    const char* keyword;
    // A pointer to member, so the read, write and connection loops share one table:
    // choice.server.*member reaches the field for a keyword.
    QString ServerAddress::* member;
};
// Reading, writing and building connection settings all walk this table in order, so a new address
// field needs only a row here.
constexpr Field kFields[] = {
    {"host", &ServerAddress::host},       {"port", &ServerAddress::port},
    {"dbname", &ServerAddress::dbname},   {"user", &ServerAddress::user},
    {"service", &ServerAddress::service}, {"sslmode", &ServerAddress::sslmode},
};

} // namespace

// Built once on first use; the check in readDatabaseSettings compares case-sensitively against it,
// so a stored "Require" is cleared.
const QStringList& sslModes()
{
    static const QStringList modes = {QStringLiteral("disable"), QStringLiteral("allow"),   QStringLiteral("prefer"),
                                      QStringLiteral("require"), QStringLiteral("verify-ca"),
                                      QStringLiteral("verify-full")};
    return modes;
}

DatabaseSettings readDatabaseSettings()
{
    const auto s = programSettings();
    DatabaseSettings out;
    // n indexes both kGroups and databases, so [0] is the data file and [1] the work schedule in
    // both.
    for (int n = 0; n < 2; ++n) {
        DatabaseChoice& choice = out.databases[n];
        s->beginGroup(kGroups[n]);
        choice.engine = s->value(QStringLiteral("engine")).toString() == kServerEngine ? DatabaseEngine::Server
                                                                                       : DatabaseEngine::File;
        // Values are trimmed, so " 5432 " reads as "5432"; a missing key reads as empty and is
        // left to libpq's default.
        for (const Field& f : kFields)
            choice.server.*f.member = s->value(QLatin1String(f.keyword)).toString().trimmed();
        // A mode libpq does not know would refuse every connection: the default instead.
        if (!sslModes().contains(choice.server.sslmode))
            choice.server.sslmode.clear();
        s->endGroup();
    }
    return out;
}

void writeDatabaseSettings(const DatabaseSettings& settings)
{
    const auto s = programSettings();
    for (int n = 0; n < 2; ++n) {
        const DatabaseChoice& choice = settings.databases[n];
        s->beginGroup(kGroups[n]);
        s->setValue(QStringLiteral("engine"), choice.engine == DatabaseEngine::Server ? kServerEngine : kFileEngine);
        for (const Field& f : kFields) {
            // Empty fields are removed rather than stored as empty strings, so a later read finds
            // them missing and the address falls back to libpq's defaults.
            const QString value = (choice.server.*f.member).trimmed();
            if (value.isEmpty())
                s->remove(QLatin1String(f.keyword));
            else
                s->setValue(QLatin1String(f.keyword), value);
        }
        // A password never belongs here, whatever wrote this group before.
        s->remove(QStringLiteral("password"));
        s->endGroup();
    }
}

AddressProblem checkServerAddress(const ServerAddress& address)
{
    // Either a database name or a service is enough; a whitespace-only field counts as empty.
    if (address.dbname.trimmed().isEmpty() && address.service.trimmed().isEmpty())
        return AddressProblem::NoDatabase;
    const QString port = address.port.trimmed();
    if (!port.isEmpty()) {
        bool number = false;
        const int value = port.toInt(&number);
        // Example: "5432" passes; "0", "65536", "54x" and "+5432" each give BadPort, the last one
        // even though it could parse as a number. An empty port is not checked and is left to
        // libpq.
        if (!number || value < 1 || value > 65535 || port.startsWith(u'+'))
            return AddressProblem::BadPort;
    }
    return AddressProblem::None;
}

db::pg::ConnectionSettings connectionSettings(const ServerAddress& address)
{
    // Only non-empty trimmed fields become keywords, so an address with just dbname=stock yields a
    // single pair.
    QList<std::pair<QString, QString>> values;
    for (const Field& f : kFields) {
        const QString value = (address.*f.member).trimmed();
        if (!value.isEmpty())
            values.append({QLatin1String(f.keyword), value});
    }
    return db::pg::ConnectionSettings::fromKeywords(values);
}

std::optional<QString> SessionPasswords::find(const db::DatabaseHandle& database) const
{
    // The key is location(), so a handle with or without a password finds the same entry; a file
    // handle never finds one, even if its location matches a key.
    const auto it = m_passwords.constFind(database.location());
    if (!database.isServer() || it == m_passwords.cend())
        return std::nullopt;
    return *it;
}

void SessionPasswords::keep(const db::DatabaseHandle& database, const QString& password)
{
    // File handles are ignored, so the hash holds only server locations.
    if (database.isServer())
        m_passwords.insert(database.location(), password);
}

void SessionPasswords::forget(const db::DatabaseHandle& database)
{
    // Removes the entry whatever the engine; removing an absent key does nothing.
    m_passwords.remove(database.location());
}

db::DatabaseHandle SessionPasswords::applied(const db::DatabaseHandle& database) const
{
    const auto password = find(database);
    // With no kept password the same handle comes back unchanged.
    return password ? database.withPassword(*password) : database;
}

db::DatabaseHandle withoutPassword(const db::DatabaseHandle& database)
{
    // File handles pass through as they are.
    if (!database.isServer())
        return database;
    QList<std::pair<QString, QString>> values;
    // Rebuilds the settings from every keyword pair except password, in the same order.
    for (const auto& keywordValue : database.serverSettings().keywordValues())
        if (keywordValue.first != u"password")
            values.append(keywordValue);
    return db::DatabaseHandle::server(db::pg::ConnectionSettings::fromKeywords(values));
}

db::DatabaseHandle databaseHandle(const DatabaseChoice& choice, const QString& filePath,
                                  const SessionPasswords* passwords)
{
    // filePath is used only for the file engine, and the server address only for the server
    // engine.
    if (choice.engine == DatabaseEngine::File)
        return db::DatabaseHandle::file(filePath);
    const auto handle = db::DatabaseHandle::server(connectionSettings(choice.server));
    // A null passwords pointer skips the lookup and gives the bare address.
    return passwords ? passwords->applied(handle) : handle;
}

DatabaseHandles databaseHandles(const shell::ConfigData& config, const DatabaseSettings& settings,
                                const SessionPasswords* passwords)
{
    // The config's paths pair with the settings by index: [0] with DB_Path_DataFile and [1] with
    // DB_Path_Schedule.
    return {databaseHandle(settings.databases[0], config.DB_Path_DataFile, passwords),
            databaseHandle(settings.databases[1], config.DB_Path_Schedule, passwords)};
}

ServerProbe probeServerDatabase(const db::DatabaseHandle& database, db::pg::DatabaseKind kind)
{
    using Result = ServerProbe::Result;
    // Starts as Unreachable; the catch below overwrites this result whenever a db::Exception
    // interrupts the check.
    ServerProbe probe;
    try {
        db::pg::PgConnection connection(database.serverSettings());
        connection.open(QStringLiteral("probeServerDatabase"));
        const db::pg::SchemaCheck check = db::pg::checkServerSchema(connection, kind);
        probe.state = check.state;
        probe.message = check.message;
        // Current and Empty are usable. The other three states are all refused, while state and
        // message still tell which one it was.
        switch (check.state) {
        case db::pg::SchemaState::Current: probe.result = Result::Ready; break;
        case db::pg::SchemaState::Empty: probe.result = Result::Empty; break;
        case db::pg::SchemaState::Newer:
        case db::pg::SchemaState::OtherKind:
        case db::pg::SchemaState::Foreign: probe.result = Result::Refused; break;
        }
    } catch (const db::Exception& e) {
        // The layer's texts name the server's address and our reason, never a password.
        const QString text = e.error().description;
        probe.message = text;
        // The password cases are told apart by marker texts in the layer's descriptions; any other
        // error counts as Unreachable. Only db::Exception is caught here.
        if (text.contains(db::pg::kPasswordNeeded))
            probe.result = Result::NeedsPassword;
        else if (text.contains(db::pg::kPasswordWrong))
            probe.result = Result::WrongPassword;
        else
            probe.result = Result::Unreachable;
    }
    return probe;
}

std::optional<QString> createServerDatabase(const db::DatabaseHandle& database, db::pg::DatabaseKind kind,
                                            const QString& templatePath, const TemplatePreparer& prepare)
{
    // The shipped template is never written: it is prepared as a copy of its own, which
    // goes with this folder once the server has its tables.
    QTemporaryDir folder;
    // Without a preparer the template file itself is the source, and the temporary folder goes
    // unused.
    QString source = templatePath;
    if (prepare) {
        source = folder.filePath(QFileInfo(templatePath).fileName());
        // The copy is made owner-readable and owner-writable so the preparer can change it; a
        // failure at any of the three steps returns the message naming the template path.
        if (!folder.isValid() || !QFile::copy(templatePath, source)
            || !QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner))
            return QStringLiteral("テンプレート（%1）を一時フォルダーにコピーできませんでした。").arg(templatePath);
        // The preparer works on a file handle of the copy; its message, if any, ends the creation
        // before the server is touched.
        if (auto failure = prepare(db::DatabaseHandle::file(source)))
            return failure;
    }
    try {
        // The connection lives only inside this block; the folder and its copy are removed when
        // folder leaves scope, after the server has been written.
        db::pg::PgConnection connection(database.serverSettings());
        db::pg::createServerSchema(connection, source, kind);
        return std::nullopt;
    } catch (const db::Exception& e) {
        // A failure returns the layer's description as the message instead of propagating.
        return e.error().description;
    }
}

} // namespace mv::app
