#pragma once
// The program's two databases on a PostgreSQL server: made from the SQLite templates
// (初期化DB1.mdb, 初期化DB2.mdb), which stay the one description of the tables, and
// recognised again when opened.
//
// The server copy has the template's tables with their columns in order, NOT NULL,
// defaults, CHECKs (lengths, ISO dates and times), foreign keys, indexes, views and rows
// (placeholders, samples). Names keep their exact spelling (double-quoted); AUTOINCREMENT
// keys are identity columns continuing after the template's counter; BLOB (the sort keys
// of db/SortKeys.h) is bytea; TEXT compares by code point (COLLATE "C"), as SQLite does. The table mv_schema records which database it is, the
// version of this layout and the collator version of the sort keys.

#include "db/Error.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace mv::db::pg {

class PgConnection;

enum class DatabaseKind { DataFile, Schedule };

// The layout version the program writes; a server database with a larger one is refused.
inline constexpr int kServerSchemaVersion = 1;
// The longest name PostgreSQL keeps (NAMEDATALEN - 1), in UTF-8 bytes; longer names are cut.
inline constexpr int kMaxNameBytes = 63;

enum SchemaErrorNumber : int {
    TemplateUnsupported = 3251, // the template holds something the server copy cannot express
};

// What a template holds, as PostgreSQL statements and rows.
struct ServerSchema {
    struct Table {
        QString name;
        QStringList columns;
        std::vector<QVariantList> rows;
        QString identityColumn; // the AUTOINCREMENT key, or empty
        qint64 counter = 0;     // the last counter the template handed out
    };
    QStringList createTables;  // before the rows
    QStringList afterRows;     // foreign keys, indexes, views
    std::vector<Table> tables; // in the template's order
    qint64 sortKeyVersion = 0; // the template's PRAGMA user_version
    QStringList names;         // every name the statements spell out
};

// Reads the template. Throws Exception (TemplateUnsupported) naming the table and column
// of anything without a faithful PostgreSQL form, or a name longer than kMaxNameBytes.
ServerSchema readTemplate(const QString& templatePath);

// Makes the template's database in the connection's database, which must be empty; all
// or nothing, in one transaction.
void createServerSchema(PgConnection& connection, const QString& templatePath, DatabaseKind kind);

// The record that names the database: mv_schema with its kind, the layout version and the
// sort keys' collator version. Inside the caller's transaction, after the tables.
void writeSchemaRecord(PgConnection& connection, DatabaseKind kind, qint64 sortKeyVersion, const QString& source);

enum class SchemaState {
    Empty,     // no tables yet: createServerSchema() makes them
    Current,   // ours, of this kind, a version this program reads
    Newer,     // ours, made by a newer program
    OtherKind, // ours, but the other database (work schedule for data file, or back)
    Foreign,   // tables of another program
};

struct SchemaCheck {
    SchemaState state = SchemaState::Empty;
    int version = 0;
    QString message; // what a window shows when the database cannot be opened; empty for Current
};

SchemaCheck checkServerSchema(PgConnection& connection, DatabaseKind kind);

QString kindName(DatabaseKind kind);

// The text columns of a table that the program's SQL sorts with COLLATE JAPANESE: on the
// server each has a sort-key column beside it ("<column>_ソートキー", bytea, made by
// createServerSchema, filled by the program as the template's own sort keys are, left out
// of copies), and translate() orders by that key instead.
QStringList serverSortedColumns(const QString& table);

// The functions the program's SQL uses (db/WidthFold.h, db/Condition.h), as the server runs
// them; createServerSchema() makes them. (The server's own ICU "ja" collation orders kana
// otherwise than the program's collator, so COLLATE JAPANESE is a sort-key column on the
// server: serverSortedColumns().)
// WIDTH_FOLD folds as foldWidth() does, NUL_STANDIN is the text itself (a server text holds
// no NUL), ASCII_LOWER lowers A-Z only, as SQLite's LIKE and NOCASE compare.
QStringList programFunctions(); // "データファイル", "ワークスケジュール"

// Other desks follow the database's changes (db/ChangeWatcher.h): every statement that
// writes one of its tables sends kChangeChannel a notification whose payload is the
// table's name, from a statement-level trigger (kChangeTrigger) calling one function.
inline const QString kChangeChannel = QStringLiteral("motorvale_changes");
inline const QString kChangeTrigger = QStringLiteral("mv_changed");
// The function and the triggers on `tables` (CREATE OR REPLACE: made again over old ones).
QStringList changeNotifications(const QStringList& tables);
// Makes what changeNotifications() makes where it is missing or out of date on a database
// of ours (one with mv_schema); a database of another program is left alone. Run when a
// connection opens, so that databases made by earlier builds notify too.
void ensureChangeNotifications(PgConnection& connection, const QString& source);

} // namespace mv::db::pg
