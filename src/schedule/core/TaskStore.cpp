#include "schedule/core/TaskStore.h"

#include "db/Dates.h"
#include "db/DayFraction.h"
#include "db/RecordSource.h"
#include "db/Transaction.h"
#include "schedule/core/TaskTexts.h"
#include "shell/core/Config.h"

#include <variant>
#include <vector>

namespace mv::schedule {
namespace {

// ---- errors ----------------------------------------------------------------------------

// Runs one store operation under the error handler: an engine error comes back with the
// table's word. An add or edit in progress on `rs` is dropped, so the caller's source is
// never left half-written.
template <typename Action>
StoreResult trap(const QString& word, db::RecordSource* rs, Action&& action)
{
    try {
        action();
        return {};
    } catch (const db::Exception& e) {
        if (rs)
            rs->cancel();
        return StoreError{e.error(), word};
    }
}

// The connection a source works on, also before its first refresh (a transaction must
// start before the source's own query).
db::Database databaseOf(const db::RecordSource& rs)
{
    const db::Database current = rs.database();
    return current.isOpen() ? current : rs.databaseHandle().open();
}

// ---- columns ---------------------------------------------------------------------------

template <typename R>
using MemberRef = std::variant<qint16 R::*, qint32 R::*, double R::*, QString R::*, QDate R::*, QTime R::*>;

template <typename R>
struct Column {
    QString name;
    MemberRef<R> member;
};

template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

template <typename R>
void readColumn(R& record, const Column<R>& column, const QVariant& v)
{
    std::visit(Overloaded{
                   [&](qint16 R::*m) { record.*m = qint16(v.toInt()); },
                   [&](qint32 R::*m) { record.*m = qint32(v.toLongLong()); },
                   [&](double R::*m) { record.*m = v.toDouble(); },
                   [&](QString R::*m) { record.*m = v.isNull() ? QString() : v.toString(); },
                   [&](QDate R::*m) { record.*m = db::dates::fromStorage(v.toString()); },
                   [&](QTime R::*m) { record.*m = db::dates::timeFromStorage(v.toString()); },
               },
               column.member);
}

template <typename R>
QVariant columnValue(const R& record, const Column<R>& column)
{
    return std::visit(Overloaded{
                          [&](qint16 R::*m) { return QVariant(int(record.*m)); },
                          [&](qint32 R::*m) { return QVariant(int(record.*m)); },
                          [&](double R::*m) { return QVariant(record.*m); },
                          // Nothing is written as empty text, never as NULL.
                          [&](QString R::*m) { return QVariant((record.*m).isNull() ? QStringLiteral("") : record.*m); },
                          [&](QDate R::*m) { return QVariant(record.*m); },
                          [&](QTime R::*m) { return QVariant(record.*m); },
                      },
                      column.member);
}

// Where each of `columns` stands in the source's columns, found once per query rather than
// by name for every value of every row (a day list reads 35 columns a row). The cached
// list of names is a shared copy of the source's, so an equal list is the same query's.
template <typename R>
const std::vector<int>& columnPositions(const std::vector<Column<R>>& columns, const db::RecordSource& rs)
{
    thread_local QStringList names;
    thread_local std::vector<int> positions;
    const db::ColumnSet& set = rs.columns();
    if (positions.empty() || names != set.names()) {
        positions.clear();
        for (const auto& column : columns)
            positions.push_back(set.indexOf(column.name));
        names = set.names();
    }
    return positions;
}

// Reads every column into a copy first, so a failing read leaves the record as it was.
template <typename R>
R readColumns(R record, const std::vector<Column<R>>& columns, const db::RecordSource& rs)
{
    const std::vector<int>& positions = columnPositions(columns, rs);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // A column the source lacks is read by name, for the layer's own error.
        readColumn(record, columns[i], positions[i] >= 0 ? rs.value(positions[i]) : rs.value(columns[i].name));
    }
    return record;
}

template <typename R>
void writeColumns(const R& record, const std::vector<Column<R>>& columns, db::RecordSource& rs)
{
    for (const auto& column : columns)
        rs.setValue(column.name, columnValue(record, column));
}

// Every column of T_作業 but ＩＤ, in table order.
const std::vector<Column<Work>>& workColumns()
{
    static const std::vector<Column<Work>> columns = {
        {QStringLiteral("状態フラグ"), &Work::状態フラグ},
        {QStringLiteral("内容"), &Work::内容},
        {QStringLiteral("メモ"), &Work::メモ},
        {QStringLiteral("場所"), &Work::場所},
        {QStringLiteral("担当_フラグ"), &Work::担当_フラグ},
        {QStringLiteral("担当_名前"), &Work::担当_名前},
        {QStringLiteral("担当_ＩＤ"), &Work::担当_ID},
        {QStringLiteral("対象_フラグ"), &Work::対象_フラグ},
        {QStringLiteral("対象_名前"), &Work::対象_名前},
        {QStringLiteral("対象_ＩＤ"), &Work::対象_ID},
        {QStringLiteral("関連１_フラグ"), &Work::関連1_フラグ},
        {QStringLiteral("関連１_名前"), &Work::関連1_名前},
        {QStringLiteral("関連１_ＩＤ"), &Work::関連1_ID},
        {QStringLiteral("関連２_フラグ"), &Work::関連2_フラグ},
        {QStringLiteral("関連２_名前"), &Work::関連2_名前},
        {QStringLiteral("関連２_ＩＤ"), &Work::関連2_ID},
        {QStringLiteral("取引先_フラグ"), &Work::取引先_フラグ},
        {QStringLiteral("取引先_名前"), &Work::取引先_名前},
        {QStringLiteral("取引先_ＩＤ"), &Work::取引先_ID},
        {QStringLiteral("着手予定_フラグ"), &Work::着手予定_フラグ},
        {QStringLiteral("着手予定_日付"), &Work::着手予定_日付},
        {QStringLiteral("着手予定_時刻"), &Work::着手予定_時刻},
        {QStringLiteral("着手実績_日付"), &Work::着手実績_日付},
        {QStringLiteral("着手実績_時刻"), &Work::着手実績_時刻},
        {QStringLiteral("完了予定_フラグ"), &Work::完了予定_フラグ},
        {QStringLiteral("完了予定_日付"), &Work::完了予定_日付},
        {QStringLiteral("完了予定_時刻"), &Work::完了予定_時刻},
        {QStringLiteral("完了実績_日付"), &Work::完了実績_日付},
        {QStringLiteral("完了実績_時刻"), &Work::完了実績_時刻},
        {QStringLiteral("着手通知_フラグ"), &Work::着手通知_フラグ},
        {QStringLiteral("着手通知_状態コード"), &Work::着手通知_状態コード},
        {QStringLiteral("着手通知_分設定"), &Work::着手通知_分設定},
        {QStringLiteral("定期_フラグ"), &Work::定期_フラグ},
        {QStringLiteral("定期_ＩＤ"), &Work::定期_ID},
    };
    return columns;
}

// The day a rule made a task for (see the template): written by the store only, so it
// is no member of Work. NULL for every other task.
const QString kRuleDay = QStringLiteral("定期_日付");

// What a generated task's row holds in kRuleDay: its planned start, for a task of a rule.
QVariant ruleDayOf(const Work& W)
{
    return W.定期_フラグ == 1 && W.着手予定_日付.isValid() ? QVariant(W.着手予定_日付) : QVariant();
}

const std::vector<Column<CheckList>>& checkListColumns()
{
    static const std::vector<Column<CheckList>> columns = {
        {QStringLiteral("順序番号"), &CheckList::順序番号},
        {QStringLiteral("内容"), &CheckList::内容},
        {QStringLiteral("チェック"), &CheckList::チェック},
        {QStringLiteral("作業_ＩＤ"), &CheckList::作業_ID},
    };
    return columns;
}

const std::vector<Column<Document>>& documentColumns()
{
    static const std::vector<Column<Document>> columns = {
        {QStringLiteral("内容"), &Document::内容},
        {QStringLiteral("パス"), &Document::パス},
        {QStringLiteral("作業_ＩＤ"), &Document::作業_ID},
    };
    return columns;
}

const std::vector<Column<Regular>>& regularColumns()
{
    static const std::vector<Column<Regular>> columns = {
        {QStringLiteral("作業_ＩＤ"), &Regular::作業_ID},
        {QStringLiteral("パターン区分"), &Regular::パターン区分},
        {QStringLiteral("パターン種別"), &Regular::パターン種別},
        {QStringLiteral("日_間隔"), &Regular::日_間隔},
        {QStringLiteral("週_間隔"), &Regular::週_間隔},
        {QStringLiteral("週_曜日"), &Regular::週_曜日},
        {QStringLiteral("月_日付"), &Regular::月_日付},
        {QStringLiteral("期間_開始日"), &Regular::期間_開始日},
        {QStringLiteral("期間_終了フラグ"), &Regular::期間_終了フラグ},
        {QStringLiteral("期間_終了日"), &Regular::期間_終了日},
        {QStringLiteral("着手_時刻フラグ"), &Regular::着手_時刻フラグ},
        {QStringLiteral("着手_時刻"), &Regular::着手_時刻},
        {QStringLiteral("完了_日数"), &Regular::完了_日数},
        {QStringLiteral("完了_時刻フラグ"), &Regular::完了_時刻フラグ},
        {QStringLiteral("完了_時刻"), &Regular::完了_時刻},
    };
    return columns;
}

const std::vector<Column<ScheduleManage>>& manageColumns()
{
    static const std::vector<Column<ScheduleManage>> columns = {
        {QStringLiteral("最終スケジュール日"), &ScheduleManage::最終スケジュール日},
        {QStringLiteral("保存満期日"), &ScheduleManage::保存満期日},
    };
    return columns;
}

QString keyOf(qint64 number)
{
    return QStringLiteral("ID") + QString::number(number);
}

qint32 rowId(const db::RecordSource& rs)
{
    // Every table of the work schedule has its key first.
    if (rs.columnCount() > 0 && rs.columns().name(0) == QStringLiteral("ＩＤ"))
        return qint32(rs.value(0).toLongLong());
    return qint32(rs.value(QStringLiteral("ＩＤ")).toLongLong());
}

// ---- the SQL texts ----------------------------------------------------------------------
// Each query keeps its given meaning; the key is bound, never spliced.

const QString kWorkById = QStringLiteral("SELECT * FROM T_作業 WHERE (((T_作業.ＩＤ)=?));");
const QString kCheckListsByTask =
    QStringLiteral("SELECT * FROM T_チェックリスト WHERE (((T_チェックリスト.作業_ＩＤ)=?)) ORDER BY T_チェックリスト.順序番号;");
const QString kCheckListById = QStringLiteral("SELECT * FROM T_チェックリスト WHERE (((T_チェックリスト.ＩＤ)=?));");
const QString kDocumentsByTask = QStringLiteral("SELECT * FROM T_ドキュメント WHERE (((T_ドキュメント.作業_ＩＤ)=?)) ;");
const QString kDocumentById = QStringLiteral("SELECT * FROM T_ドキュメント WHERE (((T_ドキュメント.ＩＤ)=?));");
// An add needs an open source; these small queries open one (no row need match).
constexpr int kOpeningKey = 1;

// ---- throwing cores ---------------------------------------------------------------------

bool query(db::RecordSource& rs, const QString& sql, const QVariantList& values)
{
    rs.setSource(sql, values);
    rs.refresh();
    return !rs.eof();
}

// A named procedure's failure, thrown on so that the operation calling it stops under
// its own handler (which reports it with the same word).
void must(const StoreResult& result)
{
    if (result)
        return;
    // The store's procedures fail only with the engine error they met.
    const StoreError* error = result.first();
    Q_ASSERT(error);
    throw db::Exception(error ? error->error : db::Error{});
}

// Starts adding a row, writes it with the record's Write_*_Proc, saves.
template <typename R, typename Write>
void addRow(const R& record, db::RecordSource& rs, Write&& write)
{
    rs.addNew();
    must(write(record, rs));
    rs.save();
}

// Starts editing the current row, writes it with the record's Write_*_Proc, saves.
template <typename R, typename Write>
void updateRow(const R& record, db::RecordSource& rs, Write&& write)
{
    rs.edit();
    must(write(record, rs));
    rs.save();
}

// Adds a row whose ＩＤ goes into the record's ID. The number is taken before the row is
// written (the engine reserves it when the add starts); a failed add gives the record
// its old ID back, so it never names a row that was not stored.
template <typename R, typename Write>
void addRowTakingId(R& record, db::RecordSource& rs, Write&& write)
{
    const qint32 before = record.ID;
    try {
        record.ID = qint32(rs.addNew());
        must(write(record, rs));
        rs.save();
    } catch (...) {
        record.ID = before;
        throw;
    }
}

// Deletes the current row and every row after it.
void deleteToEnd(db::RecordSource& rs)
{
    while (!rs.eof()) {
        rs.deleteCurrent();
        rs.moveNext();
    }
}

// Adds every item of a task's list, in order, all or nothing; the collection changes only
// once every row is stored. `byTask` opens the source (no row need match).
template <typename Collection, typename Add, typename Prepare>
StoreResult addAllOfTask(Collection& items, Add&& add, const QString& word, const QString& byTask,
                         db::RecordSource& rs, qint32 taskKey, Prepare&& prepare)
{
    Collection written = items;
    StoreResult ok = trap(word, &rs, [&] {
        db::Transaction tx(databaseOf(rs));
        query(rs, byTask, {kOpeningKey});
        for (auto& item : written) {
            prepare(item);
            item.作業_ID = taskKey;
            must(add(item, rs));
        }
        tx.commit();
    });
    if (ok)
        items = std::move(written);
    return ok;
}

// Deletes every row of a task's list: all or nothing.
StoreResult deleteAllOfTask(const QString& word, const QString& byTask, db::RecordSource& rs, qint32 taskKey)
{
    return trap(word, &rs, [&] {
        db::Transaction tx(databaseOf(rs));
        if (query(rs, byTask, {taskKey}))
            deleteToEnd(rs);
        tx.commit();
    });
}

} // namespace

