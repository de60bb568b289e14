#pragma once
// One connection to a PostgreSQL server database, through libpq.
//
// It speaks the program's SQL: "?" placeholders and the unquoted Japanese names of the
// SQLite files are translated (db/pg/PgSql.h). Values come back as the SQLite side gives
// them (db/Row.h): integers qlonglong, reals double, text QString, bytea QByteArray,
// booleans bool, NULL an invalid QVariant; a numeric that holds a whole number is an
// integer, as SQLite's NUMERIC affinity stores it; dates and times come back as their ISO
// text ("yyyy-mm-dd", "hh:mm:ss", "yyyy-mm-dd hh:mm:ss"), the stored form of db/Dates.h.
//
// Every failure throws mv::db::Exception in the system's numbering: unique key 3022,
// foreign key 3200, serialization failure, deadlock or lock timeout 3426, an unreachable
// or lost server 3151 with the one message kServerUnreachable and the server's address
// (never a password, never libpq's own text), anything else 3146 with the server's message
// and its SQLSTATE. A lost connection is opened again by the next action.

#include "db/Error.h"
#include "db/Row.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct pg_conn;

namespace mv::db::pg {

enum ServerErrorNumber : int {
    ServerUnreachable = 3151, // the server cannot be reached, refused us, or went away
    ServerError = 3146,       // any other refusal of the server
    ParameterCount = 3061,    // the values do not match the placeholders
};

inline const QString kServerUnreachable = QStringLiteral("データベースサーバーに接続できません。");
// The reason lines of a refused connection that the program acts on (it asks for a
// password, or asks again).
inline const QString kPasswordNeeded = QStringLiteral("パスワードが必要です。");
inline const QString kPasswordWrong = QStringLiteral("ユーザー名またはパスワードが正しくありません。");

// Where and as whom to connect: libpq's keywords (host, hostaddr, port, dbname, user,
// password, service, sslmode, …) with their values.
class ConnectionSettings {
public:
    ConnectionSettings() = default;
    // A URI ("postgresql://user@host:5432/db?sslmode=require") or a keyword string
    // ("host=… dbname=…"). Nothing when libpq cannot read it.
    static std::optional<ConnectionSettings> parse(const QString& uriOrKeywords);
    static ConnectionSettings fromKeywords(const QList<std::pair<QString, QString>>& keywordValues);

    QString value(const QString& keyword) const;
    ConnectionSettings with(const QString& keyword, const QString& value) const;
    const QList<std::pair<QString, QString>>& keywordValues() const { return m_values; }

    // The server as a person can find it, never with a password: "サーバー：host ポート：5432"
    // (a socket folder as host; libpq's defaults when nothing is given).
    QString address() const;
    // The settings as a postgresql:// URI without the password ("postgresql://user@host:5432/db",
    // a socket folder as ?host=); parse() reads it back.
    QString uri() const;

    friend bool operator==(const ConnectionSettings&, const ConnectionSettings&) = default;

private:
    QList<std::pair<QString, QString>> m_values;
};

class PgConnection {
public:
    explicit PgConnection(ConnectionSettings settings);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    const ConnectionSettings& settings() const { return m_settings; }

    // Connects now (every other call connects when it must).
    void open(const QString& source = {});
    bool isOpen() const;
    void close();

    // One statement that changes data; the number of rows it changed.
    int execute(const QString& sql, const QVariantList& values = {}, const QString& source = {});
    // Every row of one query.
    std::vector<Row> query(const QString& sql, const QVariantList& values = {}, const QString& source = {});
    std::optional<Row> firstRow(const QString& sql, const QVariantList& values = {}, const QString& source = {});
    // Reads the rows one by one as the server sends them, so a list shows its first rows
    // without the rest being fetched; `visit` returns false to stop, and the server stops.
    void forEach(const QString& sql, const QVariantList& values, const std::function<bool(const Row&)>& visit,
                 const QString& source = {});
    // All the rows of one bounded statement (a FETCH from a cursor) at once, with the
    // column names even when no row came, and where each column comes from: the table's
    // OID and the column's number (PQftable, PQftablecol; 0 for a computed column).
    struct Batch {
        QStringList names;
        std::vector<QVariantList> rows;
        std::vector<quint32> tables;
        std::vector<int> columns;
    };
    Batch batch(const QString& sql, const QVariantList& values = {}, const QString& source = {});
    // Statements without values, run as written (no translation): schema scripts.
    void executeScript(const QString& sql, const QString& source = {});

    // Inside a transaction, and whether a failed statement has aborted it (the server then
    // refuses everything up to its rollback, and takes a COMMIT for one).
    bool inTransaction() const;
    bool transactionFailed() const;

    // Listening (db/ChangeWatcher.h): the socket to wait on (-1 when not connected), and
    // the notifications that arrived on it. takeNotifications() reads what the server
    // sent without waiting; a lost connection throws 3151 and is closed.
    struct Notification {
        QString channel;
        QString payload;
        int backendPid = 0;
    };
    int socket() const;
    std::vector<Notification> takeNotifications(const QString& source = {});

    // Rows received from the server since this object was made.
    qint64 rowsReceived() const { return m_rowsReceived; }
    // Requests to stop a statement sent since this object was made.
    qint64 cancelsSent() const { return m_cancelsSent; }

private:
    pg_conn* connection(const QString& source);
    [[noreturn]] void raiseLost(const QString& source);

    ConnectionSettings m_settings;
    pg_conn* m_conn = nullptr;
    qint64 m_rowsReceived = 0;
    qint64 m_cancelsSent = 0;
};

} // namespace mv::db::pg
