/*
 * Edits a recurring schedule rule for a task: a daily, weekly or monthly pattern, a start date and
 * optional end date, start and completion times that can each be all-day, and the number of days
 * until completion. The rule lives in m_edit. Add_Proc or Update_Proc must fill it, and then
 * showRule copies it into the widgets, before the dialog is shown. ＯＫ gathers the raw texts
 * through input(), lets m_edit.takeInput check them, and stores the rule through m_datWork.
 * iRetValue ends as 0 after a save, 2 after the rule is removed, and 1 after a cancel. A title-bar
 * close is handled like ＯＫ.
 */
#include "schedule/RegularScheduleDialog.h"

#include "platform/core/Platform.h"
#include "calendar/CalendarDialog.h"
#include "schedule/SpinButton.h"
#include "schedule/StoreMessages.h"
#include "schedule/core/TaskStore.h"
#include "schedule/core/TaskTexts.h"
#include "shell/core/Config.h"
#include "shell/DialogParts.h"
#include "shell/ImeMode.h"
#include "shell/Messages.h"
#include "shell/core/Utilities.h"
#include "shell/Windows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mv::schedule {
namespace {

// The index is the pattern number (0 day, 1 week, 2 month), used for both m_paturn and m_settings.
const QString kPatterns[3] = {QStringLiteral("日"), QStringLiteral("週"), QStringLiteral("月")};
// Sunday comes first, and index k is both the checkbox in m_chkWeeks and the k-th weekday entry of
// the rule.
const QString kWeekdays[7] = {QStringLiteral("日曜日"), QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                              QStringLiteral("水曜日"), QStringLiteral("木曜日"), QStringLiteral("金曜日"),
                              QStringLiteral("土曜日")};
constexpr int kHourMaximum = 23;   // the hour boxes' tag
constexpr int kMinuteMaximum = 59; // the minute boxes' tag
constexpr int kHourStep = 1;       // the hour spin buttons' tag
// The month-day boxes are laid out in two rows of seven.
constexpr int kMonthBoxes = 14;

QLabel* label(const QString& text)
{
    return new QLabel(text);
}

// A right-aligned number box `digits` wide.
QLineEdit* numberBox(const QString& name, int digits)
{
    // Width fits one more digit than allowed plus 12 px; for example, digits 3 is measured on
    // "0000".
    QLineEdit* box = shell::textBox(name, digits);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(digits + 1, u'0')) + 12);
    return box;
}

// A two-digit number box that carries its maximum as the "Tag" property.
QLineEdit* timeBox(const QString& name, int maximum)
{
    QLineEdit* box = numberBox(name, 2);
    box->setProperty("Tag", QString::number(maximum));
    return box;
}

QPushButton* calendarButton(const QString& name)
{
    // The width is set to the height, which makes the calendar button square.
    QPushButton* button = shell::plainButton(name, QStringLiteral("C"));
    button->setFixedWidth(button->sizeHint().height());
    return button;
}

} // namespace

form_RegularSchedule_Dialog::form_RegularSchedule_Dialog(const db::DatabaseHandle& schedule, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    shell::centreWhenFirstShown(this);
    setObjectName(QStringLiteral("form_RegularSchedule_Dialog"));
    setWindowTitle(QStringLiteral("定期スケジュールの設定"));
    // This is bound first because Update_Proc, store and remove all go through m_datWork.
    m_datWork.setDatabase(schedule);
    buildWindow();
    shell::noDefaultButton(this);
    Set_IMEMode();
}

form_RegularSchedule_Dialog::~form_RegularSchedule_Dialog() = default;

