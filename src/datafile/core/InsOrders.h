#pragma once
// The detail lines of one insurance policy (T_保険明細), held in memory while the policy
// window is open: one line per cover category (損保種目) of the policy's kind, each with a
// contract content, a premium and a memo. Lines change only here; writeBack() stores them
// after the policy row, inside the caller's transaction, so the policy and its lines are
// saved together or not at all.

#include "datafile/core/RowStatus.h"
#include "db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace mv::datafile {

struct InsOrder {
    QString Key;                         // key in the collection and in the list
    RowStatus Status = RowStatus::New;
    qint64 ID = 0;                       // 保険明細_ＩＤ of a loaded line; 0 for a new one
    qint64 Insurance_ID = 0;             // the policy the line was made for
    qint64 InsSpec_ID = 0;               // the category
    QString Name;                        // contract content
    // Premium in whole yen; none when the stored premium is empty (listed empty, totalled as 0).
    std::optional<qint64> Price = 0;
    QString Memo;
    QString InsSpec_Name;                // the category's name, for display only
};

// A category of an insurance kind (T_損保種目).
struct InsCategory {
    qint64 id = 0;
    QString name;
    QString memo;
};

// The categories of kind `kindId` in the file's order. Throws db::Exception.
std::vector<InsCategory> categoriesOfKind(const db::Database& database, qint64 kindId);

// The leading whole number of a typed premium: "12" and "12円" give 12, "" and "円" give 0.
qint64 premiumValue(const QString& text);

class InsOrders {
public:
    enum class AddResult { Added, Duplicate };

    // Replaces the lines by the stored lines of policy `policyId`, each line's category
    // name given by `insSpecName` (the policy window's Get_InsSpec). Throws db::Exception
    // (and then holds no lines).
    void load(const db::Database& database, qint64 policyId, const std::function<QString(qint64)>& insSpecName);
    void clear() { m_lines.clear(); }

    // Every line in collection order, removed ones included.
    const std::vector<InsOrder>& lines() const { return m_lines; }
    // The lines that are listed and totalled: NEW, OLD and UPDATE.
    std::vector<InsOrder> active() const;
    bool hasActive() const;
    const InsOrder* find(const QString& key) const;
    qint64 total() const;

    // One line per category of `categories`, as the first "追加" of a policy without
    // active lines makes them. Returns the number of lines added.
    int addAll(qint64 policyId, const std::vector<InsCategory>& categories);
    // One line for a chosen category; refused when an active line has it already.
    AddResult add(qint64 policyId, qint64 insSpecId, const QString& insSpecName, QString* key = nullptr);
    // False when no active line has that key.
    bool change(const QString& key, const QString& name, qint64 price, const QString& memo);
    bool remove(const QString& key);

    // Adds the NEW lines to policy `policyId`, rewrites the UPDATE lines and deletes the
    // DELETE lines; OLD and INVALID lines write nothing. Throws db::Exception at the
    // first refusal: the caller's transaction then undoes the policy too.
    void writeBack(const db::Database& database, qint64 policyId, const QDate& today) const;
    // Every stored line of policy `policyId`. Throws db::Exception.
    static void deleteAll(const db::Database& database, qint64 policyId);

private:
    QString nextKey() { return QString::number(++m_counter) + QStringLiteral("ID"); }
    InsOrder* findActive(const QString& key);

    std::vector<InsOrder> m_lines;
    int m_counter = 0; // running number of the window's keys, never reset
};

} // namespace mv::datafile
