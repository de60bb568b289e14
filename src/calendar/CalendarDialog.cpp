/*
 * Implements form_Calender, a dialog that shows a MonthCalendar under editable year and month
 * selectors, either as a modeless viewer or as a modal date picker. It also holds the two
 * instances that are made on first use. Cal_Set_Modal and Cal_Set_Modeless set the mode, the
 * captions and which controls show, then call Initial_Proc. Initial_Proc fills the selectors,
 * writes the current-date box and draws the month with the given date treated as today. Choosing
 * from a selector redraws through Check_Date_Proc. Clicking a cell builds a date from m_shownYear,
 * m_shownMonth and the cell's number, so those two must always match the drawn month. OK, キャンセル,
 * Esc and the close box each set iCal_Return before the dialog ends.
 */
#include "CalendarDialog.h"

#include "calendar/core/Calendar.h"
#include "MonthCalendar.h"

#include "platform/core/Platform.h"
#include "shell/DialogParts.h"
#include "shell/Messages.h"
#include "shell/Windows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <functional>

namespace mv::calendar {
namespace {

const QString kCaptionViewer = QStringLiteral("カレンダー");
const QString kCaptionPicker = QStringLiteral("カレンダー（日付の選択）");
const QString kOkPicker = QStringLiteral("ＯＫ");
const QString kOkViewer = QStringLiteral("終了");
const QString kNoDateSelected = QStringLiteral("日付が選択されていません。");
const QString kYearError = QStringLiteral("年の指定に誤りがあります。");
const QString kMonthError = QStringLiteral("月の指定に誤りがあります。");

// An invalid colour, such as a default-made QColor, leaves the label's palette as it is.
QLabel* heading(const QString& name, const QString& text, const QColor& colour)
{
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

} // namespace

QColor form_Calender::todayTextColour()
{
    return MonthCalendar::todayTextColour();
}

QColor form_Calender::selectionColour()
{
    return MonthCalendar::selectionColour();
}

form_Calender::form_Calender(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    shell::centreWhenFirstShown(this);
    setObjectName(QStringLiteral("form_Calender"));
    setWindowTitle(kCaptionViewer);
    // An open viewer must not keep the program running once the main window ends it.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_year = new QComboBox;
    m_year->setObjectName(QStringLiteral("cmb_Year"));
    // Editable with NoInsert: typed text is never added to the list, and Check_Date_Proc reads
    // whatever the box currently shows.
    m_year->setEditable(true);
    m_year->setInsertPolicy(QComboBox::NoInsert);
    m_year->setMinimumContentsLength(12);
    m_year->setMaxVisibleItems(21);
    m_month = new QComboBox;
    m_month->setObjectName(QStringLiteral("cmb_Month"));
    m_month->setEditable(true);
    m_month->setInsertPolicy(QComboBox::NoInsert);
    m_month->setMinimumContentsLength(2);
    m_month->setMaxVisibleItems(12);
    // A choice from the list (mouse or arrow keys) redraws; typing alone does not.
    connect(m_year, &QComboBox::activated, this, [this] { Check_Date_Proc(); });
    connect(m_month, &QComboBox::activated, this, [this] { Check_Date_Proc(); });

    auto* selectors = new QHBoxLayout;
    selectors->addWidget(m_year);
    selectors->addWidget(heading(QStringLiteral("Label2"), QStringLiteral("年"), {}));
    selectors->addSpacing(8);
    selectors->addWidget(m_month);
    selectors->addWidget(heading(QStringLiteral("Label3"), QStringLiteral("月"), {}));
    selectors->addStretch();

    // The grid sits on the base colour so that the button-face cells read as tiles.
    m_grid = new MonthCalendar(MonthCalendar::Look{});
    auto* grid = m_grid;
    grid->setObjectName(QStringLiteral("frm_Days"));
    grid->setFrameShape(QFrame::Box);
    grid->setAutoFillBackground(true);
    {
        QPalette palette = grid->palette();
        // The grid's Window colour is set to Base; drawMonth gives each cell the Button colour on
        // top of it.
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        grid->setPalette(palette);
    }
    connect(m_grid, &MonthCalendar::dayClicked, this, &form_Calender::clickDay);

    m_curDate = shell::lockedBox(QStringLiteral("txt_Cur_Date"));
    m_selDate = new QLineEdit;
    m_selDate->setObjectName(QStringLiteral("txt_Sel_Date"));
    m_selDate->setReadOnly(true);

    auto* dates = new QGridLayout;
    auto* curLabel = new QLabel(QStringLiteral("本日の日付"));
    curLabel->setObjectName(QStringLiteral("Label5"));
    m_selLabel = new QLabel(QStringLiteral("選択した日付"));
    m_selLabel->setObjectName(QStringLiteral("Label4"));
    dates->addWidget(curLabel, 0, 0);
    dates->addWidget(m_curDate, 0, 1);
    dates->addWidget(m_selLabel, 1, 0);
    dates->addWidget(m_selDate, 1, 1);

    m_ok = new QPushButton(kOkPicker);
    m_ok->setObjectName(QStringLiteral("cmd_OK"));
    // As the default button, ＯＫ receives Enter from the selectors and other controls that are not
    // buttons.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"));
    m_cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    // Enter on a focused button presses that button; elsewhere it presses ＯＫ.
    m_cancel->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // キャンセル always reports 1, even in the viewer, where the button is hidden.
        iCal_Return = 1;
        done(QDialog::Rejected);
    });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(dates, 1);
    bottom->addSpacing(6);
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(selectors);
    layout->addWidget(grid);
    layout->addLayout(bottom);
    // The window's size is fixed to the layout's size hint, so hiding the selected-date row makes
    // the viewer shorter.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void form_Calender::Cal_Set_Modeless(const QDate& dInDate)
{
    // Unlike picker mode, the viewer does not reset iCal_Return or dCal_Select_Date.
    m_mode = 0;
    // The viewer leaves out the row of the selected date.
    m_selLabel->hide();
    m_selDate->hide();
    setWindowTitle(kCaptionViewer);
    m_ok->setText(kOkViewer);
    m_cancel->hide();
    Initial_Proc(dInDate);
}

void form_Calender::Cal_Set_Modal(const QDate& dInDate)
{
    m_mode = 1;
    // Anything but OK counts as cancelled, so a picker closed by the program
    // never hands back a date nobody chose.
    iCal_Return = 1;
    // Clearing the date means an earlier picker choice cannot leak into this session.
    dCal_Select_Date = QDate();
    m_selDate->clear();
    m_selLabel->show();
    m_selDate->show();
    setWindowTitle(kCaptionPicker);
    m_ok->setText(kOkPicker);
    m_cancel->show();
    Initial_Proc(dInDate);
}

void form_Calender::Initial_Proc(const QDate& dInDate)
{
    // "Today" is the date the caller passes in, not the system clock; the blue mark follows it.
    m_given = dInDate;
    m_todayYear = dInDate.year();
    m_todayMonth = dInDate.month();
    m_todayDay = dInDate.day();
    m_shownYear = dInDate.year();
    m_shownMonth = dInDate.month();
    // 0 means no day has been chosen yet; confirm refuses the picker's OK while it stays 0.
    m_selectedDay = 0;
    Set_Year_Month_Proc(dInDate);
    Set_Cur_Date_Proc(dInDate);
    Set_Date_Proc(dInDate, 0);
}

void form_Calender::Set_Year_Month_Proc(const QDate& dDate)
{
    m_year->clear();
    m_year->addItems(yearSelectorItems(dDate));
    // setCurrentIndex does not emit activated, so this sets the selector without drawing.
    m_year->setCurrentIndex(kYearSelectorSpan);
    m_month->clear();
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QString::number(month));
    // The months are added as 1 to 12, so month m sits at index m-1; March is index 2.
    m_month->setCurrentIndex(dDate.month() - 1);
}