void form_RegularSchedule_Dialog::buildWindow()
{
    // パターン
    auto* patterns = new QGroupBox(QStringLiteral("パターン"));
    patterns->setObjectName(QStringLiteral("fraPaturn"));
    auto* patternColumn = new QVBoxLayout(patterns);
    for (int i = 0; i < 3; ++i) {
        m_paturn[i] = new QRadioButton(kPatterns[i]);
        m_paturn[i]->setObjectName(QStringLiteral("optPaturn(%1)").arg(i));
        patternColumn->addWidget(m_paturn[i]);
        // clicked fires only on user clicks, so the setChecked inside choosePattern does not call
        // it again.
        connect(m_paturn[i], &QRadioButton::clicked, this, [this, i] { choosePattern(i); });
    }
    patternColumn->addStretch();

    // 設定, one frame per pattern in the same place.
    for (int i = 0; i < 3; ++i) {
        m_settings[i] = new QGroupBox(QStringLiteral("設定"));
        m_settings[i]->setObjectName(QStringLiteral("fraSetting(%1)").arg(i));
    }
    m_optDate[0] = new QRadioButton(QStringLiteral("間隔で指定："));
    m_optDate[1] = new QRadioButton(QStringLiteral("すべての平日を指定"));
    for (int i = 0; i < 2; ++i)
        m_optDate[i]->setObjectName(QStringLiteral("optDate(%1)").arg(i));
    m_dates = numberBox(regularField::Dates, 3);
    auto* byDays = new QGridLayout(m_settings[0]);
    byDays->addWidget(m_optDate[0], 0, 0);
    byDays->addWidget(m_dates, 0, 1);
    byDays->addWidget(label(QStringLiteral("日おき")), 0, 2);
    byDays->addWidget(m_optDate[1], 1, 0, 1, 3);
    byDays->setColumnStretch(3, 1);
    byDays->setRowStretch(2, 1);

    m_weeks = numberBox(regularField::Weeks, 2);
    auto* byWeeks = new QGridLayout(m_settings[1]);
    auto* weeksRow = new QHBoxLayout;
    weeksRow->addWidget(label(QStringLiteral("間隔")));
    weeksRow->addWidget(m_weeks);
    weeksRow->addWidget(label(QStringLiteral("週おき")));
    weeksRow->addStretch();
    byWeeks->addLayout(weeksRow, 0, 0, 1, 4);
    for (int k = 0; k < 7; ++k) {
        m_chkWeeks[k] = new QCheckBox(kWeekdays[k]);
        m_chkWeeks[k]->setObjectName(regularField::weekday(k));
        // The weekday boxes run four to a row: for example, k 5 (金曜日) goes to row 2, column 1.
        byWeeks->addWidget(m_chkWeeks[k], 1 + k / 4, k % 4);
    }

    auto* byMonth = new QGridLayout(m_settings[2]);
    byMonth->addWidget(label(QStringLiteral("日付の指定")), 0, 0, 1, 7);
    for (int k = 0; k < kMonthBoxes; ++k) {
        m_months[k] = numberBox(regularField::month(k), 2);
        // For example, k 9 goes to row 1 + 9/7 = 2, column 9%7 = 2.
        byMonth->addWidget(m_months[k], 1 + k / 7, k % 7);
    }
    byMonth->setRowStretch(3, 1);

    auto* top = new QGridLayout;
    top->addWidget(patterns, 0, 0);
    // All three frames sit in cell (0,1), which is why only one of them may be visible.
    for (QGroupBox* frame : m_settings)
        top->addWidget(frame, 0, 1);
    top->setColumnStretch(1, 1);

    // 定期スケジュールの期間
    auto* term = new QGroupBox(QStringLiteral("定期スケジュールの期間"));
    term->setObjectName(QStringLiteral("fraTerm"));
    m_chkTerm = new QCheckBox(QStringLiteral("終了日："));
    m_chkTerm->setObjectName(QStringLiteral("chkTerm"));
    auto* termRow = new QHBoxLayout(term);
    termRow->addWidget(label(QStringLiteral("開始日：")));
    for (int i = 0; i < 2; ++i) {
        m_termDate[i] = shell::textBox(regularField::termDate(i), 16);
        m_termDate[i]->setFixedWidth(m_termDate[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00(水)")) + 24);
        m_termCalendar[i] = calendarButton(QStringLiteral("cmdTermCalender(%1)").arg(i));
        connect(m_termCalendar[i], &QPushButton::clicked, this, [this, i] { cmdTermCalender_Click(i); });
        // The end-date checkbox goes between the start and end dates, so it is added only before
        // the second date.
        if (i == 1) {
            termRow->addSpacing(16);
            termRow->addWidget(m_chkTerm);
        }
        termRow->addWidget(m_termDate[i]);
        termRow->addWidget(m_termCalendar[i]);
    }
    termRow->addStretch();
    connect(m_chkTerm, &QCheckBox::clicked, this, [this] { applyTerm(); });

    // 着手予定 and 完了予定: a row of time boxes each.
    const auto timeRow = [this](int row, const QString& caption) {
        auto* line = new QHBoxLayout;
        line->setSpacing(2);
        line->addWidget(label(caption));
        m_hour[row] = timeBox(regularField::hour(row), kHourMaximum);
        m_hourSpin[row] = new SpinButton;
        m_hourSpin[row]->setObjectName(QStringLiteral("spbTimehh(%1)").arg(row));
        m_hourSpin[row]->setProperty("Tag", QString::number(kHourStep));
        m_hourLabel[row] = label(QStringLiteral("時"));
        m_minute[row] = timeBox(regularField::minute(row), kMinuteMaximum);
        m_minuteSpin[row] = new SpinButton;
        m_minuteSpin[row]->setObjectName(QStringLiteral("spbTimenn(%1)").arg(row));
        m_minuteLabel[row] = label(QStringLiteral("分"));
        m_allDay[row] = new QCheckBox(QStringLiteral("終日"));
        m_allDay[row]->setObjectName(QStringLiteral("chkDate(%1)").arg(row));
        for (QWidget* w : std::initializer_list<QWidget*>{m_hour[row], m_hourSpin[row], m_hourLabel[row]})
            line->addWidget(w);
        line->addSpacing(6);
        for (QWidget* w : std::initializer_list<QWidget*>{m_minute[row], m_minuteSpin[row], m_minuteLabel[row]})
            line->addWidget(w);
        line->addSpacing(12);
        line->addWidget(m_allDay[row]);
        line->addStretch();
        // These are copied so that each lambda below holds the box of its own row, not the row
        // index.
        QLineEdit* hour = m_hour[row];
        QLineEdit* minute = m_minute[row];
        connect(m_hourSpin[row], &SpinButton::up, this, [this, hour] { spin(hour, kHourMaximum, kHourStep, kHourStep); });
        connect(m_hourSpin[row], &SpinButton::down, this,
                [this, hour] { spin(hour, kHourMaximum, -kHourStep, kHourStep); });
        // The minute step is read at each click: the options may have changed it.
        connect(m_minuteSpin[row], &SpinButton::up, this, [this, minute] {
            const int step = shell::settings().data.SpbMinite;
            spin(minute, kMinuteMaximum, step, step);
        });
        connect(m_minuteSpin[row], &SpinButton::down, this, [this, minute] {
            const int step = shell::settings().data.SpbMinite;
            spin(minute, kMinuteMaximum, -step, step);
        });
        connect(m_allDay[row], &QCheckBox::clicked, this, [this, row] { applyAllDay(row); });
        return line;
    };

    auto* start = new QGroupBox(QStringLiteral("着手予定"));
    start->setObjectName(QStringLiteral("fraBegin"));
    auto* startLayout = new QVBoxLayout(start);
    startLayout->addLayout(timeRow(0, QStringLiteral("着手時刻：")));

    auto* complete = new QGroupBox(QStringLiteral("完了予定"));
    complete->setObjectName(QStringLiteral("fraComplete"));
    auto* completeLayout = new QVBoxLayout(complete);
    auto* daysRow = new QHBoxLayout;
    m_completeDates = numberBox(regularField::CompleteDates, 3);
    daysRow->addWidget(label(QStringLiteral("作業完了までの日数：")));
    daysRow->addWidget(m_completeDates);
    daysRow->addWidget(label(QStringLiteral("（０は着手日と同じ）")));
    daysRow->addStretch();
    completeLayout->addLayout(daysRow);
    completeLayout->addLayout(timeRow(1, QStringLiteral("完了時刻：")));

    m_ok = shell::plainButton(QStringLiteral("cmdOK"), QStringLiteral("ＯＫ"));
    m_cancel = shell::plainButton(QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"));
    m_purge = shell::plainButton(QStringLiteral("cmdPurge"), QStringLiteral("定期ｽｹｼﾞｭｰﾙの取消し"));
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, &form_RegularSchedule_Dialog::reject);
    connect(m_purge, &QPushButton::clicked, this, &form_RegularSchedule_Dialog::cmdPurge_Click);
    // The minimum width is set so the whole half-width caption shows.
    m_purge->setMinimumWidth(m_purge->fontMetrics().horizontalAdvance(m_purge->text()) + 24);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_purge);
    buttons->addSpacing(24);
    buttons->addStretch();
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(term);
    layout->addWidget(start);
    layout->addWidget(complete);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab in reading order: the patterns, the frame shown, the period, the times, the buttons.
    std::vector<QWidget*> order{m_paturn[0], m_paturn[1], m_paturn[2], m_optDate[0], m_dates, m_optDate[1], m_weeks};
    order.insert(order.end(), m_chkWeeks.begin(), m_chkWeeks.end());
    order.insert(order.end(), m_months.begin(), m_months.end());
    order.insert(order.end(), {m_termDate[0], m_termCalendar[0], m_chkTerm, m_termDate[1], m_termCalendar[1],
                               m_hour[0], m_minute[0], m_allDay[0], m_completeDates, m_hour[1], m_minute[1],
                               m_allDay[1], m_ok, m_cancel, m_purge});
    // The order includes the widgets of hidden frames; Qt skips hidden widgets when moving by Tab.
    shell::tabOrder(order);
}

void form_RegularSchedule_Dialog::Set_IMEMode()
{
    // With option 1 every date and number box gets mode 8; otherwise it gets 0.
    const bool on = shell::settings().extra.Opt_IMEMode == 1;
    std::vector<QWidget*> fields{m_termDate[0], m_termDate[1], m_hour[0], m_minute[0], m_hour[1], m_minute[1],
                                 m_completeDates, m_dates, m_weeks};
    fields.insert(fields.end(), m_months.begin(), m_months.end());
    for (QWidget* field : fields)
        shell::Set_IME_Mode(field, on ? 8 : 0);
}

void form_RegularSchedule_Dialog::Add_Proc(const Work& oWork, const CheckLists& cCheckLists, const Documents& cDocuments)
{
    // Builds a new rule from the task data with today as the reference date, and showRule puts it
    // on screen.
    m_edit.Add_Proc(oWork, cCheckLists, cDocuments, platform::clock().today());
    showRule();
}

void form_RegularSchedule_Dialog::Update_Proc(const Work& oWork, const CheckLists& cCheckLists,
                                              const Documents& cDocuments, qint32 sRGID)
{
    // Loads rule sRGID from the schedule file. Any store error is shown, and the dialog still
    // displays whatever m_edit holds.
    showStoreErrors(m_edit.Update_Proc(oWork, cCheckLists, cDocuments, sRGID, m_datWork, platform::clock().today()),
                    this);
    showRule();
}

void form_RegularSchedule_Dialog::showRule()
{
    const Regular& R = m_edit.rule;
    // A stored pattern out of range is clamped; for example, 5 becomes 2 (月) and -1 becomes 0 (日).
    choosePattern(std::clamp<int>(R.パターン区分, 0, 2));
    m_termDate[0]->setText(Format_Full_Date(R.期間_開始日));
    m_termDate[1]->setText(Format_Full_Date(R.期間_終了日));
    m_chkTerm->setChecked(R.期間_終了フラグ == 1);
    // The checkbox is set without a click signal, so the end date's visibility is applied here.
    applyTerm();
    const QTime times[2] = {R.着手_時刻, R.完了_時刻};
    const qint16 flags[2] = {R.着手_時刻フラグ, R.完了_時刻フラグ};
    for (int row = 0; row < 2; ++row) {
        m_hour[row]->setText(Format_Hour(times[row]));
        m_minute[row]->setText(Format_Minute(times[row]));
        m_allDay[row]->setChecked(flags[row] == 1);
        // The same applies to each all-day box, which hides its time widgets.
        applyAllDay(row);
    }
    m_completeDates->setText(QString::number(R.完了_日数));
    // Removing is offered only for a rule that is already in the file.
    m_purge->setEnabled(m_edit.isStored());
}

void form_RegularSchedule_Dialog::choosePattern(int pattern)
{
    m_pattern = pattern;
    m_paturn[pattern]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        m_settings[i]->setVisible(i == pattern);
    // The frame shows the rule's stored values again: what was typed and not confirmed goes.
    const Regular& R = m_edit.rule;
    switch (pattern) {
    case 0:
        // A パターン種別 of 1 selects "all weekdays"; any other value selects the interval.
        m_optDate[R.パターン種別 == 1 ? 1 : 0]->setChecked(true);
        m_dates->setText(QString::number(R.日_間隔));
        break;
    case 1: {
        m_weeks->setText(QString::number(R.週_間隔));
        const std::vector<int> ticks = listEntries(R.週_曜日, 7);
        // An entry equal to 1 ticks its weekday; boxes past the last entry keep their state.
        for (std::size_t k = 0; k < ticks.size(); ++k)
            m_chkWeeks[k]->setChecked(ticks[k] == 1);
        break;
    }
    case 2: {
        const std::vector<int> days = listEntries(R.月_日付, kMonthBoxes);
        for (int k = 0; k < kMonthBoxes; ++k)
            m_months[k]->setText(std::size_t(k) < days.size() ? QString::number(days[std::size_t(k)]) : QString());
        break;
    }
    }
}

void form_RegularSchedule_Dialog::applyTerm()
{
    const bool on = m_chkTerm->isChecked();
    // Only visibility changes; the end date's text stays and is still read by input().
    m_termDate[1]->setVisible(on);
    m_termCalendar[1]->setVisible(on);
}

void form_RegularSchedule_Dialog::applyAllDay(int row)
{
    // The six time widgets are hidden, not cleared, so their texts still go into input().
    const bool allDay = m_allDay[row]->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{m_hour[row], m_hourSpin[row], m_hourLabel[row], m_minute[row],
                                                      m_minuteSpin[row], m_minuteLabel[row]})
        w->setVisible(!allDay);
}

