#pragma once
// The task store: the one set of operations through which the work-schedule windows move
// records between the work-schedule database and Work, CheckList, Document, Regular and
// ScheduleManage; the text and date helpers those windows share are TaskTexts.h. No state
// and no window; each caller owns its record sources (bound to the work-schedule database)
// and passes them in.
//
// Errors: every operation that touches the database traps the engine's errors itself and
// returns them (a StoreResult, or a QueryResult that failed) with the record kind's word
// ("作業", "チェックリスト", "ドキュメント", "定期スケジュール", "スケジュール管理"), so that
// the caller stops instead of carrying on over a half-done step; showing them is the
// window's business (StoreMessages.h). A record source is never left in an add or edit
// after a failure. Operations that write several rows do so in one transaction.
//
// SQL: outside values are always bound. A task key is a qint32 (the ＩＤ).

#include "db/Error.h"
#include "schedule/core/Records.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace mv::db {
class Database;
class RecordSource;
}

namespace mv::schedule {

// The words the messages use for each table.
inline const QString kWordWork = QStringLiteral("作業");
inline const QString kWordCheckList = QStringLiteral("チェックリスト");
inline const QString kWordDocument = QStringLiteral("ドキュメント");
inline const QString kWordRegular = QStringLiteral("定期スケジュール");
inline const QString kWordManage = QStringLiteral("スケジュール管理");

// An engine error met by a store operation, with the word of the table it concerns.
struct StoreError {
    db::Error error;
    QString word;
};

// What an operation of the store did: it worked, or it failed with the engine errors it
// met, in the order met (none when it stopped without one). An operation that carries on
// past a failed row (the daily upkeep) collects every error; the others stop at the first.
class [[nodiscard]] StoreResult {
public:
    StoreResult() = default;
    StoreResult(StoreError error) : m_failed(true), m_errors{std::move(error)} {}
    static StoreResult failure() { StoreResult r; r.m_failed = true; return r; }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const std::vector<StoreError>& errors() const { return m_errors; }
    // The first error, for callers that word a failure themselves.
    const StoreError* first() const { return m_errors.empty() ? nullptr : &m_errors.front(); }

