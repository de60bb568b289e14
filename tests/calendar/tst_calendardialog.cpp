// The calendar dialog as its callers and users meet it: the picker behind the "C"
// buttons (Open_Calender_Modal) and the month viewer (Open_Calender_Modeless).

#include "calendar/core/Calendar.h"
#include "calendar/CalendarDialog.h"
#include "support/Controls.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

using mv::calendar::form_Calender;
using mv::platform::MessageBoxes;

namespace {

using mv::test::control;

// Looks up the day label whose object name is lbl_Days(i); i runs over the 42 cells from 0.
QLabel* cell(QWidget& window, int i)
{
    return control<QLabel>(window, QStringLiteral("lbl_Days(%1)").arg(i));
}

// Clicks the cell that shows `day`.
void clickDay(QWidget& window, int day)
{
    // Disabled cells are skipped; blank cells are hidden, disabled and empty, so only days of the
    // shown month can match. If no cell shows the day, qFatal ends the whole test program, not
    // only the current test function.
    for (int i = 0; i < 42; ++i) {
        if (cell(window, i)->isEnabled() && cell(window, i)->text() == QString::number(day)) {
            QTest::mouseClick(cell(window, i), Qt::LeftButton);
            return;
        }
    }
    qFatal("no cell shows day %d", day);
}

// Cell marks are set through the palette, so the tests compare the WindowText and Window roles
// rather than rendered pixels.
QColor textColour(QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

QColor background(QLabel* label)
{
    return label->palette().color(QPalette::Window);
}

// Cells drawn in a colour, by index.
QList<int> cellsWithText(QWidget& window, const QColor& colour)
{
    // Indexes come out in ascending order, so a check against a one-element list also proves that
    // no other cell carries the colour.
    QList<int> out;
    for (int i = 0; i < 42; ++i)
        if (textColour(cell(window, i)) == colour)
            out.append(i);
    return out;
}

QList<int> cellsWithBackground(QWidget& window, const QColor& colour)
{
    QList<int> out;
    for (int i = 0; i < 42; ++i)
        if (background(cell(window, i)) == colour)
            out.append(i);
    return out;
}

// A date no test uses as today or as a pick; it is put in the output before a call so the test can
// see the picker left the output alone.
const QDate kUntouched(1999, 1, 1);

// The user's close command (the close box, Alt+F4, the task list).
void closeByUser(QWidget& window)
{
    // Sends a close request through the window system synchronously, which takes the same path as
    // the user's close box, unlike QWidget::close() in the "program" case. It needs the window's
    // handle, so the window must have been created first, as the shown dialog and the visible
    // viewer are.
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window.windowHandle());
}

// A handler for the shown dialog; its checks may end it early on a failure.
std::function<int(QDialog&)> acting(std::function<void(QDialog&)> act)
{
    // A failed QCOMPARE or QVERIFY returns from act, and d.result() is then returned all the same,
    // so the picker's return value follows whatever the handler's clicks had done to the dialog.
    return [act](QDialog& d) {
        act(d);
        return d.result();
    };
}

} // namespace

class TestCalendarDialog : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void pickerShowsTheGivenMonth();
    void pickingReturnsTheDate();
    void cancelLeavesTheOutput_data();
    void cancelLeavesTheOutput();
    void okWithoutADateIsRefused();
    void pickedDateSurvivesMonthChanges();
    void unreadableSelectorsKeepTheMonth_data();
    void unreadableSelectorsKeepTheMonth();
    void everyUseSetsThePickerUpAgain();
    void viewer();
    void viewerAndPickerOpenTogether();
    void looksRight();
};

// The modal and modeless instances live on between tests, so both are hidden here so that a window
// one test left open does not carry into the next.
void TestCalendarDialog::cleanup()
{
    mv::calendar::Calender_Modeless_Instance().hide();
    mv::calendar::Calender_Modal_Instance().hide();
}

