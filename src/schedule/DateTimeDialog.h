#pragma once
// form_DateTime_Dialog: asks when something happened (a task started or was
// completed), offering the planned date and time, the date and time when the
// dialog was filled, or a date and time typed in. Load, Open_Dialog, show modal,
// read iRetValue and, when it is -1, dRetDate and dRetTime.

#include <QDate>
#include <QDialog>
#include <QTime>

#include <array>
#include <cstdint>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mv::schedule {

class SpinButton;

class form_DateTime_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit form_DateTime_Dialog(QWidget* parent = nullptr);

    std::int16_t iRetValue = 0; // -1 confirmed with OK, 0 cancelled
    QDate dRetDate;
    QTime dRetTime;
    QString sInfCaption;
    QDate dInfPlanDate;
    QTime dInfPlanTime;

    void Open_Dialog(const QString& sCaption, const QDate& dDate, const QTime& dTime);
    void Set_IMEMode();

    // The three choices, indexed like optSelection.
    enum Selection { Plan = 0, Now = 1, Set = 2 };
    int selection() const { return m_selection; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void choose(int index);
    void lockTypedControls(bool locked);
    void pickDate();
    void spin(QLineEdit* box, int maximum, int step, int unit);
    // Checks the typed date and time into pair 2; false after a refusal.
    bool checkTyped();
    bool confirm();

    QGroupBox* m_frame = nullptr;
    std::array<QRadioButton*, 3> m_options{};
    QLineEdit* m_plan = nullptr;
    QLineEdit* m_now = nullptr;
    QLineEdit* m_setDate = nullptr;
    QPushButton* m_calendar = nullptr;
    QLineEdit* m_hour = nullptr;
    QLineEdit* m_minute = nullptr;
    SpinButton* m_hourSpin = nullptr;
    SpinButton* m_minuteSpin = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;

    std::array<QDate, 3> m_dates{};
    std::array<QTime, 3> m_times{};
    int m_selection = Plan;
};

} // namespace mv::schedule
