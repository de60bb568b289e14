/*
 * Keeps a policy's detail lines in memory and records each edit as a status on the line instead of
 * writing it, so closing the window unsaved leaves the file as it was. load fills the lines from
 * T_保険明細 as Old, addAll and add append New lines, and change and remove only move a line's status.
 * writeBack then turns the statuses into statements. Removed lines stay in the vector so writeBack
 * can still delete them, and keys come from a counter that only rises, so they stay unique across
 * reloads.
 */
#include "datafile/core/InsOrders.h"

#include "db/Dates.h"

#include <QRegularExpression>

#include <algorithm>

namespace mv::datafile {
namespace {

// Maps an invalid or NULL column to an empty string, so text fields never hold a null.
QString text(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

// An absent premium is bound as a typed null, so the column stays NULL rather than 0, and load
// reads it back as absent.
QVariant premiumVariant(const InsOrder& line)
{
    return line.Price ? QVariant(*line.Price) : QVariant(QMetaType::fromType<qint64>());
}

} // namespace

// Ordered by ID, as InsSpecs::load orders them, so addAll makes the lines in the categories'
// stored order.
std::vector<InsCategory> categoriesOfKind(const db::Database& database, qint64 kindId)
{
    std::vector<InsCategory> categories;
    const auto rows = database.snapshot(QStringLiteral("SELECT 損保種目_ＩＤ, 損保種目_内容, 損保種目_メモ FROM T_損保種目 "
                                                       "WHERE 損保種目_保険種類_ＩＤ = ? ORDER BY 損保種目_ＩＤ"),
                                        {kindId});
    for (const db::Row& row : rows)
        categories.push_back({row.value(0).toLongLong(), text(row.value(1)), text(row.value(2))});
    return categories;
}

qint64 premiumValue(const QString& text)
{
    // Leading blanks and a sign are allowed, and anything after the digits is ignored: " -30円"
    // gives -30.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
    const auto match = number.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    // toLongLong fails when the digits overflow 64 bits, for example a twenty-digit entry, and
    // that also gives 0.
    return ok ? value : 0;
}

void InsOrders::load(const db::Database& database, qint64 policyId, const std::function<QString(qint64)>& insSpecName)
{
    // Cleared first and filled through a local vector, so a failing query leaves no lines rather
    // than the earlier ones.
    m_lines.clear();
    const auto rows = database.snapshot(
        QStringLiteral("SELECT 保険明細_ＩＤ, 保険明細_保険_ＩＤ, 保険明細_損保種目_ＩＤ, 保険明細_内容, 保険明細_保険料, "
                       "保険明細_メモ FROM T_保険明細 WHERE 保険明細_保険_ＩＤ = ? ORDER BY 保険明細_ＩＤ"),
        {policyId});
    std::vector<InsOrder> lines;
    for (const db::Row& row : rows) {
        InsOrder line;
        // Keys come from the same counter as new lines, so a reload never reuses an earlier key.
        line.Key = nextKey();
        line.Status = RowStatus::Old;
        line.ID = row.value(0).toLongLong();
        line.Insurance_ID = row.value(1).toLongLong();
        line.InsSpec_ID = row.value(2).toLongLong();
        line.Name = text(row.value(3));
        const QVariant premium = row.value(4);
        // Blank text also counts as empty. A non-numeric stored value falls through to toLongLong
        // and loads as 0.
        if (premium.isNull() || premium.toString().trimmed().isEmpty())
            line.Price.reset();
        else
            line.Price = premium.toLongLong();
        line.Memo = text(row.value(5));
        // A line whose category has gone shows none.
        line.InsSpec_Name = insSpecName ? insSpecName(line.InsSpec_ID) : QString();
        lines.push_back(std::move(line));
    }
    m_lines = std::move(lines);
}

std::vector<InsOrder> InsOrders::active() const
{
    // Returns copies in collection order, so edits must go through change or remove with the key.
    std::vector<InsOrder> out;
    std::copy_if(m_lines.begin(), m_lines.end(), std::back_inserter(out),
                 [](const InsOrder& line) { return isActive(line.Status); });
    return out;
}

bool InsOrders::hasActive() const
{
    return std::any_of(m_lines.begin(), m_lines.end(), [](const InsOrder& line) { return isActive(line.Status); });
}

const InsOrder* InsOrders::find(const QString& key) const
{
    // Removed lines are found too; only findActive hides them.
    for (const InsOrder& line : m_lines) {
        if (line.Key == key)
            return &line;
    }
    return nullptr;
}

InsOrder* InsOrders::findActive(const QString& key)
{
    for (InsOrder& line : m_lines) {
        if (line.Key == key && isActive(line.Status))
            return &line;
    }
    return nullptr;
}

qint64 InsOrders::total() const
{
    qint64 sum = 0;
    // For example, active premiums of 1000, none and 500 total 1500, and removed lines add
    // nothing.
    for (const InsOrder& line : m_lines) {
        if (isActive(line.Status))
            sum += line.Price.value_or(0);
    }
    return sum;
}

int InsOrders::addAll(qint64 policyId, const std::vector<InsCategory>& categories)
{
    for (const InsCategory& category : categories) {
        // New lines keep the struct's defaults: status New, ID 0, a premium of 0 rather than none,
        // and empty content. Duplicates are not checked here; add checks them before calling.
        InsOrder line;
        line.Key = nextKey();
        line.Insurance_ID = policyId;
        line.InsSpec_ID = category.id;
        line.InsSpec_Name = category.name;
        m_lines.push_back(std::move(line));
    }
    return int(categories.size());
}

InsOrders::AddResult InsOrders::add(qint64 policyId, qint64 insSpecId, const QString& insSpecName, QString* key)
{
    // Only active lines count, so a removed category can be added again: its old line is still
    // deleted at writeBack and the new one is inserted.
    const bool taken = std::any_of(m_lines.begin(), m_lines.end(), [&](const InsOrder& line) {
        return isActive(line.Status) && line.InsSpec_ID == insSpecId;
    });
    if (taken)
        return AddResult::Duplicate;
    addAll(policyId, {InsCategory{insSpecId, insSpecName, {}}});
    // back() is the line addAll has just appended.
    if (key)
        *key = m_lines.back().Key;
    return AddResult::Added;
}

bool InsOrders::change(const QString& key, const QString& name, qint64 price, const QString& memo)
{
    InsOrder* line = findActive(key);
    if (!line)
        return false;
    line->Name = name;
    // A premium is always set, so a line loaded without one gains one here.
    line->Price = price;
    line->Memo = memo;
    line->Status = changed(line->Status);
    return true;
}

bool InsOrders::remove(const QString& key)
{
    InsOrder* line = findActive(key);
    if (!line)
        return false;
    line->Status = removed(line->Status);
    return true;
}

void InsOrders::writeBack(const db::Database& database, qint64 policyId, const QDate& today) const
{
    // A new line gets this one date as both its registration date and its update date.
    const QString date = db::dates::toStorage(today);
    for (const InsOrder& line : m_lines) {
        switch (line.Status) {
        case RowStatus::New:
            // The line is joined to the policyId passed in, not to its own Insurance_ID.
            database.execute(QStringLiteral("INSERT INTO T_保険明細 (保険明細_保険_ＩＤ, 保険明細_損保種目_ＩＤ, 保険明細_内容, "
                                            "保険明細_保険料, 保険明細_メモ, 保険明細_登録日, 保険明細_更新日) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {policyId, line.InsSpec_ID, line.Name, premiumVariant(line), line.Memo, date, date});
            break;
        case RowStatus::Update:
            database.execute(QStringLiteral("UPDATE T_保険明細 SET 保険明細_内容 = ?, 保険明細_保険料 = ?, 保険明細_メモ = ?, "
                                            "保険明細_更新日 = ? WHERE 保険明細_ＩＤ = ?"),
                             {line.Name, premiumVariant(line), line.Memo, date, line.ID});
            break;
        case RowStatus::Delete:
            database.execute(QStringLiteral("DELETE FROM T_保険明細 WHERE 保険明細_ＩＤ = ?"), {line.ID});
            break;
        case RowStatus::Old:
        case RowStatus::Invalid:
            break;
        }
    }
}

void InsOrders::deleteAll(const db::Database& database, qint64 policyId)
{
    // Touches only the file and leaves any in-memory lines as they are.
    database.execute(QStringLiteral("DELETE FROM T_保険明細 WHERE 保険明細_保険_ＩＤ = ?"), {policyId});
}

} // namespace mv::datafile
