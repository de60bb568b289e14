/*
 * Keeps one record's attached documents in memory between load and apply. load reads the bound
 * pair's rows as Old entries; add, change and remove then edit the list and set each entry's
 * status; apply writes the removals first, then inserts New entries and updates changed ones. bind
 * must come before load or add, because both take the pair from it. Every entry gets a key that is
 * unique within the run, and callers use that key to find, change or remove it.
 */
#include "datafile/core/DataDocuments.h"

#include <atomic>

namespace mv::datafile {
namespace {

// Keys grow across every window of the run, so two documents never share one.
QString nextKey()
{
    // Shared by every DataDocuments in the process: the first key handed out is "ID1", the next
    // "ID2", and so on.
    static std::atomic<int> counter{0};
    return QStringLiteral("ID") + QString::number(++counter);
}

QString text(const QVariant& value)
{
    // A null or invalid column value becomes an empty string instead of the text of a null.
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

void DataDocuments::bind(const QString& objectId, qint64 tableId)
{
    m_objectId = objectId;
    m_tableId = tableId;
    // Pending edits of the record bound before are dropped, not applied.
    m_documents.clear();
    m_removed.clear();
}

QString DataDocuments::rowsStatement()
{
    return QStringLiteral("SELECT * FROM T_データドキュメント WHERE オブジェクト_ＩＤ = ? AND テーブル_ＩＤ = ? ORDER BY ＩＤ");
}

void DataDocuments::load(const db::Database& database)
{
    m_documents.clear();
    m_removed.clear();
    const auto rows = database.snapshot(QStringLiteral("SELECT ＩＤ, 内容, パス, オブジェクト_ＩＤ, テーブル_ＩＤ FROM T_データドキュメント "
                                                       "WHERE オブジェクト_ＩＤ = ? AND テーブル_ＩＤ = ? ORDER BY ＩＤ"),
                                        {m_objectId, m_tableId});
    for (const db::Row& row : rows) {
        DataDocument document;
        // Loaded rows get fresh keys as well, so loading again gives the same stored document a
        // different key.
        document.Key = nextKey();
        document.Status = RowStatus::Old;
        document.ID = row.value(0).toLongLong();
        document.内容 = text(row.value(1));
        document.パス = text(row.value(2));
        document.オブジェクト_ID = text(row.value(3));
        document.テーブル_ID = row.value(4).toLongLong();
        m_documents.push_back(std::move(document));
    }
}

const DataDocument* DataDocuments::find(const QString& key) const
{
    for (const DataDocument& document : m_documents) {
        if (document.Key == key)
            return &document;
    }
    return nullptr;
}

bool DataDocuments::hasChanges() const
{
    if (!m_removed.empty())
        return true;
    for (const DataDocument& document : m_documents) {
        if (document.Status != RowStatus::Old)
            return true;
    }
    return false;
}

QString DataDocuments::add(const QString& content, const QString& path)
{
    // Status keeps its default New and ID stays 0, so apply will insert this entry; the returned
    // key is the caller's only handle on it.
    DataDocument document;
    document.Key = nextKey();
    document.内容 = content;
    document.パス = path;
    document.オブジェクト_ID = m_objectId;
    document.テーブル_ID = m_tableId;
    m_documents.push_back(document);
    return document.Key;
}

bool DataDocuments::change(const QString& key, const QString& content, const QString& path)
{
    for (DataDocument& document : m_documents) {
        if (document.Key == key) {
            document.内容 = content;
            document.パス = path;
            document.Status = changed(document.Status);
            return true;
        }
    }
    return false;
}

bool DataDocuments::remove(const QString& key)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->Key != key)
            continue;
        // A New entry was never stored, so it is simply dropped. Any other entry is copied into
        // m_removed as Delete before erase invalidates the iterator.
        if (it->Status != RowStatus::New) {
            it->Status = RowStatus::Delete;
            m_removed.push_back(*it);
        }
        m_documents.erase(it);
        return true;
    }
    return false;
}

void DataDocuments::apply(const db::Database& database) const
{
    // Deletes run before any insert or update, each keyed on the entry's stored ＩＤ.
    for (const DataDocument& document : m_removed)
        database.execute(QStringLiteral("DELETE FROM T_データドキュメント WHERE ＩＤ = ?"), {document.ID});
    for (const DataDocument& document : m_documents) {
        if (document.Status == RowStatus::New) {
            // Under the pair bound now: during an add that is the new record's counter.
            database.execute(QStringLiteral("INSERT INTO T_データドキュメント (内容, パス, オブジェクト_ＩＤ, テーブル_ＩＤ) "
                                            "VALUES (?, ?, ?, ?)"),
                             {document.内容, document.パス, m_objectId, m_tableId});
        } else if (document.Status == RowStatus::Update) {
            database.execute(QStringLiteral("UPDATE T_データドキュメント SET 内容 = ?, パス = ? WHERE ＩＤ = ?"),
                             {document.内容, document.パス, document.ID});
        }
    }
}

void DataDocuments::deleteAll(const db::Database& database, const QStringList& objectIds, qint64 tableId)
{
    // One DELETE per kind ID; an empty list deletes nothing.
    for (const QString& objectId : objectIds) {
        database.execute(QStringLiteral("DELETE FROM T_データドキュメント WHERE オブジェクト_ＩＤ = ? AND テーブル_ＩＤ = ?"),
                         {objectId, tableId});
    }
}

} // namespace mv::datafile