void form_Calender::Set_Date_Proc(const QDate& iDspDate, std::int16_t iParm)
{
    const CalendarMonth month = CalendarMonth::of(iDspDate);
    m_grid->drawMonth(month);
    // With iParm 0, the drawn date becomes today. Otherwise today is marked only when the shown
    // month is today's month: with today 2024-03-15, April shows no blue cell, and going back to
    // March marks 15 again.
    if (iParm == 0) {
        m_grid->markToday(iDspDate.day());
        m_todayYear = iDspDate.year();
        m_todayMonth = iDspDate.month();
        m_todayDay = iDspDate.day();
    } else if (month.year() == m_todayYear && month.month() == m_todayMonth) {
        m_grid->markToday(m_todayDay);
    }
}

int form_Calender::selectedCell() const
{
    return m_grid->selectedCell();
}

void form_Calender::Set_Cur_Date_Proc(const QDate& dCurDate)
{
    m_curDate->setText(dateWithWeekday(dCurDate));
}

void form_Calender::Check_Date_Proc()
{
    using Outcome = SelectorReading::Outcome;
    // readSelectors parses the two texts; each outcome below either redraws, shows a message or
    // does nothing.
    const SelectorReading reading = readSelectors(m_year->currentText(), m_month->currentText());
    switch (reading.outcome) {
    case Outcome::Nothing:
        return;
    case Outcome::YearError:
        shell::Show_Message(kYearError, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    case Outcome::MonthError:
        shell::Show_Message(kMonthError, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        return;
    case Outcome::Month:
        m_shownYear = reading.year;
        m_shownMonth = reading.month;
        // The redraw starts from the 1st with iParm 1, so the stored today stays where it is.
        Set_Date_Proc(QDate(reading.year, reading.month, 1), 1);
        return;
    }
}

void form_Calender::Set_Sel_Date_Proc(const QDate& dSelDate)
{
    m_selDate->setText(dateWithWeekday(dSelDate));
}

void form_Calender::clickDay(int cell)
{
    m_grid->selectCell(cell);
    // The day comes from the cell's text and the year and month from the shown selectors. For
    // example, shown 2024 and 2 with cell "29" gives 2024-02-29.
    m_selectedDay = m_grid->cell(cell)->text().toInt();
    dCal_Select_Date = QDate(m_shownYear, m_shownMonth, m_selectedDay);
    Set_Sel_Date_Proc(dCal_Select_Date);
}

bool form_Calender::confirm()
{
    // Only the picker insists on a day; the viewer's 終了 always closes.
    if (m_mode == 1 && m_selectedDay == 0) {
        shell::Show_Message(kNoDateSelected, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        return false;
    }
    iCal_Return = 0;
    done(QDialog::Accepted);
    return true;
}

// QDialog calls reject for Esc; here the result depends on the mode instead of always being a
// cancel.
void form_Calender::reject()
{
    // Esc: the picker's キャンセル; the viewer has no cancel button and simply closes.
    if (m_mode == 1) {
        iCal_Return = 1;
        done(QDialog::Rejected);
    } else {
        iCal_Return = 0;
        done(QDialog::Accepted);
    }
}

void form_Calender::closeEvent(QCloseEvent* event)
{
    // The user's close command acts as OK and may be refused; the program may
    // always close the window.
    if (!event->spontaneous() || !isVisible() || confirm()) {
        event->accept();
        return;
    }
    event->ignore();
}

namespace {

// A QPointer turns null if its window is deleted, so instance() builds a new one on the next call.
QPointer<form_Calender> g_modal;
QPointer<form_Calender> g_modeless;

void deleteInstances()
{
    // Deleting a null pointer is a no-op, so a slot that was never filled needs no check.
    delete g_modal.data();
    delete g_modeless.data();
}

form_Calender& instance(QPointer<form_Calender>& slot)
{
    if (!slot) {
        // The flag is shared by both slots, so the post routine is added only once even though two
        // windows are made.
        static bool registered = false;
        if (!registered) {
            registered = true;
            // Top-level windows without a parent: removed with the application.
            qAddPostRoutine(deleteInstances);
        }
        slot = new form_Calender;
    }
    return *slot;
}

} // namespace

form_Calender& Calender_Modal_Instance()
{
    return instance(g_modal);
}

form_Calender& Calender_Modeless_Instance()
{
    return instance(g_modeless);
}

std::int16_t Open_Calender_Modal(const QDate& dInDate, QDate& dOutDate)
{
    form_Calender& picker = Calender_Modal_Instance();
    picker.Cal_Set_Modal(dInDate);
    platform::runModal(picker);
    // A non-zero result, 1 for any cancel, returns here and leaves dOutDate as the caller passed
    // it.
    if (picker.iCal_Return != 0)
        return picker.iCal_Return;
    dOutDate = picker.dCal_Select_Date;
    return 0;
}

void Open_Calender_Modeless(const QDate& dInDate)
{
    form_Calender& viewer = Calender_Modeless_Instance();
    viewer.Cal_Set_Modeless(dInDate);
    // Raising and activating brings forward a viewer that was already open behind other windows.
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

} // namespace mv::calendar