// ---- results ---------------------------------------------------------------------------

StoreResult& StoreResult::operator+=(StoreResult other)
{
    m_failed = m_failed || other.m_failed;
    for (StoreError& error : other.m_errors)
        m_errors.push_back(std::move(error));
    return *this;
}

// ---- querying --------------------------------------------------------------------------

QueryResult Query_Data_Proc(db::RecordSource& rs, const QString& sql, const QVariantList& values)
{
    bool found = false;
    StoreResult done = trap(kWordWork, &rs, [&] { found = query(rs, sql, values); });
    if (!done)
        return *done.first();
    return found;
}

QueryResult Query_Work_By_Id(db::RecordSource& rs, qint32 taskKey)
{
    return Query_Data_Proc(rs, kWorkById, {taskKey});
}

StoreResult Store_In_Transaction(const db::RecordSource& rs, const QString& word,
                                 const std::function<StoreResult()>& step)
{
    try {
        db::Transaction transaction(databaseOf(rs));
        StoreResult result = step();
        if (!result)
            return result;
        transaction.commit();
        return {};
    } catch (const db::Exception& e) {
        return StoreError{e.error(), word};
    }
}

// ---- tasks -------------------------------------------------------------------------------

void Init_Work_Proc(Work& W, const QDate& D)
{
    const auto& settings = shell::settings().data;
    const QTime begin = db::dates::timeFromDayFraction(settings.Begin_Time);
    const QTime complete = db::dates::timeFromDayFraction(settings.Complete_Time);
    W = Work{};
    W.Key = keyOf(0);
    W.Status = kStatusNew;
    W.着手予定_フラグ = settings.Begin_TimeFlag;
    W.着手予定_日付 = D;
    W.着手予定_時刻 = begin;
    W.着手実績_日付 = D;
    W.着手実績_時刻 = begin;
    W.完了予定_フラグ = settings.Complete_TimeFlag;
    W.完了予定_日付 = D;
    W.完了予定_時刻 = complete;
    W.完了実績_日付 = D;
    W.完了実績_時刻 = complete;
    W.着手通知_フラグ = settings.Sch_Notice_Flag;
    W.着手通知_状態コード = 0;
    W.着手通知_分設定 = settings.NoticeMinites;
}

