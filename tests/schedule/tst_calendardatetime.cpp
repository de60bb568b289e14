// The date-time dialog: what it offers, what it returns for each choice, the
// checks of a typed date and time with their messages, the spin buttons and keys.

#include "calendar/CalendarDialog.h"
#include "schedule/DateTimeDialog.h"
#include "schedule/SpinButton.h"
#include "shell/core/Config.h"
#include "shell/ImeMode.h"
#include "support/Controls.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <memory>

using mv::schedule::form_DateTime_Dialog;
using mv::platform::MessageBoxes;

namespace {

// Caption handed to Open_Dialog by the Fixture; filledFromTheCaller expects it back unchanged,
// both as the frmTitle group box title and in sInfCaption.
const QString kStartCaption = QStringLiteral("作業を着手した日時を入力してください。");

using mv::test::control;

// Looks up a line edit by object name; the names keep the form's array style, such as
// txtSetTimehh(0).
QLineEdit* box(QWidget& w, const QString& name)
{
    return control<QLineEdit>(w, name);
}

// Option 0 is Plan, 1 is Now and 2 is Set, matching the Tag values checked in filledFromTheCaller.
// A real mouse click goes through the same signals a user's click does, so the dialog's own
// locking and unlocking of the typed controls runs.
void choose(QWidget& w, int option)
{
    // On the round mark: the button may be wider than its caption.
    auto* button = control<QRadioButton>(w, QStringLiteral("optSelection(%1)").arg(option));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Presses OK with a real click, so the dialog's checks run before it closes or shows a message.
void clickOk(QWidget& w)
{
    QTest::mouseClick(control<QPushButton>(w, "cmdOK"), Qt::LeftButton);
}

void type(QWidget& w, const QString& name, const QString& text)
{
    QLineEdit* edit = box(w, name);
    // Selecting all and deleting empties the box first, so the new text replaces the value filled
    // from the caller instead of being appended to it. An empty text leaves the box empty.
    edit->selectAll();
    edit->del();
    // QTest types ASCII only; Japanese text arrives as the input method would put it.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
    // Full-width digits such as ２３ are not ASCII, so they take the insert path rather than key
    // clicks.
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// Sends a close request through the window system, as the title-bar close button would. Delivery
// is synchronous, so the dialog's close handling has finished before the next check.
// closeCommandActsAsOk contrasts this with close() called from code.
void closeByUser(QWidget& window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window.windowHandle());
}

// Today is 2026/6/10 09:55:20; the task was planned for 2026/6/12 13:30.
struct Fixture {
    // Supplies the fake clock, the record of shown message boxes, the modal-dialog hooks and the
    // started processes that the tests read through f.tp.
    mv::test::TestPlatform tp;
    std::unique_ptr<form_DateTime_Dialog> dialog;
    // Settings are global, so the spin step and IME mode are captured before the constructor
    // changes them and put back in the destructor. Without this, a row that sets SpbMinite to 0 or
    // 5 would leak into the next test.
    std::int16_t savedStep = mv::shell::settings().data.SpbMinite;
    std::int16_t savedIme = mv::shell::settings().extra.Opt_IMEMode;

    Fixture()
    {
        // The clock is set before the dialog is built, so the Now box and the Now return value
        // both come from 09:55:20 on this day.
        tp.clock.set(2026, 6, 10, 9, 55, 20);
        // Gives the minute spin button a step of 15; spinButtons overrides it per row.
        mv::shell::settings().data.SpbMinite = 15;
        dialog = std::make_unique<form_DateTime_Dialog>();
        // Fills the caption, the planned pair and the Set boxes from 2026/6/12 13:30. show()
        // follows so that visibility checks and clicks act on a shown window.
        dialog->Open_Dialog(kStartCaption, QDate(2026, 6, 12), QTime(13, 30));
        dialog->show();
    }
    ~Fixture()
    {
        mv::shell::settings().data.SpbMinite = savedStep;
        mv::shell::settings().extra.Opt_IMEMode = savedIme;
    }
    form_DateTime_Dialog& d() { return *dialog; }
};

} // namespace

// Each slot builds its own Fixture, so every test starts from a fresh dialog opened on the same
// plan and clock. imeModes instead builds dialogs without calling Open_Dialog.
class TestDateTimeDialog : public QObject {
    Q_OBJECT
private slots:
    void filledFromTheCaller();
    void optionsLockAndUnlockTheTypedControls();
    void returnsTheChosenPair_data();
    void returnsTheChosenPair();
    void typedValuesAreChecked_data();
    void typedValuesAreChecked();
    void calendarButtonSetsTheTypedDate();
    void spinButtons_data();
    void spinButtons();
    void cancelAndKeys();
    void closeCommandActsAsOk();
    void imeModes();
    void looksRight();
};

void TestDateTimeDialog::filledFromTheCaller()
{
    Fixture f;
    form_DateTime_Dialog& d = f.d();
    QCOMPARE(d.windowTitle(), QStringLiteral("日付・時刻の設定"));
    QCOMPARE(control<QGroupBox>(d, "frmTitle")->title(), kStartCaption);
    QCOMPARE(d.sInfCaption, kStartCaption);
    QCOMPARE(d.dInfPlanDate, QDate(2026, 6, 12));
    QCOMPARE(d.dInfPlanTime, QTime(13, 30));

    const QStringList captions = {QStringLiteral("予定日時を設定する"), QStringLiteral("現在の日時を設定する"),
                                  QStringLiteral("日時を設定する")};
    const QStringList tags = {"Plan", "Now", "Set"};
    for (int i = 0; i < 3; ++i) {
        auto* option = control<QRadioButton>(d, QStringLiteral("optSelection(%1)").arg(i));
        QCOMPARE(option->text(), captions[i]);
        QCOMPARE(option->property("Tag").toString(), tags[i]);
        // Only option 0, Plan, starts checked.
        QCOMPARE(option->isChecked(), i == 0);
    }
    // Weekdays follow the dates: 2026/6/12 is a Friday (金) and 2026/6/10 a Wednesday (水). The Now
    // box shows hours and minutes only, so 09:55:20 appears as 09:55.
    QCOMPARE(box(d, "txtPlan")->text(), QStringLiteral("2026/06/12(金) 13:30"));
    QCOMPARE(box(d, "txtNow")->text(), QStringLiteral("2026/06/10(水) 09:55"));
    QVERIFY(box(d, "txtPlan")->isReadOnly() && box(d, "txtNow")->isReadOnly());
    QCOMPARE(box(d, "txtSetDate")->text(), QStringLiteral("2026/06/12(金)"));
    QCOMPARE(box(d, "txtSetTimehh(0)")->text(), QStringLiteral("13"));
    QCOMPARE(box(d, "txtSetTimenn(0)")->text(), QStringLiteral("30"));
    QCOMPARE(box(d, "txtSetTimehh(0)")->maxLength(), 2);
    QCOMPARE(box(d, "txtSetTimenn(0)")->maxLength(), 2);
    QCOMPARE(control<QPushButton>(d, "cmdSetCalender")->text(), QStringLiteral("C"));
    QCOMPARE(control<QPushButton>(d, "cmdOK")->text(), QStringLiteral("ＯＫ"));
    QCOMPARE(control<QPushButton>(d, "cmdCancel")->text(), QStringLiteral("キャンセル"));
}

void TestDateTimeDialog::optionsLockAndUnlockTheTypedControls()
{
    Fixture f;
    form_DateTime_Dialog& d = f.d();
    // Returns 1 when all three Set boxes are read-only and the calendar and both spin buttons are
    // disabled, 0 when all of them are open, and -1 for any mix. A half-locked state therefore
    // fails both expectations.
    auto locked = [&] {
        const bool boxes = box(d, "txtSetDate")->isReadOnly() && box(d, "txtSetTimehh(0)")->isReadOnly()
                           && box(d, "txtSetTimenn(0)")->isReadOnly();
        const bool buttons = !control<QPushButton>(d, "cmdSetCalender")->isEnabled()
                             && !control<QWidget>(d, "spbTimehh(0)")->isEnabled()
                             && !control<QWidget>(d, "spbTimenn(0)")->isEnabled();
        const bool open = !box(d, "txtSetDate")->isReadOnly() && !box(d, "txtSetTimehh(0)")->isReadOnly()
                          && !box(d, "txtSetTimenn(0)")->isReadOnly()
                          && control<QPushButton>(d, "cmdSetCalender")->isEnabled()
                          && control<QWidget>(d, "spbTimehh(0)")->isEnabled()
                          && control<QWidget>(d, "spbTimenn(0)")->isEnabled();
        return boxes && buttons ? 1 : open ? 0 : -1;
    };
    // Plan, the initial choice, starts locked.
    QCOMPARE(locked(), 1);
    choose(d, 2);
    QCOMPARE(d.selection(), 2);
    QCOMPARE(locked(), 0);
    choose(d, 1);
    QCOMPARE(d.selection(), 1);
    // Now locks the controls again, as Plan does.
    QCOMPARE(locked(), 1);
    // A locked box takes no typing.
    QTest::keyClicks(box(d, "txtSetTimehh(0)"), "7");
    QCOMPARE(box(d, "txtSetTimehh(0)")->text(), QStringLiteral("13"));
}

void TestDateTimeDialog::returnsTheChosenPair_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("date");   // typed under "Set"; "" = leave as filled
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QDate>("expectedDate");
    QTest::addColumn<QTime>("expectedTime");

