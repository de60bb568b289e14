#pragma once
// A read-only table model over a record source, for the list grids. Rows come from the
// source a page at a time as the view asks for them (canFetchMore/fetchMore), so nothing
// is counted or read up front. The model's current row and the source's stay in step:
// setCurrentRow() moves the source, and every move of the source is reported by
// currentRowChanged() (finds and re-queries included).

#include "db/Error.h"
#include "db/RecordSource.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>

namespace mv::db {

struct ColumnSpec {
    QString caption;      // header text
    QString field;        // the source's column name
    int widthTwips = 1440;
    bool isDate = false;  // stored "yyyy-mm-dd" shown as "yyyy/m/d"
};

class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        WidthTwipsRole = Qt::UserRole + 1, // header: the column's width in twips
        ValueRole,                         // cell: the stored value as read
    };

    // Over a source its owner keeps (a list window's record source); the source must
    // outlive the model.
    explicit RecordModel(RecordSource& source, QList<ColumnSpec> columns = {}, QObject* parent = nullptr);
    // Over a SELECT of its own; the model owns the source (reach it with source()).
    RecordModel(const DatabaseHandle& database, const QString& sql, const QVariantList& values,
                QList<ColumnSpec> columns = {}, QObject* parent = nullptr);
    RecordModel(const QString& databasePath, const QString& sql, const QVariantList& values,
                QList<ColumnSpec> columns = {}, QObject* parent = nullptr)
        : RecordModel(DatabaseHandle::file(databasePath), sql, values, std::move(columns), parent)
    {
    }
    ~RecordModel() override;

    RecordSource& source() const { return *m_source; }
    // No columns: every column of the source, captioned by its name.
    void setColumns(QList<ColumnSpec> columns);
    const QList<ColumnSpec>& columnSpecs() const { return m_specs; }
    void setPageSize(int rows) { m_pageSize = std::max(1, rows); }
    int pageSize() const { return m_pageSize; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    // The text a cell shows (what a copy of the grid puts on the clipboard).
    QString displayText(int row, int column) const;

    int currentRow() const { return m_source->position(); }
    void setCurrentRow(int row) { m_source->moveTo(row); }

signals:
    void currentRowChanged(int row);
    // Reading more rows for the view failed (a damaged file, a lock that did not end); the
    // rows read so far stay. The list window reports the error.
    void readFailed(const mv::db::Error& error);

private:
    void connectSource();
    void resolveColumns();

    std::unique_ptr<RecordSource> m_owned;
    RecordSource* m_source = nullptr;
    QList<ColumnSpec> m_specs;
    std::vector<int> m_sourceColumn; // per model column: the source column, or -1
    int m_rows = 0;                  // rows shown; never more than the source has read
    int m_pageSize = 256;
};

} // namespace mv::db
