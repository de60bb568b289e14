/*
 * Holds the task editor's logic apart from its window: a private copy of one task with its
 * checklist and documents, checked input taken into it, and a single-transaction save. Update_Proc
 * copies the caller's task, has keepOpened record the file's owner row and both lists (ordered by
 * key) before loadLists reads them, and save verifies that record inside its transaction before
 * writing the task and then each list through writeList. The list edits only change items in
 * memory, setting Status to NEW or UPDATE or moving stored items to the removed lists as DELETE,
 * and writeList acts on those states. selectedObj and selectedCharge hold the link texts as last
 * shown or chosen, so takeInput can tell a chosen link from a typed one. Templates are task rows
 * with state flag 99 in the queries here; they are listed, found by name, chosen, registered and
 * deleted with their lists.
 */
#include "schedule/core/TaskEdit.h"

#include "db/Dates.h"
#include "db/RecordSource.h"
#include "schedule/core/TaskTexts.h"
#include "shell/core/Utilities.h"

#include <cmath>
#include <variant>

namespace mv::schedule {

// Builds the field name with the box index: box 1 gives "txtSetDate(1)"; hour and minute below do
// the same for their boxes.
QString field::setDate(int box)
{
    return QStringLiteral("txtSetDate(%1)").arg(box);
}
QString field::hour(int box)
{
    return QStringLiteral("txtSetTimehh(%1)").arg(box);
}
QString field::minute(int box)
{
    return QStringLiteral("txtSetTimenn(%1)").arg(box);
}

namespace {

// Ordered by 順序番号, the order the editor shows the lists in; the Kept statements below order by ＩＤ
// instead.
const QString kCheckListsByTask =
    QStringLiteral("SELECT * FROM T_チェックリスト WHERE (((T_チェックリスト.作業_ＩＤ)=?)) ORDER BY T_チェックリスト.順序番号;");
const QString kCheckListById = QStringLiteral("SELECT * FROM T_チェックリスト WHERE (((T_チェックリスト.ＩＤ)=?));");
const QString kDocumentsByTask = QStringLiteral("SELECT * FROM T_ドキュメント WHERE (((T_ドキュメント.作業_ＩＤ)=?));");
const QString kDocumentById = QStringLiteral("SELECT * FROM T_ドキュメント WHERE (((T_ドキュメント.ＩＤ)=?));");
// A task's lists as a save compares them: in the order of their keys.
const QString kCheckListsKept = QStringLiteral("SELECT * FROM T_チェックリスト WHERE 作業_ＩＤ = ? ORDER BY ＩＤ");
const QString kDocumentsKept = QStringLiteral("SELECT * FROM T_ドキュメント WHERE 作業_ＩＤ = ? ORDER BY ＩＤ");
// Names compare without regard to case, as the engine of the system's own files did:
// "OIL交換" finds "Oil交換" and replaces it instead of standing beside it.
db::Condition templateByName(const QString& name)
{
    // The condition's SQL fragment goes into the statement and its values stay bound, so the name
    // is never pasted into the text.
    const auto sameName = db::Condition::equalsIgnoringCase(QStringLiteral("T_作業.内容"), name);
    return db::Condition(QStringLiteral("SELECT * FROM T_作業 WHERE (((T_作業.状態フラグ)=99) AND (%1));").arg(sameName.sql()),
                         sameName.values());
}
const QString kTemplates = QStringLiteral("SELECT * FROM T_作業 WHERE (((T_作業.状態フラグ)=99)) ORDER BY T_作業.内容;");
// An add needs an open source; a query on the placeholder key opens one.
constexpr qint32 kOpeningKey = 1;
// The data file's placeholder row stands for "none" in links.
constexpr qint32 kPlaceholderId = 1;

// Indexed by box (0 start, 1 completion) and put before each refusal's subject: a missing start
// date reads as kBoxCaptions[0] + "の日付".
const QString kBoxCaptions[2] = {QStringLiteral("着手予定日時"), QStringLiteral("完了予定日時")};
constexpr int kHourMaximum = 23;
constexpr int kMinuteMaximum = 59;
// Upper bound for the notice minutes passed to Check_Range, with 0 as the lower bound.
constexpr std::int16_t kNoticeMaximum = 360;

// Reads every row of the source from the current one on; `read` stops at a failure.
template <typename Read>
StoreResult readRows(db::RecordSource& rs, const QString& word, Read&& read)
{
    // Stops at the first failed read and returns it, leaving the source on that row; a
    // db::Exception from the source or from `read` becomes a StoreError carrying `word`.
    try {
        for (; !rs.eof(); rs.moveNext()) {
            StoreResult result = read();
            if (!result)
                return result;
        }
        return {};
    } catch (const db::Exception& e) {
        return StoreError{e.error(), word};
    }
}

// One list of task `taskKey` read from the file in place of what `items` held; items
// of a task not yet stored (`asNew`) come in as new ones.
template <typename Records, typename ReadItem>
StoreResult readList(db::RecordSource& rs, const QString& byTask, const QString& word, qint32 taskKey, bool asNew,
                     Records& items, Records& removed, int& counter, ReadItem readItem)
{
    // Both lists are cleared first, so a failed read leaves `items` holding only the rows before
    // the failure and `removed` empty.
    items.clear();
    removed.clear();
    QueryResult found = Query_Data_Proc(rs, byTask, {taskKey});
    if (found.failed())
        return found.result();
    // No rows is a success with both lists empty.
    if (!found)
        return {};
    return readRows(rs, word, [&] {
        typename Records::value_type item;
        StoreResult r = readItem(item, rs, counter);
        // The read item is added only when its read succeeded; one failure ends the list.
        if (asNew)
            item.Status = kStatusNew;
        if (r)
            items.add(std::move(item));
        return r;
    });
}

// One list of a task as the save writes it: each removed item's row deleted (one already
// gone is where the save wants it), then the items in order, numbered 1, 2, 3 ..., the
// new ones added to task `taskKey` and every other one rewritten whether it changed or not.
template <typename Records, typename Add, typename Update, typename Delete, typename Number>
StoreResult writeList(Records& items, const Records& removed, const QString& byId, qint32 taskKey,
                      db::RecordSource& rs, Add add, Update update, Delete remove, Number number)
{
    // Only entries marked DELETE are acted on; anything else in `removed` is passed over.
    for (const auto& gone : removed) {
        if (gone.Status != kStatusDelete)
            continue;
        const QueryResult found = Query_Data_Proc(rs, byId, {gone.ID});
        if (found.failed())
            return found.result();
        if (found)
            if (StoreResult r = remove(rs); !r)
                return r;
    }
    // Pre-incremented, so the first item gets 1: three items are numbered 1, 2, 3 in list order.
    qint16 order = 0;
    for (auto& item : items) {
        number(item, ++order);
        const bool added = item.Status == kStatusNew;
        const QueryResult opened = Query_Data_Proc(rs, byId, {added ? kOpeningKey : item.ID});
        if (opened.failed())
            return opened.result();
        // `taskKey` is the task's ID after its insert or update, which a new task learns only
        // during the save, so new items are linked here and not when added.
        if (added)
            item.作業_ID = taskKey;
        if (StoreResult r = added ? add(item, rs) : update(item, rs); !r)
            return r;
    }
    return {};
}

// Reads the ＩＤ column of the current row, narrowed to 32 bits.
qint32 currentId(const db::RecordSource& rs)
{
    return qint32(rs.value(QStringLiteral("ＩＤ")).toLongLong());
}

} // namespace

// ---- links ---------------------------------------------------------------------------------

qint16& linkFlag(Work& w, int slot)
{
    // Slot 0 is 対象, 1 and 2 are 関連1 and 関連2; any other value, 3 or out of range, falls to 取引先.
    // linkName and linkId below use the same mapping.
    switch (slot) {
    case 0: return w.対象_フラグ;
    case 1: return w.関連1_フラグ;
    case 2: return w.関連2_フラグ;
    default: return w.取引先_フラグ;
    }
}

QString& linkName(Work& w, int slot)
{
    switch (slot) {
    case 0: return w.対象_名前;
    case 1: return w.関連1_名前;
    case 2: return w.関連2_名前;
    default: return w.取引先_名前;
    }
}

qint32& linkId(Work& w, int slot)
{
    switch (slot) {
    case 0: return w.対象_ID;
    case 1: return w.関連1_ID;
    case 2: return w.関連2_ID;
    default: return w.取引先_ID;
    }
}

// Sets all three members of the slot together, so flag, name and ID describe the same link.
void TaskEdit::setLink(int slot, qint16 flag, const QString& name, qint32 id)
{
    linkFlag(task, slot) = flag;
    linkName(task, slot) = name;
    linkId(task, slot) = id;
}

// The boxes now show the task: each box's selected text is what it shows.
void TaskEdit::shown()
{
    // These texts are the baseline takeInput compares the boxes with to spot a link typed by hand.
    for (int slot = 0; slot < 4; ++slot)
        selectedObj[std::size_t(slot)] = linkName(task, slot);
    selectedCharge = task.担当_名前;
}

// ---- opening -------------------------------------------------------------------------------

void TaskEdit::Add_Proc(int iOperation, const QDate& date)
{
    // m_opened is cleared, so nothing kept for an earlier task stays with the new one.
    mode = Mode::New;
    operation = iOperation;
    m_opened.clear();
    Init_Work_Proc(task, date);
    // Operation 1 starts a template; any other operation keeps the state Init_Work_Proc set.
    if (iOperation == 1)
        task.状態フラグ = state::Template;
    // 0 until reloadAfterSave sets it to -1.
    savedFlag = 0;
    shown();
    checkLists.clear();
    removedCheckLists.clear();
    documents.clear();
    removedDocuments.clear();
}

StoreResult TaskEdit::Update_Proc(int iOperation, const Work& InWork, db::RecordSource& rs)
{
    mode = Mode::Existing;
    operation = iOperation;
    // sIfcWorkID is what addCheckList and addDocument read as the owning task's number.
    sIfcWorkID = QString::number(InWork.ID);
    Copy_Work_Proc(InWork, task);
    // Key, Status and ID are assigned after the copy, so the editor's task carries the caller's
    // ones.
    task.Key = InWork.Key;
    task.Status = InWork.Status;
    task.ID = InWork.ID;
    savedFlag = 0;
    shown();
    // keepOpened runs before loadLists, as its comment explains; a failure there returns without
    // reading the lists.
    if (StoreResult kept = keepOpened(InWork, rs); !kept)
        return kept;
    return loadLists(InWork.ID, rs);
}

namespace {

// Whether the file holds task `shown.ID` exactly as the caller's copy shows it (a copy
// handed over from a list may be older than the row).
StoreResult storedAsShown(const Work& shown, db::RecordSource& rs, bool& same)
{
    // Starts false: a failed query, or a row that is no longer there, both leave `same` false.
    same = false;
    const QueryResult found = Query_Work_By_Id(rs, shown.ID);
    if (found.failed())
        return found.result();
    if (!found.found())
        return {};
    Work stored;
    if (StoreResult read = Read_Work_Proc(stored, rs); !read)
        return read;
    // Key and Status are taken from the caller's copy, so only the stored columns decide the
    // comparison.
    stored.Key = shown.Key;
    stored.Status = shown.Status;
    same = stored == shown;
    return {};
}

} // namespace

StoreResult TaskEdit::keepOpened(const Work& shown, db::RecordSource& rs)
{
    // A NEW task has no row to keep, so its save has nothing recorded to compare.
    m_opened.clear();
    if (shown.Status == kStatusNew)
        return {};
    // Kept before the lists are read: a change that slips in between is then a refusal at
    // the save, never a lost update.
    try {
        // Uses the source's open database, or opens one from its handle.
        const db::Database database = rs.database().isOpen() ? rs.database() : rs.databaseHandle().open();
        m_opened.keepOwner(database, QStringLiteral("T_作業"), QStringLiteral("ＩＤ"), shown.ID);
        m_opened.keepRows(database, kCheckListsKept, {shown.ID});
        m_opened.keepRows(database, kDocumentsKept, {shown.ID});
    } catch (const db::Exception& e) {
        return StoreError{e.error(), kWordWork};
    }
    // The task comes from the caller's list: when the file already holds something else,
    // the user edits what another desk has replaced.
    bool same = false;
    if (StoreResult r = storedAsShown(shown, rs, same); !r)
        return r;
    // A mismatch marks the record stale, so the save's verify refuses instead of overwriting what
    // another desk stored.
    if (!same)
        m_opened.markStale();
    return {};
}

StoreResult TaskEdit::loadLists(qint32 taskKey, db::RecordSource& rs)
{
    // Items of a task not yet stored are stored as new ones with it.
    const bool asNew = task.Status == kStatusNew;
    // The checklist is read first; a failure there returns before the documents are read.
    if (StoreResult read = readList(rs, kCheckListsByTask, kWordCheckList, taskKey, asNew, checkLists,
                                    removedCheckLists, checkListCounter, Read_CheckList_Proc);
        !read)
        return read;
    return readList(rs, kDocumentsByTask, kWordDocument, taskKey, asNew, documents, removedDocuments,
                    documentCounter, Read_Document_Proc);
}

// ---- checks --------------------------------------------------------------------------------

namespace {

struct Planned {
    QDate date;
    QTime time;
};

// One planned date and time (box 0 the start, 1 the completion); `current` is the slot's
// time, kept while the box is all day.
std::variant<Planned, InputRefusal> readPlanned(const TaskInput& in, int box, const QTime& current, const QDate& today)
{
    // Refusals are checked in order: empty date, unreadable date, then (unless all day) empty
    // hour, empty minute, unreadable hour, unreadable minute, hour out of range, minute out of
    // range.
    const QString& caption = kBoxCaptions[box];
    const auto refuse = [&](InputRefusal::Kind kind, const QString& subject, const QString& focus) {
        return InputRefusal{kind, caption + subject, focus};
    };
    const auto missing = InputRefusal::Kind::NotSpecified;
    const auto wrong = InputRefusal::Kind::InputError;
    const QString date = QStringLiteral("の日付");
    const QString hourSubject = QStringLiteral("の時刻（時）");
    const QString minuteSubject = QStringLiteral("の時刻（分）");

    const QString& typed = in.dates[std::size_t(box)];
    if (typed.isEmpty())
        return refuse(missing, date, field::setDate(box));
    QString before;
    // Only the text before "(" is checked as a date, when there is one; otherwise the whole text
    // is.
    const QString dateOnly = Get_Before_Text(typed, before, QStringLiteral("(")) ? before : typed;
    QString dateText;
    QString eraText;
    if (shell::Check_Date(dateOnly, dateText, eraText) == 0 || dateText.isEmpty())
        return refuse(wrong, date, field::setDate(box));
    const std::optional<QDate> day = db::dates::parseTyped(dateText, today);
    if (!day)
        return refuse(wrong, date, field::setDate(box));
    // An all-day box keeps the slot's current time and ignores its hour and minute boxes, even
    // empty or unreadable ones.
    if (in.allDay[std::size_t(box)])
        return Planned{*day, current};

    const QString& hourText = in.hours[std::size_t(box)];
    const QString& minuteText = in.minutes[std::size_t(box)];
    if (hourText.isEmpty())
        return refuse(missing, hourSubject, field::hour(box));
    if (minuteText.isEmpty())
        return refuse(missing, minuteSubject, field::minute(box));
    const std::optional<double> hour = shell::readTypedNumber(hourText);
    if (!hour)
        return refuse(wrong, hourSubject, field::hour(box));
    const std::optional<double> minute = shell::readTypedNumber(minuteText);
    if (!minute)
        return refuse(wrong, minuteSubject, field::minute(box));
    // Whole numbers as typed, rounded; a negative one is refused like one past the top.
    const double h = std::nearbyint(*hour);
    const double m = std::nearbyint(*minute);
    if (h > kHourMaximum || h < 0)
        return refuse(wrong, hourSubject, field::hour(box));
    if (m > kMinuteMaximum || m < 0)
        return refuse(wrong, minuteSubject, field::minute(box));
    return Planned{*day, QTime(int(h), int(m))};
}

} // namespace

std::optional<InputRefusal> TaskEdit::takeInput(const TaskInput& in, const QDate& today)
{
    // Checks run in this order, and the first refusal is returned; the task is changed only once
    // every check has passed.
    if (in.workName.isEmpty())
        return InputRefusal{InputRefusal::Kind::NotSpecified, QStringLiteral("作業"), field::WorkName};
    const auto start = readPlanned(in, 0, task.着手予定_時刻, today);
    if (const auto* refusal = std::get_if<InputRefusal>(&start))
        return *refusal;
    const auto end = readPlanned(in, 1, task.完了予定_時刻, today);
    if (const auto* refusal = std::get_if<InputRefusal>(&end))
        return *refusal;
    const Planned& from = std::get<Planned>(start);
    const Planned& to = std::get<Planned>(end);
    // An end day before the start day is refused; on the same day the times are compared only when
    // neither box is all day.
    if (to.date < from.date)
        return InputRefusal{InputRefusal::Kind::Plain, QStringLiteral("完了予定日付が着手予定日付より前です。"),
                            field::setDate(1)};
    if (to.date == from.date && !in.allDay[0] && !in.allDay[1] && to.time < from.time)
        return InputRefusal{InputRefusal::Kind::Plain, QStringLiteral("完了予定時刻が着手予定日付より前です。"),
                            field::hour(1)};
    std::int16_t minutes = 0;
    // The notice minutes are checked only while the notice is ticked, between 0 and
    // kNoticeMaximum; a zero result from Check_Range refuses.
    if (in.notice && shell::Check_Range(in.noticeMinutes, 0, kNoticeMaximum, minutes) == 0)
        return InputRefusal{InputRefusal::Kind::InputError, QStringLiteral("着手通知の分指定"), field::NoticeMinites};

    task.内容 = in.workName;
    task.メモ = shell::memoToStore(in.memo, task.メモ);
    task.場所 = in.place;
    // A box changed by hand since it was chosen is a typed link.
    if (in.chargeName != selectedCharge) {
        task.担当_名前 = in.chargeName;
        task.担当_フラグ = 0;
        task.担当_ID = 0;
    }
    for (int slot = 0; slot < 4; ++slot) {
        if (in.objNames[std::size_t(slot)] != selectedObj[std::size_t(slot)])
            setLink(slot, 0, in.objNames[std::size_t(slot)], 0);
    }
    task.着手予定_フラグ = in.allDay[0] ? 1 : 0;
    task.着手予定_日付 = from.date;
    task.着手予定_時刻 = from.time;
    task.完了予定_フラグ = in.allDay[1] ? 1 : 0;
    task.完了予定_日付 = to.date;
    task.完了予定_時刻 = to.time;
    task.着手通知_フラグ = in.notice ? 1 : 0;
    // With the notice off, the minutes already held are kept.
    if (in.notice)
        task.着手通知_分設定 = minutes;
    return std::nullopt;
}

// ---- saving --------------------------------------------------------------------------------

StoreResult TaskEdit::save(db::RecordSource& rs)
{
    // Written from copies: memory changes only once the file has everything.
    Work written = task;
    CheckLists items = checkLists;
    Documents files = documents;

    StoreResult result = Store_In_Transaction(rs, kWordWork, [&]() -> StoreResult {
        // Checked inside the transaction before any write, so the check and the writes go through
        // the same transaction.
        if (m_opened.isKept())
            m_opened.verify(rs.database().isOpen() ? rs.database() : rs.databaseHandle().open());
        if (written.Status == kStatusNew) {
            // A new task carrying the regular-master state is stored as not started.
            if (written.状態フラグ == state::RegularMaster)
                written.状態フラグ = state::NotStarted;
            if (StoreResult r = Insert_Work_Proc(written, rs); !r)
                return r;
        } else {
            // Only a failed query stops here; a task that is not found still goes on to the
            // update.
            const QueryResult found = Query_Work_By_Id(rs, written.ID);
            if (found.failed())
                return found.result();
            // A task deleted meanwhile reaches the engine's "no current row".
            if (StoreResult r = Update_Work_Proc(written, rs); !r)
                return r;
        }

        // Each list: its removed rows deleted, then every row added or rewritten in order.
        StoreResult lists = writeList(items, removedCheckLists, kCheckListById, written.ID, rs, Add_CheckList_Proc,
                                      Update_CheckList_Proc, Delete_CheckList_Proc, [](CheckList& item, qint16 n) {
                                          item.順序番号 = n;
                                      });
        if (!lists)
            return lists;
        return writeList(files, removedDocuments, kDocumentById, written.ID, rs, Add_Document_Proc,
                         Update_Document_Proc, Delete_Document_Proc, [](Document&, qint16) {});
    });
    if (!result)
        return result;

    // task still holds the status from before the save, which tells whether the row was new; only
    // then does sIfcWorkID take the new ID.
    if (task.Status == kStatusNew)
        sIfcWorkID = QString::number(written.ID);
    // Status is left as it was written, so a new task stays NEW until reloadAfterSave sets OLD.
    task = std::move(written);
    checkLists = std::move(items);
    documents = std::move(files);
    // The removed rows are gone from the file, so their lists are emptied only after the commit.
    removedCheckLists.clear();
    removedDocuments.clear();
    return {};
}

StoreResult TaskEdit::reloadAfterSave(db::RecordSource& rs)
{
    // Set to OLD before Update_Proc, so keepOpened keeps the row and loadLists reads the items as
    // stored ones.
    task.Status = kStatusOld;
    const Work saved = task;
    StoreResult result = Update_Proc(operation, saved, rs);
    // Set to -1 even when the reload failed, because the save itself has succeeded.
    savedFlag = -1;
    return result;
}

// ---- checklist -----------------------------------------------------------------------------

namespace {
// Empty or unreadable text gives 0; a fractional value is truncated toward zero by the cast.
qint32 numericValue(const QString& text)
{
    const std::optional<double> value = shell::readTypedNumber(text);
    return value ? qint32(*value) : 0;
}

// An unknown key changes nothing. Only stored items (OLD or UPDATE) are moved to `removed` as
// DELETE; a NEW item has no row, so it is simply dropped.
template <typename Records>
void dropOrMark(Records& list, Records& removed, const QString& key)
{
    auto* item = list.find(key);
    if (!item)
        return;
    if (item->Status == kStatusOld || item->Status == kStatusUpdate) {
        auto gone = *item;
        gone.Status = kStatusDelete;
        removed.add(std::move(gone));
    }
    list.remove(key);
}
} // namespace

QString TaskEdit::addCheckList(const QString& text)
{
    CheckList item;
    // The counter and the task number from sIfcWorkID go to Init_CheckList_Proc; the returned key
    // is how the list addresses the item afterwards.
    Init_CheckList_Proc(item, checkListCounter, numericValue(sIfcWorkID));
    item.内容 = text;
    const QString key = item.Key;
    checkLists.add(std::move(item));
    return key;
}

void TaskEdit::changeCheckList(const QString& key, const QString& text)
{
    if (CheckList* item = checkLists.find(key)) {
        item->内容 = text;
        // OLD becomes UPDATE; a NEW item stays NEW, so it is still added at the save.
        if (item->Status == kStatusOld)
            item->Status = kStatusUpdate;
    }
}

void TaskEdit::removeCheckList(const QString& key)
{
    dropOrMark(checkLists, removedCheckLists, key);
}

void TaskEdit::moveCheckList(const QString& key, bool up)
{
    const int at = checkLists.indexOf(key);
    const int count = checkLists.size();
    // An unknown key, or a list with fewer than two items, leaves the order unchanged.
    if (at < 0 || count < 2)
        return;
    // Rebuilt in the new order: the first goes up to the end, the last down to the front.
    std::vector<CheckList> order(checkLists.begin(), checkLists.end());
    CheckList moved = order[std::size_t(at)];
    order.erase(order.begin() + at);
    int to = 0;
    // With three items: moving index 1 up goes to 0, index 0 up wraps to 2, index 2 down wraps to
    // 0. Statuses are untouched; the save renumbers and rewrites every item, so the new order is
    // stored anyway.
    if (up)
        to = at == 0 ? count - 1 : at - 1;
    else
        to = at == count - 1 ? 0 : at + 1;
    order.insert(order.begin() + to, std::move(moved));
    checkLists.clear();
    for (CheckList& item : order)
        checkLists.add(std::move(item));
}

void TaskEdit::toggleCheckList(const QString& key)
{
    if (CheckList* item = checkLists.find(key)) {
        // 1 becomes 0, and any other value becomes 1.
        item->チェック = item->チェック == 1 ? 0 : 1;
        if (item->Status == kStatusOld)
            item->Status = kStatusUpdate;
    }
}

// ---- documents -----------------------------------------------------------------------------

QString TaskEdit::addDocument(const QString& name, const QString& path)
{
    Document document;
    // Same keying as addCheckList: the document counter and the task number from sIfcWorkID.
    Init_Document_Proc(document, documentCounter, numericValue(sIfcWorkID));
    document.内容 = name;
    document.パス = path;
    const QString key = document.Key;
    documents.add(std::move(document));
    return key;
}

void TaskEdit::changeDocument(const QString& key, const QString& name, const QString& path)
{
    if (Document* document = documents.find(key)) {
        document->内容 = name;
        document->パス = path;
        // As for checklist items, only OLD turns into UPDATE.
        if (document->Status == kStatusOld)
            document->Status = kStatusUpdate;
    }
}

void TaskEdit::removeDocument(const QString& key)
{
    dropOrMark(documents, removedDocuments, key);
}

// ---- links ---------------------------------------------------------------------------------

db::Result<void> TaskEdit::chooseLink(int slot, const QString& kind, qint32 id, const QString& name,
                                      const QString& second, std::array<QString, 4>& boxes,
                                      const LinkedReader& read)
{
    // A chosen link gets flag 1, and its text goes into selectedObj as well as the box, so
    // takeInput does not treat it as typed.
    const auto put = [&](int s, const QString& k, qint32 n, const QString& first, const QString& next) {
        const QString text = Add_Next_Name(Make_Object_Name(k, first), next);
        setLink(s, 1, text, n);
        selectedObj[std::size_t(s)] = text;
        boxes[std::size_t(s)] = text;
    };
    put(slot, kind, id, name, second);
    // Only slot 0 fills related slots, and only when a reader is given.
    if (slot != 0 || !read)
        return {};

    const QString customer = QStringLiteral("顧客");
    const QString vehicle = QStringLiteral("車両");
    // A related slot for kind k: one that holds just "k：", else the first empty one.
    const auto relatedSlot = [&](const QString& k) {
        // Example: box 1 holding "顧客：" and box 2 empty gives 1 for the customer and 2 for the
        // vehicle; -1 when both boxes hold other text.
        for (int s : {1, 2}) {
            const QString& box = boxes[std::size_t(s)];
            if (!box.isEmpty() && box.trimmed() == k + QStringLiteral("："))
                return s;
        }
        for (int s : {1, 2}) {
            if (boxes[std::size_t(s)].isEmpty())
                return s;
        }
        return -1;
    };
    db::Result<void> done;
    // The first read error is kept in `done`; a record that is not found fills nothing.
    const auto setRelated = [&](const QString& k, qint32 n) {
        const int s = relatedSlot(k);
        // The placeholder (ID 1) is "none": a stock vehicle has no owner to name.
        if (s < 0 || n == kPlaceholderId || n == 0)
            return;
        const LinkedRead found = read(k, n);
        if (!found)
            done = found.error();
        else if (*found)
            put(s, k, n, (*found)->name, (*found)->second);
    };
    // Only the 車両 and 保険 kinds have related records; any other kind stops after the chosen slot.
    if (kind != vehicle && kind != QStringLiteral("保険"))
        return {};
    // When no slot can take the customer, nothing related is filled, not even a policy's vehicle.
    if (relatedSlot(customer) < 0)
        return {};
    const LinkedRead target = read(kind, id);
    if (!target)
        return target.error();
    if (!*target)
        return {};
    // The customer is placed first and `boxes` changes with it, so the vehicle's slot is looked up
    // again and lands in the other one.
    setRelated(customer, (*target)->ownerId);
    // The vehicle is read only for a policy, and only when the customer read raised no error.
    if (kind != vehicle && done)
        setRelated(vehicle, (*target)->vehicleId);
    return done;
}

void TaskEdit::chooseCharge(qint32 id, const QString& name, const QString& second)
{
    const QString text = Add_Next_Name(name, second);
    selectedCharge = text;
    // Flag 1 marks a chosen charge; text typed over it later is cleared back to 0 by takeInput.
    task.担当_フラグ = 1;
    task.担当_名前 = text;
    task.担当_ID = id;
}

void TaskEdit::renameLink(int slot, const QString& text)
{
    // Only the text changes; the flag and ID stay, and the baseline follows so the link still
    // counts as chosen.
    linkName(task, slot) = text;
    selectedObj[std::size_t(slot)] = text;
}

void TaskEdit::renameCharge(const QString& text)
{
    task.担当_名前 = text;
    selectedCharge = text;
}

std::optional<QString> TaskEdit::kindOf(const QString& text, const std::function<bool(const QString&)>& isKind)
{
    QString kind;
    // No "：", no isKind, or a kind that isKind rejects all give nothing.
    if (!Get_Before_Text(text, kind, QStringLiteral("：")) || !isKind || !isKind(kind))
        return std::nullopt;
    return kind;
}

void TaskEdit::resetState()
{
    task.状態フラグ = state::NotStarted;
    task.着手通知_状態コード = 0;
}

// ---- templates -----------------------------------------------------------------------------

StoreResult TaskEdit::chooseTemplate(qint32 templateId, db::RecordSource& rs)
{
    // A template that is not found, with no engine error, becomes a plain failure.
    const QueryResult found = Query_Work_By_Id(rs, templateId);
    if (!found)
        return found.result().ok() ? StoreResult::failure() : found.result();
    Work moved = task;
    // Read into a copy, so on failure the task stays as it was; the template's contents are set to
    // the task's start day.
    if (StoreResult read = Read_Template_Proc(moved, rs, task.着手予定_日付); !read)
        return read;
    task = std::move(moved);
    shown();
    // Lists are read under the template's ID; for a NEW task they come in as new items, stored
    // with the task at its save.
    return loadLists(templateId, rs);
}

std::optional<qint32> TaskEdit::findTemplate(db::RecordSource& rs, StoreResult& result) const
{
    // The name is bound: it may hold quotes of either kind.
    const db::Condition byName = templateByName(task.内容);
    const QueryResult found = Query_Data_Proc(rs, byName.sql(), byName.values());
    // The query's result is always handed back, so the caller can tell "not found" from an engine
    // error.
    result = found.result();
    if (!found)
        return std::nullopt;
    return currentId(rs);
}

StoreResult TaskEdit::registerTemplate(db::RecordSource& rs, std::optional<qint32> replace) const
{
    return Store_In_Transaction(rs, kWordWork, [&]() -> StoreResult {
        // A replaced template loses its checklist, then its documents, then its row; the first
        // failure stops the whole transaction.
        if (replace) {
            StoreResult removed = Delete_CheckList_All(rs, *replace);
            if (removed)
                removed = Delete_Document_All(rs, *replace);
            if (removed)
                removed = Delete_Work_Record(rs, *replace);
            if (!removed)
                return removed;
        }
        Work made;
        Copy_Work_Proc(task, made);
        // The copy becomes a template with its notice state and regular-schedule link cleared.
        made.状態フラグ = state::Template;
        made.着手通知_状態コード = 0;
        made.定期_フラグ = 0;
        made.定期_ID = 0;
        if (StoreResult added = Insert_Work_Proc(made, rs); !added)
            return added;

        CheckLists items;
        Copy_CheckList_All(checkLists, items);
        // In the order the list shows, items added since the last save included.
        qint16 order = 0;
        for (CheckList& item : items)
            item.順序番号 = ++order;
        // The items go under made.ID, the ID the insert just gave the new template.
        if (StoreResult added = Add_CheckList_All(items, rs, made.ID, true); !added)
            return added;
        Documents files;
        Copy_Document_All(documents, files);
        return Add_Document_All(files, rs, made.ID);
    });
}

StoreResult Load_Templates(Works& templates, db::RecordSource& rs)
{
    // Cleared first, so a failed or empty query leaves no stale templates in the list.
    templates.clear();
    const QueryResult found = Query_Data_Proc(rs, kTemplates);
    if (!found)
        return found.result();
    return readRows(rs, kWordWork, [&] {
        Work w;
        StoreResult read = Read_Work_Proc(w, rs);
        if (read)
            templates.add(std::move(w));
        return read;
    });
}

StoreResult Delete_Template(qint32 templateId, db::RecordSource& rs, const Work* shown)
{
    return Store_In_Transaction(rs, kWordWork, [&]() -> StoreResult {
        if (shown) {
            // Compared as the editor compares a task handed to it, under the row's lock.
            db::OpenedRecord opened;
            // The row is locked before the comparison, so the compared state is what the deletion
            // acts on.
            const db::Database database = rs.database().isOpen() ? rs.database() : rs.databaseHandle().open();
            database.lockRow(QStringLiteral("T_作業"), QStringLiteral("ＩＤ"), templateId);
            bool same = false;
            if (StoreResult r = storedAsShown(*shown, rs, same); !r)
                return r;
            if (!same)
                opened.markStale();
            opened.verify(database);
        }
        // Children first, then the template's row; each step runs only if the one before
        // succeeded.
        StoreResult removed = Delete_CheckList_All(rs, templateId);
        if (removed)
            removed = Delete_Document_All(rs, templateId);
        if (removed)
            removed = Delete_Work_Record(rs, templateId);
        return removed;
    });
}

} // namespace mv::schedule