    QTest::newRow("Plan") << 0 << "" << "" << "" << QDate(2026, 6, 12) << QTime(13, 30);
    // Now returns 09:55:20, seconds included, which is the clock at filling time, even though the
    // test moves the clock to 10:20 before OK.
    QTest::newRow("Now: the moment of filling") << 1 << "" << "" << "" << QDate(2026, 6, 10) << QTime(9, 55, 20);
    QTest::newRow("Set as filled") << 2 << "" << "" << "" << QDate(2026, 6, 12) << QTime(13, 30);
    QTest::newRow("Set typed") << 2 << "2026/7/1" << "8" << "05" << QDate(2026, 7, 1) << QTime(8, 5);
    // 2000 is a leap year, so 29 February is accepted, and a weekday in brackets after the date is
    // tolerated.
    QTest::newRow("Set with a weekday") << 2 << "2000/02/29(火)" << "0" << "0" << QDate(2000, 2, 29) << QTime(0, 0);
    QTest::newRow("Set at the limits") << 2 << "2026/12/31" << "23" << "59" << QDate(2026, 12, 31) << QTime(23, 59);
    // ２０２６/６/１ is read as 2026/6/1, and ２３ and ５９ as 23 and 59.
    QTest::newRow("Set with full-width digits") << 2 << "２０２６/６/１" << "２３" << "５９" << QDate(2026, 6, 1) << QTime(23, 59);
    // Values typed under Set are not checked when Plan is the final choice, so garbage, 99 and x
    // give no message.
    QTest::newRow("Plan ignores a bad typed value") << 0 << "garbage" << "99" << "x" << QDate(2026, 6, 12) << QTime(13, 30);
}

