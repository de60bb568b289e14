#pragma once
// What the regular-schedule dialog holds and does without its window: its own copies of
// the task and its lists (the pattern of the master task), the rule being edited, the
// checks of the typed input in their order, storing the rule with a fresh master task and
// its lists, and removing the rule. Storing and removing each run in one transaction: all
// or nothing. form_RegularSchedule_Dialog shows the refusals and errors.

#include "db/OpenedRecord.h"
#include "schedule/core/Records.h"
#include "schedule/core/TaskEdit.h"
#include "schedule/core/TaskStore.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace mv::db {
class RecordSource;
}

namespace mv::schedule {

// The dialog's boxes as the user left them.
struct RegularInput {
    int pattern = 0;                 // optPaturn: 0 日, 1 週, 2 月
    int kind = 0;                    // optDate: 0 間隔で指定, 1 すべての平日を指定
    QString dates;                   // txtDates
    QString weeks;                   // txtWeeks
    std::array<bool, 7> weekdays{};  // chkWeeks(0) Sunday .. (6) Saturday
    std::array<QString, 14> months;  // txtMonths(0..13)
    std::array<QString, 2> termDates; // txtTermDate(0) first day, (1) last day
    bool termEnd = false;            // chkTerm
    std::array<bool, 2> allDay{};    // chkDate(0) start, (1) completion
    std::array<QString, 2> hours;    // txtSetTimehh(i)
    std::array<QString, 2> minutes;  // txtSetTimenn(i)
    QString completeDates;           // txtCompleteDates
};

// The entries of a list text (週_曜日, 月_日付) with at most `size` of them.
std::vector<int> listEntries(const QString& text, int size);

class RegularEdit {
public:
    // A new rule for the task, from its planned dates and times.
    void Add_Proc(const Work& oWork, const CheckLists& cCheckLists, const Documents& cDocuments, const QDate& today);
    // The task's rule `sRGID` as stored; a rule that is no longer there is proposed anew.
    StoreResult Update_Proc(const Work& oWork, const CheckLists& cCheckLists, const Documents& cDocuments,
                            qint32 sRGID, db::RecordSource& datWork, const QDate& today);

    // Checks the input in the dialog's order and takes it into the rule; a refusal leaves
    // the rule as it was. Only the chosen pattern's values change.
    std::optional<InputRefusal> takeInput(const RegularInput& input, const QDate& today);

    // Stores the rule (added, or its row updated and its old master removed with its
    // lists), then a new master task (state 4) made from the task copy with its checklist
    // unticked and its documents, and links the rule to it: one transaction. On success
    // sRegularID names the rule. A stored rule is written (or removed) only while its row
    // is as it was opened; else db::ChangedElsewhere and nothing is written.
    StoreResult store(db::RecordSource& datWork);
    // Unlinks the tasks made from the rule and removes the rule with its master and the
    // master's lists: one transaction. On success sRegularID is "0".
    StoreResult remove(db::RecordSource& datWork);

    // Whether the rule is stored (it can be removed).
    bool isStored() const { return rule.Status == kStatusOld || rule.Status == kStatusUpdate; }

    Work task;
    CheckLists checkLists;
    Documents documents;
    Regular rule;
    QString sRegularID = QStringLiteral("0");

private:
    db::OpenedRecord m_opened; // the rule's row as opened

    void copyInputObjects(const Work& oWork, const CheckLists& cCheckLists, const Documents& cDocuments,
                          const QDate& today);
};

// The editor's side after the dialog: writes the task's link to its rule into its row at
// once (定期_フラグ and 定期_ID only), when the row is there.
StoreResult Write_Regular_Link(qint32 taskId, qint16 flag, qint32 regularId, db::RecordSource& datWork);

// Object names of the dialog's fields, as a refusal names the one to focus.
namespace regularField {
inline const QString Dates = QStringLiteral("txtDates");
inline const QString Weeks = QStringLiteral("txtWeeks");
inline const QString CompleteDates = QStringLiteral("txtCompleteDates");
QString weekday(int index);  // chkWeeks(i)
QString month(int index);    // txtMonths(i)
QString termDate(int index); // txtTermDate(i)
QString hour(int row);       // txtSetTimehh(i)
QString minute(int row);     // txtSetTimenn(i)
} // namespace regularField

} // namespace mv::schedule
