#pragma once
// What the task editor holds and does without its window: the private copy of the task,
// its checklist and documents (with the removed ones), the texts the link boxes held after
// the last display or choice, the checks of the typed input, the one-pass save, choosing
// and registering templates and the related links of a chosen target. It returns results
// (a refusal names its message and the field to focus, a store result its engine errors);
// form_Work_Dialog shows them.

#include "db/OpenedRecord.h"
#include "db/Result.h"
#include "schedule/core/Records.h"
#include "schedule/core/RegularSchedules.h"
#include "schedule/core/TaskStore.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace mv::db {
class RecordSource;
}

namespace mv::schedule {

// Object names of the editor's fields, as a refusal names the one to focus.
namespace field {
inline const QString WorkName = QStringLiteral("txtWorkName");
inline const QString NoticeMinites = QStringLiteral("txtNoticeMinites");
QString setDate(int box);
QString hour(int box);
QString minute(int box);
} // namespace field

// A refused input: which message (xMsg_Not_Specified or xMsg_Input_Error with `text`, or
// `text` as it stands) and the field that gets the focus.
struct InputRefusal {
    enum class Kind { NotSpecified, InputError, Plain };
    Kind kind = Kind::Plain;
    QString text;
    QString focus;
    friend bool operator==(const InputRefusal&, const InputRefusal&) = default;
};

// The editor's boxes as the user left them.
struct TaskInput {
    QString workName;
    QString memo;
    QString place;
    QString chargeName;
    std::array<QString, 4> objNames;
    std::array<QString, 2> dates;   // txtSetDate(i)
    std::array<QString, 2> hours;   // txtSetTimehh(i)
    std::array<QString, 2> minutes; // txtSetTimenn(i)
    std::array<bool, 2> allDay{};   // chkDate(i)
    bool notice = false;            // chkMsgNotice
    QString noticeMinutes;          // txtNoticeMinites
};

// A record of the data file as the related links read it: its display texts (GetField1,
// GetField2) and every column of its list statement.
struct LinkedRecord {
    QString name;
    QString second;
    qint32 ownerId = 0;   // the customer it belongs to (a vehicle's owner, a policy's holder); 0: none
    qint32 vehicleId = 0; // the vehicle it is about (a policy's); 0: none
};
// Nothing: no such record.
using LinkedRead = db::Result<std::optional<LinkedRecord>>;
// Reads record `id` of data kind `kind` from the data file.
using LinkedReader = std::function<LinkedRead(const QString& kind, qint32 id)>;

class TaskEdit {
public:
    enum class Mode { New, Existing };

    // A new task (operation 0) or template (1) on day `date`, with empty lists.
    void Add_Proc(int iOperation, const QDate& date);
    // A copy of `InWork` with its checklist and documents read from the file.
    StoreResult Update_Proc(int iOperation, const Work& InWork, db::RecordSource& rs);

    // Checks `input` (today reads dates typed without a year) and takes it into the task;
    // a refusal leaves the task as it was.
    std::optional<InputRefusal> takeInput(const TaskInput& input, const QDate& today);
    // Writes the task, its removed and present checklist items and documents in one
    // transaction: all or nothing. A stored task is written only while the file holds it,
    // its checklist and documents exactly as they were opened (and as the caller's copy
    // showed them); else the result is db::ChangedElsewhere and nothing is written. On success a new task has its ＩＤ (and sIfcWorkID) and
    // the items their order numbers; on failure nothing in memory changes either.
    StoreResult save(db::RecordSource& rs);
    // "更新" after a successful save: the task becomes "OLD" and is read again with its
    // lists, and the saved flag is set.
    StoreResult reloadAfterSave(db::RecordSource& rs);

    // ---- checklist (keys as the list shows them) ----
    QString addCheckList(const QString& text);
    void changeCheckList(const QString& key, const QString& text);
    void removeCheckList(const QString& key);
    void moveCheckList(const QString& key, bool up);
    void toggleCheckList(const QString& key);

    // ---- documents ----
    QString addDocument(const QString& name, const QString& path);
    void changeDocument(const QString& key, const QString& name, const QString& path);
    void removeDocument(const QString& key);

    // ---- links ----
    // Slot `slot` chosen from the data file: its text is the link text of kind, name and
    // second. For slot 0 the related slots are filled from the target (a vehicle's owner,
    // a policy's holder and vehicle). `boxes` are the four link boxes as shown; the slots
    // that change get their new text there. An engine error of the reader comes back.
    db::Result<void> chooseLink(int slot, const QString& kind, qint32 id, const QString& name,
                                const QString& second, std::array<QString, 4>& boxes, const LinkedReader& read);
    // The person in charge chosen from the employees.
    void chooseCharge(qint32 id, const QString& name, const QString& second);
    // After the record was saved in its edit window: the slot's (or charge's) text again.
    void renameLink(int slot, const QString& text);
    void renameCharge(const QString& text);
    // The registered kind a link text starts with (kind + "："), when isKind knows it.
    static std::optional<QString> kindOf(const QString& text, const std::function<bool(const QString&)>& isKind);

    // 状態のﾘｾｯﾄ.
    void resetState();

    // ---- templates ----
    // ﾃﾝﾌﾟﾚｰﾄ選択: the template's contents moved to the task's start day, with copies of
    // its checklist and documents.
    StoreResult chooseTemplate(qint32 templateId, db::RecordSource& rs);
    // The template named like the task, if there is one (the first found).
    std::optional<qint32> findTemplate(db::RecordSource& rs, StoreResult& result) const;
    // ﾃﾝﾌﾟﾚｰﾄ登録: a template made from the task as it stands, its checklist unticked,
    // replacing template `replace` when given; all in one transaction.
    StoreResult registerTemplate(db::RecordSource& rs, std::optional<qint32> replace) const;

    // The window state.
    Mode mode = Mode::New;
    int operation = 0;
    Work task;
    CheckLists checkLists;
    CheckLists removedCheckLists;
    int checkListCounter = 0;
    Documents documents;
    Documents removedDocuments;
    int documentCounter = 0;
    std::array<QString, 4> selectedObj; // the link boxes' texts after the last display or choice
    QString selectedCharge;
    qint16 savedFlag = 0;
    QString sIfcWorkID;

private:
    StoreResult loadLists(qint32 taskKey, db::RecordSource& rs);
    StoreResult keepOpened(const Work& shown, db::RecordSource& rs);

    db::OpenedRecord m_opened; // what a save compares
    void setLink(int slot, qint16 flag, const QString& name, qint32 id);
    void shown();
};

// The four slots' members of a task: flag, name, ID.
qint16& linkFlag(Work& w, int slot);
QString& linkName(Work& w, int slot);
qint32& linkId(Work& w, int slot);

// ---- the template window's list ----
// Every template (state 99) ordered by its name.
StoreResult Load_Templates(Works& templates, db::RecordSource& rs);
// A template with its checklist and documents, in one transaction. With `shown` (the
// template as the list showed it), only while the file still holds it so; else
// db::ChangedElsewhere and nothing is deleted.
StoreResult Delete_Template(qint32 templateId, db::RecordSource& rs, const Work* shown = nullptr);

} // namespace mv::schedule
