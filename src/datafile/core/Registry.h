#pragma once
// The registry of data kinds: one MgObj per kind (customers, the vehicle lists, each
// partner category ...). It drives the file tree, the list windows, the search and
// selection dialogs and EditClass. Built at start-up and after the environment
// settings are confirmed, because the partner categories of the settings become kinds.
//
// Also here: running a kind's list (its family's columns and statement, Family.h) on a
// grid and its data source.

#include "datafile/core/Family.h"
#include "db/Condition.h"
#include "db/Error.h"
#include "db/Result.h"
#include "db/RecordModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mv::db {
class RecordSource;
}

namespace mv::datafile {

struct MgObj {
    QString ID;                      // the kind's name: registry key, tree node text, list caption
    Family Parent = Family::None;    // table family; None for folders
    QString Class;                   // 車両_区分 / 取引先_区分 the list is limited to, or the task-template marker
    bool LvFlag = false;             // shown in the file tree
    QString LvParent;                // ID of the tree node it hangs under; empty for the root
    bool ListFlag = false;           // clicking the node opens a list window
    bool BtnSelect = false;          // the narrowing command is offered
    bool BtnPrint = false;           // the print command is offered
    bool Schedule = false;           // can be a task's target or related record
    QString GetField1;               // column of a record's display name
    QString GetField2;               // column of its second part (may be empty)
    QString GetQuery;                // the family's list SELECT; empty for folders

    friend bool operator==(const MgObj&, const MgObj&) = default;
};

// A keyed collection of MgObj, key = ID, walked in insertion order.
class MgObjs {
public:
    void clear();
    // False (and nothing added) when the key is already present.
    bool add(MgObj object);
    bool contains(const QString& id) const { return m_index.contains(id); }
    // The entry with that key, or nullptr.
    const MgObj* find(const QString& id) const;
    int count() const { return int(m_items.size()); }
    const MgObj& at(int index) const { return m_items.at(std::size_t(index)); }

    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

private:
    std::vector<MgObj> m_items;
    QHash<QString, int> m_index;
};

// The process-wide registry; empty until the first Make_Object_Collection.
MgObjs& cMgObjs();

// Empties the registry, adds the fixed kinds in order, then one kind per partner
// category of the settings (Company_Kubunn(1..Count)) whose name is not a key yet.
void Make_Object_Collection();

// -1 when the registry holds a kind with exactly this ID, else 0 (inside the program:
// cMgObjs().contains(id)).
std::int16_t Find_Object(const QString& id);

// What running a kind's list gave: true when it ran, false for a kind with no list (there
// is nothing to report then), or the engine error for the window to report.
using ListRun = db::Result<bool>;

// Replaces the grid's columns by those of the kind's family, then runs Set_List_Query
// with no narrowing.
ListRun Set_List_Columns(const QString& id, Family parent, const QString& cls, db::RecordModel& grid,
                         db::RecordSource& data);

// Builds the kind's statement with `condition` as narrowing, makes it the data source's
// record source and runs it. A kind that is not in the registry or has no list fails.
ListRun Set_List_Query(const QString& id, Family parent, const QString& cls, db::RecordModel& grid,
                       db::RecordSource& data, const db::Condition& condition = {});

// How a list without narrowing is described under it.
inline const QString kAllData = QStringLiteral("全てのデータを表示");

// A kind's list as a list window and the selection dialog hold it: the kind of the
// registry, its rows (a record source and the grid's model over it) and the narrowing
// in force. The window owns one and reports what it returns.
class KindList {
public:
    explicit KindList(const QString& sourceName); // the record source's objectName
    ~KindList();

    // Names the kind by its registry ID (an unknown one lists nothing) and the database.
    void bind(const QString& id, const db::DatabaseHandle& database);
    // Every row of the kind, with the family's columns (Set_List_Columns).
    ListRun showAll();
    // The rows that meet `condition` (Set_List_Query); an empty one shows all again.
    ListRun narrow(const db::Condition& condition);
    bool hasRows() const;

    // What the list window does on its rows, each giving back the engine's error instead
    // of throwing it.
    // Reads the rows again.
    db::Result<void> requery();
    // Stands on the record whose ID is `id`; false when the list does not hold it.
    db::Result<bool> moveToId(const QString& id);
    // Stands on grid row `row`.
    db::Result<void> standOn(int row);
    // The ID of grid row `row` (standing on it) and of the row after it (empty: none).
    db::Result<std::pair<QString, QString>> idAndNext(int row);
    // Stands on the last row.
    db::Result<void> moveLast();

    const QString& id() const { return m_id; }
    Family parent() const { return m_parent; }
    const QString& cls() const { return m_class; }
    const db::Condition& narrowing() const { return m_condition; }
    db::RecordSource& data() const { return *m_data; }
    db::RecordModel& model() const { return *m_model; }

private:
    QString m_id;
    Family m_parent = Family::None;
    QString m_class;
    db::Condition m_condition;
    std::unique_ptr<db::RecordSource> m_data;
    std::unique_ptr<db::RecordModel> m_model;
};

// Whether the family's table still holds record `id` (another window may have deleted
// it since a list was read), or the engine error.
db::Result<bool> Record_Exists(const db::DatabaseHandle& database, Family family, const QString& id);

// What the work schedule shows of a record it links to: its display texts, and the
// customer and vehicle it belongs to (0: none).
struct KindRecord {
    QString name;
    QString second;
    qint32 ownerId = 0;
    qint32 vehicleId = 0;
};
// Record `id` of registry kind `kind`, by the kind's GetQuery; nothing when the kind has
// no records or the record is not there.
db::Result<std::optional<KindRecord>> Read_Kind_Record(const db::DatabaseHandle& database, const QString& kind,
                                                       qint32 id);

} // namespace mv::datafile
