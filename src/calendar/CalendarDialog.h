#pragma once
// form_Calender: one month as a grid of day cells under a year and a month
// selector. Two instances live for the whole run: the month viewer opened from
// the main window (modeless, "終了" closes it) and the date picker behind every
// "C" button (modal, OK/キャンセル), so that both can be open at once. Callers go
// through Open_Calender_Modal and Open_Calender_Modeless.

#include <QColor>
#include <QDate>
#include <QDialog>

#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mv::calendar {

class MonthCalendar;

class form_Calender : public QDialog {
    Q_OBJECT
public:
    explicit form_Calender(QWidget* parent = nullptr);

    // 0 = closed with OK (or "終了" in the viewer), 1 = cancelled.
    std::int16_t iCal_Return = 1;
    // The date picked by clicking a day cell; a null date (the zero date) until
    // a cell is clicked in picker mode.
    QDate dCal_Select_Date;

    void Cal_Set_Modeless(const QDate& dInDate);
    void Cal_Set_Modal(const QDate& dInDate);
    void Initial_Proc(const QDate& dInDate);
    void Set_Year_Month_Proc(const QDate& dDate);
    // iParm 0 = first drawing (marks the date's day and makes it today), other = redrawing.
    void Set_Date_Proc(const QDate& iDspDate, std::int16_t iParm);
    void Set_Cur_Date_Proc(const QDate& dCurDate);
    void Check_Date_Proc();
    void Set_Sel_Date_Proc(const QDate& dSelDate);

    // What the window shows, for its owner's checks.
    bool isPicker() const { return m_mode == 1; }
    int shownYear() const { return m_shownYear; }
    int shownMonth() const { return m_shownMonth; }
    int selectedDay() const { return m_selectedDay; }
    int selectedCell() const;

    // The colours of the cells.
    static QColor todayTextColour();     // blue
    static QColor selectionColour();     // &H0FFFF0: red 240, green 255, blue 15

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void clickDay(int cell);
    // The OK button; false when the picker has no date yet and stays open.
    bool confirm();

    QComboBox* m_year = nullptr;
    QComboBox* m_month = nullptr;
    MonthCalendar* m_grid = nullptr;
    QLabel* m_selLabel = nullptr;
    QLineEdit* m_curDate = nullptr;
    QLineEdit* m_selDate = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;

    std::int16_t m_mode = 0; // 0 viewer, 1 picker
    QDate m_given;
    int m_todayYear = 0;
    int m_todayMonth = 0;
    int m_todayDay = 0;
    int m_shownYear = 0;
    int m_shownMonth = 0;
    int m_selectedDay = 0;
};

// The two instances, made on first use and kept until the program ends.
form_Calender& Calender_Modal_Instance();
form_Calender& Calender_Modeless_Instance();

// Shows the picker on `dInDate` and waits. 0 when a date was chosen (then
// `dOutDate` holds it); otherwise the picker's cancel value, and `dOutDate` is
// left as it was.
std::int16_t Open_Calender_Modal(const QDate& dInDate, QDate& dOutDate);

// Shows the month viewer on `dInDate` (setting it up again when it is already
// open) and returns at once.
void Open_Calender_Modeless(const QDate& dInDate);

} // namespace mv::calendar
