/*
 * Shows a month calendar either as a modeless viewer, which marks the given day, or as a modal
 * picker, which returns the day the user clicks. Each use keeps one lazily created instance.
 * Open_Calender_Modal and Open_Calender_Modeless set its mode through Cal_Set_Modal or
 * Cal_Set_Modeless, and both end in Initial_Proc, which fills the year and month selectors, the
 * current-date box and the day grid. Choosing a year or month redraws the grid through
 * Check_Date_Proc, and a day click reaches clickDay through CellClickFilter. OK, キャンセル, Esc and
 * the close command then set iCal_Return: 0 for OK, 1 for cancelled.
 */
#include "CalendarDialog.h"

#include "Calendar.h"

#include "platform/Platform.h"
#include "shell/Messages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <functional>

namespace mv::schedule {
namespace {

const QString kCaptionViewer = QStringLiteral("カレンダー");
const QString kCaptionPicker = QStringLiteral("カレンダー（日付の選択）");
const QString kOkPicker = QStringLiteral("ＯＫ");
const QString kOkViewer = QStringLiteral("終了");
const QString kNoDateSelected = QStringLiteral("日付が選択されていません。");
const QString kYearError = QStringLiteral("年の指定に誤りがあります。");
const QString kMonthError = QStringLiteral("月の指定に誤りがあります。");

// Name of the dynamic property in which each day cell stores its index into m_days; the click
// filter reads it back.
constexpr const char* kCellProperty = "calendarCell";

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

// Day cells react to a click like a button: press and release on the same cell.
class CellClickFilter : public QObject {
public:
    CellClickFilter(QObject* parent, std::function<void(int)> onClick)
        : QObject(parent)
        , m_onClick(std::move(onClick))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* cell = qobject_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the release is handled. Qt sends a release to the widget that got the press, so a
        // release inside the same cell means press and release were both on that cell. Disabled
        // cells, which hold no day this month, and other mouse buttons are passed on.
        if (!cell || !cell->isEnabled() || mouse->button() != Qt::LeftButton
            || !cell->rect().contains(mouse->position().toPoint()))
            return false;
        m_onClick(cell->property(kCellProperty).toInt());
        return true;
    }

private:
    std::function<void(int)> m_onClick;
};

// Makes a centred label. An invalid colour, such as the {} passed for plain headings, keeps the
// default text colour.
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
    return QColor(0, 0, 255);
}

QColor form_Calender::selectionColour()
{
    return QColor(240, 255, 15);
}

