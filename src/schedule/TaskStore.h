#pragma once
// The task store: the one set of operations through which the work-schedule windows move
// records between the work-schedule database and Work, CheckList, Document, Regular and
// ScheduleManage, plus the small text and date helpers those windows share. No state and
// no window; each caller owns its record sources (bound to the work-schedule database) and
// passes them in.
//
// Errors: every operation that touches the database traps the engine's errors itself,
// reports them (Report_DB_Error with the record kind's word: "作業", "チェックリスト",
// "ドキュメント", "定期スケジュール", "スケジュール管理") and returns normally, but it
// says that it failed (false, or QueryResult::failed()) so that the caller stops instead
// of carrying on over a half-done step. A record source is never left in an add or edit
// after a failure. Operations that write several rows do so in one transaction.
//
// SQL: outside values are always bound. A task key is a qint32 (the ＩＤ).

#include "db/Error.h"
#include "schedule/Records.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariantList>

#include <optional>
#include <span>

namespace mv::db {
class RecordSource;
}

namespace mv::schedule {

// The words the messages use for each table.
inline const QString kWordWork = QStringLiteral("作業");
inline const QString kWordCheckList = QStringLiteral("チェックリスト");
inline const QString kWordDocument = QStringLiteral("ドキュメント");
inline const QString kWordRegular = QStringLiteral("定期スケジュール");
inline const QString kWordManage = QStringLiteral("スケジュール管理");

// While one is alive (on this thread), the store's operations hand their engine errors to
// it instead of showing a message: for callers that report a failure in their own words.
// It keeps the first error; scopes nest, the innermost one collects.
class CapturedErrors {
public:
    CapturedErrors();
    ~CapturedErrors();
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    const std::optional<db::Error>& first() const { return m_first; }
    void take(const db::Error& error);

private:
    CapturedErrors* m_outer = nullptr;
    std::optional<db::Error> m_first;
};

// Hands an engine error to the innermost CapturedErrors, or else reports it with the
// table's word: for procedures built on the store that meet an error of their own (a
// transaction that cannot begin or commit).
void Report_Store_Error(const db::Error& error, const QString& word);

// ---- querying ------------------------------------------------------------------------

// What Query_Data_Proc found. It converts to true only when the source stands on a row,
// so `if (Query_Data_Proc(...))` reads as "there is a row"; failed() tells a failed query
// (already reported) from an empty one.
class QueryResult {
public:
    enum class Outcome { Failed, Empty, Found };
    constexpr QueryResult(Outcome outcome) : m_outcome(outcome) {}
    explicit operator bool() const { return m_outcome == Outcome::Found; }
    bool found() const { return m_outcome == Outcome::Found; }
    bool failed() const { return m_outcome == Outcome::Failed; }
    friend bool operator==(const QueryResult&, const QueryResult&) = default;

private:
    Outcome m_outcome;
};

// Sets rs's source to `sql` (one SELECT, ? for each of `values`), refreshes it and says
// whether it stands on a row. Errors are reported with the word "作業".
QueryResult Query_Data_Proc(db::RecordSource& rs, const QString& sql, const QVariantList& values = {});

// ---- tasks ---------------------------------------------------------------------------

// The defaults of a new task on day D, from the schedule settings.
void Init_Work_Proc(Work& W, const QDate& D);
// Every member from 状態フラグ to 定期_ID except 着手通知_時刻; Key, Status, ID of W2 stay.
void Copy_Work_Proc(const Work& W1, Work& W2);
// The current row into W: Key "ID" + ＩＤ, Status "OLD", every column; 着手通知_時刻 untouched.
bool Read_Work_Proc(Work& W, const db::RecordSource& rs);
// Every column but ＩＤ into the row being added or edited.
bool Write_Work_Proc(const Work& W, db::RecordSource& rs);
// The current row (a template or any task) moved to day D: its texts, links, flags, times
// and announcement minutes; both start dates D, both completion dates D plus the row's
// span. Key, Status, ID, 状態フラグ, 着手通知_状態コード, 定期_フラグ and 定期_ID of W stay.
bool Read_Template_Proc(Work& W, const db::RecordSource& rs, const QDate& D);
// Adds a row: W.ID becomes the new row's ＩＤ (taken before the row is written).
bool Add_Work_Proc(Work& W, db::RecordSource& rs);
// Opens rs on T_作業 and adds W as a new row.
bool Insert_Work_Proc(Work& W, db::RecordSource& rs);
bool Update_Work_Proc(const Work& W, db::RecordSource& rs);
bool Delete_Work_Proc(db::RecordSource& rs);
// Finds the task by its key and deletes it; its checklist items and documents must be
// gone first (the engine refuses otherwise: 3200, nothing deleted).
bool Delete_Work_Record(db::RecordSource& rs, qint32 taskKey);

// ---- checklist items -------------------------------------------------------------------

// A new item: ++counter, Key "ID" + counter, Status "NEW", 作業_ID = taskKey.
void Init_CheckList_Proc(CheckList& C, int& counter, qint32 taskKey);
void Copy_CheckList_Proc(const CheckList& source, CheckList& target);
// Empties `target`, then adds a "NEW" copy of each source item in order (keys ID1, ID2 ...).
void Copy_CheckList_All(const CheckLists& source, CheckLists& target);
bool Read_CheckList_Proc(CheckList& C, const db::RecordSource& rs, int& counter);
bool Write_CheckList_Proc(const CheckList& C, db::RecordSource& rs);
// Adds a row; C.ID is not updated.
bool Add_CheckList_Proc(const CheckList& C, db::RecordSource& rs);
bool Update_CheckList_Proc(const CheckList& C, db::RecordSource& rs);
bool Delete_CheckList_Proc(db::RecordSource& rs);
// Adds every item, in order, to task taskKey (unticked when `reset`): all or nothing.
// The items' 作業_ID (and チェック when reset) are set in the collection too.
bool Add_CheckList_All(CheckLists& items, db::RecordSource& rs, qint32 taskKey, bool reset);
// Deletes every item of task taskKey: all or nothing.
bool Delete_CheckList_All(db::RecordSource& rs, qint32 taskKey);

// ---- documents -------------------------------------------------------------------------

void Init_Document_Proc(Document& Doc, int& counter, qint32 taskKey);
void Copy_Document_Proc(const Document& source, Document& target);
void Copy_Document_All(const Documents& source, Documents& target);
bool Read_Document_Proc(Document& Doc, const db::RecordSource& rs, int& counter);
bool Write_Document_Proc(const Document& Doc, db::RecordSource& rs);
bool Add_Document_Proc(const Document& Doc, db::RecordSource& rs);
bool Update_Document_Proc(const Document& Doc, db::RecordSource& rs);
bool Delete_Document_Proc(db::RecordSource& rs);
bool Add_Document_All(Documents& documents, db::RecordSource& rs, qint32 taskKey);
bool Delete_Document_All(db::RecordSource& rs, qint32 taskKey);

// Gives task toKey copies of task fromKey's checklist items (ticks as they are) and
// documents: all or nothing.
bool Copy_Work_Lists(qint32 fromKey, qint32 toKey, db::RecordSource& rs);

// ---- regular-schedule rules and the management row -------------------------------------

void Init_Regular_Proc(Regular& R, const Work& W);
bool Read_Regular_Proc(Regular& R, const db::RecordSource& rs);
bool Write_Regular_Proc(const Regular& R, db::RecordSource& rs);
// Adds a row: R.ID becomes the new row's ＩＤ.
bool Add_Regular_Proc(Regular& R, db::RecordSource& rs);
bool Update_Regular_Proc(const Regular& R, db::RecordSource& rs);
bool Delete_Regular_Proc(db::RecordSource& rs);

void Init_Manage_Proc(ScheduleManage& M, const QDate& D);
bool Read_Manage_Proc(ScheduleManage& M, const db::RecordSource& rs);
bool Write_Manage_Proc(const ScheduleManage& M, db::RecordSource& rs);
bool Add_Manage_Proc(ScheduleManage& M, db::RecordSource& rs);
bool Update_Manage_Proc(const ScheduleManage& M, db::RecordSource& rs);

// ---- shared helpers --------------------------------------------------------------------

// "未着手", "作業中", "完了", "取り消し", "定期", "ﾃﾝﾌﾟﾚｰﾄ"; "" for any other value.
QString Get_Status_Name(int value);
// "終日" when allDay is 1, else the time as "hh：nn" in full-width digits ("０９：０５").
QString Get_Time_Text(int allDay, const QTime& time);
// kind + "： " + name, or name alone when kind is empty.
QString Make_Object_Name(const QString& kind, const QString& name);
// name + " （" + second + "）" when both are non-empty, else name.
QString Add_Next_Name(const QString& name, const QString& second);
// out = the text (leading blanks removed) before `separator` when it occurs after the
// first character: true. Otherwise out = "" and false.
bool Get_Before_Text(const QString& text, QString& out, const QString& separator);
// The line breaks ("\n", "\r\n" or a lone "\r", each one break) of the text with its
// surrounding blanks removed, not counting a break that ends it; 0 for "".
int Count_Text_Lines(const QString& text);
// The next value of a time spin button, as two digits: from v by `step` (negative for
// down) to a multiple of |step|, wrapping past `maximum` to 0 and below 0 to
// maximum - |step| + 1.
QString Spin_Value_Proc(int v, int maximum, int step, int unit);
// The numbers of a list text (" 1, 0, 1,") into `array` from index 0; returns the last
// index filled, -1 when none (the array is then untouched). A piece after the last ","
// is dropped, an empty piece skipped, blanks inside a piece ignored; numbers beyond the
// array's size are not stored.
int Split_Number_List(const QString& text, std::span<int> array);
// Days from date1 to date2, negative when date2 is earlier.
int Get_Date_Span(const QDate& date1, const QDate& date2);
QString Format_Hour(const QTime& time);        // "09"
QString Format_Minute(const QTime& time);      // "05"
QString Format_Time(const QTime& time);        // "09:05"
QString Format_Month_Day(const QDate& date);   // "(6/10)"
QString Format_Full_Date(const QDate& date);   // "2026/06/10(水)"

// A time of day from a fraction of a day (the settings' Begin_Time, Complete_Time),
// rounded to the second.
QTime timeFromDayFraction(double fraction);

} // namespace mv::schedule