void Copy_Work_Proc(const Work& W1, Work& W2)
{
    Work copy = W1;
    copy.Key = W2.Key;
    copy.Status = W2.Status;
    copy.ID = W2.ID;
    copy.着手通知_時刻 = W2.着手通知_時刻;
    W2 = std::move(copy);
}

StoreResult Read_Work_Proc(Work& W, const db::RecordSource& rs)
{
    return trap(kWordWork, nullptr, [&] {
        Work read = readColumns(W, workColumns(), rs);
        read.ID = rowId(rs);
        read.Key = keyOf(read.ID);
        read.Status = kStatusOld;
        W = std::move(read);
    });
}

StoreResult Write_Work_Proc(const Work& W, db::RecordSource& rs)
{
    return trap(kWordWork, &rs, [&] {
        writeColumns(W, workColumns(), rs);
        // A task its rule made keeps the day it was made for only while it still stands on
        // that day as a task of that rule; moved off it (or off its rule) it gives the day
        // back, so the rule may make it again and the task may go onto any day. A source
        // without the column (a schedule not yet given it) has nothing to give back.
        const int at = rs.editMode() == db::EditMode::Editing ? rs.columns().indexOf(kRuleDay) : -1;
        if (at < 0)
            return;
        const QVariant day = rs.valueAt(rs.position(), at);
        if (day.isNull())
            return;
        const QVariant rule = rs.valueAt(rs.position(), rs.columns().indexOf(QStringLiteral("定期_ＩＤ")));
        const bool stays = W.定期_フラグ == 1 && rule.toLongLong() == W.定期_ID
            && db::dates::fromStorage(day.toString()) == W.着手予定_日付;
        if (!stays)
            rs.setValue(at, QVariant());
    });
}

