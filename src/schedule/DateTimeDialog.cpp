/*
 * Asks for a date and time by offering three choices: the planned moment, the moment the dialog
 * was filled, or a date and time typed in. Each choice has its own date and time pair, kept in
 * m_dates and m_times at the index of its Selection value. Open_Dialog must run before the dialog
 * is shown, because it fills all three pairs, selects Plan and locks the typed controls. Picking
 * an option records m_selection and unlocks the typed controls only for Set. confirm checks the
 * typed boxes only for Set, copies the chosen pair into dRetDate and dRetTime, and sets iRetValue
 * to -1. キャンセル and Esc set it to 0.
 */
#include "DateTimeDialog.h"

#include "calendar/CalendarDialog.h"
#include "SpinButton.h"
#include "schedule/core/TaskStore.h"
#include "schedule/core/TypedDateTime.h"

#include "db/Dates.h"
#include "platform/core/Platform.h"
#include "schedule/core/TaskTexts.h"
#include "shell/core/Config.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/Windows.h"
#include "shell/core/Utilities.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace mv::schedule {
namespace {

// These are in Selection order; choose compares against these tags, and only "Set" unlocks the
// typed boxes.
const QString kTags[3] = {QStringLiteral("Plan"), QStringLiteral("Now"), QStringLiteral("Set")};
const QString kDate = QStringLiteral("日付");
constexpr int kHourMaximum = 23;   // the hour box's tag
constexpr int kMinuteMaximum = 59; // the minute box's tag
constexpr int kHourStep = 1;       // the hour spin button's tag

// A bare line edit with no length limit, used for the typed date.
QLineEdit* textBox(const QString& name)
{
    auto* box = new QLineEdit;
    box->setObjectName(name);
    return box;
}

// A box of at most two digits that stores its maximum as its "Tag" property. Its width fits "000"
// plus a 12 px margin.
QLineEdit* timeBox(const QString& name, int maximum)
{
    QLineEdit* box = textBox(name);
    box->setMaxLength(2);
    box->setProperty("Tag", QString::number(maximum));
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    return box;
}

// Joins the schedule date display and the time display with one space, which is the text shown in
// the locked Plan and Now boxes.
QString dateAndTime(const QDate& date, const QTime& time)
{
    return db::dates::toScheduleDisplay(date) + u' ' + db::dates::timeToDisplay(time);
}

} // namespace