void form_RegularSchedule_Dialog::spin(QLineEdit* box, int maximum, int step, int unit)
{
    // The box's number rounded to a whole number; 0 when it holds none.
    std::int16_t value = 0;
    QString ignored;
    // Unlike in the date-and-time dialog, a negative number also restarts from 0.
    if (shell::Check_Numeric(box->text(), value, ignored) == 0 || value < 0)
        value = 0;
    box->setText(Spin_Value_Proc(value, maximum, step, unit));
}

void form_RegularSchedule_Dialog::cmdTermCalender_Click(int index)
{
    QDate picked;
    // Any nonzero result from the calendar leaves both the box and the rule unchanged.
    if (calendar::Open_Calender_Modal(platform::clock().today(), picked) != 0)
        return;
    // The chosen date goes both into the box and straight into the rule.
    m_termDate[index]->setText(Format_Full_Date(picked));
    if (index == 0)
        m_edit.rule.期間_開始日 = picked;
    else
        m_edit.rule.期間_終了日 = picked;
}

// Collects the widgets' raw texts and ticks without checking them, including those of hidden
// frames and hidden time boxes; takeInput decides what counts.
RegularInput form_RegularSchedule_Dialog::input() const
{
    RegularInput in;
    in.pattern = m_pattern;
    in.kind = m_optDate[1]->isChecked() ? 1 : 0;
    in.dates = m_dates->text();
    in.weeks = m_weeks->text();
    for (int k = 0; k < 7; ++k)
        in.weekdays[k] = m_chkWeeks[k]->isChecked();
    for (int k = 0; k < kMonthBoxes; ++k)
        in.months[k] = m_months[k]->text();
    for (int i = 0; i < 2; ++i) {
        in.termDates[i] = m_termDate[i]->text();
        in.allDay[i] = m_allDay[i]->isChecked();
        in.hours[i] = m_hour[i]->text();
        in.minutes[i] = m_minute[i]->text();
    }
    in.termEnd = m_chkTerm->isChecked();
    in.completeDates = m_completeDates->text();
    return in;
}