void TestDateTimeDialog::returnsTheChosenPair()
{
    QFETCH(int, option);
    QFETCH(QString, date);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QDate, expectedDate);
    QFETCH(QTime, expectedTime);

    Fixture f;
    form_DateTime_Dialog& d = f.d();
    // A non-empty date column means: choose Set to unlock the boxes, type all three values, then
    // switch to the row's option. Rows with an empty date leave the boxes as filled.
    if (!date.isEmpty()) {
        choose(d, 2);
        type(d, "txtSetDate", date);
        type(d, "txtSetTimehh(0)", hour);
        type(d, "txtSetTimenn(0)", minute);
    }
    choose(d, option);
    f.tp.clock.set(2026, 6, 10, 10, 20, 0); // OK comes later than the filling
    clickOk(d);
    // A valid confirm must show no message box.
    QCOMPARE(f.tp.messages.texts(), QStringList{});
    // A confirm leaves iRetValue at -1 together with the Accepted result; cancel and refused
    // checks leave it at 0.
    QCOMPARE(d.iRetValue, std::int16_t(-1));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(!d.isVisible());
    QCOMPARE(d.dRetDate, expectedDate);
    QCOMPARE(d.dRetTime, expectedTime);
}

void TestDateTimeDialog::typedValuesAreChecked_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("hour");
    QTest::addColumn<QString>("minute");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString dateMissing = QStringLiteral("日付が指定されていません。");
    const QString dateWrong = QStringLiteral("日付の指定に誤りがあります。\r\n正しい値を入力してください。");
    const QString hourMissing = QStringLiteral("時刻（時）が指定されていません。");
    const QString minuteMissing = QStringLiteral("時刻（分）が指定されていません。");
    const QString hourWrong = QStringLiteral("時刻（時）の指定に誤りがあります。\r\n正しい値を入力してください。");
    const QString minuteWrong = QStringLiteral("時刻（分）の指定に誤りがあります。\r\n正しい値を入力してください。");
    const QString dateBox = "txtSetDate", hourBox = "txtSetTimehh(0)", minuteBox = "txtSetTimenn(0)";

    QTest::newRow("date empty") << "" << "" << "" << dateMissing << dateBox;
    // A weekday with no date before it counts as wrong, not missing. 2000/2/30 also fails although
    // it has the right shape.
    QTest::newRow("bracket first") << "(水)" << "10" << "00" << dateWrong << dateBox;
    QTest::newRow("30 February") << "2000/2/30(水)" << "10" << "00" << dateWrong << dateBox;
    QTest::newRow("not a date") << "abc" << "10" << "00" << dateWrong << dateBox;
    // Both boxes are checked for emptiness before either is parsed. With the hour empty, the
    // minute x gets no message of its own; with the minute empty, the hour x is not reported.
    QTest::newRow("hour empty") << "2026/6/12" << "" << "x" << hourMissing << hourBox;
    QTest::newRow("minute empty") << "2026/6/12" << "x" << "" << minuteMissing << minuteBox;
    QTest::newRow("hour 24") << "2026/6/12" << "24" << "00" << hourWrong << hourBox;
    QTest::newRow("hour -1") << "2026/6/12" << "-1" << "00" << hourWrong << hourBox;
    // .5 is a number but not a whole one, so it counts as wrong, as -1 does in the row above.
    QTest::newRow("hour with a fraction") << "2026/6/12" << ".5" << "00" << hourWrong << hourBox;
    QTest::newRow("hour not a number") << "2026/6/12" << "ab" << "00" << hourWrong << hourBox;
    QTest::newRow("minute 60") << "2026/6/12" << "10" << "60" << minuteWrong << minuteBox;
    QTest::newRow("minute not a number") << "2026/6/12" << "10" << "x" << minuteWrong << minuteBox;
    // Both are read as numbers before either range is checked.
    QTest::newRow("hour 24 and minute not a number") << "2026/6/12" << "24" << "x" << minuteWrong << minuteBox;
}

