/*
 * Holds the cover categories of one insurance kind in memory. It loads them as Old and records
 * adds, edits and removals as statuses, which writeBack later turns into INSERT, UPDATE and DELETE
 * statements. Removed categories stay in the vector so their delete can still be written; find
 * sees them, while change and remove refuse them. Keys are "1ID", "2ID" and so on, from a counter
 * that only rises.
 */
#include "datafile/core/InsSpecs.h"

#include <algorithm>

namespace mv::datafile {
namespace {

QString text(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace

void InsSpecs::load(const db::Database& database, qint64 kindId)
{
    // Cleared before the query, so a throw leaves no categories.
    m_items.clear();
    const auto rows = database.snapshot(QStringLiteral("SELECT 損保種目_ＩＤ, 損保種目_内容, 損保種目_メモ FROM T_損保種目 "
                                                       "WHERE 損保種目_保険種類_ＩＤ = ? ORDER BY 損保種目_ＩＤ"),
                                        {kindId});
    for (const db::Row& row : rows) {
        InsSpec item;
        item.Key = nextKey();
        item.Status = RowStatus::Old;
        item.ID = row.value(0).toLongLong();
        // Loaded categories take kindId as their kind, because the query selects no kind column.
        item.InsKind_ID = kindId;
        item.Name = text(row.value(1));
        item.Memo = text(row.value(2));
        m_items.push_back(std::move(item));
    }
}

std::vector<InsSpec> InsSpecs::active() const
{
    std::vector<InsSpec> out;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(out),
                 [](const InsSpec& item) { return isActive(item.Status); });
    return out;
}

const InsSpec* InsSpecs::find(const QString& key) const
{
    // Removed categories are returned as well.
    for (const InsSpec& item : m_items) {
        if (item.Key == key)
            return &item;
    }
    return nullptr;
}

InsSpec* InsSpecs::findActive(const QString& key)
{
    for (InsSpec& item : m_items) {
        if (item.Key == key && isActive(item.Status))
            return &item;
    }
    return nullptr;
}

QString InsSpecs::add(qint64 kindId, const QString& name, const QString& memo)
{
    InsSpec item;
    // The new category keeps ID 0 and status New until writeBack inserts it, and its key is what
    // the caller lists it by.
    item.Key = nextKey();
    item.InsKind_ID = kindId;
    item.Name = name;
    item.Memo = memo;
    m_items.push_back(item);
    return item.Key;
}

bool InsSpecs::change(const QString& key, const QString& name, const QString& memo)
{
    InsSpec* item = findActive(key);
    if (!item)
        return false;
    item->Name = name;
    item->Memo = memo;
    item->Status = changed(item->Status);
    return true;
}

bool InsSpecs::remove(const QString& key)
{
    InsSpec* item = findActive(key);
    if (!item)
        return false;
    item->Status = removed(item->Status);
    return true;
}

void InsSpecs::writeBack(const db::Database& database, qint64 kindId, const std::function<void()>& refresh) const
{
    // Each statement is retried on its own, so a busy file partway through repeats only the
    // current step, not the ones already done.
    for (const InsSpec& item : m_items) {
        switch (item.Status) {
        case RowStatus::New:
            retryWhenBusy(
                [&] {
                    // The insert uses the kindId passed in, not the item's InsKind_ID.
                    database.execute(QStringLiteral("INSERT INTO T_損保種目 (損保種目_保険種類_ＩＤ, 損保種目_内容, 損保種目_メモ) "
                                                    "VALUES (?, ?, ?)"),
                                     {kindId, item.Name, item.Memo});
                },
                refresh);
            break;
        case RowStatus::Update:
            retryWhenBusy(
                [&] {
                    database.execute(
                        QStringLiteral("UPDATE T_損保種目 SET 損保種目_内容 = ?, 損保種目_メモ = ? WHERE 損保種目_ＩＤ = ?"),
                        {item.Name, item.Memo, item.ID});
                },
                refresh);
            break;
        case RowStatus::Delete:
            retryWhenBusy(
                [&] { database.execute(QStringLiteral("DELETE FROM T_損保種目 WHERE 損保種目_ＩＤ = ?"), {item.ID}); },
                refresh);
            break;
        case RowStatus::Old:
        case RowStatus::Invalid:
            break;
        }
    }
}

void InsSpecs::deleteAll(const db::Database& database, qint64 kindId)
{
    // Works on the file only and leaves m_items untouched.
    database.execute(QStringLiteral("DELETE FROM T_損保種目 WHERE 損保種目_保険種類_ＩＤ = ?"), {kindId});
}

} // namespace mv::datafile
