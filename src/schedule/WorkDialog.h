#pragma once
// form_Work_Dialog ("作業の編集"): one task of the work schedule, or one template, with
// its links to the data file, planned times and start announcement, its checklist (the
// pane on the right) and its documents (tab "ドキュメント"). Always modal:
//     form_Work_Dialog dialog(context.dataFile, this);
//     dialog.Add_Proc(0, day);              // or Update_Proc(0, task)
//     platform::runModal(dialog);
//     if (dialog.iRetValue == -1) ... dialog.sIfcWorkID()
// Nothing reaches the file before ＯＫ or 更新, and then the task, its checklist and its
// documents are written in one transaction (TaskEdit).

#include "db/RecordSource.h"
#include "attachments/DocumentPanel.h"
#include "schedule/DataFileAccess.h"
#include "schedule/core/TaskEdit.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace mv::schedule {

class SpinButton;

class form_Work_Dialog : public QDialog {
    Q_OBJECT
public:
    // Tasks are read from and written to `schedule`; `dataFile` reaches the data file.
    explicit form_Work_Dialog(const db::DatabaseHandle& schedule = {}, DataFileAccess dataFile = {},
                              QWidget* parent = nullptr);
    ~form_Work_Dialog() override;

    // -1 when ＯＫ saved the task; after キャンセル -1 when 更新 saved during the display.
    std::int16_t iRetValue = 0;
    // The task's ID as text (set by Update_Proc, and by the save that inserts a new task).
    const QString& sIfcWorkID() const { return m_edit.sIfcWorkID; }

    void Add_Proc(int iOperation, const QDate& dDate);
    void Update_Proc(int iOperation, const Work& InWork);
    void CheckList_View_Initialize();
    void Document_View_Initialize();
    void Set_IMEMode();

    // The commands, as their buttons run them.
    bool cmdOK_Click();
    void cmdCancel_Click();
    bool cmdUpdate_Click();
    void cmdResetStat_Click();
    void cmdTemplateSel_Click();
    void cmdTemplate_Click();
    void cmdRegular_Click();
    void cmdObjSel_Click(int index);
    void cmdObjView_Click(int index);
    void cmdChargeSel_Click();
    void cmdChargeView_Click();
    void cmdSetCalender_Click(int index);
    void chkDate_Click(int index);
    void chkMsgNotice_Click();
    // Tags "Update", "Add", "Delete", "Up", "Down", "Check" / "Update", "Add", "Delete", "Open".
    void cmdCheckList_Click(int index);
    void cmdDocument_Click(int index);

    // What the window holds.
    const TaskEdit& editor() const { return m_edit; }
    // The key of the first selected row of a list ("" when none).
    QString selectedCheckListKey() const;
    QString selectedDocumentKey() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    void buildMenus();
    QWidget* buildSettingsPage();
    QGroupBox* buildPlannedFrame(int index);
    QWidget* buildDocumentsPage();
    QGroupBox* buildCheckListPane();

    void showTask();
    void setButtons();
    void applyAllDay(int index);
    void applyNotice();
    void spin(QLineEdit* box, int maximum, int step, int unit);
    void showCheckLists();
    void showDocuments();
    void reselect(QTreeWidget* list, const QString& key);
    // A list command other than "Add" needs a list with a selected row; else its message.
    bool hasRowToEdit(bool empty, const QString& key, const QString& emptyText, const QString& action);
    bool confirmDelete(const QString& content);
    TaskInput input() const;
    // Checks and saves; false (messages shown, focus set) when it did not.
    bool save();
    // A save refused over another desk's change: the message and the user's choice.
    void changedElsewhere();
    void editMenuOpening();
    void editCommand(int command);
    void warn(const QString& text);

    DataFileAccess m_dataFile;
    TaskEdit m_edit;
    db::RecordSource m_datWork;
    bool m_resetEnabled = true;
    bool m_placed = false;
    bool m_closing = false;
    bool m_keepOpen = false; // the last save was refused over another desk's change

    QPlainTextEdit* m_workName = nullptr;
    QLineEdit* m_workId = nullptr;
    QLineEdit* m_status = nullptr;
    QPushButton* m_templateSel = nullptr;
    QPushButton* m_template = nullptr;
    QPushButton* m_resetStat = nullptr;
    QTabWidget* m_tabs = nullptr;

    std::array<QLabel*, 4> m_objLabels{};
    std::array<QLineEdit*, 4> m_objNames{};
    std::array<QPushButton*, 4> m_objSel{};
    std::array<QPushButton*, 4> m_objView{};

    std::array<QGroupBox*, 2> m_dateFrames{};
    std::array<QLineEdit*, 2> m_setDate{};
    std::array<QPushButton*, 2> m_calendar{};
    std::array<QLineEdit*, 2> m_hour{};
    std::array<SpinButton*, 2> m_hourSpin{};
    std::array<QLabel*, 2> m_hourLabel{};
    std::array<QLineEdit*, 2> m_minute{};
    std::array<SpinButton*, 2> m_minuteSpin{};
    std::array<QLabel*, 2> m_minuteLabel{};
    std::array<QCheckBox*, 2> m_allDay{};
    QCheckBox* m_notice = nullptr;
    QLineEdit* m_noticeState = nullptr;
    QLineEdit* m_noticeMinutes = nullptr;
    SpinButton* m_noticeSpin = nullptr;
    QLabel* m_noticeLabel = nullptr;
    std::array<QLineEdit*, 2> m_comDate{};
    QLineEdit* m_place = nullptr;

    attachments::DocumentPanel* m_documents = nullptr;
    QPlainTextEdit* m_memo = nullptr;

    QTreeWidget* m_checkList = nullptr;
    std::array<QPushButton*, 6> m_checkListButtons{};

    QLineEdit* m_chargeName = nullptr;
    QPushButton* m_chargeSel = nullptr;
    QPushButton* m_chargeView = nullptr;

    QLabel* m_comment = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_regular = nullptr;

    QMenu* m_editMenu = nullptr;
    std::array<QAction*, 4> m_editActions{};
};

// Gives the schedule's context the task editor and the template window. They read the
// context's databases when they open, so `context` must outlive them (the program's
// context lives for the run).
struct ScheduleContext;
void linkTaskEditor(ScheduleContext& context);

} // namespace mv::schedule