StoreResult Read_Template_Proc(Work& W, const db::RecordSource& rs, const QDate& D)
{
    return trap(kWordWork, nullptr, [&] {
        const Work row = readColumns(Work{}, workColumns(), rs);
        const QDate completion = D.addDays(Get_Date_Span(row.着手予定_日付, row.完了予定_日付));
        Work moved = W;
        moved.内容 = row.内容;
        moved.メモ = row.メモ;
        moved.場所 = row.場所;
        moved.担当_フラグ = row.担当_フラグ;
        moved.担当_名前 = row.担当_名前;
        moved.担当_ID = row.担当_ID;
        moved.対象_フラグ = row.対象_フラグ;
        moved.対象_名前 = row.対象_名前;
        moved.対象_ID = row.対象_ID;
        moved.関連1_フラグ = row.関連1_フラグ;
        moved.関連1_名前 = row.関連1_名前;
        moved.関連1_ID = row.関連1_ID;
        moved.関連2_フラグ = row.関連2_フラグ;
        moved.関連2_名前 = row.関連2_名前;
        moved.関連2_ID = row.関連2_ID;
        moved.取引先_フラグ = row.取引先_フラグ;
        moved.取引先_名前 = row.取引先_名前;
        moved.取引先_ID = row.取引先_ID;
        moved.着手予定_フラグ = row.着手予定_フラグ;
        moved.着手予定_日付 = D;
        moved.着手予定_時刻 = row.着手予定_時刻;
        moved.着手実績_日付 = D;
        moved.着手実績_時刻 = row.着手実績_時刻;
        moved.完了予定_フラグ = row.完了予定_フラグ;
        moved.完了予定_日付 = completion;
        moved.完了予定_時刻 = row.完了予定_時刻;
        moved.完了実績_日付 = completion;
        moved.完了実績_時刻 = row.完了実績_時刻;
        moved.着手通知_フラグ = row.着手通知_フラグ;
        moved.着手通知_分設定 = row.着手通知_分設定;
        W = std::move(moved);
    });
}

