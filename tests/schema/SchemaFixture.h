#pragma once
// A copy of a built template in a temporary folder, opened with the plain C API as any
// other SQLite tool would (foreign keys on, nothing of the program registered). Tests
// never touch the staged template.

#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

namespace mv::test::schema {

inline QString programDir() { return QString::fromUtf8(MV_PROGRAM_DIR); }

// The outcome of one statement: SQLite's extended code and message.
struct Result {
    int code = SQLITE_OK;
    QString message;
    bool ok() const { return code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW; }
};

using Row = std::vector<QVariant>;

// A plain connection to an existing file.
class PlainDb {
public:
    PlainDb() = default;
    explicit PlainDb(const QString& path) { open(path); }

    bool open(const QString& path)
    {
        m_path = path;
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        m_db.reset(raw);
        if (rc != SQLITE_OK) {
            m_why = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : "out of memory");
            m_db.reset();
            return false;
        }
        sqlite3_extended_result_codes(raw, 1);
        exec("PRAGMA foreign_keys = ON");
        return true;
    }

    bool valid() const { return m_db != nullptr; }
    QString why() const { return m_why; }
    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db.get(); }

    // Runs one statement with positional values; rows are discarded.
    Result exec(const QString& sql, const QVariantList& values = {})
    {
        std::vector<Row> ignored;
        return run(sql, values, ignored, nullptr);
    }

    // Every row of one statement; an error leaves `rows` as far as it got and is returned.
    std::vector<Row> rows(const QString& sql, const QVariantList& values = {}, Result* result = nullptr)
    {
        std::vector<Row> out;
        const Result r = run(sql, values, out, nullptr);
        if (result)
            *result = r;
        return out;
    }

    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        const auto out = rows(sql, values);
        return out.empty() || out.front().empty() ? QVariant() : out.front().front();
    }

    // The names of the result columns of a query, as the engine reports them.
    QStringList columnsOf(const QString& sql, Result* result = nullptr)
    {
        std::vector<Row> ignored;
        QStringList names;
        const Result r = run(sql, {}, ignored, &names);
        if (result)
            *result = r;
        return names;
    }

    QStringList tableColumns(const QString& table)
    {
        QStringList names;
        for (const auto& row : rows("SELECT name FROM pragma_table_info(?)", {table}))
            names << row[0].toString();
        return names;
    }

    qint64 lastInsertId() const { return sqlite3_last_insert_rowid(m_db.get()); }

private:
    Result run(const QString& sql, const QVariantList& values, std::vector<Row>& out, QStringList* names)
    {
        sqlite3_stmt* raw = nullptr;
        const QByteArray text = sql.toUtf8();
        int rc = sqlite3_prepare_v2(m_db.get(), text.constData(), static_cast<int>(text.size()), &raw, nullptr);
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
        if (rc != SQLITE_OK)
            return {sqlite3_extended_errcode(m_db.get()), QString::fromUtf8(sqlite3_errmsg(m_db.get()))};
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            if (v.isNull())
                sqlite3_bind_null(raw, i + 1);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(raw, i + 1, v.toLongLong());
            else {
                const QByteArray bytes = v.toString().toUtf8();
                sqlite3_bind_text(raw, i + 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            }
        }
        const int count = sqlite3_column_count(raw);
        if (names)
            for (int c = 0; c < count; ++c)
                *names << QString::fromUtf8(sqlite3_column_name(raw, c));
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < count; ++c) {
                switch (sqlite3_column_type(raw, c)) {
                case SQLITE_NULL: row.emplace_back(); break;
                case SQLITE_INTEGER: row.emplace_back(static_cast<qlonglong>(sqlite3_column_int64(raw, c))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(raw, c)); break;
                default:
                    row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, c))));
                }
            }
            out.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE)
            return {sqlite3_extended_errcode(m_db.get()), QString::fromUtf8(sqlite3_errmsg(m_db.get()))};
        return {};
    }

    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
protected:
    QString m_path;
    QString m_why;
    std::unique_ptr<sqlite3, Closer> m_db;
};

class TemplateCopy : public PlainDb {
public:
    // templateName: "初期化DB1.mdb" or "初期化DB2.mdb". valid() is false (with why()) when the
    // template is missing or cannot be opened.
    explicit TemplateCopy(const QString& templateName)
    {
        const QString source = programDir() + "/" + templateName;
        const QString path = m_dir.path() + "/copy.mdb";
        if (!QFile::exists(source)) {
            m_why = "template not built: " + source;
            return;
        }
        if (!QFile::copy(source, path)) {
            m_why = "cannot copy " + source;
            return;
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        open(path);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace mv::test::schema