// With today 15 March 2000 the picker opens on that month: a 21-year list centred on 2000,
// Sunday's heading red and Saturday's green, blank cells hidden, today marked, nothing selected.
// checked proves that the handler ran to its end.
void TestCalendarDialog::pickerShowsTheGivenMonth()
{
    mv::test::TestPlatform tp;
    tp.clock.set(2000, 3, 15);
    bool checked = false;
    tp.modal.on("form_Calender", acting([&](QDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("カレンダー（日付の選択）"));
        QCOMPARE(control<QPushButton>(d, "cmd_OK")->text(), QStringLiteral("ＯＫ"));
        QVERIFY(control<QPushButton>(d, "cmd_OK")->isDefault());
        QVERIFY(!control<QPushButton>(d, "cmd_Cancel")->isHidden());
        QCOMPARE(control<QPushButton>(d, "cmd_Cancel")->text(), QStringLiteral("キャンセル"));
        QVERIFY(!control<QLineEdit>(d, "txt_Sel_Date")->isHidden());
        QCOMPARE(control<QLineEdit>(d, "txt_Cur_Date")->text(), QStringLiteral("2000/3/15 (水)"));
        QCOMPARE(control<QLineEdit>(d, "txt_Sel_Date")->text(), QString());

        auto* years = control<QComboBox>(d, "cmb_Year");
        QCOMPARE(years->count(), 21);
        QCOMPARE(years->itemText(0), QStringLiteral("1990 -平成2年"));
        QCOMPARE(years->itemText(20), QStringLiteral("2010 -平成22年"));
        QCOMPARE(years->currentText(), QStringLiteral("2000 -平成12年"));
        auto* months = control<QComboBox>(d, "cmb_Month");
        QCOMPARE(months->count(), 12);
        QCOMPARE(months->itemText(0), QStringLiteral("1"));
        QCOMPARE(months->currentText(), QStringLiteral("3"));

        QStringList headings;
        for (int i = 0; i < 7; ++i)
            headings << control<QLabel>(d, QStringLiteral("Label1(%1)").arg(i))->text();
        QCOMPARE(headings.join(u' '), QStringLiteral("日 月 火 水 木 金 土"));
        QCOMPARE(textColour(control<QLabel>(d, "Label1(0)")), QColor(255, 0, 0));
        QCOMPARE(textColour(control<QLabel>(d, "Label1(6)")), QColor(0, 128, 0));

        // 1 March 2000 is a Wednesday: day 1 in cell 3, day 31 in cell 33.
        for (int i : {0, 1, 2, 34, 41}) {
            QVERIFY2(cell(d, i)->isHidden() && !cell(d, i)->isEnabled() && cell(d, i)->text().isEmpty(),
                     qPrintable(QString::number(i)));
        }
        QCOMPARE(cell(d, 3)->text(), QStringLiteral("1"));
        QCOMPARE(cell(d, 33)->text(), QStringLiteral("31"));
        QVERIFY(!cell(d, 3)->isHidden() && cell(d, 3)->isEnabled());
        // Today's cell is 3 + 15 - 1 = 17, and it is the only cell drawn in the today colour.
        QCOMPARE(cellsWithText(d, form_Calender::todayTextColour()), QList<int>{17});
        QCOMPARE(cell(d, 17)->text(), QStringLiteral("15"));
        // The day before today keeps the dialog's normal text colour, so the mark does not spread
        // to a neighbouring cell.
        QCOMPARE(textColour(cell(d, 16)), d.palette().color(QPalette::WindowText));
        QCOMPARE(cellsWithBackground(d, form_Calender::selectionColour()), QList<int>{});
        checked = true;
    }));
    QDate out = kUntouched;
    // The return value is not checked here; the test only needs the dialog to have been shown
    // once.
    mv::calendar::Open_Calender_Modal(tp.clock.today(), out);
    QVERIFY(checked);
}