bool form_RegularSchedule_Dialog::cmdOK_Click()
{
    if (const auto refusal = m_edit.takeInput(input(), platform::clock().today())) {
        // Each kind of refusal picks its message box; Plain shows the text as given, with an
        // exclamation icon.
        switch (refusal->kind) {
        case InputRefusal::Kind::NotSpecified: shell::xMsg_Not_Specified(refusal->text, this); break;
        case InputRefusal::Kind::InputError: shell::xMsg_Input_Error(refusal->text, this); break;
        case InputRefusal::Kind::Plain:
            shell::Show_Message(refusal->text, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
            break;
        }
        // The refusal names its field by object name, which is why the boxes carry the
        // regularField names.
        if (auto* field = findChild<QWidget*>(refusal->focus))
            field->setFocus();
        return false;
    }
    // A failed store leaves the file as it was; the dialog stays open to try again or cancel.
    if (!showStoreErrors(m_edit.store(m_datWork), this))
        return false;
    // 0 marks a saved rule, as opposed to 1 for a cancel and 2 for a removal.
    iRetValue = 0;
    done(QDialog::Accepted);
    return true;
}

void form_RegularSchedule_Dialog::cmdPurge_Click()
{
    if (!m_edit.isStored())
        return;
    // A failed removal leaves the dialog open.
    if (!showStoreErrors(m_edit.remove(m_datWork), this))
        return;
    // A removal also ends with Accepted, so callers tell it apart from a save only by iRetValue
    // being 2.
    iRetValue = 2;
    done(QDialog::Accepted);
}

void form_RegularSchedule_Dialog::closeEvent(QCloseEvent* event)
{
    // The user's close command acts as ＯＫ and may be refused; the program may always
    // close the window.
    if (!event->spontaneous() || !isVisible() || cmdOK_Click()) {
        event->accept();
        return;
    }
    event->ignore();
}

void form_RegularSchedule_Dialog::keyPressEvent(QKeyEvent* event)
{
    // There is no default button: Enter presses only the button that has the focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !qobject_cast<QPushButton*>(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void form_RegularSchedule_Dialog::reject()
{
    // キャンセル and Esc.
    iRetValue = 1;
    QDialog::reject();
}

} // namespace mv::schedule