    // Takes in what another step did: its errors follow ours, and its failure is ours.
    StoreResult& operator+=(StoreResult other);

private:
    bool m_failed = false;
    std::vector<StoreError> m_errors;
};

// ---- querying ------------------------------------------------------------------------

// What Query_Data_Proc found: a row, no row, or a failure carried as the store's one
// result type. It converts to true only when the source stands on a row, so
// `if (Query_Data_Proc(...))` reads as "there is a row"; failed() tells a failed query
// (result() holds its error) from an empty one.
class [[nodiscard]] QueryResult {
public:
    QueryResult(bool found) : m_found(found) {}
    QueryResult(StoreError error) : m_result(std::move(error)) {}
    explicit operator bool() const { return m_found; }
    bool found() const { return m_found; }
    bool failed() const { return !m_result.ok(); }
    // The failure as a store result (a success when the query worked).
    const StoreResult& result() const { return m_result; }

private:
    bool m_found = false;
    StoreResult m_result;
};

// Sets rs's source to `sql` (one SELECT, ? for each of `values`), refreshes it and says
// whether it stands on a row. Errors carry the word "作業".
QueryResult Query_Data_Proc(db::RecordSource& rs, const QString& sql, const QVariantList& values = {});
// The task of that ＩＤ (SELECT * FROM T_作業 WHERE ＩＤ = key).
QueryResult Query_Work_By_Id(db::RecordSource& rs, qint32 taskKey);

// Runs `step`, which writes several rows through rs's database, in one transaction: all
// or nothing. A failed step (or an engine error of the transaction itself, with `word`)
// rolls everything back.
StoreResult Store_In_Transaction(const db::RecordSource& rs, const QString& word,
                                 const std::function<StoreResult()>& step);

// ---- tasks ---------------------------------------------------------------------------

// The defaults of a new task on day D, from the schedule settings.
void Init_Work_Proc(Work& W, const QDate& D);
// Every member from 状態フラグ to 定期_ID except 着手通知_時刻; Key, Status, ID of W2 stay.
void Copy_Work_Proc(const Work& W1, Work& W2);
// The current row into W: Key "ID" + ＩＤ, Status "OLD", every column; 着手通知_時刻 untouched.
StoreResult Read_Work_Proc(Work& W, const db::RecordSource& rs);
// Every column but ＩＤ into the row being added or edited. A row its rule made for a day
// (定期_日付, kept by the store beside Work's columns) is no longer that day's task of the
// rule once W is not on that day or not of that rule: the day is cleared, so the rule may
// make it again and no move of the user's is refused by the key on rule and day.
StoreResult Write_Work_Proc(const Work& W, db::RecordSource& rs);
// The current row (a template or any task) moved to day D: its texts, links, flags, times
// and announcement minutes; both start dates D, both completion dates D plus the row's
// span. Key, Status, ID, 状態フラグ, 着手通知_状態コード, 定期_フラグ and 定期_ID of W stay.
StoreResult Read_Template_Proc(Work& W, const db::RecordSource& rs, const QDate& D);
// Adds a row: W.ID becomes the new row's ＩＤ (taken before the row is written).
StoreResult Add_Work_Proc(Work& W, db::RecordSource& rs);
// Opens rs on T_作業 and adds W as a new row.
StoreResult Insert_Work_Proc(Work& W, db::RecordSource& rs);
// Insert_Work_Proc for a task its rule made: the row also records the day it was made for
// (its planned start), which the database's key on rule and day (UX_作業_定期_日付) keeps
// to one task; a second one is refused as a duplicate (3022).
StoreResult Insert_Regular_Task(Work& W, db::RecordSource& rs);
StoreResult Update_Work_Proc(const Work& W, db::RecordSource& rs);
StoreResult Delete_Work_Proc(db::RecordSource& rs);
// Finds the task by its key and deletes it; its checklist items and documents must be
// gone first (the engine refuses otherwise: 3200, nothing deleted).
StoreResult Delete_Work_Record(db::RecordSource& rs, qint32 taskKey);

// ---- checklist items -------------------------------------------------------------------

// A new item: ++counter, Key "ID" + counter, Status "NEW", 作業_ID = taskKey.
void Init_CheckList_Proc(CheckList& C, int& counter, qint32 taskKey);
void Copy_CheckList_Proc(const CheckList& source, CheckList& target);
// Empties `target`, then adds a "NEW" copy of each source item in order (keys ID1, ID2 ...).
void Copy_CheckList_All(const CheckLists& source, CheckLists& target);
StoreResult Read_CheckList_Proc(CheckList& C, const db::RecordSource& rs, int& counter);
StoreResult Write_CheckList_Proc(const CheckList& C, db::RecordSource& rs);
// Adds a row; C.ID is not updated.
StoreResult Add_CheckList_Proc(const CheckList& C, db::RecordSource& rs);
StoreResult Update_CheckList_Proc(const CheckList& C, db::RecordSource& rs);
StoreResult Delete_CheckList_Proc(db::RecordSource& rs);
// Adds every item, in order, to task taskKey (unticked when `reset`): all or nothing.
// The items' 作業_ID (and チェック when reset) are set in the collection too.
StoreResult Add_CheckList_All(CheckLists& items, db::RecordSource& rs, qint32 taskKey, bool reset);
// Deletes every item of task taskKey: all or nothing.
StoreResult Delete_CheckList_All(db::RecordSource& rs, qint32 taskKey);

// ---- documents -------------------------------------------------------------------------

void Init_Document_Proc(Document& Doc, int& counter, qint32 taskKey);
void Copy_Document_Proc(const Document& source, Document& target);
void Copy_Document_All(const Documents& source, Documents& target);
StoreResult Read_Document_Proc(Document& Doc, const db::RecordSource& rs, int& counter);
StoreResult Write_Document_Proc(const Document& Doc, db::RecordSource& rs);
StoreResult Add_Document_Proc(const Document& Doc, db::RecordSource& rs);
StoreResult Update_Document_Proc(const Document& Doc, db::RecordSource& rs);
StoreResult Delete_Document_Proc(db::RecordSource& rs);
StoreResult Add_Document_All(Documents& documents, db::RecordSource& rs, qint32 taskKey);
StoreResult Delete_Document_All(db::RecordSource& rs, qint32 taskKey);

// Gives task toKey copies of task fromKey's checklist items (ticks as they are) and
// documents: all or nothing.
StoreResult Copy_Work_Lists(qint32 fromKey, qint32 toKey, db::RecordSource& rs);

// How Store_Copy_Of_Master scopes its writes: OwnSavepoint writes the task and its lists
// whole or not at all; InCaller leaves that to the caller's scope (a failure part-way then
// needs the caller's rollback).
enum class Scope { OwnSavepoint, InCaller };

// The checklist items and documents of master tasks, read once for the many tasks a
// catch-up makes from them.
class MasterLists {
public:
    void clear() { m_items.clear(); m_documents.clear(); }

private:
    friend StoreResult Store_Copy_Of_Master(Work& W, const db::Database& database, MasterLists& lists, Scope scope,
                                            bool* alreadyMade);
    std::map<qint32, std::vector<CheckList>> m_items;
    std::map<qint32, std::vector<Document>> m_documents;
};

// Store_New_Work for many tasks: W (whose ID is its master's) becomes a new task with
// copies of the master's checklist items and documents, all or nothing, written with the
// engine's prepared statements rather than through a record source. On success W.ID and
// W.Key name the new row and W.Status is "OLD"; on failure W is as it was.
// A task the rule already has on that day (made by another desk meanwhile) is refused by
// the database's key on rule and day (the row records the day it was made for, as
// Insert_Regular_Task's does): that is no failure but "already made", and sets
// `alreadyMade` when given (W is then as it was). In the caller's scope (Scope::InCaller)
// the refusal is an error instead: it may have spoilt the caller's transaction, which then
// writes its tasks again each in a scope of its own.
StoreResult Store_Copy_Of_Master(Work& W, const db::Database& database, MasterLists& lists,
                                 Scope scope = Scope::OwnSavepoint, bool* alreadyMade = nullptr);

// The ＩＤ of the task that rule `ruleKey` made for day `day` and that still stands on it,
// or nothing (the key that keeps a rule to one task a day: UX_作業_定期_日付).
std::optional<qint32> Find_Regular_Task(const db::Database& database, qint32 ruleKey, const QDate& day);

// ---- regular-schedule rules and the management row -------------------------------------

void Init_Regular_Proc(Regular& R, const Work& W);
StoreResult Read_Regular_Proc(Regular& R, const db::RecordSource& rs);
StoreResult Write_Regular_Proc(const Regular& R, db::RecordSource& rs);
// Adds a row: R.ID becomes the new row's ＩＤ.
StoreResult Add_Regular_Proc(Regular& R, db::RecordSource& rs);
StoreResult Update_Regular_Proc(const Regular& R, db::RecordSource& rs);
StoreResult Delete_Regular_Proc(db::RecordSource& rs);

void Init_Manage_Proc(ScheduleManage& M, const QDate& D);
StoreResult Read_Manage_Proc(ScheduleManage& M, const db::RecordSource& rs);
StoreResult Write_Manage_Proc(const ScheduleManage& M, db::RecordSource& rs);
StoreResult Add_Manage_Proc(ScheduleManage& M, db::RecordSource& rs);
StoreResult Update_Manage_Proc(const ScheduleManage& M, db::RecordSource& rs);

} // namespace mv::schedule