StoreResult Add_Work_Proc(Work& W, db::RecordSource& rs)
{
    return trap(kWordWork, &rs, [&] { addRowTakingId(W, rs, Write_Work_Proc); });
}

StoreResult Insert_Work_Proc(Work& W, db::RecordSource& rs)
{
    return trap(kWordWork, &rs, [&] {
        query(rs, kWorkById, {kOpeningKey});
        must(Add_Work_Proc(W, rs));
    });
}

StoreResult Insert_Regular_Task(Work& W, db::RecordSource& rs)
{
    return trap(kWordWork, &rs, [&] {
        query(rs, kWorkById, {kOpeningKey});
        addRowTakingId(W, rs, [](const Work& record, db::RecordSource& source) {
            return trap(kWordWork, &source, [&] {
                must(Write_Work_Proc(record, source));
                if (source.columns().indexOf(kRuleDay) >= 0)
                    source.setValue(kRuleDay, ruleDayOf(record));
            });
        });
    });
}

StoreResult Update_Work_Proc(const Work& W, db::RecordSource& rs)
{
    return trap(kWordWork, &rs, [&] { updateRow(W, rs, Write_Work_Proc); });
}

StoreResult Delete_Work_Proc(db::RecordSource& rs)
{
    return trap(kWordWork, &rs, [&] { rs.deleteCurrent(); });
}

StoreResult Delete_Work_Record(db::RecordSource& rs, qint32 taskKey)
{
    return trap(kWordWork, &rs, [&] {
        query(rs, kWorkById, {taskKey});
        must(Delete_Work_Proc(rs)); // no row: the layer's "no current row" error
    });
}

// ---- checklist items -----------------------------------------------------------------------

void Init_CheckList_Proc(CheckList& C, int& counter, qint32 taskKey)
{
    C = CheckList{};
    C.Key = keyOf(++counter);
    C.Status = kStatusNew;
    C.作業_ID = taskKey;
}

