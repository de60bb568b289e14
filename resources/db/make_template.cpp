// Build tool: makes a template database from a .sql file.
//
//   make_template <schema.sql>... <output.mdb>
//
// Runs the statements of each file in order, with foreign keys on, double-quoted strings
// refused and a rollback journal (the user's copy must stay one self-contained file), then
// opens the result as the program does (which makes the sort keys of db/SortKeys.h and
// records their version), checks the links and the file, VACUUMs, and only then moves the
// result into place. Any SQL error names the statement's line and fails the build,
// leaving no half-made template behind.

#include "db/Database.h"
#include "db/Error.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

class Failure {
public:
    explicit Failure(std::string text) : m_text(std::move(text)) {}
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

std::filesystem::path partialOf(const std::filesystem::path& target)
{
    std::filesystem::path partial = target;
    partial += ".partial";
    return partial;
}

int lineOf(const std::string& sql, const char* base, const char* at)
{
    int line = 1;
    for (const char* p = base; p < at && p < base + sql.size(); ++p)
        if (*p == '\n')
            ++line;
    return line;
}

// Runs every statement of `sql` in order; rows they return (pragmas) are ignored.
void runAll(sqlite3* db, const std::string& sql, const std::string& origin)
{
    const char* base = sql.c_str();
    const char* next = base;
    while (*next) {
        while (*next == ' ' || *next == '\t' || *next == '\r' || *next == '\n')
            ++next; // so that the line reported is the statement's own
        const char* start = next;
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, start, -1, &raw, &next) != SQLITE_OK)
            throw Failure(origin + ":" + std::to_string(lineOf(sql, base, start)) + ": " + sqlite3_errmsg(db));
        Stmt stmt(raw);
        if (!stmt) // whitespace or comments only
            continue;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw Failure(origin + ":" + std::to_string(lineOf(sql, base, start)) + ": " + sqlite3_errmsg(db));
    }
}

// A query that must return no row (foreign_key_check) or the single text "ok".
void expectClean(sqlite3* db, const char* sql, bool okRowAllowed)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw Failure(std::string(sql) + ": " + sqlite3_errmsg(db));
    Stmt stmt(raw);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        const std::string value = text ? text : "";
        if (!(okRowAllowed && value == "ok"))
            throw Failure(std::string(sql) + " reports: " + value);
    }
    if (rc != SQLITE_DONE)
        throw Failure(std::string(sql) + ": " + sqlite3_errmsg(db));
}

Db openRaw(const std::filesystem::path& path, int flags)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.string().c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK)
        throw Failure("cannot open " + path.string() + ": " + (raw ? sqlite3_errmsg(raw) : "out of memory"));
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int*>(nullptr));
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, static_cast<int*>(nullptr));
    return db;
}

void build(const std::vector<std::filesystem::path>& sqlPaths, const std::filesystem::path& target)
{

    // A failed run must not leave the previous template looking current.
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    const std::filesystem::path partial = partialOf(target);
    std::filesystem::remove(partial, ignored);
    std::filesystem::create_directories(target.parent_path(), ignored);

    {
        Db db = openRaw(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        runAll(db.get(), "PRAGMA foreign_keys = ON; PRAGMA journal_mode = DELETE;", "setup");
        runAll(db.get(), "BEGIN;", "setup");
        for (const auto& sqlPath : sqlPaths) {
            std::ifstream in(sqlPath, std::ios::binary);
            if (!in)
                throw Failure("cannot read " + sqlPath.string());
            const std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            runAll(db.get(), sql, sqlPath.string());
        }
        runAll(db.get(), "COMMIT;", "setup");
    }
    try {
        mv::db::Database::openPrivate(QString::fromStdString(partial.string()));
    } catch (const mv::db::Exception& e) {
        throw Failure("opening " + partial.string() + ": " + e.error().description.toStdString());
    }
    {
        Db db = openRaw(partial, SQLITE_OPEN_READWRITE);
        expectClean(db.get(), "PRAGMA foreign_key_check;", false);
        expectClean(db.get(), "PRAGMA integrity_check;", true);
        runAll(db.get(), "VACUUM;", "setup");
    }

    std::filesystem::rename(partial, target);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_template <schema.sql>... <output database>\n");
        return 2;
    }
    const std::filesystem::path target(argv[argc - 1]);
    const std::vector<std::filesystem::path> sqlPaths(argv + 1, argv + argc - 1);
    try {
        build(sqlPaths, target);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "make_template: %s\n", failure.text().c_str());
        std::error_code ignored;
        std::filesystem::remove(partialOf(target), ignored);
        std::filesystem::remove(partialOf(target) += "-journal", ignored);
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_template: %s\n", error.what());
        return 1;
    }
    return 0;
}
