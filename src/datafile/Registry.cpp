/*
 * Keeps the catalogue of data kinds (MgObj) in one process-wide collection indexed by ID.
 * Make_Object_Collection fills it with fixed entries plus the partner categories named in the
 * configuration. listColumns gives each table family its grid columns. listStatement completes a
 * kind's SELECT with the family's filter, an optional condition and a sort. Set_List_Columns sets
 * the columns and then calls Set_List_Query, which looks the kind up by ID and hands the finished
 * statement to the record source. Until Make_Object_Collection has run, every lookup fails and
 * Set_List_Query returns false.
 */
#include "datafile/Registry.h"

#include "db/JapaneseCollation.h"
#include "db/RecordSource.h"
#include "shell/Config.h"
#include "shell/DbErrors.h"

namespace mv::datafile {

using db::japaneseOrder;

// ---- the collection ---------------------------------------------------------------------

void MgObjs::clear()
{
    // Both containers are cleared together, so no index entry can point past the items.
    m_items.clear();
    m_index.clear();
}

bool MgObjs::add(MgObj object)
{
    // The first object with an ID wins: a duplicate returns false and leaves both containers
    // unchanged.
    if (m_index.contains(object.ID))
        return false;
    // The index stores the position the object is about to take, which is the item count before
    // the push.
    m_index.insert(object.ID, int(m_items.size()));
    m_items.push_back(std::move(object));
    return true;
}

const MgObj* MgObjs::find(const QString& id) const
{
    const auto it = m_index.constFind(id);
    // Returns null for an unknown ID; known IDs are found through the index, without a scan.
    return it == m_index.constEnd() ? nullptr : &m_items[std::size_t(*it)];
}

MgObjs& cMgObjs()
{
    // One instance, created on first use and shared by every caller; Make_Object_Collection clears
    // and refills it in place.
    static MgObjs registry;
    return registry;
}

// ---- the list queries -------------------------------------------------------------------
// The first column of each is the record's ID. Every selected row carries its table's
// key, so the rows are distinct as they come: no DISTINCT, which would make SQLite read
// and sort the whole list before showing its first page.

namespace queries {
// Column order matters to the selection dialog, which reads columns 0 to 2. A customer row gives
// its ID, then its name in sRef_Object1 and its reading in sRef_Object2.
const QString customer = QStringLiteral(
    "SELECT T_顧客.顧客_ＩＤ, T_顧客.顧客_名前, T_顧客.顧客_名前_フリガナ, T_顧客.顧客_電話番号,  "
    "T_顧客.顧客_ＦＡＸ番号, T_顧客.顧客_携帯電話番号, T_顧客.顧客_メモ FROM T_顧客 ");
// Inner joins list a vehicle only when its type, maker, dealer and customer rows all exist.
const QString vehicle = QStringLiteral(
    "SELECT T_車両.車両_ＩＤ, T_車両.車両_車両番号, T_車種.車種_名前, T_車両.車両_区分, "
    "T_車両.車両_初年度登録日, T_車両.車両_車検日, T_車両.車両_車検満了日, T_車両.車両_点検日, "
    "T_車両.車両_点検満了日, T_車両.車両_メモ, T_車種.車種_グレード, T_車両.車両_顧客_ＩＤ, "
    "T_メーカー.メーカー_名前, T_取引先.取引先_名前, T_顧客.顧客_名前 FROM T_顧客 INNER JOIN "
    "(T_取引先 INNER JOIN (T_メーカー INNER JOIN (T_車種 INNER JOIN T_車両 ON T_車種.車種_ＩＤ = "
    "T_車両.車両_車種_ＩＤ) ON T_メーカー.メーカー_ＩＤ = T_車種.車種_メーカー_ＩＤ) ON "
    "T_取引先.取引先_ＩＤ = T_車両.車両_ディーラー_ＩＤ) ON T_顧客.顧客_ＩＤ = T_車両.車両_顧客_ＩＤ ");
const QString vehicleType = QStringLiteral(
    "SELECT T_車種.車種_ＩＤ, T_車種.車種_名前, T_車種.車種_グレード, T_車種.車種_型式, T_車種.車種_メモ, "
    "T_メーカー.メーカー_名前 FROM T_メーカー INNER JOIN T_車種 ON T_メーカー.メーカー_ＩＤ = "
    "T_車種.車種_メーカー_ＩＤ ");
const QString maker = QStringLiteral(
    "SELECT T_メーカー.メーカー_ＩＤ, T_メーカー.メーカー_名前, T_メーカー.メーカー_メモ FROM T_メーカー ");
// Inner joins list a policy only when its kind, contracting customer and vehicle all exist.
const QString insurance = QStringLiteral(
    "SELECT T_保険.保険_ＩＤ, T_保険.保険_証券番号, T_保険種類.保険種類_名前, T_保険.保険_保証開始日, "
    "T_保険.保険_保証終了日, T_保険.保険_契約者_ＩＤ,T_保険.保険_車両_ＩＤ, T_保険.保険_メモ, "
    "T_顧客.顧客_名前, T_車両.車両_車両番号 FROM T_車両 INNER JOIN (T_顧客 INNER JOIN (T_保険種類 "
    "INNER JOIN T_保険 ON T_保険種類.保険種類_ＩＤ = T_保険.保険_保険種類_ＩＤ) ON T_顧客.顧客_ＩＤ = "
    "T_保険.保険_契約者_ＩＤ) ON T_車両.車両_ＩＤ = T_保険.保険_車両_ＩＤ ");
const QString insuranceKind = QStringLiteral(
    "SELECT T_保険種類.保険種類_ＩＤ, T_保険種類.保険種類_名前, T_取引先.取引先_名前, "
    "T_保険種類.保険種類_メモ FROM T_取引先 INNER JOIN T_保険種類 ON T_取引先.取引先_ＩＤ = "
    "T_保険種類.保険種類_損保会社_ＩＤ ");
const QString partner = QStringLiteral(
    "SELECT T_取引先.取引先_ＩＤ, T_取引先.取引先_名前, T_取引先.取引先_名前_フリガナ, "
    "T_取引先.取引先_区分, T_取引先.取引先_電話番号, T_取引先.取引先_ＦＡＸ番号, "
    "T_取引先.取引先_携帯電話番号, T_取引先.取引先_メモ FROM T_取引先 ");
const QString employee = QStringLiteral(
    "SELECT T_従業員.従業員_ＩＤ, T_従業員.従業員_名前, T_従業員.従業員_部署, "
    "T_従業員.従業員_名前_フリガナ, T_従業員.従業員_役職, T_従業員.従業員_電話番号,  "
    "T_従業員.従業員_ＦＡＸ番号, T_従業員.従業員_携帯電話番号, T_従業員.従業員_メモ FROM T_従業員 ");
const QString task = QStringLiteral(
    "SELECT T_作業.ＩＤ, T_作業.内容, T_作業.対象_名前, T_作業.関連１_名前, T_作業.関連２_名前, "
    "T_作業.メモ, T_作業.状態フラグ FROM T_作業 ");
} // namespace queries

// ---- building the registry --------------------------------------------------------------

namespace {

// Flag values as the MgObj fields hold them: -1 for yes, 0 for no.
constexpr std::int16_t Y = -1;
constexpr std::int16_t N = 0;

MgObj kind(const QString& id, const QString& parent, const QString& cls, std::int16_t lvFlag,
           const QString& lvParent, std::int16_t listFlag, std::int16_t btnSelect, std::int16_t btnPrint,
           std::int16_t schedule, const QString& field1, const QString& field2, const QString& query)
{
    // The aggregate takes its fields in declaration order, so swapping two QString arguments
    // compiles without warning.
    return MgObj{id, parent, cls, lvFlag, lvParent, listFlag, btnSelect, btnPrint, schedule, field1, field2, query};
}

MgObj partnerCategory(const QString& name)
{
    // A partner category's class is its own name; listStatement binds that class as the 取引先_区分
    // value, and listColumns uses it as the name column's caption.
    return kind(name, QStringLiteral("取引先"), name, Y, QStringLiteral("取引先"), Y, N, Y, Y,
                QStringLiteral("取引先_名前"), QStringLiteral("取引先_名前_フリガナ"), queries::partner);
}

} // namespace

void Make_Object_Collection()
{
    MgObjs& r = cMgObjs();
    // Clearing first makes a second call rebuild the catalogue rather than add to it.
    r.clear();
    const QString root = QStringLiteral("データファイル");
    // The root tree node has no family, class or query.
    r.add(kind(root, {}, {}, Y, {}, N, N, N, N, {}, {}, {}));
    r.add(kind(QStringLiteral("顧客"), QStringLiteral("顧客"), {}, Y, root, Y, N, Y, Y, QStringLiteral("顧客_名前"),
               QStringLiteral("顧客_名前_フリガナ"), queries::customer));
    // With an empty class, 車両 lists every vehicle; the 顧客所有 and 在庫 classes below it become a 車両_区分
    // filter.
    r.add(kind(QStringLiteral("車両"), QStringLiteral("車両"), {}, Y, root, N, N, N, Y, QStringLiteral("車両_車両番号"),
               QStringLiteral("車種_名前"), queries::vehicle));
    r.add(kind(QStringLiteral("顧客所有車両"), QStringLiteral("車両"), QStringLiteral("顧客所有"), Y,
               QStringLiteral("車両"), Y, Y, Y, N, QStringLiteral("車両_車両番号"), QStringLiteral("車種_名前"),
               queries::vehicle));
    r.add(kind(QStringLiteral("在庫車両"), QStringLiteral("車両"), QStringLiteral("在庫"), Y, QStringLiteral("車両"), Y,
               Y, Y, N, QStringLiteral("車両_車両番号"), QStringLiteral("車種_名前"), queries::vehicle));
    // Group nodes such as this one, 保険構成情報 and 取引先 carry no query, so Set_List_Query returns false
    // for them.
    r.add(kind(QStringLiteral("車両構成情報"), {}, {}, Y, root, N, N, N, N, {}, {}, {}));
    r.add(kind(QStringLiteral("車種"), QStringLiteral("車種"), {}, Y, QStringLiteral("車両構成情報"), Y, N, N, N,
               QStringLiteral("車種_名前"), QStringLiteral("車種_グレード"), queries::vehicleType));
    r.add(kind(QStringLiteral("メーカー"), QStringLiteral("メーカー"), {}, Y, QStringLiteral("車両構成情報"), Y, N, N,
               N, QStringLiteral("メーカー_名前"), {}, queries::maker));
    r.add(kind(QStringLiteral("保険"), QStringLiteral("保険"), {}, Y, root, Y, Y, Y, Y, QStringLiteral("保険_証券番号"),
               QStringLiteral("保険種類_名前"), queries::insurance));
    r.add(kind(QStringLiteral("保険構成情報"), {}, {}, Y, root, N, N, N, N, {}, {}, {}));
    r.add(kind(QStringLiteral("保険種類"), QStringLiteral("保険種類"), {}, Y, QStringLiteral("保険構成情報"), Y, N, N,
               N, QStringLiteral("保険種類_名前"), QStringLiteral("取引先_名前"), queries::insuranceKind));
    r.add(kind(QStringLiteral("損保会社"), QStringLiteral("取引先"), QStringLiteral("損保会社"), Y,
               QStringLiteral("保険構成情報"), Y, N, Y, Y, QStringLiteral("取引先_名前"),
               QStringLiteral("取引先_名前_フリガナ"), queries::partner));
    r.add(kind(QStringLiteral("取引先"), {}, {}, Y, root, N, N, N, N, QStringLiteral("取引先_名前"),
               QStringLiteral("取引先_名前_フリガナ"), {}));
    r.add(kind(QStringLiteral("従業員"), QStringLiteral("従業員"), {}, Y, root, Y, N, Y, Y, QStringLiteral("従業員_名前"),
               QStringLiteral("従業員_部署"), queries::employee));
    // Its tree flag is N and it has no tree parent. Its class makes listStatement pick the rows
    // whose 状態フラグ equals 99.
    r.add(kind(QStringLiteral("作業テンプレート"), QStringLiteral("作業"), QStringLiteral("作業テンプレート"), N, {}, N,
               N, N, N, QStringLiteral("内容"), QStringLiteral("関連１_名前"), queries::task));

    const shell::ConfigData& config = shell::configData();
    // The count is clamped to the array's last index, and names are read from index 1. With 10
    // names and a count of 15, names 1 to 9 are added.
    const int count = std::clamp<int>(config.Company_Kubunn_Count, 0, int(config.Company_Kubunn.size()) - 1);
    for (int i = 1; i <= count; ++i) {
        const QString& name = config.Company_Kubunn[std::size_t(i)];
        // Names already registered are skipped. A configured "損保会社", for example, keeps the fixed
        // entry under 保険構成情報.
        if (Find_Object(name) == -1)
            continue;
        r.add(partnerCategory(name));
    }
}

std::int16_t Find_Object(const QString& id)
{
    // Linear scan over the items; returns -1 for found and 0 for not found, matching the Y and N
    // flag values.
    for (const MgObj& object : cMgObjs()) {
        if (object.ID == id)
            return -1;
    }
    return 0;
}

// ---- list columns -----------------------------------------------------------------------

QList<db::ColumnSpec> listColumns(const QString& parent, const QString& cls)
{
    // Widths are in twips; date marks columns that hold dates.
    auto col = [](const char16_t* caption, const char16_t* field, int twips, bool date = false) {
        return db::ColumnSpec{QString::fromUtf16(caption), QString::fromUtf16(field), twips, date};
    };
    constexpr bool date = true;
    if (parent == u"顧客")
        return {col(u"ＩＤ", u"顧客_ＩＤ", 500), col(u"顧客", u"顧客_名前", 1800),
                col(u"フリガナ", u"顧客_名前_フリガナ", 1800), col(u"電話番号", u"顧客_電話番号", 1300),
                col(u"ＦＡＸ番号", u"顧客_ＦＡＸ番号", 1300), col(u"携帯電話番号", u"顧客_携帯電話番号", 1300),
                col(u"メモ", u"顧客_メモ", 5000)};
    if (parent == u"車両")
        return {col(u"ＩＤ", u"車両_ＩＤ", 500),
                col(u"車両番号", u"車両_車両番号", 1800),
                col(u"車種", u"車種_名前", 2400),
                col(u"グレード", u"車種_グレード", 2400),
                col(u"メーカー", u"メーカー_名前", 1200),
                col(u"初年度登録日", u"車両_初年度登録日", 1200, date),
                col(u"車検日", u"車両_車検日", 1200, date),
                col(u"車検満了日", u"車両_車検満了日", 1200, date),
                col(u"定期点検日", u"車両_点検日", 1200, date),
                col(u"定期点検満了日", u"車両_点検満了日", 1200, date),
                col(u"顧客", u"顧客_名前", 1900),
                col(u"ディーラー", u"取引先_名前", 1900),
                col(u"メモ", u"車両_メモ", 5000)};
    if (parent == u"車種")
        return {col(u"ＩＤ", u"車種_ＩＤ", 500),         col(u"車種", u"車種_名前", 2400),
                col(u"グレード", u"車種_グレード", 2400), col(u"メーカー", u"メーカー_名前", 1500),
                col(u"型式", u"車種_型式", 1800),         col(u"メモ", u"車種_メモ", 5000)};
    if (parent == u"メーカー")
        return {col(u"ＩＤ", u"メーカー_ＩＤ", 500), col(u"メーカー", u"メーカー_名前", 2100),
                col(u"メモ", u"メーカー_メモ", 5000)};
    if (parent == u"保険")
        return {col(u"ＩＤ", u"保険_ＩＤ", 500),
                col(u"証券番号", u"保険_証券番号", 1900),
                col(u"保険種類", u"保険種類_名前", 1900),
                col(u"保証開始日", u"保険_保証開始日", 1200, date),
                col(u"保証終了日", u"保険_保証終了日", 1200, date),
                col(u"契約顧客", u"顧客_名前", 1900),
                col(u"契約車両", u"車両_車両番号", 1900),
                col(u"メモ", u"保険_メモ", 5000)};
    if (parent == u"保険種類")
        return {col(u"ＩＤ", u"保険種類_ＩＤ", 500), col(u"保険種類", u"保険種類_名前", 2000),
                col(u"損保会社", u"取引先_名前", 2000), col(u"メモ", u"保険種類_メモ", 5000)};
    // The name column takes the kind's class as its caption, e.g. 損保会社 for that category.
    if (parent == u"取引先")
        return {col(u"ＩＤ", u"取引先_ＩＤ", 500),
                db::ColumnSpec{cls, QStringLiteral("取引先_名前"), 1900, false},
                col(u"フリガナ", u"取引先_名前_フリガナ", 1900),
                col(u"電話番号", u"取引先_電話番号", 1300),
                col(u"ＦＡＸ番号", u"取引先_ＦＡＸ番号", 1300),
                col(u"携帯電話番号", u"取引先_携帯電話番号", 1300),
                col(u"メモ", u"取引先_メモ", 5000)};
    if (parent == u"従業員")
        return {col(u"ＩＤ", u"従業員_ＩＤ", 500),
                col(u"従業員", u"従業員_名前", 1800),
                col(u"フリガナ", u"従業員_名前_フリガナ", 1500),
                col(u"部署", u"従業員_部署", 1000),
                col(u"役職", u"従業員_役職", 1000),
                col(u"電話番号", u"従業員_電話番号", 1300),
                col(u"ＦＡＸ番号", u"従業員_ＦＡＸ番号", 1300),
                col(u"携帯電話番号", u"従業員_携帯電話番号", 1300),
                col(u"メモ", u"従業員_メモ", 5000)};
    if (parent == u"作業")
        return {col(u"ＩＤ", u"ＩＤ", 500),           col(u"作業内容", u"内容", 2000),
                col(u"対象データ", u"対象_名前", 1500), col(u"関連１データ", u"関連１_名前", 1500),
                col(u"関連２データ", u"関連２_名前", 1500), col(u"メモ", u"メモ", 5000)};
    // For an unknown family, the grid is given no columns.
    return {};
}

// ---- query completion -------------------------------------------------------------------

ListStatement listStatement(const QString& getQuery, const QString& parent, const QString& cls,
                            const db::Condition& condition)
{
    // Readings and names are put in Japanese order; codes (plate and policy numbers) keep
    // the plain order, so their lists read page by page along their index.
    QString filter;
    // A customer list with no condition becomes "... FROM T_顧客 WHERE ((T_顧客.顧客_ＩＤ<>1)) ORDER BY
    // ...;". Each filter leaves its parentheses open for the closing text below.
    QString sort;
    QVariantList values;
    if (parent == u"顧客") {
        // Every family but tasks leaves out its row with ID 1.
        filter = QStringLiteral("WHERE ((T_顧客.顧客_ＩＤ<>1");
        sort = QStringLiteral("ORDER BY ") + japaneseOrder(QStringLiteral("T_顧客.顧客_名前_フリガナ")) + u' ';
    } else if (parent == u"車両") {
        // With no class, the list holds every vehicle, and no value is bound.
        if (!cls.isEmpty()) {
            filter = QStringLiteral("WHERE ((T_車両.車両_ＩＤ<>1) AND (T_車両.車両_区分 = ?");
            values << cls;
        } else {
            filter = QStringLiteral("WHERE ((T_車両.車両_ＩＤ<>1");
        }
        sort = QStringLiteral("ORDER BY T_車両.車両_車両番号 ");
    } else if (parent == u"車種") {
        filter = QStringLiteral("WHERE ((T_車種.車種_ＩＤ<>1");
        sort = QStringLiteral("ORDER BY T_車種.車種_メーカー_ＩＤ, ") + japaneseOrder(QStringLiteral("T_車種.車種_名前"))
            + QStringLiteral(", ") + japaneseOrder(QStringLiteral("T_車種.車種_グレード")) + u' ';
    } else if (parent == u"メーカー") {
        filter = QStringLiteral("WHERE ((T_メーカー.メーカー_ＩＤ<>1");
        sort = QStringLiteral("ORDER BY ") + japaneseOrder(QStringLiteral("T_メーカー.メーカー_名前")) + u' ';
    } else if (parent == u"保険") {
        filter = QStringLiteral("WHERE ((T_保険.保険_ＩＤ<>1");
        sort = QStringLiteral("ORDER BY T_保険.保険_証券番号 ");
    } else if (parent == u"保険種類") {
        filter = QStringLiteral("WHERE ((T_保険種類.保険種類_ＩＤ<>1");
        sort = QStringLiteral("ORDER BY ") + japaneseOrder(QStringLiteral("T_保険種類.保険種類_名前")) + u' ';
    } else if (parent == u"取引先") {
        filter = QStringLiteral("WHERE ((T_取引先.取引先_ＩＤ<>1) AND (T_取引先.取引先_区分 =  ?");
        // The class is always bound here, so the category filter is applied even when the class is
        // empty.
        values << cls;
        sort = QStringLiteral("ORDER BY ") + japaneseOrder(QStringLiteral("T_取引先.取引先_名前_フリガナ")) + u' ';
    } else if (parent == u"従業員") {
        filter = QStringLiteral("WHERE ((T_従業員.従業員_ＩＤ<>1");
        sort = QStringLiteral("ORDER BY ") + japaneseOrder(QStringLiteral("T_従業員.従業員_名前_フリガナ")) + u' ';
    } else if (parent == u"作業") {
        // Template rows are those whose flag equals 99, and task rows are all the others; the
        // extra parenthesis matches the closing "))".
        filter = QStringLiteral("WHERE (((T_作業.状態フラグ) ")
            + (cls == u"作業テンプレート" ? QStringLiteral("= ") : QStringLiteral("<> ")) + QStringLiteral("99");
        sort = QStringLiteral("ORDER BY ") + japaneseOrder(QStringLiteral("T_作業.内容"));
    } else {
        // An unknown family gives an empty statement, which Set_List_Query treats as failure.
        return {};
    }

    QString sql = getQuery + filter;
    if (!condition.isEmpty()) {
        // A condition joins the family filter inside the same outer parentheses: "WHERE ((ID<>1)
        // AND (condition)) ORDER BY ...".
        sql += QStringLiteral(") AND (") + condition.sql();
        // The class value is bound before the condition's values, matching the order of the
        // placeholders in the text.
        values += condition.values();
    }
    sql += QStringLiteral(")) ") + sort + u';';
    return {sql, values};
}

bool Set_List_Columns(const QString& id, const QString& parent, const QString& cls, db::RecordModel& grid,
                      db::RecordSource& data)
{
    // Columns are set before the query runs, so the first rows arrive under the right headings.
    grid.setColumns(listColumns(parent, cls));
    return Set_List_Query(id, parent, cls, grid, data, {});
}

bool Set_List_Query(const QString& id, const QString& parent, const QString& cls, db::RecordModel& grid,
                    db::RecordSource& data, const db::Condition& condition)
{
    Q_UNUSED(grid); // the grid follows its data source
    // An unknown ID returns false with no message.
    const MgObj* object = cMgObjs().find(id);
    if (!object)
        return false;
    const ListStatement statement = listStatement(object->GetQuery, parent, cls, condition);
    // Fails for families listStatement does not know and for kinds without a query, such as group
    // nodes.
    if (statement.isEmpty() || object->GetQuery.isEmpty())
        return false;
    // A database error is reported under the kind's ID and turned into false, so callers only see
    // the result.
    try {
        data.setSource(statement.sql, statement.values);
        data.refresh();
    } catch (const db::Exception& e) {
        shell::Report_DB_Error(e.error(), id);
        return false;
    }
    return true;
}

} // namespace mv::datafile