void Copy_CheckList_Proc(const CheckList& source, CheckList& target)
{
    target.順序番号 = source.順序番号;
    target.内容 = source.内容;
    target.チェック = source.チェック;
    target.作業_ID = source.作業_ID;
}

void Copy_CheckList_All(const CheckLists& source, CheckLists& target)
{
    target.clear();
    int counter = 0;
    for (const CheckList& item : source) {
        CheckList copy;
        Init_CheckList_Proc(copy, counter, 0);
        Copy_CheckList_Proc(item, copy);
        target.add(std::move(copy));
    }
}

StoreResult Read_CheckList_Proc(CheckList& C, const db::RecordSource& rs, int& counter)
{
    return trap(kWordCheckList, nullptr, [&] {
        CheckList read = readColumns(C, checkListColumns(), rs);
        read.ID = rowId(rs);
        read.Key = keyOf(++counter);
        read.Status = kStatusOld;
        C = std::move(read);
    });
}

StoreResult Write_CheckList_Proc(const CheckList& C, db::RecordSource& rs)
{
    return trap(kWordCheckList, &rs, [&] { writeColumns(C, checkListColumns(), rs); });
}

StoreResult Add_CheckList_Proc(const CheckList& C, db::RecordSource& rs)
{
    return trap(kWordCheckList, &rs, [&] { addRow(C, rs, Write_CheckList_Proc); });
}

StoreResult Update_CheckList_Proc(const CheckList& C, db::RecordSource& rs)
{
    return trap(kWordCheckList, &rs, [&] { updateRow(C, rs, Write_CheckList_Proc); });
}

StoreResult Delete_CheckList_Proc(db::RecordSource& rs)
{
    return trap(kWordCheckList, &rs, [&] { rs.deleteCurrent(); });
}

StoreResult Add_CheckList_All(CheckLists& items, db::RecordSource& rs, qint32 taskKey, bool reset)
{
    return addAllOfTask(items, Add_CheckList_Proc, kWordCheckList, kCheckListsByTask, rs, taskKey, [&](CheckList& item) {
        if (reset)
            item.チェック = 0;
    });
}

StoreResult Delete_CheckList_All(db::RecordSource& rs, qint32 taskKey)
{
    return deleteAllOfTask(kWordCheckList, kCheckListsByTask, rs, taskKey);
}

// ---- documents -------------------------------------------------------------------------------

void Init_Document_Proc(Document& Doc, int& counter, qint32 taskKey)
{
    Doc = Document{};
    Doc.Key = keyOf(++counter);
    Doc.Status = kStatusNew;
    Doc.作業_ID = taskKey;
}

void Copy_Document_Proc(const Document& source, Document& target)
{
    target.内容 = source.内容;
    target.パス = source.パス;
    target.作業_ID = source.作業_ID;
}

void Copy_Document_All(const Documents& source, Documents& target)
{
    target.clear();
    int counter = 0;
    for (const Document& document : source) {
        Document copy;
        Init_Document_Proc(copy, counter, 0);
        Copy_Document_Proc(document, copy);
        target.add(std::move(copy));
    }
}

StoreResult Read_Document_Proc(Document& Doc, const db::RecordSource& rs, int& counter)
{
    return trap(kWordDocument, nullptr, [&] {
        Document read = readColumns(Doc, documentColumns(), rs);
        read.ID = rowId(rs);
        read.Key = keyOf(++counter);
        read.Status = kStatusOld;
        Doc = std::move(read);
    });
}

StoreResult Write_Document_Proc(const Document& Doc, db::RecordSource& rs)
{
    return trap(kWordDocument, &rs, [&] { writeColumns(Doc, documentColumns(), rs); });
}

StoreResult Add_Document_Proc(const Document& Doc, db::RecordSource& rs)
{
    return trap(kWordDocument, &rs, [&] { addRow(Doc, rs, Write_Document_Proc); });
}

StoreResult Update_Document_Proc(const Document& Doc, db::RecordSource& rs)
{
    return trap(kWordDocument, &rs, [&] { updateRow(Doc, rs, Write_Document_Proc); });
}

StoreResult Delete_Document_Proc(db::RecordSource& rs)
{
    return trap(kWordDocument, &rs, [&] { rs.deleteCurrent(); });
}

StoreResult Add_Document_All(Documents& documents, db::RecordSource& rs, qint32 taskKey)
{
    return addAllOfTask(documents, Add_Document_Proc, kWordDocument, kDocumentsByTask, rs, taskKey, [](Document&) {});
}