// Day 20 of March 2000 is in cell 3 + 20 - 1 = 22. A second click moves the selection to cell 23
// and gives cell 22 back the Button colour. OK then returns 0 and writes the picked date.
void TestCalendarDialog::pickingReturnsTheDate()
{
    mv::test::TestPlatform tp;
    tp.clock.set(2000, 3, 15);
    tp.modal.on("form_Calender", acting([&](QDialog& d) {
        clickDay(d, 20);
        QCOMPARE(control<QLineEdit>(d, "txt_Sel_Date")->text(), QStringLiteral("2000/3/20 (月)"));
        QCOMPARE(cellsWithBackground(d, form_Calender::selectionColour()), QList<int>{22});
        // A second click moves the selection colour.
        clickDay(d, 21);
        QCOMPARE(cellsWithBackground(d, form_Calender::selectionColour()), QList<int>{23});
        QCOMPARE(background(cell(d, 22)), d.palette().color(QPalette::Button));
        QCOMPARE(control<QLineEdit>(d, "txt_Sel_Date")->text(), QStringLiteral("2000/3/21 (火)"));
        QTest::mouseClick(control<QPushButton>(d, "cmd_OK"), Qt::LeftButton);
    }));
    QDate out = kUntouched;
    QCOMPARE(mv::calendar::Open_Calender_Modal(tp.clock.today(), out), std::int16_t(0));
    QCOMPARE(out, QDate(2000, 3, 21));
    QCOMPARE(mv::calendar::Calender_Modal_Instance().iCal_Return, std::int16_t(0));
    QVERIFY(tp.messages.shown.isEmpty());
}

// Four ways to leave after a day was clicked; each must return 1, leave the output at kUntouched
// and hide the dialog.
void TestCalendarDialog::cancelLeavesTheOutput_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("キャンセル after a click") << "button";
    QTest::newRow("Esc after a click") << "escape";
    QTest::newRow("Enter on the focused キャンセル") << "enter";
    QTest::newRow("closed by the program") << "program";
}

void TestCalendarDialog::cancelLeavesTheOutput()
{
    QFETCH(QString, how);
    mv::test::TestPlatform tp;
    tp.clock.set(2026, 6, 10);
    tp.modal.on("form_Calender", acting([&](QDialog& d) {
        // Shown first so the key presses and the close act on a visible window, as a user's would.
        d.show();
        clickDay(d, 12);
        if (how == u"button")
            QTest::mouseClick(control<QPushButton>(d, "cmd_Cancel"), Qt::LeftButton);
        else if (how == u"escape")
            QTest::keyClick(&d, Qt::Key_Escape);
        else if (how == u"enter")
            QTest::keyClick(control<QPushButton>(d, "cmd_Cancel"), Qt::Key_Return);
        else
            d.close();
    }));
    QDate out = kUntouched;
    // 1 is the cancel result, even though a day had been clicked.
    QCOMPARE(mv::calendar::Open_Calender_Modal(tp.clock.today(), out), std::int16_t(1));
    QCOMPARE(out, kUntouched);
    QVERIFY(!mv::calendar::Calender_Modal_Instance().isVisible());
}

// OK with no day picked shows one exclamation message with an OK button and keeps the dialog open.
// The user's close command is refused the same way; after day 30 is picked the same close accepts,
// returning 0 with 30 June 2026, and two messages are shown in all.
void TestCalendarDialog::okWithoutADateIsRefused()
{
    mv::test::TestPlatform tp;
    tp.clock.set(2026, 6, 10);
    const QString refusal = QStringLiteral("日付が選択されていません。");
    tp.modal.on("form_Calender", acting([&](QDialog& d) {
        d.show();
        QTest::mouseClick(control<QPushButton>(d, "cmd_OK"), Qt::LeftButton);
        QCOMPARE(tp.messages.shown.size(), 1);
        QCOMPARE(tp.messages.shown[0].title, QStringLiteral("メッセージ"));
        QCOMPARE(tp.messages.shown[0].text, refusal);
        QCOMPARE(tp.messages.shown[0].icon, MessageBoxes::Icon::Exclamation);
        QCOMPARE(tp.messages.shown[0].buttons, MessageBoxes::Buttons::Ok);
        QVERIFY(d.isVisible());
        // The close box does what OK does: refused too, then accepted once a day is picked.
        closeByUser(d);
        QCOMPARE(tp.messages.texts(), (QStringList{refusal, refusal}));
        QVERIFY(d.isVisible());
        clickDay(d, 30);
        closeByUser(d);
    }));
    QDate out = kUntouched;
    QCOMPARE(mv::calendar::Open_Calender_Modal(tp.clock.today(), out), std::int16_t(0));
    QCOMPARE(out, QDate(2026, 6, 30));
    QCOMPARE(tp.messages.shown.size(), 2);
}