form_Calender::form_Calender(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("form_Calender"));
    setWindowTitle(kCaptionViewer);
    // An open viewer must not keep the program running once the main window ends it.
    setAttribute(Qt::WA_QuitOnClose, false);

    m_year = new QComboBox;
    m_year->setObjectName(QStringLiteral("cmb_Year"));
    // Editable with NoInsert: Check_Date_Proc reads the typed text, but the text is never added to
    // the item list.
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
    auto* grid = new QFrame;
    grid->setObjectName(QStringLiteral("frm_Days"));
    grid->setFrameShape(QFrame::Box);
    grid->setAutoFillBackground(true);
    {
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        grid->setPalette(palette);
    }
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(1, 1, 1, 1);
    cells->setSpacing(1);
    const QString weekdays[7] = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                 QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                 QStringLiteral("土")};
    for (int i = 0; i < 7; ++i) {
        // The Sunday heading is red and the Saturday heading green. The weekdays in between get an
        // invalid colour and keep the default.
        const QColor colour = i == 0 ? QColor(255, 0, 0) : i == 6 ? QColor(0, 128, 0) : QColor();
        QLabel* label = heading(QStringLiteral("Label1(%1)").arg(i), weekdays[i], colour);
        label->setMinimumHeight(20);
        cells->addWidget(label, 0, i);
    }
    // One filter serves all the cells and tells them apart by the kCellProperty index each cell
    // carries.
    auto* filter = new CellClickFilter(this, [this](int cell) { clickDay(cell); });
    for (int i = 0; i < CalendarMonth::kCells; ++i) {
        auto* cell = new QLabel;
        cell->setObjectName(QStringLiteral("lbl_Days(%1)").arg(i));
        cell->setAlignment(Qt::AlignCenter);
        cell->setMinimumSize(34, 24);
        cell->setAutoFillBackground(true);
        cell->setProperty(kCellProperty, i);
        cell->installEventFilter(filter);
        // A hidden cell keeps its place so the weeks stay in their columns.
        QSizePolicy policy = cell->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        cell->setSizePolicy(policy);
        // Cell i goes to row 1 + i / kColumns and column i % kColumns, below the weekday headings
        // in row 0, so m_days runs in reading order through the weeks.
        cells->addWidget(cell, 1 + i / CalendarMonth::kColumns, i % CalendarMonth::kColumns);
        m_days[i] = cell;
    }

    m_curDate = new QLineEdit;
    m_curDate->setObjectName(QStringLiteral("txt_Cur_Date"));
    m_curDate->setReadOnly(true);
    // The current-date box cannot take focus and is painted in the button colour, so it reads like
    // a label. The selected-date box keeps the normal base colour.
    m_curDate->setFocusPolicy(Qt::NoFocus);
    {
        QPalette palette = m_curDate->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        m_curDate->setPalette(palette);
    }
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
    // OK is the default button, so Enter runs confirm(). キャンセル is not auto-default, so focusing it
    // never takes Enter over.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = new QPushButton(QStringLiteral("キャンセル"));
    m_cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    // キャンセル always records cancelled (1) in either mode, although the viewer hides this button.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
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
    // The dialog takes the fixed size of its layout, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void form_Calender::Cal_Set_Modeless(const QDate& dInDate)
{
    // The viewer leaves iCal_Return and dCal_Select_Date as they were; only the picker resets
    // them.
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
    // The given date acts as today: it is marked in the grid and shown in the current-date box.
    // The shown month starts there with no day selected, which m_selectedDay 0 records.
    m_given = dInDate;
    m_todayYear = dInDate.year();
    m_todayMonth = dInDate.month();
    m_todayDay = dInDate.day();
    m_shownYear = dInDate.year();
    m_shownMonth = dInDate.month();
    m_selectedDay = 0;
    Set_Year_Month_Proc(dInDate);
    Set_Cur_Date_Proc(dInDate);
    Set_Date_Proc(dInDate, 0);
}

void form_Calender::Set_Year_Month_Proc(const QDate& dDate)
{
    m_year->clear();
    // The year list is rebuilt from the given date and item kYearSelectorSpan is made current. The
    // month list is 1 to 12 with the given month chosen.
    m_year->addItems(yearSelectorItems(dDate));
    m_year->setCurrentIndex(kYearSelectorSpan);
    m_month->clear();
    for (int month = 1; month <= 12; ++month)
        m_month->addItem(QString::number(month));
    m_month->setCurrentIndex(dDate.month() - 1);
}

void form_Calender::setCellBackground(int cell, const QColor& colour)
{
    QLabel* label = m_days[cell];
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
}

void form_Calender::Set_Date_Proc(const QDate& iDspDate, std::int16_t iParm)
{
    const QColor face = palette().color(QPalette::Button);
    const QColor text = palette().color(QPalette::WindowText);
    // Every redraw first blanks all cells: each is hidden, disabled and reset to the button face,
    // which also clears the selection highlight. The selected date itself stays in
    // dCal_Select_Date and its text box.
    for (QLabel* cell : m_days) {
        cell->clear();
        cell->hide();
        cell->setFrameShape(QFrame::NoFrame);
        QPalette colours = cell->palette();
        colours.setColor(QPalette::Window, face);
        colours.setColor(QPalette::WindowText, text);
        cell->setPalette(colours);
        cell->setEnabled(false);
    }

    const CalendarMonth month = CalendarMonth::of(iDspDate);
    // Only the cells for days 1 to dayCount are shown and enabled, so the filter ignores clicks on
    // the rest.
    for (int day = 1; day <= month.dayCount(); ++day) {
        QLabel* cell = m_days[month.cellOf(day)];
        cell->setText(QString::number(day));
        cell->show();
        cell->setEnabled(true);
    }

    auto markToday = [&](int day) {
        QLabel* cell = m_days[month.cellOf(day)];
        QPalette colours = cell->palette();
        colours.setColor(QPalette::WindowText, todayTextColour());
        cell->setPalette(colours);
    };
    // iParm 0 makes the drawn date the new today and marks it. Any other iParm marks today only
    // when the shown month is today's month, for example after switching away from it and back.
    if (iParm == 0) {
        markToday(iDspDate.day());
        m_todayYear = iDspDate.year();
        m_todayMonth = iDspDate.month();
        m_todayDay = iDspDate.day();
    } else if (month.year() == m_todayYear && month.month() == m_todayMonth) {
        markToday(m_todayDay);
    }
}