StoreResult Delete_Document_All(db::RecordSource& rs, qint32 taskKey)
{
    return deleteAllOfTask(kWordDocument, kDocumentsByTask, rs, taskKey);
}

StoreResult Copy_Work_Lists(qint32 fromKey, qint32 toKey, db::RecordSource& rs)
{
    // One transaction for both lists; an error is reported with the word of the list that
    // failed.
    QString word = kWordCheckList;
    try {
        db::Transaction tx(databaseOf(rs));

        CheckLists items;
        int counter = 0;
        if (query(rs, kCheckListsByTask, {fromKey})) {
            for (; !rs.eof(); rs.moveNext()) {
                CheckList item;
                must(Read_CheckList_Proc(item, rs, counter));
                item.Status = kStatusNew;
                items.add(std::move(item));
            }
            query(rs, kCheckListById, {kOpeningKey});
            for (CheckList& item : items) {
                item.作業_ID = toKey;
                must(Add_CheckList_Proc(item, rs));
            }
        }

        word = kWordDocument;
        Documents documents;
        counter = 0;
        if (query(rs, QStringLiteral("SELECT * FROM T_ドキュメント WHERE (((T_ドキュメント.作業_ＩＤ)=?));"), {fromKey})) {
            for (; !rs.eof(); rs.moveNext()) {
                Document document;
                must(Read_Document_Proc(document, rs, counter));
                document.Status = kStatusNew;
                documents.add(std::move(document));
            }
            query(rs, kDocumentById, {kOpeningKey});
            for (Document& document : documents) {
                document.作業_ID = toKey;
                must(Add_Document_Proc(document, rs));
            }
        }
        tx.commit();
        return {};
    } catch (const db::Exception& e) {
        rs.cancel();
        return StoreError{e.error(), word};
    }
}

// ---- many tasks from their masters -------------------------------------------------------------

namespace {

// "INSERT INTO table (every column) VALUES (?, ...)" for a record's columns.
template <typename R>
QString insertStatement(const QString& table, const std::vector<Column<R>>& columns)
{
    QStringList names;
    for (const auto& column : columns)
        names << column.name;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(int(columns.size())).chopped(2));
}

template <typename R>
QVariantList rowValues(const R& record, const std::vector<Column<R>>& columns)
{
    QVariantList values;
    values.reserve(qsizetype(columns.size()));
    for (const auto& column : columns)
        values << columnValue(record, column);
    return values;
}

template <typename R>
std::vector<R> readList(const db::Database& database, const QString& sql, qint32 taskKey,
                        const std::vector<Column<R>>& columns)
{
    std::vector<R> list;
    database.forEach(sql, {taskKey}, [&](const db::Row& row) {
        R record;
        for (const auto& column : columns)
            readColumn(record, column, row.value(column.name));
        list.push_back(std::move(record));
        return true;
    });
    return list;
}

} // namespace

std::optional<qint32> Find_Regular_Task(const db::Database& database, qint32 ruleKey, const QDate& day)
{
    const auto row = database.firstRow(QStringLiteral("SELECT ＩＤ FROM T_作業 WHERE 定期_ＩＤ = ? AND 定期_日付 = ?"), {ruleKey, day});
    if (!row)
        return std::nullopt;
    return qint32(row->value(0).toLongLong());
}

StoreResult Store_Copy_Of_Master(Work& W, const db::Database& database, MasterLists& lists, Scope scope, bool* alreadyMade)
{
    if (alreadyMade)
        *alreadyMade = false;
    static const QString insertWork = insertStatement(QStringLiteral("T_作業"), workColumns()).replace(
        QStringLiteral(") VALUES ("), QStringLiteral(", ") + kRuleDay + QStringLiteral(") VALUES (?, "));
    static const QString insertItem = insertStatement(QStringLiteral("T_チェックリスト"), checkListColumns());
    static const QString insertDocument = insertStatement(QStringLiteral("T_ドキュメント"), documentColumns());
    const qint32 masterKey = W.ID;
    QString word = kWordWork;
    try {
        if (!lists.m_items.count(masterKey)) {
            word = kWordCheckList;
            lists.m_items[masterKey] = readList(database, kCheckListsByTask, masterKey, checkListColumns());
            word = kWordDocument;
            lists.m_documents[masterKey] = readList(database, kDocumentsByTask, masterKey, documentColumns());
        }

        std::optional<db::Transaction> tx;
        if (scope == Scope::OwnSavepoint)
            tx.emplace(database);
        word = kWordWork;
        Work stored = W;
        try {
            database.execute(insertWork, rowValues(stored, workColumns()) << ruleDayOf(stored));
        } catch (const db::Exception& e) {
            // Only the key on rule and day can refuse a new task: another desk made it first.
            // In the caller's scope it is thrown on: a server has ended that transaction with
            // the refusal, and the caller writes its tasks again each in a scope of its own.
            if (!e.error().isDuplicate() || W.定期_フラグ != 1 || scope == Scope::InCaller)
                throw;
            if (alreadyMade)
                *alreadyMade = true;
            return {};
        }
        stored.ID = qint32(database.lastInsertId());
        word = kWordCheckList;
        for (CheckList item : lists.m_items[masterKey]) {
            item.作業_ID = stored.ID;
            database.execute(insertItem, rowValues(item, checkListColumns()));
        }
        word = kWordDocument;
        for (Document document : lists.m_documents[masterKey]) {
            document.作業_ID = stored.ID;
            database.execute(insertDocument, rowValues(document, documentColumns()));
        }
        if (tx)
            tx->commit();
        stored.Key = keyOf(stored.ID);
        stored.Status = kStatusOld;
        W = std::move(stored);
        return {};
    } catch (const db::Exception& e) {
        return StoreError{e.error(), word};
    }
}