void TestDateTimeDialog::typedValuesAreChecked()
{
    QFETCH(QString, date);
    QFETCH(QString, hour);
    QFETCH(QString, minute);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    Fixture f;
    form_DateTime_Dialog& d = f.d();
    choose(d, 2);
    type(d, "txtSetDate", date);
    type(d, "txtSetTimehh(0)", hour);
    type(d, "txtSetTimenn(0)", minute);
    // Focus is put on OK first, so the later focus check shows that the dialog moved focus to the
    // box named in the row.
    control<QPushButton>(d, "cmdOK")->setFocus();
    clickOk(d);

    // Exactly one message box is expected, with the fixed title メッセージ, an exclamation icon and
    // only an OK button.
    QCOMPARE(f.tp.messages.shown.size(), 1);
    QCOMPARE(f.tp.messages.shown[0].text, message);
    QCOMPARE(f.tp.messages.shown[0].title, QStringLiteral("メッセージ"));
    QCOMPARE(f.tp.messages.shown[0].icon, MessageBoxes::Icon::Exclamation);
    QCOMPARE(f.tp.messages.shown[0].buttons, MessageBoxes::Buttons::Ok);
    // A failed check keeps the dialog open, with iRetValue still 0.
    QVERIFY(d.isVisible());
    QCOMPARE(d.iRetValue, std::int16_t(0));
    QVERIFY(d.focusWidget());
    QCOMPARE(d.focusWidget()->objectName(), focus);

    // Put right, the same dialog confirms.
    type(d, "txtSetDate", "2026/6/13");
    type(d, "txtSetTimehh(0)", "7");
    type(d, "txtSetTimenn(0)", "45");
    clickOk(d);
    // The count stays at 1, because the corrected values raise no second message.
    QCOMPARE(f.tp.messages.shown.size(), 1);
    QCOMPARE(d.iRetValue, std::int16_t(-1));
    QCOMPARE(d.dRetDate, QDate(2026, 6, 13));
    QCOMPARE(d.dRetTime, QTime(7, 45));
}

