/*
 * Holds the regular-schedule dialog's logic apart from its window. Add_Proc or Update_Proc first
 * fill the task copies and the rule; takeInput then checks the typed boxes into a copy of the rule
 * and keeps it only when every check passes. store and remove each write in one transaction and
 * change the members only after it succeeds. m_opened keeps the stored rule row's state from when
 * it was opened, so that store and remove compare against it before writing. Failures come back as
 * StoreResult, and input refusals as InputRefusal with the field to focus.
 */
#include "schedule/core/RegularEdit.h"

#include "db/RecordSource.h"
#include "schedule/core/TaskTexts.h"
#include "schedule/core/TypedDateTime.h"
#include "shell/core/Utilities.h"

#include <vector>

namespace mv::schedule {
namespace {

const QString kRuleById = QStringLiteral("SELECT * FROM T_定期スケジュール WHERE (((T_定期スケジュール.ＩＤ)=?));");
// The master is left out (ID <> 作業_ID), so remove unlinks only the tasks made from the rule, and
// removeMaster deletes the master.
const QString kTasksOfRule =
    QStringLiteral("SELECT * FROM T_作業 WHERE(((T_作業.定期_ＩＤ)=?) AND ((T_作業.ＩＤ)<>?));");
// An add needs an open source; a query on the placeholder key opens one.
constexpr qint32 kOpeningKey = 1;

// Upper bounds for shell::Check_Range; the lower bound is 1 for the intervals and the day of the
// month, and 0 for the completion days, where 0 means completion on the start day.
constexpr std::int16_t kDaysMaximum = 364;
constexpr std::int16_t kWeeksMaximum = 54;
constexpr std::int16_t kDayOfMonthMaximum = 31;
constexpr std::int16_t kCompleteDaysMaximum = 364;

// NotSpecified is for an empty box and InputError for a value that cannot be read or is out of
// range; `text` names the subject and `focus` names the field.
InputRefusal notSpecified(const QString& text, const QString& focus)
{
    return InputRefusal{InputRefusal::Kind::NotSpecified, text, focus};
}

InputRefusal inputError(const QString& text, const QString& focus)
{
    return InputRefusal{InputRefusal::Kind::InputError, text, focus};
}

// A list entry as the list texts write it: a blank, the number, ",".
QString entry(int value)
{
    // For example, entry(3) gives " 3,", and seven weekday boxes with only Sunday and Tuesday
    // ticked give " 1, 0, 1, 0, 0, 0, 0,".
    return u' ' + QString::number(value) + u',';
}

// The old master with its checklist and documents; a master that is gone already is
// nothing to remove.
StoreResult removeMaster(qint32 masterId, db::RecordSource& datWork)
{
    const QueryResult master = Query_Work_By_Id(datWork, masterId);
    if (!master)
        return master.result();
    if (StoreResult r = Delete_CheckList_All(datWork, masterId); !r)
        return r;
    if (StoreResult r = Delete_Document_All(datWork, masterId); !r)
        return r;
    return Delete_Work_Record(datWork, masterId);
}

// Finds the rule's row; a rule removed meanwhile is a failure of the step.
StoreResult findRule(qint32 ruleId, db::RecordSource& datWork)
{
    const QueryResult found = Query_Data_Proc(datWork, kRuleById, {ruleId});
    if (found.failed())
        return found.result();
    // An engine error comes back as it is; a query that found no row becomes a failure without an
    // engine error.
    return found ? StoreResult{} : StoreResult::failure();
}

} // namespace

namespace regularField {
// The indexes match the RegularInput arrays, so month(3) is "txtMonths(3)" for in.months[3].
QString weekday(int index) { return QStringLiteral("chkWeeks(%1)").arg(index); }
QString month(int index) { return QStringLiteral("txtMonths(%1)").arg(index); }
QString termDate(int index) { return QStringLiteral("txtTermDate(%1)").arg(index); }
QString hour(int row) { return QStringLiteral("txtSetTimehh(%1)").arg(row); }
QString minute(int row) { return QStringLiteral("txtSetTimenn(%1)").arg(row); }
} // namespace regularField

std::vector<int> listEntries(const QString& text, int size)
{
    // The vector starts zero-filled at `size` entries and is cut to the last index
    // Split_Number_List reports; " 1, 0, 1," with size 7 gives {1, 0, 1}, and an empty text gives
    // an empty vector.
    std::vector<int> numbers(std::size_t(size), 0);
    const int last = Split_Number_List(text, numbers);
    numbers.resize(std::size_t(last + 1));
    return numbers;
}

void RegularEdit::copyInputObjects(const Work& oWork, const CheckLists& cCheckLists, const Documents& cDocuments,
                                   const QDate& today)
{
    // Init runs first, so any field Copy_Work_Proc does not set keeps the value Init_Work_Proc
    // gives it for `today`.
    Init_Work_Proc(task, today);
    Copy_Work_Proc(oWork, task);
    Copy_CheckList_All(cCheckLists, checkLists);
    Copy_Document_All(cDocuments, documents);
}

void RegularEdit::Add_Proc(const Work& oWork, const CheckLists& cCheckLists, const Documents& cDocuments,
                           const QDate& today)
{
    // "0" marks a rule with no stored row, and the cleared m_opened means store has nothing to
    // compare with.
    sRegularID = QStringLiteral("0");
    m_opened.clear();
    copyInputObjects(oWork, cCheckLists, cDocuments, today);
    Init_Regular_Proc(rule, task);
}

StoreResult RegularEdit::Update_Proc(const Work& oWork, const CheckLists& cCheckLists, const Documents& cDocuments,
                                     qint32 sRGID, db::RecordSource& datWork, const QDate& today)
{
    sRegularID = QString::number(sRGID);
    copyInputObjects(oWork, cCheckLists, cDocuments, today);
    // Kept before the rule is read: a change that slips in between is refused at the save.
    m_opened.clear();
    try {
        m_opened.keepOwner(datWork.database().isOpen() ? datWork.database() : datWork.databaseHandle().open(),
                           QStringLiteral("T_定期スケジュール"), QStringLiteral("ＩＤ"), sRGID);
    } catch (const db::Exception& e) {
        // The copies are already taken at this point, and rule still holds its previous value.
        return StoreError{e.error(), kWordRegular};
    }
    const QueryResult found = Query_Data_Proc(datWork, kRuleById, {sRGID});
    if (found) {
        // The rule is read into a temporary, so a failed read leaves rule as it was.
        Regular read;
        if (StoreResult r = Read_Regular_Proc(read, datWork); !r)
            return r;
        rule = std::move(read);
        return {};
    }
    // A missing rule and a failed query both end here: the rule is proposed anew from oWork, and
    // the task copy no longer points at a rule.
    sRegularID = QStringLiteral("0");
    m_opened.clear();
    Init_Regular_Proc(rule, oWork);
    task.定期_フラグ = 0;
    task.定期_ID = 0;
    return found.result();
}

std::optional<InputRefusal> RegularEdit::takeInput(const RegularInput& in, const QDate& today)
{
    // Every return before the end leaves rule untouched, because only R changes.
    Regular R = rule;
    const QString interval = QStringLiteral("間隔");
    const QString date = QStringLiteral("日付");
    std::int16_t value = 0;

    switch (in.pattern) {
    case 0:
        // Kind 1 (every weekday) needs no interval, so txtDates is not read and 日_間隔 keeps its old
        // value.
        if (in.kind == 0) {
            if (in.dates.isEmpty())
                return notSpecified(interval, regularField::Dates);
            if (shell::Check_Range(in.dates, 1, kDaysMaximum, value) == 0)
                return inputError(interval, regularField::Dates);
            R.日_間隔 = value;
        }
        break;
    case 1: {
        if (in.weeks.isEmpty())
            return notSpecified(interval, regularField::Weeks);
        if (shell::Check_Range(in.weeks, 1, kWeeksMaximum, value) == 0)
            return inputError(interval, regularField::Weeks);
        QString ticks;
        bool any = false;
        for (bool ticked : in.weekdays) {
            ticks += entry(ticked ? 1 : 0);
            any = any || ticked;
        }
        if (!any)
            return notSpecified(QStringLiteral("曜日"), regularField::weekday(0));
        R.週_間隔 = value;
        R.週_曜日 = ticks;
        break;
    }
    case 2: {
        QString days;
        // Empty boxes are skipped and the entries keep box order: boxes "5", "", "20" give " 5,
        // 20,". A bad box is focused by its own index k.
        for (int k = 0; k < int(in.months.size()); ++k) {
            const QString typed = in.months[std::size_t(k)].trimmed();
            if (typed.isEmpty())
                continue;
            std::int16_t day = 0;
            if (shell::Check_Range(typed, 1, kDayOfMonthMaximum, day) == 0)
                return inputError(date, regularField::month(k));
            days += entry(day);
        }
        if (days.isEmpty())
            return notSpecified(date, regularField::month(0));
        R.月_日付 = days;
        break;
    }
    default:
        break;
    }
    R.パターン区分 = qint16(in.pattern);
    R.パターン種別 = qint16(in.kind);

    if (in.termDates[0].isEmpty())
        return notSpecified(date, regularField::termDate(0));
    const std::optional<QDate> first = readTypedDay(in.termDates[0], today);
    if (!first)
        return inputError(date, regularField::termDate(0));
    if (in.termEnd) {
        // Read only while "終了日：" is ticked; otherwise its box is not consulted at all.
        if (in.termDates[1].isEmpty())
            return notSpecified(date, regularField::termDate(1));
        const std::optional<QDate> last = readTypedDay(in.termDates[1], today);
        if (!last)
            return inputError(date, regularField::termDate(1));
        // An end date equal to the start date is accepted.
        if (*last < *first)
            return InputRefusal{InputRefusal::Kind::Plain, QStringLiteral("終了日が開始日より前です。"),
                                regularField::termDate(1)};
        // When termEnd is off, 期間_終了日 keeps its old value and only the flag says there is no end.
        R.期間_終了日 = *last;
    }
    R.期間_開始日 = *first;
    R.期間_終了フラグ = in.termEnd ? 1 : 0;

    // Row 0 is the start time and row 1 the completion time. A ticked all-day box skips the time
    // boxes, so the stored time stays as it was and the flag becomes 1.
    QTime* const times[2] = {&R.着手_時刻, &R.完了_時刻};
    qint16* const flags[2] = {&R.着手_時刻フラグ, &R.完了_時刻フラグ};
    for (int row = 0; row < 2; ++row) {
        if (!in.allDay[std::size_t(row)]) {
            const auto time = readTypedTime(in.hours[std::size_t(row)], in.minutes[std::size_t(row)]);
            if (const auto* refused = std::get_if<TimeRefusal>(&time)) {
                // A refusal names either the hour box or the minute box, and it is NotSpecified
                // when the box is missing and InputError when the box cannot be read.
                const QString subject = refused->hour ? kHourSubject : kMinuteSubject;
                const QString focus = refused->hour ? regularField::hour(row) : regularField::minute(row);
                return refused->missing ? notSpecified(subject, focus) : inputError(subject, focus);
            }
            *times[row] = std::get<QTime>(time);
        }
        *flags[row] = in.allDay[std::size_t(row)] ? 1 : 0;
    }

    const QString days = QStringLiteral("作業完了までの日数");
    if (in.completeDates.isEmpty())
        return notSpecified(days, regularField::CompleteDates);
    if (shell::Check_Range(in.completeDates, 0, kCompleteDaysMaximum, value) == 0)
        return inputError(days, regularField::CompleteDates);
    R.完了_日数 = value;

    rule = std::move(R);
    return std::nullopt;
}

StoreResult RegularEdit::store(db::RecordSource& datWork)
{
    // Written from copies: memory changes only once the file has everything.
    Regular R = rule;
    Work master = task;
    CheckLists items = checkLists;
    Documents files = documents;

    StoreResult result = Store_In_Transaction(datWork, kWordRegular, [&]() -> StoreResult {
        // A new rule has no row to compare with. A stored rule's row is checked against the state
        // kept at opening before anything is written.
        if (m_opened.isKept() && R.Status != kStatusNew)
            m_opened.verify(datWork.database().isOpen() ? datWork.database() : datWork.databaseHandle().open());
        if (R.Status == kStatusNew) {
            if (const QueryResult opened = Query_Data_Proc(datWork, kRuleById, {kOpeningKey}); opened.failed())
                return opened.result();
            // R.ID is read later to link the master, so by then it has to hold the new rule's key.
            if (StoreResult r = Add_Regular_Proc(R, datWork); !r)
                return r;
        } else {
            if (StoreResult r = findRule(R.ID, datWork); !r)
                return r;
            if (StoreResult r = Update_Regular_Proc(R, datWork); !r)
                return r;
            // The old master goes before the new one is inserted, so the rule never has two
            // masters.
            if (StoreResult r = removeMaster(R.作業_ID, datWork); !r)
                return r;
        }

        master.状態フラグ = state::RegularMaster;
        master.着手通知_状態コード = 0;
        master.定期_フラグ = 1;
        master.定期_ID = R.ID;
        // The insert gives master.ID, which the lists and the rule's 作業_ID use below.
        if (StoreResult r = Insert_Work_Proc(master, datWork); !r)
            return r;
        // Numbered in list order, as the editor numbers them when it saves: items added in
        // the editor and not saved yet have no number.
        qint16 position = 0;
        for (CheckList& item : items)
            item.順序番号 = ++position;
        if (StoreResult r = Add_CheckList_All(items, datWork, master.ID, true); !r)
            return r;
        if (StoreResult r = Add_Document_All(files, datWork, master.ID); !r)
            return r;

        R.作業_ID = master.ID;
        // The inserts have moved the source to other rows, so the rule row is found again before
        // the second update writes the new master's key.
        if (StoreResult r = findRule(R.ID, datWork); !r)
            return r;
        return Update_Regular_Proc(R, datWork);
    });
    // On failure the members keep what they held, because only the copies were changed.
    if (!result)
        return result;

    // For example, rule ID 12 gets the Key "ID12".
    R.Key = QStringLiteral("ID") + QString::number(R.ID);
    R.Status = kStatusOld;
    rule = std::move(R);
    task = std::move(master);
    checkLists = std::move(items);
    documents = std::move(files);
    sRegularID = QString::number(rule.ID);
    // What is stored now is what the dialog holds: a later store or remove compares with it.
    try {
        // The transaction has already committed, so a failure to keep the row does not fail the
        // store.
        m_opened.clear();
        m_opened.keepOwner(datWork.database().isOpen() ? datWork.database() : datWork.databaseHandle().open(),
                           QStringLiteral("T_定期スケジュール"), QStringLiteral("ＩＤ"), rule.ID);
    } catch (const db::Exception&) {
        m_opened.clear(); // read again at the next opening
    }
    return {};
}

StoreResult RegularEdit::remove(db::RecordSource& datWork)
{
    StoreResult result = Store_In_Transaction(datWork, kWordRegular, [&]() -> StoreResult {
        if (m_opened.isKept() && isStored())
            m_opened.verify(datWork.database().isOpen() ? datWork.database() : datWork.databaseHandle().open());
        // The tasks made from the rule become ordinary tasks.
        const QueryResult made = Query_Data_Proc(datWork, kTasksOfRule, {rule.ID, rule.作業_ID});
        if (made.failed())
            return made.result();
        std::vector<Work> tasks;
        // All rows are read first, because the lookups and updates below move datWork.
        for (; made && !datWork.eof(); datWork.moveNext()) {
            Work W;
            if (StoreResult r = Read_Work_Proc(W, datWork); !r)
                return r;
            tasks.push_back(std::move(W));
        }
        for (Work& W : tasks) {
            W.定期_フラグ = 0;
            W.定期_ID = 0;
            const QueryResult found = Query_Work_By_Id(datWork, W.ID);
            // A task that has vanished since the query fails the whole removal, and nothing is
            // kept.
            if (!found)
                return found.failed() ? found.result() : StoreResult::failure();
            if (StoreResult r = Update_Work_Proc(W, datWork); !r)
                return r;
        }
        // A rule with no stored row has only its tasks to unlink.
        if (!isStored())
            return {};
        if (StoreResult r = findRule(rule.ID, datWork); !r)
            return r;
        if (StoreResult r = Delete_Regular_Proc(datWork); !r)
            return r;
        return removeMaster(rule.作業_ID, datWork);
    });
    if (result && isStored())
        sRegularID = QStringLiteral("0");
    return result;
}

StoreResult Write_Regular_Link(qint32 taskId, qint16 flag, qint32 regularId, db::RecordSource& datWork)
{
    const QueryResult found = Query_Work_By_Id(datWork, taskId);
    // A task row that is not there comes back as the query's result, with nothing written.
    if (!found)
        return found.result();
    Work row;
    if (StoreResult r = Read_Work_Proc(row, datWork); !r)
        return r;
    row.定期_フラグ = flag;
    row.定期_ID = regularId;
    return Update_Work_Proc(row, datWork);
}

} // namespace mv::schedule