// The picked date is held as a date, not a cell. Going to April removes both marks. Going back to
// March brings back today's mark but not the selection colour, while the text box,
// dCal_Select_Date and selectedDay still hold 20 March.
void TestCalendarDialog::pickedDateSurvivesMonthChanges()
{
    mv::test::TestPlatform tp;
    tp.clock.set(2000, 3, 15);
    tp.modal.on("form_Calender", acting([&](QDialog& d) {
        d.show();
        auto& calendar = static_cast<form_Calender&>(d);
        auto* months = control<QComboBox>(d, "cmb_Month");
        auto* years = control<QComboBox>(d, "cmb_Year");
        clickDay(d, 20);

        months->setFocus();
        // Down on the month list moves to the next item, and the cells are redrawn at once for
        // April.
        QTest::keyClick(months, Qt::Key_Down); // April
        QCOMPARE(calendar.shownMonth(), 4);
        QCOMPARE(cell(d, 6)->text(), QStringLiteral("1")); // 1 April 2000: Saturday
        QCOMPARE(cellsWithText(d, form_Calender::todayTextColour()), QList<int>{});
        QCOMPARE(cellsWithBackground(d, form_Calender::selectionColour()), QList<int>{});

        QTest::keyClick(months, Qt::Key_Up); // back to March
        QCOMPARE(calendar.shownMonth(), 3);
        QCOMPARE(cellsWithText(d, form_Calender::todayTextColour()), QList<int>{17});
        QCOMPARE(cellsWithBackground(d, form_Calender::selectionColour()), QList<int>{});
        QCOMPARE(control<QLineEdit>(d, "txt_Sel_Date")->text(), QStringLiteral("2000/3/20 (月)"));
        QCOMPARE(calendar.dCal_Select_Date, QDate(2000, 3, 20));
        QCOMPARE(calendar.selectedDay(), 20);

        // A day clicked after moving to another year belongs to that year.
        years->setFocus();
        // Down on the year list moves to the next year, 2001, while the month stays March; a day
        // clicked now is taken as March 2001.
        QTest::keyClick(years, Qt::Key_Down);
        QCOMPARE(years->currentText(), QStringLiteral("2001 -平成13年"));
        QCOMPARE(calendar.shownYear(), 2001);
        QCOMPARE(cellsWithText(d, form_Calender::todayTextColour()), QList<int>{});
        QCOMPARE(cell(d, 4)->text(), QStringLiteral("1")); // 1 March 2001: Thursday
        clickDay(d, 5);
        // Return reaches cmd_OK as the default button, so the picked 5 March 2001 is accepted.
        QTest::keyClick(&d, Qt::Key_Return); // cmd_OK is the default button
    }));
    QDate out = kUntouched;
    QCOMPARE(mv::calendar::Open_Calender_Modal(tp.clock.today(), out), std::int16_t(0));
    QCOMPARE(out, QDate(2001, 3, 5));
    QVERIFY(tp.messages.shown.isEmpty());
}