form_DateTime_Dialog::form_DateTime_Dialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    shell::centreWhenFirstShown(this);
    setObjectName(QStringLiteral("form_DateTime_Dialog"));
    setWindowTitle(QStringLiteral("日付・時刻の設定"));

    m_frame = new QGroupBox(QStringLiteral("日付・時刻の選択"));
    m_frame->setObjectName(QStringLiteral("frmTitle"));

    const QString captions[3] = {QStringLiteral("予定日時を設定する"), QStringLiteral("現在の日時を設定する"),
                                 QStringLiteral("日時を設定する")};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(captions[i]);
        option->setObjectName(QStringLiteral("optSelection(%1)").arg(i));
        option->setProperty("Tag", kTags[i]);
        // toggled fires for the button being unchecked as well as the one being checked, so only
        // the newly checked option calls choose.
        connect(option, &QRadioButton::toggled, this, [this, i](bool checked) {
            if (checked)
                choose(i);
        });
        m_options[i] = option;
    }

    m_plan = shell::lockedBox(QStringLiteral("txtPlan"));
    m_now = shell::lockedBox(QStringLiteral("txtNow"));
    // The width is measured on a sample with a weekday and a time, so the widest display fits.
    const int shownWidth = m_plan->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00(水) 00:00")) + 16;
    m_plan->setFixedWidth(shownWidth);
    m_now->setFixedWidth(shownWidth);

    m_setDate = textBox(QStringLiteral("txtSetDate"));
    m_setDate->setFixedWidth(m_setDate->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00(水)")) + 16);
    m_calendar = new QPushButton(QStringLiteral("C"));
    m_calendar->setObjectName(QStringLiteral("cmdSetCalender"));
    m_calendar->setAutoDefault(true); // Enter on the focused "C" presses it
    // Giving the button the same width as its height makes it square.
    m_calendar->setFixedWidth(m_calendar->sizeHint().height());
    connect(m_calendar, &QPushButton::clicked, this, [this] { pickDate(); });

    m_hour = timeBox(QStringLiteral("txtSetTimehh(0)"), kHourMaximum);
    m_hourSpin = new SpinButton;
    m_hourSpin->setObjectName(QStringLiteral("spbTimehh(0)"));
    m_hourSpin->setProperty("Tag", QString::number(kHourStep));
    m_minute = timeBox(QStringLiteral("txtSetTimenn(0)"), kMinuteMaximum);
    m_minuteSpin = new SpinButton;
    m_minuteSpin->setObjectName(QStringLiteral("spbTimenn(0)"));
    // The minute step is read at each click: the options may have changed it.
    connect(m_hourSpin, &SpinButton::up, this, [this] { spin(m_hour, kHourMaximum, kHourStep, kHourStep); });
    connect(m_hourSpin, &SpinButton::down, this, [this] { spin(m_hour, kHourMaximum, -kHourStep, kHourStep); });
    connect(m_minuteSpin, &SpinButton::up, this, [this] {
        // The setting is passed as both the step and the unit, so with a setting of 5 each click
        // moves the minutes by 5.
        const int step = shell::settings().data.SpbMinite;
        spin(m_minute, kMinuteMaximum, step, step);
    });
    connect(m_minuteSpin, &SpinButton::down, this, [this] {
        const int step = shell::settings().data.SpbMinite;
        spin(m_minute, kMinuteMaximum, -step, step);
    });

    auto* typed = new QHBoxLayout;
    typed->setSpacing(2);
    typed->addSpacing(22); // under the caption of its option
    typed->addWidget(m_setDate);
    typed->addWidget(m_calendar);
    typed->addSpacing(10);
    typed->addWidget(m_hour);
    typed->addWidget(m_hourSpin);
    auto* hourLabel = new QLabel(QStringLiteral("時"));
    hourLabel->setObjectName(QStringLiteral("lblTimehh"));
    typed->addWidget(hourLabel);
    typed->addSpacing(6);
    typed->addWidget(m_minute);
    typed->addWidget(m_minuteSpin);
    auto* minuteLabel = new QLabel(QStringLiteral("分"));
    minuteLabel->setObjectName(QStringLiteral("lblTimenn"));
    typed->addWidget(minuteLabel);
    typed->addStretch();

    auto* grid = new QGridLayout(m_frame);
    grid->setHorizontalSpacing(10);
    grid->addWidget(m_options[Plan], 0, 0);
    grid->addWidget(m_plan, 0, 1, Qt::AlignLeft);
    grid->addWidget(m_options[Now], 1, 0);
    grid->addWidget(m_now, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_options[Set], 2, 0, 1, 2);
    grid->addLayout(typed, 3, 0, 1, 2);
    grid->setContentsMargins(12, 8, 12, 10);

    m_ok = new QPushButton(QStringLiteral("ＯＫ"));
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel = new QPushButton(QStringLiteral("キャンセル"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancel, &QPushButton::clicked, this, &form_DateTime_Dialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // At construction no option is checked yet, so this toggles and runs choose(Plan).
    m_options[Plan]->setChecked(true);
    lockTypedControls(true);
    Set_IMEMode();
}

void form_DateTime_Dialog::Set_IMEMode()
{
    shell::Apply_IME_Modes({{m_setDate, 8}, {m_hour, 8}, {m_minute, 8}});
}

void form_DateTime_Dialog::Open_Dialog(const QString& sCaption, const QDate& dDate, const QTime& dTime)
{
    sInfCaption = sCaption;
    dInfPlanDate = dDate;
    dInfPlanTime = dTime;

    m_frame->setTitle(sInfCaption);
    m_options[Plan]->setChecked(true);
    // m_selection is set directly because setChecked emits nothing when Plan is already checked
    // from an earlier use.
    m_selection = Plan;

    m_dates[Plan] = dInfPlanDate;
    m_times[Plan] = dInfPlanTime;
    m_plan->setText(dateAndTime(m_dates[Plan], m_times[Plan]));

    // "Now" is the moment the dialog was filled, not the moment OK is pressed.
    const QDateTime now = platform::clock().now();
    const QTime time = now.time();
    m_dates[Now] = now.date();
    // Seconds are kept and milliseconds dropped, so the returned Now time is a whole second.
    m_times[Now] = QTime(time.hour(), time.minute(), time.second());
    m_now->setText(dateAndTime(m_dates[Now], m_times[Now]));

    // The Set pair starts as a copy of Plan, so the typed boxes open showing the planned date and
    // time.
    m_dates[Set] = m_dates[Plan];
    m_times[Set] = m_times[Plan];
    m_setDate->setText(db::dates::toScheduleDisplay(m_dates[Set]));
    // An invalid planned time leaves both the hour and the minute box empty.
    m_hour->setText(m_times[Set].isValid() ? m_times[Set].toString(QStringLiteral("HH")) : QString());
    m_minute->setText(m_times[Set].isValid() ? m_times[Set].toString(QStringLiteral("mm")) : QString());

    // Needed for the same reason as above: if Plan was already checked, choose does not run, and
    // the typed controls could stay unlocked from the last use.
    lockTypedControls(true);
}

void form_DateTime_Dialog::choose(int index)
{
    m_selection = index;
    lockTypedControls(kTags[index] != u"Set");
}

// The text boxes become read-only and the buttons disabled, so the boxes' values stay visible
// while locked.
void form_DateTime_Dialog::lockTypedControls(bool locked)
{
    m_setDate->setReadOnly(locked);
    m_hour->setReadOnly(locked);
    m_minute->setReadOnly(locked);
    m_calendar->setEnabled(!locked);
    m_hourSpin->setEnabled(!locked);
    m_minuteSpin->setEnabled(!locked);
}

void form_DateTime_Dialog::pickDate()
{
    QDate picked;
    // The calendar opens on today. Any nonzero result leaves the Set date and its box unchanged.
    if (calendar::Open_Calender_Modal(platform::clock().today(), picked) != 0)
        return;
    m_dates[Set] = picked;
    m_setDate->setText(db::dates::toScheduleDisplay(picked));
}

void form_DateTime_Dialog::spin(QLineEdit* box, int maximum, int step, int unit)
{
    // The box's number rounded to a whole number; 0 when it holds none.
    std::int16_t value = 0;
    QString ignored;
    // A result of 0 from Check_Numeric means the text held no number, so the spin starts from 0.
    if (shell::Check_Numeric(box->text(), value, ignored) == 0)
        value = 0;
    box->setText(Spin_Value_Proc(value, maximum, step, unit));
}

bool form_DateTime_Dialog::checkTyped()
{
    // Shows the given message for the field, moves the focus to the rejected box, and returns
    // false, so each check below can end in one line.
    auto refuse = [this](QLineEdit* box, void (*message)(const QString&, QWidget*), const QString& what) {
        message(what, this);
        box->setFocus();
        return false;
    };

    const QString typed = m_setDate->text();
    if (typed.isEmpty())
        return refuse(m_setDate, shell::xMsg_Not_Specified, kDate);
    // The typed text is read with today's date passed along. The Set date is stored only if the
    // text reads as a date.
    const std::optional<QDate> day = readTypedDay(typed, platform::clock().today());
    if (!day)
        return refuse(m_setDate, shell::xMsg_Input_Error, kDate);
    m_dates[Set] = *day;

    const auto time = readTypedTime(m_hour->text(), m_minute->text());
    // The refusal names the hour or the minute box and tells whether the value was missing or
    // invalid, which picks both the message and the box that gets the focus.
    if (const auto* refused = std::get_if<TimeRefusal>(&time)) {
        return refuse(refused->hour ? m_hour : m_minute,
                      refused->missing ? shell::xMsg_Not_Specified : shell::xMsg_Input_Error,
                      refused->hour ? kHourSubject : kMinuteSubject);
    }
    m_times[Set] = std::get<QTime>(time);
    return true;
}

bool form_DateTime_Dialog::confirm()
{
    // Only Set is checked, because the Plan and Now pairs were fixed by Open_Dialog. The Set pair
    // is re-read from the boxes on every ＯＫ.
    if (m_selection == Set && !checkTyped())
        return false;
    // The index is the current Selection, so the pair returned is the one of the checked option.
    dRetDate = m_dates[m_selection];
    dRetTime = m_times[m_selection];
    iRetValue = -1;
    done(QDialog::Accepted);
    return true;
}

void form_DateTime_Dialog::closeEvent(QCloseEvent* event)
{
    // The user's close command acts as OK and may be refused; the program may
    // always close the window.
    if (!event->spontaneous() || !isVisible() || confirm()) {
        event->accept();
        return;
    }
    event->ignore();
}

void form_DateTime_Dialog::reject()
{
    // キャンセル and Esc.
    iRetValue = 0;
    QDialog::reject();
}

void form_DateTime_Dialog::keyPressEvent(QKeyEvent* event)
{
    // There is no default button: Enter presses only the button that has the focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !qobject_cast<QPushButton*>(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mv::schedule
