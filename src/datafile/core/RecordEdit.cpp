#include "datafile/core/RecordEdit.h"

#include "db/SortKeys.h"

#include "db/Transaction.h"

#include <QRegularExpression>

namespace mv::datafile {
namespace {

// The leading number of a text, as the system reads an ID typed or passed as text
// ("1", " 1", "1.0" and "01" are all 1); no number gives 0.
double leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// How often an open reads a record that changes while it is read before it lets it be.
constexpr int kOpenAttempts = 3;

} // namespace

RecordEdit::RecordEdit(Family family)
    : m_family(family), m_statement([family](const QVariant& id) { return familyStatement(family, id); })
{ }

RecordEdit::Statement RecordEdit::familyStatement(Family family, const QVariant& id)
{
    const QString word = familyWord(family);
    const QString table = QStringLiteral("T_") + word;
    return {QStringLiteral("SELECT * FROM %1 WHERE ((%1.%2_ＩＤ = ?)) ;").arg(table, word), {id}};
}

void RecordEdit::setStatement(std::function<Statement(const QVariant&)> statement)
{
    m_statement = std::move(statement);
}

void RecordEdit::addChildRows(ChildRows rows)
{
    m_children.push_back(std::move(rows));
}

DataDocuments& RecordEdit::useDocuments()
{
    m_hasDocuments = true;
    return m_documents;
}

QVariant RecordEdit::idValue(const QString& id)
{
    bool ok = false;
    const qint64 number = id.trimmed().toLongLong(&ok);
    // Text that is no whole number names no record: NULL matches no row on either engine,
    // where the text itself would be an error on a server's integer key.
    return ok ? QVariant(number) : QVariant(QMetaType::fromType<qint64>());
}

bool RecordEdit::isPlaceholder(const QString& id)
{
    return leadingNumber(id) == 1.0;
}

std::optional<EditRefusal> RecordEdit::run(const std::function<void()>& step)
{
    try {
        step();
        m_subject.clear();
        return std::nullopt;
    } catch (const db::Exception& e) {
        EditRefusal refusal{e.error(), m_subject};
        m_subject.clear();
        return refusal;
    }
}

std::optional<EditRefusal> RecordEdit::openRecord(const QVariant& id, bool keep)
{
    m_id = id;
    m_read.clear();
    m_readColumns.clear();
    m_opened.clear();
    auto [sql, values] = m_statement(id);
    m_source.setSource(sql, values);
    return run([&] {
        if (!keep) {
            m_source.refresh();
            return;
        }
        // The source's database is the one it is about to open.
        const db::Database database = m_source.database().isOpen() ? m_source.database() : m_source.databaseHandle().open();
        // Kept before the source reads the row and compared again after it: when another
        // desk's save lands in between, the row is read again, so that what is kept is what
        // the window shows and its save is no conflict. Should the record keep changing, the
        // last keep stands: older than the row shown, it refuses the save (never a lost update).
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            keepOpened(database);
            m_source.refresh();
            if (m_opened.unchanged(database))
                break;
        }
    });
}

void RecordEdit::keepOpened(const db::Database& database)
{
    m_opened.clear();
    const QString word = familyWord(m_family);
    m_opened.keepOwner(database, QStringLiteral("T_") + word, word + QStringLiteral("_ＩＤ"), m_id);
    for (const ChildRows& children : m_children) {
        if (!children.rows.isEmpty())
            m_opened.keepRows(database, children.rows, {m_id});
    }
}

QVariantList RecordEdit::read(const QStringList& columns) const
{
    QVariantList values;
    values.reserve(columns.size());
    for (const QString& column : columns)
        values << m_source.value(column);
    return values;
}

EditResult<QVariantList> RecordEdit::openNew(const QStringList& columns)
{
    // The table is opened on its placeholder row only to add to it.
    if (auto refusal = openRecord(qint64(1), /*keep*/ false))
        return *refusal;
    QVariantList values;
    if (auto refusal = run([&] {
            m_id = m_source.addNew();
            values = read(columns);
        })) {
        m_source.cancel();
        return *refusal;
    }
    return values;
}

EditResult<std::optional<QVariantList>> RecordEdit::open(const QString& id, const QStringList& columns, bool forChange)
{
    if (auto refusal = openRecord(idValue(id), /*keep*/ true))
        return *refusal;
    // Deleted meanwhile, from another window or another program.
    if (m_source.isEmpty())
        return std::optional<QVariantList>();
    QVariantList values;
    if (auto refusal = run([&] {
            if (forChange)
                m_source.edit();
            for (int i = 0; i < m_source.columnCount(); ++i)
                m_read << m_source.value(i);
            m_readColumns = m_source.columns().names();
            values = read(columns);
        })) {
        m_source.cancel();
        return *refusal;
    }
    return std::optional<QVariantList>(std::move(values));
}

db::Result<bool> RecordEdit::changedElsewhere() const
{
    if (m_read.isEmpty())
        return false;
    return db::attempt([&] {
        const auto [sql, values] = m_statement(m_id);
        const auto row = m_source.database().firstRow(sql, values);
        if (!row)
            return true; // deleted
        for (qsizetype i = 0; i < m_readColumns.size(); ++i) {
            const QString& column = m_readColumns.at(i);
            if (column.endsWith(db::kSortKeySuffix))
                continue;
            if (row->value(column) != m_read.at(i))
                return true;
        }
        return false;
    });
}

EditResult<> RecordEdit::loadDocuments(const QString& objectId)
{
    if (!m_hasDocuments)
        return {};
    // During an add the documents hang under the counter reserved for the new row.
    m_documents.bind(objectId, recordId());
    if (auto refusal = run([&] {
            if (m_opened.isKept())
                m_opened.keepRows(m_source.database(), DataDocuments::rowsStatement(), {objectId, m_id});
            m_documents.load(m_source.database());
        })) {
        m_source.cancel();
        return *refusal;
    }
    return {};
}

EditResult<> RecordEdit::save(const std::vector<ColumnValue>& values)
{
    const bool inHand = m_source.editMode() != db::EditMode::None;
    auto refusal = run([&] {
        db::Transaction transaction(m_source.database());
        m_opened.verify(m_source.database());
        if (inHand) {
            for (const auto& [column, value] : values)
                m_source.setValue(column, value);
            m_source.save();
        }
        for (const ChildRows& children : m_children) {
            m_subject = children.subject;
            if (children.write)
                children.write(m_source.database(), recordId());
        }
        m_subject.clear();
        if (m_hasDocuments)
            m_documents.apply(m_source.database());
        transaction.commit();
    });
    if (refusal) {
        // Over a change made elsewhere the edit stays in hand: the user may go on editing.
        if (!refusedOverChange(*refusal))
            m_source.cancel();
        return *refusal;
    }
    return {};
}

EditResult<> RecordEdit::remove(const QStringList& documentKinds)
{
    // The record's child rows and documents go with it, and stay with it when the record
    // is refused.
    auto refusal = run([&] {
        db::Transaction transaction(m_source.database());
        m_opened.verify(m_source.database());
        // A refusal here is the record's own: it is still in use.
        for (const ChildRows& children : m_children) {
            if (children.remove)
                children.remove(m_source.database(), recordId());
        }
        DataDocuments::deleteAll(m_source.database(), documentKinds, recordId());
        m_source.deleteCurrent();
        transaction.commit();
    });
    if (refusal)
        return *refusal;
    return {};
}

void RecordEdit::cancel()
{
    m_source.cancel();
}

} // namespace mv::datafile
