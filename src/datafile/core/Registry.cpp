/*
 * Keeps the process-wide registry of data kinds, an MgObjs that stores entries in insertion order
 * with a hash from ID to position. Make_Object_Collection refills it from a fixed table and then
 * from the configured partner categories, so lookups find nothing until it has run. A kind's list
 * runs through Set_List_Columns or Set_List_Query, which build a statement from the entry's
 * GetQuery and make it the record source's source. KindList owns a record source and a model over
 * it and copies the kind's family and class from the registry when bound. Record_Exists and
 * Read_Kind_Record each read one record.
 */
#include "datafile/core/Registry.h"

#include "db/Database.h"
#include "db/RecordSource.h"
#include "shell/core/Config.h"
#include "shell/core/Utilities.h"

namespace mv::datafile {

// ---- the collection ---------------------------------------------------------------------

void MgObjs::clear()
{
    // Both containers are emptied together, because every index value is a position in m_items.
    m_items.clear();
    m_index.clear();
}

bool MgObjs::add(MgObj object)
{
    // A duplicate ID is refused, so the first entry with a key wins.
    if (m_index.contains(object.ID))
        return false;
    // The position is the size before the push, the slot the object is about to take; the first
    // add gets 0.
    m_index.insert(object.ID, int(m_items.size()));
    m_items.push_back(std::move(object));
    return true;
}

const MgObj* MgObjs::find(const QString& id) const
{
    const auto it = m_index.constFind(id);
    // The pointer points into the vector, so a later add that reallocates it, or a clear, may
    // leave it dangling.
    return it == m_index.constEnd() ? nullptr : &m_items[std::size_t(*it)];
}

MgObjs& cMgObjs()
{
    // A function-local static, created on the first call and shared for the rest of the process.
    static MgObjs registry;
    return registry;
}

// ---- building the registry --------------------------------------------------------------

namespace {

// A kind lists with its family's statement.
MgObj kind(MgObj object)
{
    // Every entry that Make_Object_Collection adds passes through here and takes its family's list
    // query as GetQuery.
    object.GetQuery = familyInfo(object.Parent).query;
    return object;
}

MgObj partnerCategory(const QString& name)
{
    // A partner category uses its name both as ID and as Class, and it hangs under the partner
    // folder node in the tree.
    return kind({.ID = name, .Parent = Family::Partner, .Class = name, .LvFlag = true,
                 .LvParent = QStringLiteral("取引先"), .ListFlag = true, .BtnPrint = true, .Schedule = true,
                 .GetField1 = QStringLiteral("取引先_名前"), .GetField2 = QStringLiteral("取引先_名前_フリガナ")});
}

} // namespace

void Make_Object_Collection()
{
    MgObjs& r = cMgObjs();
    // Clearing first matters because add refuses present keys: without it, a rebuild after the
    // settings change would keep old categories and never replace any entry.
    r.clear();
    const QString root = QStringLiteral("データファイル");
    const QString vehicles = QStringLiteral("車両");
    const QString vehicleParts = QStringLiteral("車両構成情報");
    const QString insuranceParts = QStringLiteral("保険構成情報");
    // The order of this table is the order in which the registry is walked; folder entries keep
    // Family::None.
    const MgObj fixed[] = {
        {.ID = root, .LvFlag = true},
        {.ID = QStringLiteral("顧客"), .Parent = Family::Customer, .LvFlag = true, .LvParent = root,
         .ListFlag = true, .BtnPrint = true, .Schedule = true, .GetField1 = QStringLiteral("顧客_名前"),
         .GetField2 = QStringLiteral("顧客_名前_フリガナ")},
        {.ID = vehicles, .Parent = Family::Vehicle, .LvFlag = true, .LvParent = root, .Schedule = true,
         .GetField1 = QStringLiteral("車両_車両番号"), .GetField2 = QStringLiteral("車種_名前")},
        {.ID = QStringLiteral("顧客所有車両"), .Parent = Family::Vehicle, .Class = QStringLiteral("顧客所有"),
         .LvFlag = true, .LvParent = vehicles, .ListFlag = true, .BtnSelect = true, .BtnPrint = true,
         .GetField1 = QStringLiteral("車両_車両番号"), .GetField2 = QStringLiteral("車種_名前")},
        {.ID = QStringLiteral("在庫車両"), .Parent = Family::Vehicle, .Class = QStringLiteral("在庫"), .LvFlag = true,
         .LvParent = vehicles, .ListFlag = true, .BtnSelect = true, .BtnPrint = true,
         .GetField1 = QStringLiteral("車両_車両番号"), .GetField2 = QStringLiteral("車種_名前")},
        {.ID = vehicleParts, .LvFlag = true, .LvParent = root},
        {.ID = QStringLiteral("車種"), .Parent = Family::VehicleType, .LvFlag = true, .LvParent = vehicleParts,
         .ListFlag = true, .GetField1 = QStringLiteral("車種_名前"), .GetField2 = QStringLiteral("車種_グレード")},
        {.ID = QStringLiteral("メーカー"), .Parent = Family::Maker, .LvFlag = true, .LvParent = vehicleParts,
         .ListFlag = true, .GetField1 = QStringLiteral("メーカー_名前")},
        {.ID = QStringLiteral("保険"), .Parent = Family::Insurance, .LvFlag = true, .LvParent = root,
         .ListFlag = true, .BtnSelect = true, .BtnPrint = true, .Schedule = true,
         .GetField1 = QStringLiteral("保険_証券番号"), .GetField2 = QStringLiteral("保険種類_名前")},
        {.ID = insuranceParts, .LvFlag = true, .LvParent = root},
        {.ID = QStringLiteral("保険種類"), .Parent = Family::InsuranceKind, .LvFlag = true,
         .LvParent = insuranceParts, .ListFlag = true, .GetField1 = QStringLiteral("保険種類_名前"),
         .GetField2 = QStringLiteral("取引先_名前")},
        {.ID = QStringLiteral("損保会社"), .Parent = Family::Partner, .Class = QStringLiteral("損保会社"),
         .LvFlag = true, .LvParent = insuranceParts, .ListFlag = true, .BtnPrint = true, .Schedule = true,
         .GetField1 = QStringLiteral("取引先_名前"), .GetField2 = QStringLiteral("取引先_名前_フリガナ")},
        // A folder that still names the partners' display columns.
        {.ID = QStringLiteral("取引先"), .LvFlag = true, .LvParent = root, .GetField1 = QStringLiteral("取引先_名前"),
         .GetField2 = QStringLiteral("取引先_名前_フリガナ")},
        {.ID = QStringLiteral("従業員"), .Parent = Family::Employee, .LvFlag = true, .LvParent = root,
         .ListFlag = true, .BtnPrint = true, .Schedule = true, .GetField1 = QStringLiteral("従業員_名前"),
         .GetField2 = QStringLiteral("従業員_部署")},
        {.ID = QStringLiteral("作業テンプレート"), .Parent = Family::Task, .Class = QStringLiteral("作業テンプレート"),
         .GetField1 = QStringLiteral("内容"), .GetField2 = QStringLiteral("関連１_名前")},
    };
    for (const MgObj& object : fixed)
        r.add(kind(object));

    // Categories are added after the fixed kinds, so on a name clash the fixed kind stays; a
    // category named 損保会社 keeps the fixed entry.
    for (const QString& name : shell::configData().partnerCategories()) {
        // A category named like a kind already there leaves that kind as it is.
        if (!r.contains(name))
            r.add(partnerCategory(name));
    }
}

std::int16_t Find_Object(const QString& id)
{
    // Answers -1 for a present key and 0 otherwise.
    return cMgObjs().contains(id) ? -1 : 0;
}

// ---- running a list ---------------------------------------------------------------------

ListRun Set_List_Columns(const QString& id, Family parent, const QString& cls, db::RecordModel& grid,
                         db::RecordSource& data)
{
    // The grid's columns are replaced before the statement runs.
    grid.setColumns(listColumns(parent, cls));
    return Set_List_Query(id, parent, cls, grid, data, {});
}

ListRun Set_List_Query(const QString& id, Family parent, const QString& cls, db::RecordModel& grid,
                       db::RecordSource& data, const db::Condition& condition)
{
    Q_UNUSED(grid); // the grid follows its data source
    const MgObj* object = cMgObjs().find(id);
    // A kind missing from the registry, or one with no query, gives false rather than an error,
    // and the source is left as it was.
    if (!object || object->GetQuery.isEmpty())
        return false;
    const ListStatement statement = listStatement(object->GetQuery, parent, cls, condition);
    if (statement.isEmpty())
        return false;
    // db::attempt turns an engine exception from setSource or refresh into the result's error.
    return db::attempt([&] {
        data.setSource(statement.sql, statement.values);
        data.refresh();
        return true;
    });
}

KindList::KindList(const QString& sourceName)
    : m_data(std::make_unique<db::RecordSource>()),
      m_model(std::make_unique<db::RecordModel>(*m_data))
{
    m_data->setObjectName(sourceName);
}

KindList::~KindList() = default;

void KindList::bind(const QString& id, const db::DatabaseHandle& database)
{
    // The parent and class are reset before the lookup, so an unknown ID leaves Family::None and
    // an empty class, and showAll or narrow then return false.
    m_data->setDatabase(database);
    m_id = id;
    m_parent = Family::None;
    m_class.clear();
    if (const MgObj* kind = cMgObjs().find(id)) {
        m_parent = kind->Parent;
        m_class = kind->Class;
    }
}

ListRun KindList::showAll()
{
    // The condition is cleared so that narrowing() matches what the list shows.
    m_condition = {};
    return Set_List_Columns(m_id, m_parent, m_class, *m_model, *m_data);
}

ListRun KindList::narrow(const db::Condition& condition)
{
    m_condition = condition;
    return Set_List_Query(m_id, m_parent, m_class, *m_model, *m_data, m_condition);
}

bool KindList::hasRows() const
{
    return m_data->isOpen() && !m_data->isEmpty();
}

db::Result<void> KindList::requery()
{
    return db::attempt([this] { m_data->refresh(); });
}

db::Result<bool> KindList::moveToId(const QString& id)
{
    bool ok = false;
    const qint64 number = id.toLongLong(&ok);
    // An ID that is not a whole number is still searched for, as text.
    const QVariant value = ok ? QVariant(number) : QVariant(id);
    return db::attempt([&] {
        return m_data->findFirst(db::Condition::equals(familyWord(m_parent) + QStringLiteral("_ＩＤ"), value));
    });
}

db::Result<void> KindList::standOn(int row)
{
    return db::attempt([&] { m_model->setCurrentRow(row); });
}

db::Result<std::pair<QString, QString>> KindList::idAndNext(int row)
{
    return db::attempt([&] {
        m_model->setCurrentRow(row);
        // The ID is empty when no row is current or the first column is NULL.
        const QVariant current = m_data->hasCurrent() ? m_data->value(0) : QVariant();
        const QString id = current.isValid() && !current.isNull() ? current.toString() : QString();
        // The next row may not be read yet. With 5 rows fetched and row 4, one more is fetched,
        // and if a sixth arrives its ID comes from valueAt(5, 0).
        if (row + 1 >= m_data->fetchedCount())
            m_data->fetchMore(1);
        const QString next = row + 1 < m_data->fetchedCount() ? m_data->valueAt(row + 1, 0).toString() : QString();
        return std::pair(id, next);
    });
}

db::Result<void> KindList::moveLast()
{
    return db::attempt([this] { m_data->moveLast(); });
}

db::Result<bool> Record_Exists(const db::DatabaseHandle& database, Family family, const QString& id)
{
    const FamilyInfo& info = familyInfo(family);
    // A family with no list columns has no key column, so it answers false.
    if (info.columns.isEmpty())
        return false;
    bool number = false;
    const qint64 key = id.toLongLong(&number);
    // Text that is not a whole number answers false without querying.
    if (!number)
        return false;
    // The key column is the list's first column.
    const QString sql = QStringLiteral("SELECT 1 FROM T_") + info.word + QStringLiteral(" WHERE ")
        + info.columns.first().field + QStringLiteral(" = ?;");
    return db::attempt([&] { return database.open().firstRow(sql, {key}).has_value(); });
}

db::Result<std::optional<KindRecord>> Read_Kind_Record(const db::DatabaseHandle& database, const QString& kind,
                                                       qint32 id)
{
    const MgObj* object = cMgObjs().find(kind);
    // An unknown kind or one without a query yields an empty optional, not an error.
    if (!object || object->GetQuery.isEmpty())
        return std::optional<KindRecord>();
    // The ID filter is appended to the kind's list query.
    const QString sql = object->GetQuery + QStringLiteral(" WHERE (") + familyWord(object->Parent)
        + QStringLiteral("_ＩＤ = ?);");
    return db::attempt([&]() -> std::optional<KindRecord> {
        const auto row = database.open().firstRow(sql, {id});
        if (!row)
            return std::optional<KindRecord>();
        // A column absent from the row gives empty text; present values go through Null_To_Str.
        const auto text = [&](const QString& column) {
            const int i = row->columns().indexOf(column);
            return i < 0 ? QString() : shell::Null_To_Str(row->value(i));
        };
        const FamilyInfo& family = familyInfo(object->Parent);
        // The owner and vehicle IDs come from their text; empty text converts to 0, meaning none.
        return std::optional(KindRecord{.name = text(object->GetField1),
                                        .second = text(object->GetField2),
                                        .ownerId = text(family.ownerColumn).toInt(),
                                        .vehicleId = text(family.vehicleColumn).toInt()});
    });
}

} // namespace mv::datafile
