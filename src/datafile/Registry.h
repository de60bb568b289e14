#pragma once
// The registry of data kinds: one MgObj per kind (customers, the vehicle lists, each
// partner category ...). It drives the file tree, the list windows, the search and
// selection dialogs and EditClass. Built at start-up and after the environment
// settings are confirmed, because the partner categories of the settings become kinds.
//
// Also here: what a kind's list shows (its columns) and how its query is completed with
// the filter of the kind, an optional narrowing and the sort order.

#include "db/Condition.h"
#include "db/RecordModel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <vector>

namespace mv::db {
class RecordSource;
}

namespace mv::datafile {

struct MgObj {
    QString ID;                   // the kind's name: registry key, tree node text, list caption
    QString Parent;               // table family ("顧客", "車両", ... "作業"), empty for folders
    QString Class;                // 車両_区分 / 取引先_区分 the list is limited to, or the task-template marker
    std::int16_t LvFlag = 0;      // -1: shown in the file tree
    QString LvParent;             // ID of the tree node it hangs under; empty for the root
    std::int16_t ListFlag = 0;    // -1: clicking the node opens a list window
    std::int16_t BtnSelect = 0;   // -1: the narrowing command is offered
    std::int16_t BtnPrint = 0;    // -1: the print command is offered
    std::int16_t Schedule = 0;    // -1: can be a task's target or related record
    QString GetField1;            // column of a record's display name
    QString GetField2;            // column of its second part (may be empty)
    QString GetQuery;             // SELECT ... FROM ... (no WHERE / ORDER BY), ending in a space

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

// -1 when the registry holds a kind with exactly this ID, else 0.
std::int16_t Find_Object(const QString& id);

// The list queries, by name of the query (each ends in a space).
namespace queries {
extern const QString customer;
extern const QString vehicle;
extern const QString vehicleType;
extern const QString maker;
extern const QString insurance;
extern const QString insuranceKind;
extern const QString partner;
extern const QString employee;
extern const QString task; // T_作業 of the work schedule
} // namespace queries

// A statement with ? placeholders and the values that fill them.
struct ListStatement {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The grid columns of a table family (none for any other Parent). The partner lists
// caption their name column with the category (`cls`).
QList<db::ColumnSpec> listColumns(const QString& parent, const QString& cls);

// getQuery + filter + (narrowing) + closing part + sort part + ";". The kind's class
// and the narrowing's values travel as bound values, never inside the SQL. Empty for a
// Parent that has no list.
ListStatement listStatement(const QString& getQuery, const QString& parent, const QString& cls,
                            const db::Condition& condition = {});

// Replaces the grid's columns by those of the kind's family, then runs Set_List_Query
// with no narrowing. False when the query could not be run (already reported).
bool Set_List_Columns(const QString& id, const QString& parent, const QString& cls, db::RecordModel& grid,
                      db::RecordSource& data);

// Builds the kind's statement with `condition` as narrowing, makes it the data source's
// record source and runs it. Engine errors are reported (Report_DB_Error with the kind's
// ID) and give false; so does a kind that is not in the registry or has no list.
bool Set_List_Query(const QString& id, const QString& parent, const QString& cls, db::RecordModel& grid,
                    db::RecordSource& data, const db::Condition& condition = {});

} // namespace mv::datafile