void form_Calender::Set_Cur_Date_Proc(const QDate& dCurDate)
{
    m_curDate->setText(dateWithWeekday(dCurDate));
}

void form_Calender::Check_Date_Proc()
{
    using Outcome = SelectorReading::Outcome;
    // Only a Month outcome changes the shown month. The error outcomes warn and leave the grid,
    // m_shownYear and m_shownMonth as they were, and Nothing changes nothing.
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
        // The grid is drawn from the 1st of the chosen month with iParm 1, so the recorded today
        // is kept.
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
    // The previously selected cell goes back to the button face before the new one is coloured, so
    // only one cell stays highlighted.
    setCellBackground(m_selectedCell, palette().color(QPalette::Button));
    setCellBackground(cell, selectionColour());
    m_selectedCell = cell;
    // The day comes from the cell's text, and the year and month from the shown month. Clicking
    // the cell reading 15 while year Y, month M is shown gives QDate(Y, M, 15).
    m_selectedDay = m_days[cell]->text().toInt();
    dCal_Select_Date = QDate(m_shownYear, m_shownMonth, m_selectedDay);
    Set_Sel_Date_Proc(dCal_Select_Date);
}

bool form_Calender::confirm()
{
    // Only the picker requires a chosen day. Without one it shows a message and returns false,
    // which closeEvent uses to keep the window open; the viewer always accepts.
    if (m_mode == 1 && m_selectedDay == 0) {
        shell::Show_Message(kNoDateSelected, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
        return false;
    }
    iCal_Return = 0;
    done(QDialog::Accepted);
    return true;
}

void form_Calender::reject()
{
    // Esc: the picker's キャンセル; the viewer has no cancel button and simply closes.
    if (m_mode == 1) {
        iCal_Return = 1;
        done(QDialog::Rejected);
    } else {
        // Esc in the viewer is recorded as OK (0), the same as its 終了 button.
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

void form_Calender::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The dialog is centred only on its first show; later shows keep it wherever the user moved
    // it.
    if (!m_placed) {
        m_placed = true;
        centreOnScreen(this);
    }
}

namespace {

// A QPointer slot becomes null if its dialog is deleted, and instance() then builds a new one.
QPointer<form_Calender> g_modal;
QPointer<form_Calender> g_modeless;

void deleteInstances()
{
    // Deleting through a null QPointer does nothing, so an instance that was never created is
    // skipped.
    delete g_modal.data();
    delete g_modeless.data();
}

form_Calender& instance(QPointer<form_Calender>& slot)
{
    if (!slot) {
        // The post routine is registered once for both slots; qAddPostRoutine runs it when the
        // QCoreApplication is destroyed.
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
    // A cancelled picker returns 1 and leaves dOutDate untouched; only OK writes the chosen date.
    if (picker.iCal_Return != 0)
        return picker.iCal_Return;
    dOutDate = picker.dCal_Select_Date;
    return 0;
}

void Open_Calender_Modeless(const QDate& dInDate)
{
    form_Calender& viewer = Calender_Modeless_Instance();
    // Called on a viewer that is already open, this resets it to the given date and brings it to
    // the front instead of opening a second window.
    viewer.Cal_Set_Modeless(dInDate);
    viewer.show();
    viewer.raise();
    viewer.activateWindow();
}

} // namespace mv::schedule
