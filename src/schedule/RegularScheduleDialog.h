#pragma once
// form_RegularSchedule_Dialog ("定期スケジュールの設定"): makes, changes or removes the
// regular schedule of one task. The task editor opens it for the task in hand:
//     form_RegularSchedule_Dialog dialog(this);
//     dialog.Add_Proc(task, checkLists, documents);     // or Update_Proc(..., 定期_ID)
//     platform::runModal(dialog);
//     dialog.iRetValue: 0 rule stored, 1 cancelled, 2 rule removed; dialog.sRegularID()
// ＯＫ stores the rule and a fresh master task made from the task with its lists, in one
// transaction (RegularEdit); the caller's objects are not changed.

#include "db/RecordSource.h"
#include "schedule/core/RegularEdit.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mv::schedule {

class SpinButton;

class form_RegularSchedule_Dialog : public QDialog {
    Q_OBJECT
public:
    // The rules are stored in `schedule`.
    explicit form_RegularSchedule_Dialog(const db::DatabaseHandle& schedule, QWidget* parent = nullptr);
    ~form_RegularSchedule_Dialog() override;

    std::int16_t iRetValue = 1; // 0 stored, 1 cancelled, 2 removed
    const QString& sRegularID() const { return m_edit.sRegularID; }

    void Add_Proc(const Work& oWork, const CheckLists& cCheckLists, const Documents& cDocuments);
    void Update_Proc(const Work& oWork, const CheckLists& cCheckLists, const Documents& cDocuments, qint32 sRGID);
    void Set_IMEMode();

    // The commands, as their buttons run them; false when ＯＫ refused or storing failed.
    bool cmdOK_Click();
    void cmdPurge_Click();
    void cmdTermCalender_Click(int index);

    const RegularEdit& editor() const { return m_edit; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void buildWindow();
    void showRule();
    void choosePattern(int pattern);
    void applyTerm();
    void applyAllDay(int row);
    void spin(QLineEdit* box, int maximum, int step, int unit);
    RegularInput input() const;

    RegularEdit m_edit;
    db::RecordSource m_datWork;
    int m_pattern = 0;

    std::array<QRadioButton*, 3> m_paturn{};
    std::array<QGroupBox*, 3> m_settings{};
    std::array<QRadioButton*, 2> m_optDate{};
    QLineEdit* m_dates = nullptr;
    QLineEdit* m_weeks = nullptr;
    std::array<QCheckBox*, 7> m_chkWeeks{};
    std::array<QLineEdit*, 14> m_months{};
    std::array<QLineEdit*, 2> m_termDate{};
    std::array<QPushButton*, 2> m_termCalendar{};
    QCheckBox* m_chkTerm = nullptr;
    std::array<QLineEdit*, 2> m_hour{};
    std::array<SpinButton*, 2> m_hourSpin{};
    std::array<QLabel*, 2> m_hourLabel{};
    std::array<QLineEdit*, 2> m_minute{};
    std::array<SpinButton*, 2> m_minuteSpin{};
    std::array<QLabel*, 2> m_minuteLabel{};
    std::array<QCheckBox*, 2> m_allDay{};
    QLineEdit* m_completeDates = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_purge = nullptr;
};

} // namespace mv::schedule