// ---- regular-schedule rules and the management row ---------------------------------------------

void Init_Regular_Proc(Regular& R, const Work& W)
{
    R = Regular{};
    R.Key = keyOf(0);
    R.Status = kStatusNew;
    R.日_間隔 = 1;
    R.週_間隔 = 1;
    R.期間_開始日 = W.着手予定_日付;
    R.期間_終了フラグ = 0;
    R.期間_終了日 = W.完了予定_日付;
    R.着手_時刻フラグ = W.着手予定_フラグ;
    R.着手_時刻 = W.着手予定_時刻;
    R.完了_日数 = qint16(Get_Date_Span(W.着手予定_日付, W.完了予定_日付));
    R.完了_時刻フラグ = W.完了予定_フラグ;
    R.完了_時刻 = W.完了予定_時刻;
}

StoreResult Read_Regular_Proc(Regular& R, const db::RecordSource& rs)
{
    return trap(kWordRegular, nullptr, [&] {
        Regular read = readColumns(R, regularColumns(), rs);
        read.ID = rowId(rs);
        read.Key = keyOf(read.ID);
        read.Status = kStatusOld;
        R = std::move(read);
    });
}

StoreResult Write_Regular_Proc(const Regular& R, db::RecordSource& rs)
{
    return trap(kWordRegular, &rs, [&] { writeColumns(R, regularColumns(), rs); });
}

StoreResult Add_Regular_Proc(Regular& R, db::RecordSource& rs)
{
    return trap(kWordRegular, &rs, [&] { addRowTakingId(R, rs, Write_Regular_Proc); });
}

StoreResult Update_Regular_Proc(const Regular& R, db::RecordSource& rs)
{
    return trap(kWordRegular, &rs, [&] { updateRow(R, rs, Write_Regular_Proc); });
}

StoreResult Delete_Regular_Proc(db::RecordSource& rs)
{
    return trap(kWordRegular, &rs, [&] { rs.deleteCurrent(); });
}

void Init_Manage_Proc(ScheduleManage& M, const QDate& D)
{
    M = ScheduleManage{};
    M.Key = keyOf(1);
    M.Status = kStatusNew;
    M.最終スケジュール日 = D;
    M.保存満期日 = D;
}

StoreResult Read_Manage_Proc(ScheduleManage& M, const db::RecordSource& rs)
{
    return trap(kWordManage, nullptr, [&] {
        ScheduleManage read = readColumns(M, manageColumns(), rs);
        read.ID = rowId(rs);
        read.Key = keyOf(read.ID);
        read.Status = kStatusOld;
        M = std::move(read);
    });
}

StoreResult Write_Manage_Proc(const ScheduleManage& M, db::RecordSource& rs)
{
    return trap(kWordManage, &rs, [&] { writeColumns(M, manageColumns(), rs); });
}

StoreResult Add_Manage_Proc(ScheduleManage& M, db::RecordSource& rs)
{
    return trap(kWordManage, &rs, [&] { addRowTakingId(M, rs, Write_Manage_Proc); });
}

StoreResult Update_Manage_Proc(const ScheduleManage& M, db::RecordSource& rs)
{
    return trap(kWordManage, &rs, [&] { updateRow(M, rs, Write_Manage_Proc); });
}

} // namespace mv::schedule