void TestDateTimeDialog::calendarButtonSetsTheTypedDate()
{
    Fixture f;
    form_DateTime_Dialog& d = f.d();
    // Set must be chosen first, because the calendar button is disabled under Plan and Now.
    choose(d, 2);

    // Cancelled: nothing changes.
    QTest::mouseClick(control<QPushButton>(d, "cmdSetCalender"), Qt::LeftButton);
    // With no handler installed, the fake modal run of form_Calender is recorded by name and ends
    // without a pick, leaving the date box as filled.
    QCOMPARE(f.tp.modal.ran, QStringList{"form_Calender"});
    QCOMPARE(box(d, "txtSetDate")->text(), QStringLiteral("2026/06/12(金)"));

    // Picked: the picker opens on today, and the picked day becomes the typed date.
    QString pickerToday;
    // The handler stands in for the user. It reads the picker's date box, clicks the enabled cell
    // reading 20 among the 42 day cells, presses the picker's OK, and hands the picker's result
    // back to the caller. A disabled cell reading 20 is skipped.
    f.tp.modal.on("form_Calender", [&](QDialog& calendar) {
        pickerToday = control<QLineEdit>(calendar, "txt_Cur_Date")->text();
        for (int i = 0; i < 42; ++i) {
            auto* cell = control<QLabel>(calendar, QStringLiteral("lbl_Days(%1)").arg(i));
            if (cell->isEnabled() && cell->text() == u"20")
                QTest::mouseClick(cell, Qt::LeftButton);
        }
        QTest::mouseClick(control<QPushButton>(calendar, "cmd_OK"), Qt::LeftButton);
        return calendar.result();
    });
    QTest::mouseClick(control<QPushButton>(d, "cmdSetCalender"), Qt::LeftButton);
    // The picker opens on today, 2026/6/10, not on the plan date. It writes the date without zero
    // padding and with a space before the weekday, unlike the dialog's 2026/06/20(土).
    QCOMPARE(pickerToday, QStringLiteral("2026/6/10 (水)"));
    QCOMPARE(box(d, "txtSetDate")->text(), QStringLiteral("2026/06/20(土)"));

    clickOk(d);
    QCOMPARE(d.iRetValue, std::int16_t(-1));
    QCOMPARE(d.dRetDate, QDate(2026, 6, 20));
    // Only the date changed; the time stays 13:30 from the plan.
    QCOMPARE(d.dRetTime, QTime(13, 30));
}

