#pragma once
// Moves one of the program's databases between engines: an SQLite file and a database on a
// PostgreSQL server, either way (and file to file, server to server).
//
// The target is made whole or not at all. A file is written beside its place under a
// hidden name and renamed into place once it is complete and checked; on the server the
// schema and every row go in within one transaction, so a copy that is killed leaves the
// server database as empty as it was. The source is read in one consistent state (one
// read transaction), every table's rows are copied as stored (dates as their ISO text,
// the sort keys as their bytes, so the lists sort on the target exactly as on the source),
// and before anything is committed each table is read back from the target and its row
// count and checksum compared with the source's. The counters continue after the larger of
// the copied maximum and the source's own counter, so an ID reserved on the source is not
// handed out again on the target.
//
// Which database it is (data file or work schedule) is read from the source: on a server
// from its mv_schema record, in a file from its tables, which must be exactly those of one
// of the templates. The templates (初期化DB1.mdb, 初期化DB2.mdb) are the one description of
// the tables on both engines.

#include "db/DatabaseHandle.h"
#include "db/Result.h"
#include "db/pg/PgSchema.h"

#include <QString>

#include <optional>
#include <vector>

namespace mv::db {

// The template files of the two databases.
struct DatabaseTemplates {
    QString dataFile; // 初期化DB1.mdb
    QString schedule; // 初期化DB2.mdb
    QString pathOf(pg::DatabaseKind kind) const { return kind == pg::DatabaseKind::DataFile ? dataFile : schedule; }
};

enum class CopyMode {
    IntoEmpty, // the target must be empty: an absent or empty file, a server database without tables
    Replace,   // the target's content is replaced (a restore, a backup over an older file); a
               // server database must then be this program's database of the same kind
};

struct CopyFailure {
    enum class Kind {
        SameDatabase,     // source and target are one database
        SourceMissing,    // no file at the source path
        SourceEmpty,      // an empty file, a server database without tables
        SourceUnreadable, // the source cannot be read (damaged, unreachable server, no permission)
        SourceNotOurs,    // not this program's database, or made by a newer program
        WrongKind,        // the source is the other database than the one asked for
        TargetNotEmpty,   // the target holds data (or another program's tables)
        TargetUnwritable, // the target file or its folder cannot be written; the server refused the schema
        DiskFull,
        Mismatch,         // what was read back from the target differs from the source
        Other,
    };
    Kind kind = Kind::Other;
    QString message; // for the user, in Japanese; never a password
};

struct CopyReport {
    struct Table {
        QString name;
        qint64 rows = 0;
    };
    pg::DatabaseKind kind = pg::DatabaseKind::DataFile;
    std::vector<Table> tables;
};

// `kind`, when given, is the database the source must be (a restore into an empty server
// database, a move from the settings): the other one is refused before the target is touched.
Result<CopyReport, CopyFailure> copyDatabase(const DatabaseHandle& from, const DatabaseHandle& to,
                                             const DatabaseTemplates& templates, CopyMode mode = CopyMode::IntoEmpty,
                                             std::optional<pg::DatabaseKind> kind = std::nullopt);

// The database a text names: a "postgresql://" (or "postgres://") URI names a server
// database, anything else a file. Nothing for a URI that cannot be read.
std::optional<DatabaseHandle> databaseNamedBy(const QString& text);

} // namespace mv::db
