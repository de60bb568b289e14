#include "db/Connection.h"
#include "db/JapaneseCollation.h"

#include "db/Database.h"
#include "db/Dates.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace mv::db {
namespace {
EngineOptions& options()
{
    static EngineOptions value;
    return value;
}
} // namespace

EngineOptions engineOptions()
{
    return options();
}

void setEngineOptions(const EngineOptions& value)
{
    options() = value;
    if (options().busyAttempts < 1)
        options().busyAttempts = 1;
    if (options().busyTimeoutMs < 0)
        options().busyTimeoutMs = 0;
}

} // namespace mv::db

namespace mv::db::detail {
namespace {

// Idle statements kept per connection; beyond this a returned statement is finalized.
constexpr int kIdleLimit = 64;

bool onlySeparators(const char* tail)
{
    for (const char* p = tail; p && *p; ++p) {
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    }
    return true;
}

void bindOne(sqlite3_stmt* stmt, int index, const QVariant& value, int& rc)
{
    if (!value.isValid() || value.isNull()) {
        if (value.typeId() == QMetaType::QString) { // an empty QString is text, not NULL
            rc = sqlite3_bind_text(stmt, index, "", 0, SQLITE_STATIC);
            return;
        }
        rc = sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDate: {
        const QByteArray text = dates::toStorage(value.toDate()).toUtf8();
        rc = text.isEmpty() ? sqlite3_bind_null(stmt, index)
                            : sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    case QMetaType::QTime: {
        const QByteArray text = dates::timeToStorage(value.toTime()).toUtf8();
        rc = text.isEmpty() ? sqlite3_bind_null(stmt, index)
                            : sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QByteArray text = dt.isValid() ? (dates::toStorage(dt.date()) + u' ' + dates::timeToStorage(dt.time())).toUtf8() : QByteArray();
        rc = text.isEmpty() ? sqlite3_bind_null(stmt, index)
                            : sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(stmt, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    }
}

// The system keeps no read-only database: a file or folder it cannot write is reported
// when the database is opened, in the operating system's words, not at the first save.
void checkWritable(sqlite3* db, const QString& path, const QString& source)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    QString what;
    QString why;
    if (::access(file.constData(), W_OK) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        what = QStringLiteral("データベースファイルに書き込めません");
    } else if (::access(folder.constData(), W_OK | X_OK) != 0) {
        // The rollback journal is made beside the file.
        why = QString::fromLocal8Bit(std::strerror(errno));
        what = QStringLiteral("データベースファイルのフォルダーに書き込めません");
    } else if (sqlite3_db_readonly(db, "main") == 1) {
        why = QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY));
        what = QStringLiteral("データベースファイルに書き込めません");
    } else {
        return;
    }
    throw Exception(Error{SQLITE_READONLY, QStringLiteral("%1: %2 (%3)").arg(what, why, path), source});
}

} // namespace

int systemNumber(int code)
{
    switch (code) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return DuplicateKey;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return RelatedRecords;
    case SQLITE_CONSTRAINT_TRIGGER:
        // RAISE() in a trigger: a refusal of the engine with the trigger's own text, reported
        // under the engine's general error number.
        return SQLITE_ERROR;
    default:
        break;
    }
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return Busy;
    return code;
}

// ---- Statement -------------------------------------------------------------------------

Statement::Statement(std::shared_ptr<Connection> connection, QByteArray sql, sqlite3_stmt* stmt)
    : m_connection(std::move(connection)), m_sql(std::move(sql)), m_stmt(stmt)
{
}

Statement::~Statement()
{
    release();
}

Statement::Statement(Statement&& other) noexcept
    : m_connection(std::move(other.m_connection)), m_sql(std::move(other.m_sql)), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        release();
        m_connection = std::move(other.m_connection);
        m_sql = std::move(other.m_sql);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

void Statement::release()
{
    if (m_stmt && m_connection)
        m_connection->giveBack(m_sql, m_stmt);
    m_stmt = nullptr;
    m_connection.reset();
}

void Statement::bind(const QVariantList& values, const QString& source)
{
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != values.size()) {
        throw Exception(Error{SQLITE_RANGE,
                              QStringLiteral("SQL の値の数が合いません（必要 %1、指定 %2）。").arg(expected).arg(values.size()),
                              source});
    }
    for (int i = 0; i < values.size(); ++i) {
        int rc = SQLITE_OK;
        bindOne(m_stmt, i + 1, values.at(i), rc);
        if (rc != SQLITE_OK)
            m_connection->raise(rc, source);
    }
}

bool Statement::step(const QString& source)
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error of the step itself, before a reset can overwrite the connection's message.
    const Error error = m_connection->errorFor(sqlite3_extended_errcode(m_connection->handle()), source);
    sqlite3_reset(m_stmt);
    throw Exception(error);
}

void Statement::reset()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

bool Statement::readOnly() const
{
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

QVariant Statement::column(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        const int bytes = sqlite3_column_bytes(m_stmt, index);
        // fromUtf8() takes a leading EF BB BF for a byte-order mark and drops it; in a
        // stored text it is a character (U+FEFF) and a re-save must write it back.
        if (bytes >= 3 && text[0] == '\xEF' && text[1] == '\xBB' && text[2] == '\xBF')
            return QVariant(QString(QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(
                QByteArrayView(text, bytes))));
        return QVariant(QString::fromUtf8(text, bytes));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, index)));
    }
    default:
        return QVariant();
    }
}

// ---- Connection ------------------------------------------------------------------------

int Connection::busyAttempts()
{
    return engineOptions().busyAttempts;
}

Connection::Connection(QString path, sqlite3* db) : m_path(std::move(path)), m_db(db) {}