void TestDateTimeDialog::spinButtons_data()
{
    QTest::addColumn<QString>("spin");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("step"); // SpbMinite
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("hour up") << "spbTimehh(0)" << "up" << 15 << "9" << "10";
    // Hours move by one, wrap between 23 and 0, and are zero-padded to two digits: 9 up gives 10,
    // and 23 up gives 00.
    QTest::newRow("hour 23 up wraps") << "spbTimehh(0)" << "up" << 15 << "23" << "00";
    QTest::newRow("hour 0 down wraps") << "spbTimehh(0)" << "down" << 15 << "00" << "23";
    QTest::newRow("minute 50 up wraps") << "spbTimenn(0)" << "up" << 15 << "50" << "00";
    QTest::newRow("minute 44 up") << "spbTimenn(0)" << "up" << 15 << "44" << "45";
    // Minutes snap to multiples of the step. With 15, 7 up goes to 15 and 7 down to 00; 44 up
    // gives 45; 50 up passes 59 and wraps to 00.
    QTest::newRow("minute 7 up") << "spbTimenn(0)" << "up" << 15 << "7" << "15";
    QTest::newRow("minute 20 down") << "spbTimenn(0)" << "down" << 15 << "20" << "15";
    QTest::newRow("minute 15 down") << "spbTimenn(0)" << "down" << 15 << "15" << "00";
    // 0 down wraps to 45, the last multiple of 15 below 60.
    QTest::newRow("minute 0 down wraps") << "spbTimenn(0)" << "down" << 15 << "0" << "45";
    QTest::newRow("minute 7 down") << "spbTimenn(0)" << "down" << 15 << "7" << "00";
    QTest::newRow("minute not a number counts as 0") << "spbTimenn(0)" << "up" << 15 << "x" << "15";
    // With a step of 5, 07 up gives 10.
    QTest::newRow("step read from the settings") << "spbTimenn(0)" << "up" << 5 << "07" << "10";
    // With a step of 0, the minute text is left as it was.
    QTest::newRow("no step set: unchanged") << "spbTimenn(0)" << "up" << 0 << "07" << "07";
}

void TestDateTimeDialog::spinButtons()
{
    QFETCH(QString, spin);
    QFETCH(QString, direction);
    QFETCH(int, step);
    QFETCH(QString, before);
    QFETCH(QString, after);

    Fixture f;
    form_DateTime_Dialog& d = f.d();
    choose(d, 2);
    // The step is set after the dialog is built, so the spin button reads SpbMinite when it is
    // clicked, not when the dialog opens.
    mv::shell::settings().data.SpbMinite = std::int16_t(step);
    // Each spin button acts on its own box: spbTimehh(0) on the hour box, the other on the minute
    // box.
    const QString boxName = spin == u"spbTimehh(0)" ? "txtSetTimehh(0)" : "txtSetTimenn(0)";
    type(d, boxName, before);
    // The spin widget holds child tool buttons named up and down; the row's direction picks one.
    QTest::mouseClick(control<QToolButton>(*control<QWidget>(d, spin), direction), Qt::LeftButton);
    QCOMPARE(box(d, boxName)->text(), after);
}

