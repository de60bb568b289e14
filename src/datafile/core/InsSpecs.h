#pragma once
// The cover categories of one insurance kind (T_損保種目), held in memory while the kind
// window is open and written back after the kind row inside the caller's transaction.
// Names are not compared: two categories of one kind may read the same.

#include "datafile/core/RowStatus.h"
#include "db/Database.h"

#include <QString>

#include <functional>
#include <vector>

namespace mv::datafile {

struct InsSpec {
    QString Key;
    RowStatus Status = RowStatus::New;
    qint64 ID = 0;         // 損保種目_ＩＤ of a loaded category; 0 for a new one
    qint64 InsKind_ID = 0; // the kind a new category was made for
    QString Name;
    QString Memo;
};

class InsSpecs {
public:
    // Replaces the categories by the stored categories of kind `kindId`. Throws db::Exception.
    void load(const db::Database& database, qint64 kindId);
    void clear() { m_items.clear(); }

    const std::vector<InsSpec>& items() const { return m_items; }
    std::vector<InsSpec> active() const;
    const InsSpec* find(const QString& key) const;

    QString add(qint64 kindId, const QString& name, const QString& memo);
    bool change(const QString& key, const QString& name, const QString& memo);
    bool remove(const QString& key);

    // Adds, rewrites and deletes as the statuses say. A busy file gets `refresh` and the
    // step again a bounded number of times; any other refusal (3200: a policy line uses
    // the category) is thrown at once, for the caller's transaction to undo the kind too.
    void writeBack(const db::Database& database, qint64 kindId, const std::function<void()>& refresh = {}) const;
    // Every stored category of kind `kindId`. Throws db::Exception (3200 when a line uses one).
    static void deleteAll(const db::Database& database, qint64 kindId);

private:
    QString nextKey() { return QString::number(++m_counter) + QStringLiteral("ID"); }
    InsSpec* findActive(const QString& key);

    std::vector<InsSpec> m_items;
    int m_counter = 0;
};

} // namespace mv::datafile