Connection::~Connection()
{
    for (auto& list : m_idle) {
        for (sqlite3_stmt* stmt : list)
            sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(m_db);
}

std::shared_ptr<Connection> Connection::open(const QString& absolutePath, Access access)
{
    const bool create = access == Access::Create;
    const bool readOnly = access == Access::ReadOnly;
    const QString source = QStringLiteral("Database.Open");
    const QFileInfo info(absolutePath);
    if (!create && !info.exists()) {
        throw Exception(Error{SQLITE_CANTOPEN,
                              QStringLiteral("データベースファイルが見つかりません。(%1)").arg(absolutePath), source});
    }
    if (!create && info.isFile() && info.size() == 0) {
        // SQLite would take an empty file for an empty database; the system never makes
        // one that way, so it is a damaged or wrong file.
        throw Exception(Error{SQLITE_NOTADB,
                              QStringLiteral("データベースファイルではありません (file is not a database)。(%1)").arg(absolutePath),
                              source});
    }

    sqlite3* raw = nullptr;
    // A reader opens the file read-only, except when a crashed writer left its journal:
    // the file must then be rolled back before anyone can read it, and a read-only
    // connection may not do that. The reader still writes nothing of its own (query_only).
    const bool rollBackFirst = readOnly && QFileInfo::exists(absolutePath + QStringLiteral("-journal"))
        && info.isWritable();
    const int flags = (readOnly && !rollBackFirst ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX
        | SQLITE_OPEN_EXRESCODE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(absolutePath.toUtf8().constData(), &raw, flags, nullptr);
    if (rc != SQLITE_OK) {
        const Error error{systemNumber(raw ? sqlite3_extended_errcode(raw) : rc),
                          QStringLiteral("データベースファイルを開けません: %1 (%2)")
                              .arg(QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)), absolutePath),
                          source};
        sqlite3_close_v2(raw);
        throw Exception(error);
    }
    std::shared_ptr<Connection> connection(new Connection(absolutePath, raw));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, engineOptions().busyTimeoutMs);
    // A double-quoted name that is no column is an error, never a string.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int*>(nullptr));
    // The Japanese sort key, collation and width folding, for the program's own
    // statements; the files never depend on them (db/SortKeys.h).
    registerJapaneseFunctions(raw);
    sqlite3_update_hook(raw, &Connection::recordWrite, connection.get());
    auto withPath = [&](auto&& step) {
        try {
            step();
        } catch (const Exception& e) {
            Error error = e.error();
            error.description = QStringLiteral("%1 (%2)").arg(error.description, absolutePath);
            throw Exception(error);
        }
    };
    // The count reads the header and the schema: a file that is not a database, or is
    // truncated or damaged there, fails here and not later. The page cache may grow to
    // 32 MB (the engine's 2 MB spills a long transaction, such as a year's catch-up of
    // regular tasks, to the file page by page); it is a limit of this connection, never
    // stored in the file.
    withPath([&] {
        connection->withBusyRetry([&] {
            connection->executeScript(readOnly ? QStringLiteral("PRAGMA query_only = ON; SELECT count(*) FROM sqlite_schema;")
                                               : QStringLiteral("PRAGMA foreign_keys = ON; PRAGMA cache_size = -32768; PRAGMA temp_store = MEMORY; "
                                                                "SELECT count(*) FROM sqlite_schema;"),
                                      source);
        });
    });
    if (readOnly)
        return connection;
    checkWritable(raw, absolutePath, source);
    withPath([&] { connection->bringSortKeysUpToDate(); });
    return connection;
}

Error Connection::errorFor(int code, const QString& source) const
{
    QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    if (message.isEmpty() || message == QLatin1String("not an error"))
        message = QString::fromUtf8(sqlite3_errstr(code));
    return Error{systemNumber(code), message, source};
}

void Connection::raise(int code, const QString& source) const
{
    throw Exception(errorFor(code, source));
}

Statement Connection::prepare(const QString& sql, const QString& source)
{
    QByteArray key = sql.toUtf8();
    auto it = m_idle.find(key);
    if (it != m_idle.end() && !it->empty()) {
        sqlite3_stmt* stmt = it->back();
        it->pop_back();
        --m_idleCount;
        return Statement(shared_from_this(), std::move(key), stmt);
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, key.constData(), int(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) {
        const Error error = errorFor(sqlite3_extended_errcode(m_db), source);
        sqlite3_finalize(stmt);
        throw Exception(error);
    }
    if (!stmt || !onlySeparators(tail)) {
        // Either no statement at all, or more than one: never run a text that carries a
        // second statement behind the first.
        sqlite3_finalize(stmt);
        throw Exception(Error{SQLITE_MISUSE,
                              stmt ? QStringLiteral("一度に実行できる SQL 文は一つだけです。")
                                   : QStringLiteral("SQL 文がありません。"),
                              source});
    }
    return Statement(shared_from_this(), std::move(key), stmt);
}

void Connection::giveBack(const QByteArray& sql, sqlite3_stmt* stmt)
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (m_idleCount >= kIdleLimit) {
        sqlite3_finalize(stmt);
        return;
    }
    m_idle[sql].push_back(stmt);
    ++m_idleCount;
}

void Connection::executeScript(const QString& sql, const QString& source)
{
    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    while (next && *next) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(m_db, next, -1, &raw, &tail);
        if (rc != SQLITE_OK) {
            const Error error = errorFor(sqlite3_extended_errcode(m_db), source);
            sqlite3_finalize(raw);
            throw Exception(error);
        }
        next = tail;
        if (!raw)
            continue; // whitespace or a comment
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const Error error = errorFor(sqlite3_extended_errcode(m_db), source);
            sqlite3_finalize(raw);
            throw Exception(error);
        }
        sqlite3_finalize(raw);
    }
    fillWrittenSortKeys(source);
}

} // namespace mv::db::detail