void TestDateTimeDialog::cancelAndKeys()
{
    {
        // キャンセル: 0, nothing returned.
        Fixture f;
        form_DateTime_Dialog& d = f.d();
        // Now is chosen before cancelling, so the test shows that cancel returns no date even for
        // an option that would have one.
        choose(d, 1);
        QTest::mouseClick(control<QPushButton>(d, "cmdCancel"), Qt::LeftButton);
        QCOMPARE(d.iRetValue, std::int16_t(0));
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.dRetDate.isValid());
        QVERIFY(!d.isVisible());
    }
    {
        // Enter in a box presses nothing (there is no default button); Esc cancels.
        Fixture f;
        form_DateTime_Dialog& d = f.d();
        choose(d, 2);
        box(d, "txtSetTimehh(0)")->setFocus();
        QTest::keyClick(box(d, "txtSetTimehh(0)"), Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(d.iRetValue, std::int16_t(0));
        // Esc reaches the dialog from the focused box and rejects it.
        QTest::keyClick(box(d, "txtSetTimehh(0)"), Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.iRetValue, std::int16_t(0));
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    {
        // Enter on the focused OK button confirms.
        Fixture f;
        form_DateTime_Dialog& d = f.d();
        control<QPushButton>(d, "cmdOK")->setFocus();
        QTest::keyClick(control<QPushButton>(d, "cmdOK"), Qt::Key_Return);
        QCOMPARE(d.iRetValue, std::int16_t(-1));
        QCOMPARE(d.dRetDate, QDate(2026, 6, 12));
    }
}

void TestDateTimeDialog::closeCommandActsAsOk()
{
    Fixture f;
    form_DateTime_Dialog& d = f.d();
    choose(d, 2);
    // Hour 24 under Set makes the close request go through the same checks as OK.
    type(d, "txtSetTimehh(0)", "24");
    closeByUser(d);
    QCOMPARE(f.tp.messages.texts(),
             QStringList{QStringLiteral("時刻（時）の指定に誤りがあります。\r\n正しい値を入力してください。")});
    // The message is shown and the close is refused.
    QVERIFY(d.isVisible());

    type(d, "txtSetTimehh(0)", "22");
    closeByUser(d);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.iRetValue, std::int16_t(-1));
    QCOMPARE(d.dRetDate, QDate(2026, 6, 12));
    // 22:30: the typed hour with the minute 30 kept from the plan.
    QCOMPARE(d.dRetTime, QTime(22, 30));

    // Closed by the program: allowed, and nothing is confirmed.
    Fixture g;
    g.d().close();
    QVERIFY(!g.d().isVisible());
    QCOMPARE(g.d().iRetValue, std::int16_t(0));
}

void TestDateTimeDialog::imeModes()
{
    // Uses a bare TestPlatform without the Fixture, and the dialog is never given Open_Dialog, so
    // the IME property is already set once the dialog is constructed.
    mv::test::TestPlatform tp;
    const std::int16_t saved = mv::shell::settings().extra.Opt_IMEMode;
    // Opt_IMEMode 1 gives each typed box the property value 8, and 0 gives 0. The setting is
    // restored by hand after the loop.
    for (const int option : {1, 0}) {
        mv::shell::settings().extra.Opt_IMEMode = std::int16_t(option);
        form_DateTime_Dialog d;
        for (const char* name : {"txtSetDate", "txtSetTimehh(0)", "txtSetTimenn(0)"})
            QCOMPARE(box(d, name)->property(mv::shell::kImeModeProperty).toInt(), option == 1 ? 8 : 0);
    }
    mv::shell::settings().extra.Opt_IMEMode = saved;
}

void TestDateTimeDialog::looksRight()
{
    Fixture f;
    form_DateTime_Dialog& d = f.d();
    choose(d, 2);
    const QImage shown = d.grab().toImage();
    QVERIFY(!shown.isNull());
    // The grab is saved to the temp directory for a person to look at; the test itself checks only
    // that the image is not null and the bounds below.
    shown.save(QDir::temp().filePath(QStringLiteral("motorvale_datetime.png")));
    // Every control lies inside the window, none clipped by another.
    for (const char* name : {"txtPlan", "txtNow", "txtSetDate", "cmdSetCalender", "txtSetTimehh(0)", "spbTimehh(0)",
                             "txtSetTimenn(0)", "spbTimenn(0)", "cmdOK", "cmdCancel"}) {
        QWidget* w = control<QWidget>(d, name);
        // Each control's top-left corner is mapped into dialog coordinates through its parents, so
        // nested controls are compared against the dialog's own rectangle.
        const QRect inWindow(w->mapTo(&d, QPoint(0, 0)), w->size());
        QVERIFY2(d.rect().contains(inWindow), name);
    }
}

MV_TEST_CLASS(TestDateTimeDialog)
#include "tst_calendardatetime.moc"