// A year or month that cannot be read shows a message and leaves March 2000 on show. An empty year
// shows nothing and changes nothing. A typed year outside the list, 2031, is accepted and the
// calendar moves to July 2031.
void TestCalendarDialog::unreadableSelectorsKeepTheMonth_data()
{
    QTest::addColumn<QString>("yearText");
    QTest::addColumn<QString>("monthText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("shownYear");
    QTest::addColumn<int>("shownMonth");

    const QString yearError = QStringLiteral("年の指定に誤りがあります。");
    const QString monthError = QStringLiteral("月の指定に誤りがあります。");
    QTest::newRow("year without a number") << "平成12年" << "3" << yearError << 2000 << 3;
    QTest::newRow("month 13") << "2000 -平成12年" << "13" << monthError << 2000 << 3;
    QTest::newRow("month not a number") << "2000 -平成12年" << "x" << monthError << 2000 << 3;
    QTest::newRow("empty year: nothing happens") << "" << "7" << QString() << 2000 << 3;
    QTest::newRow("typed year outside the list") << "2031" << "7" << QString() << 2031 << 7;
}

void TestCalendarDialog::unreadableSelectorsKeepTheMonth()
{
    QFETCH(QString, yearText);
    QFETCH(QString, monthText);
    QFETCH(QString, message);
    QFETCH(int, shownYear);
    QFETCH(int, shownMonth);

    mv::test::TestPlatform tp;
    tp.clock.set(2000, 3, 15);
    tp.modal.on("form_Calender", acting([&](QDialog& d) {
        auto& calendar = static_cast<form_Calender&>(d);
        control<QComboBox>(d, "cmb_Year")->setEditText(yearText);
        control<QComboBox>(d, "cmb_Month")->setEditText(monthText);
        // Called directly after the edit texts are set, so the selectors are read at once without
        // waiting for a selection signal.
        calendar.Check_Date_Proc();
        QCOMPARE(tp.messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(tp.messages.shown[0].icon, MessageBoxes::Icon::Exclamation);
        QCOMPARE(calendar.shownYear(), shownYear);
        QCOMPARE(calendar.shownMonth(), shownMonth);
        // The first cell comes from QDate: 1 March 2000 is a Wednesday (3), so day 1 must be in
        // cell 3, and 1 July 2031 lands wherever its weekday puts it.
        const int firstCell = QDate(shownYear, shownMonth, 1).dayOfWeek() % 7;
        QCOMPARE(cell(d, firstCell)->text(), QStringLiteral("1"));
    }));
    QDate out = kUntouched;
    mv::calendar::Open_Calender_Modal(tp.clock.today(), out);
    // Exactly one picker run was recorded, so the handler above did run.
    QCOMPARE(tp.modal.ran, QStringList{"form_Calender"});
}

// Calender_Modal_Instance is the same object on every use, so a second open must clear the earlier
// pick, its selected day and text, move the year list to today's year and redraw both marks. June
// 2026 starts on a Monday, so today, the 10th, is in cell 10.
void TestCalendarDialog::everyUseSetsThePickerUpAgain()
{
    mv::test::TestPlatform tp;
    tp.clock.set(2000, 3, 15);
    tp.modal.on("form_Calender", acting([&](QDialog& d) {
        auto* months = control<QComboBox>(d, "cmb_Month");
        months->setFocus();
        QTest::keyClick(months, Qt::Key_Down);
        clickDay(d, 9);
        QTest::mouseClick(control<QPushButton>(d, "cmd_OK"), Qt::LeftButton);
    }));
    QDate out;
    // Moving down one month before clicking day 9 gives 9 April 2000.
    QCOMPARE(mv::calendar::Open_Calender_Modal(tp.clock.today(), out), std::int16_t(0));
    QCOMPARE(out, QDate(2000, 4, 9));

    tp.clock.set(2026, 6, 10);
    bool checked = false;
    tp.modal.on("form_Calender", acting([&](QDialog& d) {
        auto& calendar = static_cast<form_Calender&>(d);
        QVERIFY(!calendar.dCal_Select_Date.isValid());
        QCOMPARE(calendar.selectedDay(), 0);
        QCOMPARE(control<QLineEdit>(d, "txt_Sel_Date")->text(), QString());
        QCOMPARE(control<QLineEdit>(d, "txt_Cur_Date")->text(), QStringLiteral("2026/6/10 (水)"));
        QCOMPARE(control<QComboBox>(d, "cmb_Year")->currentText(), QStringLiteral("2026 -令和8年"));
        QCOMPARE(cellsWithBackground(d, form_Calender::selectionColour()), QList<int>{});
        QCOMPARE(cellsWithText(d, form_Calender::todayTextColour()), QList<int>{10});
        checked = true;
        QTest::mouseClick(control<QPushButton>(d, "cmd_OK"), Qt::LeftButton); // refused: nothing picked
    }));
    out = kUntouched;
    // OK with nothing picked is refused, so the run ends with the cancel result 1 and the output
    // left untouched.
    QCOMPARE(mv::calendar::Open_Calender_Modal(tp.clock.today(), out), std::int16_t(1));
    QVERIFY(checked);
    QCOMPARE(out, kUntouched);
    QCOMPARE(tp.messages.texts(), QStringList{QStringLiteral("日付が選択されていません。")});
}

// The viewer is shown without the modal runner, so tp.modal.ran stays empty. It hides the cancel
// button and the selected-date box, and its OK button reads 終了 and closes with iCal_Return 0 and
// no message, needing no pick.
void TestCalendarDialog::viewer()
{
    mv::test::TestPlatform tp;
    tp.clock.set(2026, 6, 10);
    form_Calender& viewer = mv::calendar::Calender_Modeless_Instance();
    mv::calendar::Open_Calender_Modeless(tp.clock.today());
    QVERIFY(viewer.isVisible());
    QVERIFY(tp.modal.ran.isEmpty());
    QCOMPARE(viewer.windowTitle(), QStringLiteral("カレンダー"));
    QCOMPARE(control<QPushButton>(viewer, "cmd_OK")->text(), QStringLiteral("終了"));
    QVERIFY(control<QPushButton>(viewer, "cmd_Cancel")->isHidden());
    QVERIFY(control<QLineEdit>(viewer, "txt_Sel_Date")->isHidden());
    QCOMPARE(control<QLineEdit>(viewer, "txt_Cur_Date")->text(), QStringLiteral("2026/6/10 (水)"));
    QCOMPARE(cellsWithText(viewer, form_Calender::todayTextColour()), QList<int>{10});

    // "終了" closes without a picked date.
    QTest::mouseClick(control<QPushButton>(viewer, "cmd_OK"), Qt::LeftButton);
    QVERIFY(!viewer.isVisible());
    QCOMPARE(viewer.iCal_Return, std::int16_t(0));
    QVERIFY(tp.messages.shown.isEmpty());

    // Opening it again while it shows another month sets it up again on today.
    mv::calendar::Open_Calender_Modeless(tp.clock.today());
    auto* months = control<QComboBox>(viewer, "cmb_Month");
    months->setFocus();
    QTest::keyClick(months, Qt::Key_Down);
    QCOMPARE(viewer.shownMonth(), 7);
    tp.clock.set(2026, 6, 11);
    // Opening again while the viewer is visible and showing July takes it back to today's month
    // and moves the today mark to cell 11.
    mv::calendar::Open_Calender_Modeless(tp.clock.today());
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.shownMonth(), 6);
    QCOMPARE(cellsWithText(viewer, form_Calender::todayTextColour()), QList<int>{11});

    // The user's close command and Esc close it as "終了" does.
    closeByUser(viewer);
    QVERIFY(!viewer.isVisible());
    mv::calendar::Open_Calender_Modeless(tp.clock.today());
    QTest::keyClick(&viewer, Qt::Key_Escape);
    QVERIFY(!viewer.isVisible());
    QVERIFY(tp.messages.shown.isEmpty());
}

// The viewer and the picker are separate instances. The picker opens on today's month, June, while
// the viewer shows May; after a pick, the viewer keeps its title, its month and an empty
// selection.
void TestCalendarDialog::viewerAndPickerOpenTogether()
{
    mv::test::TestPlatform tp;
    tp.clock.set(2026, 6, 10);
    mv::calendar::Open_Calender_Modeless(tp.clock.today());
    form_Calender& viewer = mv::calendar::Calender_Modeless_Instance();
    auto* months = control<QComboBox>(viewer, "cmb_Month");
    months->setFocus();
    QTest::keyClick(months, Qt::Key_Up); // the viewer shows May

    tp.modal.on("form_Calender", acting([&](QDialog& d) {
        d.show();
        QVERIFY(&d != &viewer);
        QVERIFY(viewer.isVisible());
        QVERIFY(d.isVisible());
        QCOMPARE(d.windowTitle(), QStringLiteral("カレンダー（日付の選択）"));
        QCOMPARE(static_cast<form_Calender&>(d).shownMonth(), 6);
        clickDay(d, 25);
        QTest::mouseClick(control<QPushButton>(d, "cmd_OK"), Qt::LeftButton);
    }));
    QDate out;
    QCOMPARE(mv::calendar::Open_Calender_Modal(tp.clock.today(), out), std::int16_t(0));
    QCOMPARE(out, QDate(2026, 6, 25));

    // The viewer was left as it was.
    QVERIFY(viewer.isVisible());
    QCOMPARE(viewer.windowTitle(), QStringLiteral("カレンダー"));
    QCOMPARE(viewer.shownMonth(), 5);
    QVERIFY(!viewer.dCal_Select_Date.isValid());
}

void TestCalendarDialog::looksRight()
{
    // Renders both windows as a person sees them (the images are kept in the
    // temporary folder for a look) and checks the marks are drawn.
    mv::test::TestPlatform tp;
    tp.clock.set(2026, 6, 10);
    QImage picker;
    int todayCell = -1;
    int pickedCell = -1;
    tp.modal.on("form_Calender", acting([&](QDialog& d) {
        d.show();
        clickDay(d, 18);
        // Cells are computed from the month arithmetic rather than hard-coded, so the pixel checks
        // follow wherever June 2026 puts the 10th and the 18th.
        todayCell = mv::calendar::CalendarMonth(2026, 6).cellOf(10);
        pickedCell = mv::calendar::CalendarMonth(2026, 6).cellOf(18);
        picker = d.grab().toImage();
        const QPoint origin = cell(d, pickedCell)->mapTo(&d, QPoint(0, 0));
        const QPoint today = cell(d, todayCell)->mapTo(&d, QPoint(0, 0));
        // The grabbed image is in device pixels, so logical widget positions and sizes are
        // multiplied by the ratio before pixels are read.
        const qreal ratio = picker.devicePixelRatio();
        // Two pixels in from the picked cell's corner must have exactly the selection colour,
        // which shows that the background fills the label and is not only set in its palette.
        QCOMPARE(QColor(picker.pixel(QPoint(origin.x() + 2, origin.y() + 2) * ratio)),
                 form_Calender::selectionColour());
        // Today's number is drawn in blue.
        bool blue = false;
        const QRect area(today * ratio, cell(d, todayCell)->size() * ratio);
        for (int y = area.top(); y <= area.bottom() && !blue; ++y)
            for (int x = area.left(); x <= area.right() && !blue; ++x) {
                const QColor c = picker.pixel(x, y);
                // Loose thresholds let smoothed edge pixels of the number count as blue.
                blue = c.blue() > 150 && c.red() < 100 && c.green() < 100;
            }
        QVERIFY(blue);
    }));
    QDate out;
    mv::calendar::Open_Calender_Modal(tp.clock.today(), out);
    QVERIFY(!picker.isNull());
    // Kept under the temporary folder for a person to look at; nothing in the test reads the file
    // back.
    picker.save(QDir::temp().filePath(QStringLiteral("motorvale_calendar_picker.png")));

    mv::calendar::Open_Calender_Modeless(tp.clock.today());
    form_Calender& viewer = mv::calendar::Calender_Modeless_Instance();
    const QImage shown = viewer.grab().toImage();
    shown.save(QDir::temp().filePath(QStringLiteral("motorvale_calendar_viewer.png")));
    // The viewer leaves out the selected-date row, so it is the shorter window.
    QVERIFY(viewer.height() < mv::calendar::Calender_Modal_Instance().height());
}

MV_TEST_CLASS(TestCalendarDialog)
#include "tst_calendardialog.moc"
