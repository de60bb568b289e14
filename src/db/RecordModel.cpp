/*
 * A read-only table model over a RecordSource, either borrowed or owned (built from a database and
 * SQL). It turns the source's signals into model resets, row insertions, row removals and data
 * changes. m_rows counts only the rows already announced to views, and it may lag the source's
 * fetchedCount. resolveColumns maps each ColumnSpec field to a source column position; with no
 * specs, every source column is shown in order. Display text formats dates, while EditRole and
 * ValueRole give the raw value. fetchMore pages through the source and reports read errors as the
 * readFailed signal instead of throwing.
 */
#include "db/RecordModel.h"

#include "db/Dates.h"

namespace mv::db {

RecordModel::RecordModel(RecordSource& source, QList<ColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), m_source(&source), m_specs(std::move(columns))
{
    connectSource();
    resolveColumns();
    // Rows the borrowed source fetched before the model existed are taken as already present.
    m_rows = m_source->fetchedCount();
}

RecordModel::RecordModel(const DatabaseHandle& database, const QString& sql, const QVariantList& values,
                         QList<ColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent),
      m_owned(std::make_unique<RecordSource>(database, sql, values)),
      m_source(m_owned.get()),
      m_specs(std::move(columns))
{
    connectSource();
    // The source is connected first because this constructor sets neither the column map nor
    // m_rows itself. It leaves both to the reset handler.
    m_source->refresh();
}

RecordModel::~RecordModel()
{
    // The source may outlive the model; it must stop calling back into it.
    if (m_source)
        QObject::disconnect(m_source, nullptr, this, nullptr);
}

void RecordModel::connectSource()
{
    connect(m_source, &RecordSource::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_source, &RecordSource::reset, this, [this] {
        resolveColumns();
        m_rows = m_source->fetchedCount();
        endResetModel();
    });
    connect(m_source, &RecordSource::readFailed, this, &RecordModel::readFailed);
    connect(m_source, &RecordSource::rowsFetched, this, [this] {
        const int fetched = m_source->fetchedCount();
        // Only rows beyond those already announced are inserted. For example, with m_rows 50 and
        // 100 fetched, rows 50 to 99 are inserted.
        if (fetched <= m_rows)
            return;
        beginInsertRows({}, m_rows, fetched - 1);
        m_rows = fetched;
        endInsertRows();
    });
    connect(m_source, &RecordSource::rowAboutToBeRemoved, this, [this](int row) {
        // A row the views were never told about is removed silently. Both handlers test the same
        // m_rows, which changes only in rowRemoved, so every begin is paired with an end.
        if (row < m_rows)
            beginRemoveRows({}, row, row);
    });
    connect(m_source, &RecordSource::rowRemoved, this, [this](int row) {
        if (row < m_rows) {
            --m_rows;
            endRemoveRows();
        }
    });
    connect(m_source, &RecordSource::rowChanged, this, [this](int row) {
        // With no columns, index(row, -1) would be invalid, so no change is sent.
        if (row < m_rows && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(m_source, &RecordSource::currentChanged, this, &RecordModel::currentRowChanged);
}

void RecordModel::setColumns(QList<ColumnSpec> columns)
{
    // A reset, because the column count and captions may both change.
    beginResetModel();
    m_specs = std::move(columns);
    resolveColumns();
    endResetModel();
}

void RecordModel::resolveColumns()
{
    m_sourceColumn.clear();
    const ColumnSet& columns = m_source->columns();
    if (m_specs.isEmpty()) {
        for (int i = 0; i < columns.size(); ++i)
            m_sourceColumn.push_back(i);
        return;
    }
    for (const ColumnSpec& spec : m_specs) {
        const int at = columns.indexOf(spec.field);
        // A field the source lacks stays at -1. The warning is skipped while the source has no
        // columns at all.
        if (at < 0 && columns.size() > 0)
            qWarning("RecordModel: the source has no column %s", qUtf8Printable(spec.field));
        m_sourceColumn.push_back(at);
    }
}

int RecordModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int RecordModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_sourceColumn.size());
}

QString RecordModel::displayText(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return {};
    const QVariant value = m_source->valueAt(row, m_sourceColumn[std::size_t(column)]);
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return dates::toDisplay(value.toDate());
    // A date column held as text is reformatted, for example stored "2026-06-10" shows as
    // "2026/6/10".
    if (!m_specs.isEmpty() && m_specs.at(column).isDate)
        return dates::displayFromStorage(value.toString());
    return value.toString();
}

QVariant RecordModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
    case ValueRole:
        // Unformatted, so an editor or caller gets the stored value rather than the shown text.
        return m_source->valueAt(index.row(), m_sourceColumn[std::size_t(index.column())]);
    default:
        return {};
    }
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (!m_specs.isEmpty())
            return m_specs.at(section).caption;
        return m_source->columns().name(m_sourceColumn[std::size_t(section)]);
    }
    if (role == WidthTwipsRole)
        return m_specs.isEmpty() ? ColumnSpec{}.widthTwips : m_specs.at(section).widthTwips;
    return {};
}

Qt::ItemFlags RecordModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No ItemIsEditable flag is set: views can select rows but not edit them.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool RecordModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid())
        return false;
    // More is available when fetched rows are still unannounced, or when the source is open and
    // not yet exhausted.
    return m_rows < m_source->fetchedCount() || (m_source->isOpen() && !m_source->allFetched());
}

void RecordModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    // Called by views from their event handlers: an error must not cross Qt's event loop.
    try {
        m_source->fetchMore(m_pageSize);
    } catch (const Exception& e) {
        emit readFailed(e.error());
    }
}

} // namespace mv::db
