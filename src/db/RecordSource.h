#pragma once
// A record source: a database path and a source (a table, a view, or a SELECT with ?
// values), run by refresh() and then walked row by row, with the current row read,
// edited, added to and deleted.
//
// Rows are read as they are needed (moves, finds, the list model's pages), so a source of
// 100 000 rows opens as fast as one of 100; the rows read so far are kept. From a file, the
// rest is read on in the background (a batch per turn of the event loop) and the statement
// given back, since an unfinished read keeps other programs from writing to the file.
//
// Writing goes to one table, the "written table": the one named by setWriteTarget(), or
// else the table whose INTEGER PRIMARY KEY is the source's first such column, as in every
// system query ("SELECT * FROM T_顧客 ...", the views over T_車両 and T_保険). That key
// column must be among the source's columns; only columns of that table can be written.
//
// Counters: addNew() reserves the new row's counter at once (readable as the key column
// and returned), and save() stores the row under exactly that number. A cancelled add
// leaves its number used, so it is never handed out again.
//
// Failures throw mv::db::Exception (db/Error.h): 3022 duplicate key, 3200 linked rows,
// 3426 busy after bounded retries, the layer's own numbers (no current row 3021, ...), or
// SQLite's code and message. A failed save keeps the add or edit in progress.

#include "db/Condition.h"
#include "db/Database.h"
#include "db/DatabaseHandle.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace mv::db {

enum class EditMode { None = 0, Editing = 1, Adding = 2 };

// A row of one run of a source; a refresh makes older bookmarks invalid.
struct Bookmark {
    quint64 run = 0;
    quint64 serial = 0;
    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

class RecordSource : public QObject {
    Q_OBJECT
public:
    explicit RecordSource(QObject* parent = nullptr);
    RecordSource(DatabaseHandle database, const QString& source, const QVariantList& values = {},
                 QObject* parent = nullptr);
    RecordSource(const QString& databasePath, const QString& source, const QVariantList& values = {},
                 QObject* parent = nullptr)
        : RecordSource(DatabaseHandle::file(databasePath), source, values, parent)
    {
    }
    ~RecordSource() override;

    // What to run; both take effect at the next refresh().
    void setDatabase(const DatabaseHandle& database);
    const DatabaseHandle& databaseHandle() const { return m_database; }
    // A file path, for fixtures and the edges that mean a file.
    void setDatabasePath(const QString& path) { setDatabase(DatabaseHandle::file(path)); }
    QString databasePath() const { return m_database.filePath(); }
    void setSource(const QString& source, const QVariantList& values = {});
    const QString& source() const { return m_source; }
    const QVariantList& sourceValues() const { return m_values; }
    // Names the written table when the source's first key column is not its key.
    void setWriteTarget(const QString& table);

    // Runs the source and stands on its first row (BOF and EOF both when there is none).
    void refresh();
    void close();
    bool isOpen() const { return m_open; }
    Database database() const { return m_db; }
    QString writeTable() const
    {
        ensureWriteTarget();
        return m_keyIndex >= 0 ? m_table : QString();
    }
    QString keyColumn() const
    {
        ensureWriteTarget();
        return m_keyIndex >= 0 ? m_keyName : QString();
    }

    // Position. Rows are numbered 0.. in the order the source gives them.
    bool bof() const;
    bool eof() const;
    bool isEmpty() const { return bof() && eof(); }
    bool hasCurrent() const;
    int position() const; // the current row, or -1
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    void moveTo(int row); // below 0: BOF; past the last: EOF

    // Row count of the whole source (reads every row); fetchedCount() is what was read so far.
    int rowCount();
    int fetchedCount() const { return int(m_rows.size()); }
    bool allFetched() const { return m_cursorDone; }
    // Reads up to `count` more rows; returns how many came.
    int fetchMore(int count);

    // Columns of the current row (of the row being added or edited, while that lasts).
    int columnCount() const { return m_columns ? m_columns->size() : 0; }
    const ColumnSet& columns() const;
    QVariant value(int column) const;
    QVariant value(QStringView name) const;
    QVariant valueAt(int row, int column) const; // a row already read, by position
    std::optional<qint64> currentKey() const;    // the key column of the current row

    // Editing.
    qint64 addNew(); // returns the reserved counter of the new row
    void edit();
    void setValue(int column, const QVariant& value);
    void setValue(QStringView name, const QVariant& value);
    void save();
    void cancel(); // ends an add or edit without writing; nothing to do when none is in progress
    void deleteCurrent();
    EditMode editMode() const { return m_mode; }
    std::optional<Bookmark> lastModified() const { return m_lastModified; }

    // Find the first row, or the next row after the current one, that meets `condition`
    // (on the source's own column names). Without a match the position stays as it was.
    bool findFirst(const Condition& condition);
    bool findNext(const Condition& condition);
    bool noMatch() const { return m_noMatch; }

    Bookmark bookmark() const;
    void moveToBookmark(const Bookmark& bookmark);

    // What reads the rows (internal: a file statement or a server cursor).
    class Cursor;

signals:
    void aboutToReset();
    void reset();
    void rowsFetched(int first, int last);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row); // -1 when there is no current row
    // The background reading of a file's rows failed; the rows read so far stay.
    void readFailed(const mv::db::Error& error);

private:
    struct CachedRow {
        quint64 serial = 0;
        QVariantList values;
    };

    QString sourceSql() const;
    void discardRun();
    void prepareCursor(const QString& operation);
    using OriginOf = std::function<bool(int column, QString& table, QString& tableColumn)>;
    void findWriteTarget(const OriginOf& originOf, const std::function<QString(const QString&)>& integerKeyOf) const;
    // A server source works out its written table when first asked (most lists never are).
    void ensureWriteTarget() const;
    bool fetchRow(const QString& operation);
    void readOn(quint64 run);
    int ensureFetched(int count, const QString& operation);
    void appendPendingAdds();
    void setPosition(int row);
    void requireOpen(const QString& operation) const;
    void requireWritable(const QString& operation) const;
    void requireCurrent(const QString& operation) const;
    int checkedColumn(int column, const QString& operation) const;
    int checkedColumn(QStringView name, const QString& operation) const;
    QVariantList storedValues(const QVariant& key, const QVariantList& fallback) const;
    bool find(const Condition& condition, int from, const QString& operation);
    void dropEdit();

    DatabaseHandle m_database;
    QString m_source;
    QVariantList m_values;
    QString m_explicitTable;

    Database m_db;
    std::unique_ptr<Cursor> m_cursor;
    bool m_cursorDone = true;
    bool m_open = false;
    bool m_resetting = false;

    std::shared_ptr<const ColumnSet> m_columns;
    std::vector<CachedRow> m_rows;
    std::vector<CachedRow> m_pendingAdds; // saved adds the reading has not reached yet
    int m_pos = -1;
    bool m_onDeleted = false;
    quint64 m_run = 0;
    quint64 m_nextSerial = 1;

    mutable QString m_table;
    mutable QString m_keyName;
    mutable int m_keyIndex = -1;
    mutable std::vector<QString> m_baseColumns; // per column: its column in the written table, or empty
    mutable bool m_targetPending = false;
    std::vector<quint32> m_originTables; // server: per column the OID of its table (or view)
    std::vector<int> m_originColumns;    // and its number there

    EditMode m_mode = EditMode::None;
    QVariantList m_buffer;
    std::vector<bool> m_dirty;
    std::optional<Bookmark> m_lastModified;
    bool m_noMatch = false;
};

} // namespace mv::db
