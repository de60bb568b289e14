#pragma once
// The table families of the data file (customers, vehicles, policies, partners, ...) and,
// one row per family, everything the program knows of each: its table word, the list's
// statement and columns, how the list is limited and sorted, the search and narrowing
// items, and which edit window opens its records. Adding a family or a column is a
// change to one row of Family.cpp.

#include "db/Condition.h"
#include "db/RecordModel.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <optional>

namespace mv::datafile {

enum class Family {
    None, // pure folders of the tree: never listed, no edit window
    Customer,
    Vehicle,
    VehicleType,
    Maker,
    Insurance,
    InsuranceKind,
    Partner,
    Employee,
    Task, // T_作業 of the work schedule (the task templates)
};

// The edit window that opens a family's records (EditClass makes it).
enum class EditForm { None, Kokyaku, Sharyou, Shashu, Maker, Insurance, InsKind, Company, ServiceMan };

// A statement part with ? placeholders and the values that fill them.
struct ListStatement {
    QString sql;
    QVariantList values;
    bool isEmpty() const { return sql.isEmpty(); }
};

// One field the search or narrowing dialog offers.
struct SearchItem {
    enum class Kind : std::int16_t { Text = 1, DateRange = 2, ShowAll = 3 };
    QString caption; // "%1" stands for the kind's ID (the partner category)
    QString field;
    Kind kind = Kind::Text;
    std::int16_t imeMode = 0;
    QString comment; // "%1" as in the caption
    int maxLength = 0; // what the column holds (text items; wildcards not counted)
};

// A report the print dialog offers for a family: its caption ("%1" stands for the kind's
// name) and the layout key of MtrvlSys.ini.
struct FamilyReport {
    QString caption;
    QString tag;
};

struct FamilyInfo {
    Family family = Family::None;
    // The table word: T_顧客, columns 顧客_ＩＤ, 顧客_名前; also the registry's Parent text
    // and the edit window's "FORM_" tag.
    QString word;
    // The list's SELECT (no WHERE or ORDER BY), ending in a space; its first column is the
    // record's ID.
    QString query;
    // The grid's columns; a column with an empty caption is captioned with the kind's Class.
    QList<db::ColumnSpec> columns;
    // The WHERE part for a kind's Class, up to where a narrowing is appended.
    std::function<ListStatement(const QString& cls)> filter;
    QString sort; // "ORDER BY ..."
    QList<SearchItem> searchItems;
    QList<SearchItem> narrowingItems; // after "全データを表示"; empty: no narrowing
    EditForm editForm = EditForm::None;
    // The column naming the customer a record belongs to (the vehicle's owner, the
    // policy's holder): its postcard's addressee, a task's related customer. Empty: none.
    QString ownerColumn;
    // The column naming the vehicle a record is about (the policy's); empty: none.
    QString vehicleColumn;
    // What prints, in the print dialog's order: from a list, and from an edit window.
    QList<FamilyReport> listReports;
    QList<FamilyReport> editReports;
};

// The row of a family (Family::None has an empty row).
const FamilyInfo& familyInfo(Family family);
// Every family with a table, in declaration order.
const QList<FamilyInfo>& families();
// The family of a table word ("" is Family::None); nothing for an unknown word.
std::optional<Family> familyOf(QStringView word);
inline const QString& familyWord(Family family) { return familyInfo(family).word; }

// The kind's grid columns (none for Family::None).
QList<db::ColumnSpec> listColumns(Family family, const QString& cls);

// getQuery + filter + (") AND (" + narrowing) + ")) " + sort + ";". The kind's class and
// the narrowing's values travel as bound values. Empty for Family::None.
ListStatement listStatement(const QString& getQuery, Family family, const QString& cls,
                            const db::Condition& narrowing = {});

// The list statements by name, as the registry's GetQuery holds them.
namespace queries {
extern const QString& customer;
extern const QString& vehicle;
extern const QString& vehicleType;
extern const QString& maker;
extern const QString& insurance;
extern const QString& insuranceKind;
extern const QString& partner;
extern const QString& employee;
extern const QString& task;
} // namespace queries

} // namespace mv::datafile
