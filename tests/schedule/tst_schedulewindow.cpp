// The schedule window: what a day lists and how the grid shows it, the calendar and its
// commands, every state change of a task through the window's commands (and the refused
// ones), storing a generated task first, copy, and the timer across midnight. Tasks are
// made with SQL on a copy of the template and what was stored is read back with SQL.

#include "StoreFixture.h"
#include "db/ChangeWatcher.h"
#include "calendar/CalendarDialog.h"
#include "schedule/DateTimeDialog.h"
#include "schedule/SchedulePictures.h"
#include "schedule/ScheduleWindow.h"
#include "schedule/core/TaskStore.h"
#include "schedule/core/TaskTexts.h"
#include "shell/core/Config.h"
#include "shell/Windows.h"
#include "support/Controls.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace mv;
using namespace mv::schedule;
using mv::calendar::form_Calender;
using mv::platform::MessageBoxes;
using mv::test::ScheduleDb;

namespace {

// Caption every message box in these tests must carry; stateChanges and refusalsChangeNothing
// compare each question's and each refusal's title against it.
const QString kTitle = QStringLiteral("メッセージ");

// A task row as the tests write it; every column gets a value.
struct Task {
    // The int arguments narrow to qint16 to match the stored flag columns; endAllDay, subject,
    // place and person stay empty or zero, and ruleId stays 0, unless a test sets them after
    // construction, as gridTextsMarksAndRowHeights and insertDailyRule do.
    Task(QString text, int state, QDate start, QTime startTime, QDate end, QTime endTime, int startAllDay = 0)
        : text(std::move(text)), state(qint16(state)), start(start), startTime(startTime), end(end), endTime(endTime),
          startAllDay(qint16(startAllDay))
    {
    }
    QString text;
    // The stored 状態フラグ: the tests use 0 to 4, where 4 is what a rule's master keeps
    // (generatedTaskShownAndStoredFirst reads it back), and dayList's T uses 99; no day ever lists
    // a 4 or a 99.
    qint16 state = 0;
    QDate start;
    // A null QTime is written as such; dayList's N shows that a task without a start time sorts
    // first among its day's tasks.
    QTime startTime;
    QDate end;
    QTime endTime;
    // Set to 1, the grid's planned-start cell reads 終日 instead of a date and time, as
    // gridTextsMarksAndRowHeights checks.
    qint16 startAllDay = 0;
    qint16 endAllDay = 0;
    QString subject;
    QString place;
    QString person;
    // When non-zero, insert also writes 定期_フラグ as 1; when zero, both rule columns are written as
    // 0.
    qint32 ruleId = 0;
};

// Each test builds one Fixture, which sets the clock, resets settings and empties the task tables
// before any window opens; window is declared last, so it is destroyed first even without the
// explicit reset.
class Fixture {
public:
    // Most expectations rest on the default now, Wednesday 10 June 2026 at 09:55: cancelling
    // stores 09:55 as both actuals, and 6/10 is the day dayRelation calls today.
    explicit Fixture(const QDateTime& now = QDateTime(QDate(2026, 6, 10), QTime(9, 55)))
    {
        tp.clock.set(now);
        // Settings start from defaults in every test, so a value one test sets cannot carry into
        // the next.
        shell::settings() = shell::Settings{};
        auto& d = shell::settings().data;
        d.SchSaveDates = 30;
        d.SpbMinite = 5;
        // The template's sample tasks are not part of these days.
        db.db().executeScript(QStringLiteral("DELETE FROM T_チェックリスト; DELETE FROM T_ドキュメント; DELETE FROM T_作業;"));
    }
    ~Fixture()
    {
        // The window goes first, while settings still hold what the test set; only then are they
        // put back to defaults for the next test.
        window.reset();
        shell::settings() = shell::Settings{};
    }

    // Only the database is filled in, and addTask, openTask and watchChanges stay unset;
    // opensOnToday shows that this leaves 開く and 追加 disabled.
    ScheduleContext context() const
    {
        ScheduleContext links;
        links.database = db.handle();
        return links;
    }

    // Replaces any window opened before and shows it before returning, so focus, clicks and
    // geometry act on a shown widget; the reference stays valid until the next open or the end of
    // the fixture.
    form_Schedule& open(ScheduleContext links)
    {
        window = std::make_unique<form_Schedule>(std::move(links));
        window->show();
        return *window;
    }
    form_Schedule& open() { return open(context()); }
    form_Schedule& w() { return *window; }

    // Binds the seventeen placeholders in column order, and writes each planned date and time
    // again as the matching actual, so a new row's 着手実績 and 完了実績 equal its plan.
    // cancelledDialogsChangeNothing reads 09:00:00 and 17:00:00 back this way. The related and
    // partner name columns get fixed literals, which the grid shows as 関連の一, 関連の二 and 部品商会.
    qint32 insert(const Task& t)
    {
        db.db().execute(
            QStringLiteral(
                "INSERT INTO T_作業 (状態フラグ, 内容, メモ, 場所, 担当_フラグ, 担当_名前, 担当_ＩＤ, "
                "対象_フラグ, 対象_名前, 対象_ＩＤ, 関連１_フラグ, 関連１_名前, 関連１_ＩＤ, 関連２_フラグ, 関連２_名前, "
                "関連２_ＩＤ, 取引先_フラグ, 取引先_名前, 取引先_ＩＤ, 着手予定_フラグ, 着手予定_日付, 着手予定_時刻, "
                "着手実績_日付, 着手実績_時刻, 完了予定_フラグ, 完了予定_日付, 完了予定_時刻, 完了実績_日付, "
                "完了実績_時刻, 着手通知_フラグ, 着手通知_状態コード, 着手通知_分設定, 定期_フラグ, 定期_ＩＤ) "
                "VALUES (?, ?, '', ?, 0, ?, 0, 0, ?, 0, 0, '関連の一', 0, 0, '関連の二', 0, 0, '部品商会', 0, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 15, ?, ?)"),
            {t.state, t.text, t.place, t.person, t.subject, t.startAllDay, t.start, t.startTime, t.start, t.startTime,
             t.endAllDay, t.end, t.endTime, t.end, t.endTime, t.ruleId ? 1 : 0, t.ruleId});
        // The largest ＩＤ is taken as the new row's, which holds as long as IDs grow with each
        // insert.
        return qint32(db.value(QStringLiteral("SELECT max(ＩＤ) FROM T_作業")).toLongLong());
    }

    // A rule that makes a task every day from 6/1 at 11:00-12:00, with its master task
    // (one checklist item, one document); returns the rule's ＩＤ.
    qint32 insertDailyRule(const QString& text)
    {
        // 作業_ＩＤ is written as 0 at first because the master it points to needs the rule's ＩＤ
        // before it can be inserted; the UPDATE below then links the rule to its master.
        db.db().execute(QStringLiteral(
            "INSERT INTO T_定期スケジュール (作業_ＩＤ, パターン区分, パターン種別, 日_間隔, 週_間隔, 週_曜日, 月_日付, "
            "期間_開始日, 期間_終了フラグ, 期間_終了日, 着手_時刻フラグ, 着手_時刻, 完了_日数, 完了_時刻フラグ, 完了_時刻) "
            "VALUES (0, 0, 0, 1, 1, '', '', '2026-06-01', 0, '2026-06-01', 0, '11:00:00', 0, 0, '12:00:00')"));
        const qint32 rule = qint32(db.value(QStringLiteral("SELECT max(ＩＤ) FROM T_定期スケジュール")).toLongLong());
        // The master carries the rule's 6/1 11:00-12:00 and state RegularMaster; rulesTasksOn in
        // timerAndMidnight filters on 状態フラグ <> 4 to keep it out of its counts.
        Task master{text, state::RegularMaster, QDate(2026, 6, 1), QTime(11, 0), QDate(2026, 6, 1), QTime(12, 0)};
        master.ruleId = rule;
        const qint32 masterId = insert(master);
        db.db().execute(QStringLiteral("UPDATE T_定期スケジュール SET 作業_ＩＤ = ? WHERE ＩＤ = ?"), {masterId, rule});
        // One checklist item and one document on the master; generatedTaskShownAndStoredFirst
        // expects both to be copied to the task it stores, with the item read back as "1:工具:0".
        db.db().execute(QStringLiteral("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (1, '工具', 0, ?)"),
                        {masterId});
        db.db().execute(QStringLiteral("INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('手順書', '/docs/a.pdf', ?)"),
                        {masterId});
        return rule;
    }

    // Dates and times come back as text such as "2026-06-10" and "09:00:00"; stateChanges joins
    // two of them with a space to compare against its data.
    QString column(qint32 id, const QString& name) const { return db.taskColumn(id, name).toString(); }

    // The task texts of the grid, top to bottom.
    QStringList listed() const
    {
        // Grid row 0 is the header, so data rows start at 1, and column 1 holds the task text.
        QStringList texts;
        for (int r = 1; r < window->gridRows(); ++r)
            texts << window->cellText(r, 1);
        return texts;
    }

    test::TestPlatform tp;
    ScheduleDb db;
    std::unique_ptr<form_Schedule> window;
};

using mv::test::control;

QAction* action(QWidget& window, const QString& name)
{
    return control<QAction>(window, name);
}

// Answers the date-time dialog: "Plan" as filled, or a typed date and time under "Set".
// Records the caption and the planned date and time it was given.
struct DateTimeAnswer {
    // Title of the dialog's frmTitle group box; stateChanges checks that it differs between begin
    // and complete.
    QString caption;
    // Planned date and time the window passed to the dialog: the planned start for a begin, the
    // planned end for a complete.
    QDate planDate;
    QTime planTime;
};
// Registers a handler for form_DateTime_Dialog that captures seen by reference, so the struct must
// outlive the command that opens the dialog, and typed by value. Without typed, OK accepts the
// dialog as the window filled it, so the planned values are stored. With typed, the Set option is
// clicked and its date, hour and minute boxes are filled first. The handler returns the dialog's
// result after OK.
void answerDateTime(test::TestPlatform& tp, DateTimeAnswer& seen, std::optional<QDateTime> typed = std::nullopt)
{
    tp.modal.on(QStringLiteral("form_DateTime_Dialog"), [&seen, typed](QDialog& d) {
        auto& dialog = static_cast<form_DateTime_Dialog&>(d);
        // Read before any click, so seen holds what the window passed in rather than the typed
        // answer.
        seen = {dialog.findChild<QGroupBox*>(QStringLiteral("frmTitle"))->title(), dialog.dInfPlanDate, dialog.dInfPlanTime};
        dialog.show();
        if (typed) {
            auto* set = dialog.findChild<QRadioButton*>(QStringLiteral("optSelection(2)"));
            // The click lands near the left edge and halfway down, where the radio indicator is
            // drawn.
            QTest::mouseClick(set, Qt::LeftButton, {}, QPoint(8, set->height() / 2));
            // For example, 6/10 10:05 is entered as "2026/06/10", "10" and "05".
            dialog.findChild<QLineEdit*>(QStringLiteral("txtSetDate"))->setText(typed->date().toString("yyyy/MM/dd"));
            dialog.findChild<QLineEdit*>(QStringLiteral("txtSetTimehh(0)"))->setText(typed->time().toString("HH"));
            dialog.findChild<QLineEdit*>(QStringLiteral("txtSetTimenn(0)"))->setText(typed->time().toString("mm"));
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        return dialog.result();
    });
}

// A click where the user sees the cell: the fixed columns lie over the grid's left edge.
void clickCell(form_Schedule& w, int row, int column)
{
    // Grid rows count from 1 with the header as row 0, so the model row is row - 1; clickCell(w,
    // 3, 1) therefore hits model row 2, column 1 of grdScheduleFixed, because the fixed columns
    // lie over the grid's own.
    QAbstractItemView* view = w.grid();
    if (column < kGridFixedColumns)
        view = control<QAbstractItemView>(*w.grid(), QStringLiteral("grdScheduleFixed"));
    // The rectangle is taken from the view that will receive the click, since the fixed view
    // covers the grid's cells at the same place.
    const QRect rect = view->visualRect(view->model()->index(row - 1, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Takes a calendar cell, not a day; in June 2026 the two agree because 1 June is a Monday in cell
// 1, while in July day 1 sits in cell 3.
void clickDay(form_Schedule& w, int cell)
{
    QTest::mouseClick(control<QLabel>(w, QStringLiteral("lbl_Days(%1)").arg(cell)), Qt::LeftButton);
}

} // namespace

class TestScheduleWindow : public QObject {
    Q_OBJECT
private slots:
    void opensOnToday();
    void dayList_data();
    void dayList();
    void stateMarksReadApart();
    void plannedTimesAreNeverCut();
    void keyboardInReadingOrder();
    void gridTextsMarksAndRowHeights();
    void calendarCommands();
    void addFollowsTheDayAndEditorLinks();
    void stateChanges_data();
    void stateChanges();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void cancelledDialogsChangeNothing();
    void nothingToEdit();
    void refusedWritesAreReportedAndTheDatabaseShown();
    void generatedTaskShownAndStoredFirst_data();
    void generatedTaskShownAndStoredFirst();
    void selectionMarkAndPurgeCaption();
    void copy();
    void timerAndMidnight();
    void followsAnotherDesk();
};

// Opens with no editor links and checks the starting state: today shown, captions, tags and menus,
// the disabled editor commands, and the grid's shape.
void TestScheduleWindow::opensOnToday()
{
    Fixture f;
    form_Schedule& w = f.open();

    QCOMPARE(w.windowTitle(), QStringLiteral("ワークスケジュール"));
    QCOMPARE(shell::Is_Window_Open(QStringLiteral("WorkSchedule")), -1);
    QCOMPARE(w.today(), QDate(2026, 6, 10));
    QCOMPARE(w.displayedDate(), QDate(2026, 6, 10));
    // dayRelation reads 0 for a day before today, 1 for today and 2 for a later day, as dayList
    // checks.
    QCOMPARE(w.dayRelation(), 1);
    QCOMPARE(control<QLabel>(w, "lblTitle")->text(), QStringLiteral("6月10日(水)のスケジュール"));
    QCOMPARE(control<QLabel>(w, "lblMonth")->text(), QStringLiteral("2026年6月"));
    QVERIFY(control<QRadioButton>(w, "optView(0)")->isChecked());
    QCOMPARE(control<QRadioButton>(w, "optView(0)")->text(), QStringLiteral("当日の作業を表示"));
    QCOMPARE(control<QRadioButton>(w, "optView(1)")->text(), QStringLiteral("全ての作業予定を表示"));

    // The daily upkeep ran: the management row made and advanced to today.
    QCOMPARE(f.db.value(QStringLiteral("SELECT 最終スケジュール日 FROM T_スケジュール管理")).toString(), QStringLiteral("2026-06-10"));
    QCOMPARE(w.manageRecord().最終スケジュール日, QDate(2026, 6, 10));

    // Captions are compared exactly, the trailing space of 開く included; the list index is the
    // cmdEdit index, so 4 is 着手 and 2 is 取り消し.
    const QStringList captions = {QStringLiteral("開く (&O) "), QStringLiteral("追加 (&A)"), QStringLiteral("取り消し (&P)"),
                                  QStringLiteral("完了 (&C)"), QStringLiteral("着手 (&B)")};
    const QStringList tags = {"Update", "Add", "Purge", "Complete", "Begin"};
    for (int i = 0; i < 5; ++i) {
        auto* button = control<QPushButton>(w, QStringLiteral("cmdEdit(%1)").arg(i));
        QCOMPARE(button->text(), captions[i]);
        QCOMPARE(button->property("Tag").toString(), tags[i]);
    }
    const QList<std::pair<const char*, QString>> menus = {
        {"mnu_End", QStringLiteral("終了(&X)")},           {"mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)")},
        {"mnu_Update", QStringLiteral("開く(&O)")},         {"mnu_Add", QStringLiteral("追加(&A)")},
        {"mnu_Begin", QStringLiteral("着手(&B)")},          {"mnu_Complete", QStringLiteral("完了(&C)")},
        {"mnu_Purge", QStringLiteral("取り消し (&P)")},     {"mnu_Template", QStringLiteral("ﾃﾝﾌﾟﾚｰﾄ編集(&T)")},
        {"mnu_Option", QStringLiteral("ｵﾌﾟｼｮﾝ(&O)")}};
    for (const auto& [name, caption] : menus)
        QCOMPARE(action(w, name)->text(), caption);
    QCOMPARE(action(w, "mnu_Copy")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QCOMPARE(control<QMenu>(w, "mnu_File")->title(), QStringLiteral("ﾌｧｲﾙ(&F)"));
    QCOMPARE(control<QMenu>(w, "mnu_Edit0")->title(), QStringLiteral("編集(&E)"));
    QCOMPARE(control<QMenu>(w, "mnu_Operation")->title(), QStringLiteral("操作(&P)"));
    QCOMPARE(control<QMenu>(w, "mnu_Tool")->title(), QStringLiteral("ﾂｰﾙ(&T)"));

    // The task editor, templates and options are not linked: their commands stay off.
    for (const char* name : {"mnu_Update", "mnu_Add", "mnu_Template", "mnu_Option"})
        QVERIFY2(!action(w, name)->isEnabled(), name);
    QVERIFY(!control<QPushButton>(w, "cmdEdit(0)")->isEnabled());
    QVERIFY(!control<QPushButton>(w, "cmdEdit(1)")->isEnabled());

    // Grid: 12 columns, headers, widths in twips, header row 400 twips.
    QTableWidget* g = w.grid();
    QCOMPARE(g->objectName(), QStringLiteral("grdSchedule"));
    QCOMPARE(g->columnCount(), 12);
    QStringList headers;
    for (int c = 0; c < 12; ++c)
        headers << w.cellText(0, c);
    QCOMPARE(headers, QStringList({" ", "作業", "状態", "着手予定", "完了予定", "対象", "関連１", "関連２", "取引先", "場所",
                                   "担当", "作業ID"}));
    // Widths are set in twips, 1440 to the inch, and converted at the window's DPI; at 96 DPI
    // column 1's 2800 twips come to about 187 pixels.
    QCOMPARE(g->columnWidth(1), twipsToPixels(2800, w.logicalDpiX()));
    QCOMPARE(g->columnWidth(11), twipsToPixels(800, w.logicalDpiX()));
    QCOMPARE(w.rowHeight(0), twipsToPixels(400, w.logicalDpiY()));

    // The factory's window deletes itself on close.
    std::unique_ptr<QWidget> made(makeScheduleWindow(f.context()));
    QVERIFY(made->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(qobject_cast<form_Schedule*>(made.get()));
}

// Each state has a picture of its own: a task not started never wears the completed mark.
void TestScheduleWindow::stateMarksReadApart()
{
    // Each of the seven mark and state pairs must give a 16 by 16 image that differs from every
    // image before it (QImage equality compares the pixels), so all seven pictures are distinct;
    // the None mark gives a null pixmap.
    const std::pair<StateMark, int> kinds[] = {
        {StateMark::Normal, state::NotStarted}, {StateMark::Normal, state::InProgress},
        {StateMark::Normal, state::Completed},  {StateMark::Normal, state::RegularMaster},
        {StateMark::StartOverdue, state::NotStarted}, {StateMark::CompletionOverdue, state::InProgress},
        {StateMark::Cancelled, state::Cancelled},
    };
    QList<QImage> images;
    for (const auto& [mark, taskState] : kinds) {
        const QImage image = pictures::stateMark(mark, taskState).toImage();
        QVERIFY2(!image.isNull(), qPrintable(QStringLiteral("no picture for state %1").arg(taskState)));
        QCOMPARE(image.size(), QSize(16, 16));
        QVERIFY2(!images.contains(image), qPrintable(QStringLiteral("state %1 looks like another").arg(taskState)));
        images << image;
    }
    QVERIFY(pictures::stateMark(StateMark::None, state::NotStarted).isNull());

    // The grid shows them by state.
    Fixture f;
    f.insert({QStringLiteral("未着手"), state::NotStarted, QDate(2026, 6, 10), QTime(9, 0), QDate(2026, 6, 10), QTime(10, 0)});
    f.insert({QStringLiteral("完了"), state::Completed, QDate(2026, 6, 10), QTime(11, 0), QDate(2026, 6, 10), QTime(12, 0)});
    form_Schedule& w = f.open();
    // Grid row r is model row r - 1, and column 2 is the state cell. Rows follow start time, so
    // 未着手 at 9:00 is row 1 and matches images[0], and 完了 at 11:00 is row 2 and matches images[2].
    const auto shown = [&](int row) { return w.grid()->item(row - 1, 2)->icon().pixmap(16, 16).toImage(); };
    QCOMPARE(shown(1), images[0]);
    QCOMPARE(shown(2), images[2]);
}

void TestScheduleWindow::plannedTimesAreNeverCut()
{
    Fixture f;
    // The long task runs from 6/5 to 12/28, so both its planned cells carry a date prefix, the
    // widest texts these columns hold. Each text, plus the icon width in the state column, must be
    // strictly narrower than its column.
    f.insert({QStringLiteral("長い作業"), state::InProgress, QDate(2026, 6, 5), QTime(14, 0), QDate(2026, 12, 28), QTime(23, 59)});
    f.insert({QStringLiteral("取消"), state::Cancelled, QDate(2026, 6, 10), QTime(9, 0), QDate(2026, 6, 10), QTime(10, 0)});
    form_Schedule& w = f.open();
    QTableWidget* g = w.grid();
    QCOMPARE(w.cellText(1, 3), QStringLiteral("(6/5) １４：００"));
    QCOMPARE(w.cellText(1, 4), QStringLiteral("(12/28) ２３：５９"));
    for (int row = 1; row <= 2; ++row) {
        for (int column : {2, 3, 4}) {
            const int mark = column == 2 ? g->iconSize().width() : 0;
            const int needed = g->fontMetrics().horizontalAdvance(w.cellText(row, column)) + mark;
            QVERIFY2(needed < g->columnWidth(column),
                     qPrintable(QStringLiteral("row %1 column %2: %3 in %4").arg(row).arg(column).arg(needed).arg(g->columnWidth(column))));
        }
    }
}

// Tab goes from the grid through the calendar's buttons, the commands as their frames read
// (開く, 追加; 着手, 完了, 取り消し) and the view options back to the grid; Enter presses the
// focused button, tool buttons included.
void TestScheduleWindow::keyboardInReadingOrder()
{
    Fixture f;
    f.insert({QStringLiteral("点検"), state::NotStarted, QDate(2026, 6, 10), QTime(9, 0), QDate(2026, 6, 10), QTime(10, 0)});
    int adds = 0;
    ScheduleContext context = f.context();
    // Linking addTask and openTask turns 追加 and 開く on, which the Tab walk needs in order to reach
    // cmdEdit(0) and cmdEdit(1); adds counts how often the editor is asked for.
    context.addTask = [&](QWidget*, const QDate&) {
        ++adds;
        return TaskEditorResult{};
    };
    context.openTask = [](QWidget*, const Work&) { return TaskEditorResult{}; };
    form_Schedule& w = f.open(context);
    w.activateWindow();
    // Keyboard focus and key clicks need the window to be active, so the test waits for that
    // before moving focus.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.grid()->setFocus();

    QStringList visited;
    // Ten Tabs make nine stops, and the tenth returns to the grid; only optView(0), the checked
    // radio of the pair, takes a stop.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"cmdMonth(0)", "cmdMonthToday", "cmdMonth(1)", "cmdEdit(0)", "cmdEdit(1)", "cmdEdit(4)",
                                   "cmdEdit(3)", "cmdEdit(2)", "optView(0)", "grdSchedule"}));

    control<QToolButton>(w, "cmdMonth(1)")->setFocus();
    // Return on next month moves to July's 1st, and Enter on today brings back 6/10, so both keys
    // press tool buttons.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.displayedDate(), QDate(2026, 7, 1));
    control<QToolButton>(w, "cmdMonthToday")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(w.displayedDate(), QDate(2026, 6, 10));
    control<QPushButton>(w, "cmdEdit(1)")->setFocus();
    // Return on 追加 calls addTask once, which is the count the grid's Enter must leave unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(adds, 1);
    // Enter in the grid presses nothing.
    w.grid()->setFocus();
    QTest::keyClick(w.grid(), Qt::Key_Return);
    QCOMPARE(adds, 1);
    QVERIFY(f.tp.messages.shown.isEmpty());
}

void TestScheduleWindow::dayList_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("view");
    QTest::addColumn<QStringList>("expected"); // task text : mark number

    // A 未着手 6/8, B 未着手 6/12, C 作業中 6/5 due 6/9, D 作業中 6/9 due 6/14, E 完了 6/8,
    // F 取消 6/10, G 完了 6/12, H 未着手 6/10 at 8:00, N 未着手 6/10 without a start time (first
    // of its day, on either engine); M (a rule's master) and T (a template) on 6/10.
    QTest::newRow("past day") << QDate(2026, 6, 8) << 0 << QStringList{"C:1", "E:1", "A:1"};
    QTest::newRow("the day before") << QDate(2026, 6, 7) << 0 << QStringList{"C:1"};
    // F, cancelled, is listed only on its own day in view 0; view 1 drops it and adds B from a
    // later day.
    QTest::newRow("today") << QDate(2026, 6, 10) << 0 << QStringList{"C:3", "A:2", "D:1", "N:1", "H:1", "F:4"};
    QTest::newRow("future day") << QDate(2026, 6, 12) << 0 << QStringList{"D:1", "B:1", "G:1"};
    // D ends on 6/14, so nothing is left on 6/15 in view 0.
    QTest::newRow("after D is due") << QDate(2026, 6, 15) << 0 << QStringList{};
    QTest::newRow("all planned, from today") << QDate(2026, 6, 10) << 1 << QStringList{"C:3", "A:2", "D:1", "N:1", "H:1", "B:1"};
    // With all planned tasks shown, the list is the same whatever day is picked, but marks are
    // judged against that day: from 6/15, D is past its 6/14 due date (3), and N, H and B are past
    // their starts (2).
    QTest::newRow("all planned ignores the day") << QDate(2026, 6, 15) << 1
                                                 << QStringList{"C:3", "A:2", "D:3", "N:2", "H:2", "B:2"};
}

void TestScheduleWindow::dayList()
{
    QFETCH(QDate, day);
    QFETCH(int, view);
    QFETCH(QStringList, expected);

    // Eleven tasks cover every state and several positions in time around today, 6/10; the view
    // option is set before the day is picked.
    Fixture f;
    f.insert({"A", 0, {2026, 6, 8}, {9, 0}, {2026, 6, 8}, {10, 0}});
    f.insert({"B", 0, {2026, 6, 12}, {10, 0}, {2026, 6, 12}, {11, 0}});
    f.insert({"C", 1, {2026, 6, 5}, {13, 0}, {2026, 6, 9}, {17, 0}});
    f.insert({"D", 1, {2026, 6, 9}, {9, 0}, {2026, 6, 14}, {17, 0}});
    f.insert({"E", 2, {2026, 6, 8}, {8, 30}, {2026, 6, 8}, {9, 0}});
    f.insert({"F", 3, {2026, 6, 10}, {14, 0}, {2026, 6, 10}, {15, 0}});
    f.insert({"G", 2, {2026, 6, 12}, {15, 0}, {2026, 6, 12}, {16, 0}});
    f.insert({"H", 0, {2026, 6, 10}, {8, 0}, {2026, 6, 10}, {9, 0}});
    f.insert({"N", 0, {2026, 6, 10}, QTime(), {2026, 6, 10}, {9, 0}});
    f.insert({"M", 4, {2026, 6, 10}, {7, 0}, {2026, 6, 10}, {8, 0}});
    f.insert({"T", 99, {2026, 6, 10}, {7, 0}, {2026, 6, 10}, {8, 0}});
    form_Schedule& w = f.open();

    if (view == 1)
        QTest::mouseClick(control<QRadioButton>(w, "optView(1)"), Qt::LeftButton, {}, QPoint(8, 8));
    // Move to the day through the calendar: its month is June, 1 June 2026 is a Monday (cell 1).
    clickDay(w, day.day());
    QCOMPARE(w.displayedDate(), day);
    // The expression gives 0 before today, 1 on it and 2 after it, so 6/8 gives 0 and 6/12 gives
    // 2.
    QCOMPARE(w.dayRelation(), day < QDate(2026, 6, 10) ? 0 : day == QDate(2026, 6, 10) ? 1 : 2);

    QStringList shown;
    for (int r = 1; r < w.gridRows(); ++r)
        shown << QStringLiteral("%1:%2").arg(w.cellText(r, 1)).arg(int(w.markAt(r)));
    QCOMPARE(shown, expected);
    // dayList holds exactly the rows shown, no more.
    QCOMPARE(w.dayList().size(), expected.size());
}

void TestScheduleWindow::gridTextsMarksAndRowHeights()
{
    Fixture f;
    // Two CR LF breaks make a three-line text, which sets row 1's height below; the dates 6/5 and
    // 6/9 differ from the displayed 6/10, so both planned cells carry a date prefix.
    Task overdue{QStringLiteral("車検の案内\r\n電話で予約\r\n代車の手配"), 1, {2026, 6, 5}, {13, 0}, {2026, 6, 9}, {9, 5}};
    overdue.subject = QStringLiteral("顧客： 山本 （ヤマモト）");
    overdue.place = QStringLiteral("事務所");
    overdue.person = QStringLiteral("佐藤");
    const qint32 a = f.insert(overdue);
    Task allDay{QStringLiteral("棚卸し"), 0, {2026, 6, 10}, {8, 0}, {2026, 6, 11}, {18, 0}, 1};
    const qint32 b = f.insert(allDay);
    form_Schedule& w = f.open();

    // Two tasks plus the header row.
    QCOMPARE(w.gridRows(), 3);
    const QStringList first = {QString(), overdue.text, QStringLiteral("作業中"), QStringLiteral("(6/5) １３：００"),
                               QStringLiteral("(6/9) ０９：０５"), overdue.subject, QStringLiteral("関連の一"),
                               QStringLiteral("関連の二"), QStringLiteral("部品商会"), QStringLiteral("事務所"),
                               QStringLiteral("佐藤"), QString::number(a)};
    // An all-day start reads 終日; the empty place and person read as empty strings, and column 0 is
    // empty on both rows.
    const QStringList second = {QString(), QStringLiteral("棚卸し"), QStringLiteral("未着手"), QStringLiteral("終日"),
                                QStringLiteral("(6/11) １８：００"), QString(), QStringLiteral("関連の一"),
                                QStringLiteral("関連の二"), QStringLiteral("部品商会"), QString(), QString(),
                                QString::number(b)};
    for (int c = 0; c < 12; ++c) {
        QCOMPARE(w.cellText(1, c), first[c]);
        QCOMPARE(w.cellText(2, c), second[c]);
    }
    // Row 1 is in progress and was due 6/9 at 09:05, before today, so it gets the
    // overdue-completion mark; row 2 starts today and keeps Normal.
    QCOMPARE(w.markAt(1), StateMark::CompletionOverdue);
    QCOMPARE(w.markAt(2), StateMark::Normal);
    // Model row 0 is grid row 1, whose state cell carries a picture.
    QVERIFY(!w.grid()->item(0, 2)->icon().isNull());

    // Two line breaks: three base rows and 20 twips.
    const int extra = twipsToPixels(20, w.logicalDpiY());
    QCOMPARE(w.rowHeight(1), w.baseRowHeight() * 3 + extra);
    // A single line gets one base row plus the same 20 twips.
    QCOMPARE(w.rowHeight(2), w.baseRowHeight() + extra);
}

void TestScheduleWindow::calendarCommands()
{
    Fixture f;
    // Tasks on 6/3, 6/20 and 7/15 drive the bold marks; the completed task on 6/20 marks its day
    // as well.
    f.insert({"six", 0, {2026, 6, 3}, {9, 0}, {2026, 6, 3}, {10, 0}});
    f.insert({"done", 2, {2026, 6, 20}, {9, 0}, {2026, 6, 20}, {10, 0}});
    f.insert({"july", 0, {2026, 7, 15}, {9, 0}, {2026, 7, 15}, {10, 0}});
    form_Schedule& w = f.open();
    // Cells are labels lbl_Days(0) to lbl_Days(41), six weeks of seven days.
    auto cell = [&](int i) { return control<QLabel>(w, QStringLiteral("lbl_Days(%1)").arg(i)); };
    auto background = [&](int i) { return cell(i)->palette().color(QPalette::Window); };
    auto textColour = [&](int i) { return cell(i)->palette().color(QPalette::WindowText); };

    // June 2026 starts on a Monday: day d sits in cell d; cells 0 and 31-41 are empty.
    QCOMPARE(cell(1)->text(), QStringLiteral("1"));
    QCOMPARE(cell(30)->text(), QStringLiteral("30"));
    QVERIFY(cell(0)->isHidden() && cell(31)->isHidden());
    // On opening, today's cell carries both the selection background and the today text colour.
    QCOMPARE(background(10), form_Calender::selectionColour());
    QCOMPARE(textColour(10), form_Calender::todayTextColour());
    QCOMPARE(w.markedDays(), (std::set<int>{3, 20}));
    QVERIFY(cell(3)->font().bold() && cell(20)->font().bold() && !cell(4)->font().bold());

    // Selecting another day moves only the background; cell 10 keeps the today text colour.
    clickDay(w, 3);
    QCOMPARE(w.displayedDate(), QDate(2026, 6, 3));
    QCOMPARE(background(3), form_Calender::selectionColour());
    QVERIFY(background(10) != form_Calender::selectionColour());
    QCOMPARE(textColour(10), form_Calender::todayTextColour());
    QCOMPARE(control<QLabel>(w, "lblTitle")->text(), QStringLiteral("6月3日(水)のスケジュール"));
    QCOMPARE(f.listed(), QStringList{"six"});

    // Next month: its 1st. July 2026 starts on a Wednesday (cell 3).
    QTest::mouseClick(control<QToolButton>(w, "cmdMonth(1)"), Qt::LeftButton);
    QCOMPARE(w.displayedDate(), QDate(2026, 7, 1));
    QCOMPARE(control<QLabel>(w, "lblMonth")->text(), QStringLiteral("2026年7月"));
    QCOMPARE(cell(3)->text(), QStringLiteral("1"));
    QCOMPARE(background(3), form_Calender::selectionColour());
    QCOMPARE(w.markedDays(), (std::set<int>{15}));
    // July 10 sits in cell 12 (day 1 is in cell 3, so day d is in cell d + 2) and is not today, so
    // it does not get the today colour.
    QVERIFY(textColour(12) != form_Calender::todayTextColour());

    // Back to today's month: today, not the 1st.
    QTest::mouseClick(control<QToolButton>(w, "cmdMonth(0)"), Qt::LeftButton);
    QCOMPARE(w.displayedDate(), QDate(2026, 6, 10));
    // A second press goes back one more month to May's 1st, a Friday, because today is not in May.
    QTest::mouseClick(control<QToolButton>(w, "cmdMonth(0)"), Qt::LeftButton);
    QCOMPARE(w.displayedDate(), QDate(2026, 5, 1));
    QCOMPARE(control<QLabel>(w, "lblTitle")->text(), QStringLiteral("5月1日(金)のスケジュール"));
    QTest::mouseClick(control<QToolButton>(w, "cmdMonthToday"), Qt::LeftButton);
    QCOMPARE(w.displayedDate(), QDate(2026, 6, 10));
    QCOMPARE(control<QLabel>(w, "lblMonth")->text(), QStringLiteral("2026年6月"));
}

void TestScheduleWindow::addFollowsTheDayAndEditorLinks()
{
    Fixture f;
    const qint32 first = f.insert({"first", 0, {2026, 6, 10}, {9, 0}, {2026, 6, 10}, {10, 0}});
    const qint32 second = f.insert({"second", 0, {2026, 6, 10}, {11, 0}, {2026, 6, 10}, {12, 0}});

    QList<QDate> addedOn;
    QList<qint32> opened;
    ScheduleContext links = f.context();
    // Writes a new row on the given date at 10:00 and returns its ＩＤ after a space in the result's
    // text.
    links.addTask = [&](QWidget*, const QDate& date) {
        addedOn << date;
        const qint32 id = f.insert({"added", 0, date, {10, 0}, date, {10, 30}});
        return TaskEditorResult{-1, QStringLiteral(" %1").arg(id)};
    };
    // Edits the opened task's text directly in the table, so only the window's reread can make the
    // change show in the grid.
    links.openTask = [&](QWidget*, const Work& task) {
        opened << task.ID;
        f.db.db().execute(QStringLiteral("UPDATE T_作業 SET 内容 = 'second, edited' WHERE ＩＤ = ?"), {task.ID});
        return TaskEditorResult{-1, {}};
    };
    form_Schedule& w = f.open(links);
    auto* add = control<QPushButton>(w, "cmdEdit(1)");

    // Past days take no new tasks from here; today and later days do.
    const QList<std::pair<int, bool>> days = {{9, false}, {10, true}, {11, true}};
    for (const auto& [day, enabled] : days) {
        clickDay(w, day);
        QCOMPARE(add->isEnabled(), enabled);
        QCOMPARE(action(w, "mnu_Add")->isEnabled(), enabled);
    }

    // An added task is read back and selected.
    clickDay(w, 10);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(addedOn, QList<QDate>{QDate(2026, 6, 10)});
    // The added task starts at 10:00, between first at 9:00 and second at 11:00, so it lands in
    // row 2 and becomes the selected row.
    QCOMPARE(f.listed(), QStringList({"first", "added", "second"}));
    QCOMPARE(w.selectedRow(), 2);

    // Double click opens the task; the list is read again and the task stays selected.
    clickCell(w, 3, 4);
    // Model row 2 is grid row 3, the task named second.
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, w.grid()->visualRect(w.grid()->model()->index(2, 4)).center());
    QCOMPARE(opened.value(0), second);
    QCOMPARE(w.cellText(3, 1), QStringLiteral("second, edited"));
    QCOMPARE(w.selectedRow(), 3);
    Q_UNUSED(first);
}

void TestScheduleWindow::stateChanges_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("start");  // actual start stored afterwards, "date time"
    QTest::addColumn<QString>("finish"); // actual completion stored afterwards

    // The task was planned 6/10 09:00-17:00; its stored actuals start as 6/1 08:00 / 6/2 18:00.
    // The date-time dialog answers 6/10 10:05; now is 6/10 09:55.
    const QString before1 = QStringLiteral("2026-06-01 08:00:00");
    const QString before2 = QStringLiteral("2026-06-02 18:00:00");
    const QString typed = QStringLiteral("2026-06-10 10:05:00");
    const QString now = QStringLiteral("2026-06-10 09:55:00");
    QTest::newRow("start a task not started") << 0 << "Begin" << 1 << typed << before2;
    QTest::newRow("start again") << 1 << "Begin" << 1 << typed << before2;
    QTest::newRow("start a completed task: stays completed") << 2 << "Begin" << 2 << typed << before2;
    QTest::newRow("complete a task never started") << 0 << "Complete" << 2 << typed << typed;
    QTest::newRow("complete a task in progress") << 1 << "Complete" << 2 << before1 << typed;
    QTest::newRow("complete again") << 2 << "Complete" << 2 << before1 << typed;
    QTest::newRow("cancel a task not started") << 0 << "Purge" << 3 << now << now;
    QTest::newRow("cancel a task in progress") << 1 << "Purge" << 3 << now << now;
}

void TestScheduleWindow::stateChanges()
{
    QFETCH(int, from);
    QFETCH(QString, command);
    QFETCH(int, to);
    QFETCH(QString, start);
    QFETCH(QString, finish);

    Fixture f;
    // A task at 8:00 keeps the target in row 2, so the command acts on the target only if the
    // click moved the selection off row 1.
    f.insert({"before", 0, {2026, 6, 10}, {8, 0}, {2026, 6, 10}, {8, 30}});
    const qint32 id = f.insert({"対象の作業", qint16(from), {2026, 6, 10}, {9, 0}, {2026, 6, 10}, {17, 0}});
    // Moves the actuals away from the plan, which insert copies into them, so each row's expected
    // values show which actual a command rewrote.
    f.db.db().execute(QStringLiteral("UPDATE T_作業 SET 着手実績_日付 = '2026-06-01', 着手実績_時刻 = '08:00:00', "
                                     "完了実績_日付 = '2026-06-02', 完了実績_時刻 = '18:00:00' WHERE ＩＤ = ?"),
                      {id});
    form_Schedule& w = f.open();
    clickCell(w, 2, 3);
    QCOMPARE(w.selectedRow(), 2);

    DateTimeAnswer seen;
    // The typed 6/10 10:05 differs from both plans, 09:00 and 17:00, so the stored value shows
    // whether the answer or the plan was used.
    answerDateTime(f.tp, seen, QDateTime(QDate(2026, 6, 10), QTime(10, 5)));
    // cmdEdit(4) is 着手, (3) is 完了 and (2) is 取り消し, matching the tags opensOnToday checks.
    const QString button = command == "Begin" ? "cmdEdit(4)" : command == "Complete" ? "cmdEdit(3)" : "cmdEdit(2)";
    QTest::mouseClick(control<QPushButton>(w, button), Qt::LeftButton);

    // Cancelling asks a Yes/No question and opens no dialog; with no answer scripted, the cancel
    // still goes through, as the stored state 3 below shows.
    if (command == "Purge") {
        QCOMPARE(f.tp.messages.shown.size(), 1);
        const auto& question = f.tp.messages.shown.first();
        QCOMPARE(question.text, QStringLiteral("「対象の作業」を取り消してもよろしいですか？"));
        QCOMPARE(question.title, kTitle);
        QCOMPARE(question.icon, MessageBoxes::Icon::None);
        QCOMPARE(question.buttons, MessageBoxes::Buttons::YesNo);
        QVERIFY(f.tp.modal.ran.isEmpty());
    } else {
        QVERIFY(f.tp.messages.shown.isEmpty());
        QCOMPARE(f.tp.modal.ran, QStringList{"form_DateTime_Dialog"});
        const bool begin = command == "Begin";
        QCOMPARE(seen.caption, begin ? QStringLiteral("作業を着手した日時を入力してください。")
                                     : QStringLiteral("作業が完了した日時を入力してください。"));
        QCOMPARE(seen.planDate, QDate(2026, 6, 10));
        // The dialog is given the planned start for a begin and the planned end for a complete.
        QCOMPARE(seen.planTime, begin ? QTime(9, 0) : QTime(17, 0));
    }

    QCOMPARE(f.db.taskColumn(id, "状態フラグ").toInt(), to);
    QCOMPARE(f.column(id, "着手実績_日付") + ' ' + f.column(id, "着手実績_時刻"), start);
    QCOMPARE(f.column(id, "完了実績_日付") + ' ' + f.column(id, "完了実績_時刻"), finish);
    QCOMPARE(f.column(id, "着手予定_日付"), QStringLiteral("2026-06-10"));
    // There are two rows both before and after: no command here adds or removes a task.
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業")), 2);
    // The grid shows what was stored, with the task selected again.
    QCOMPARE(w.cellText(2, 2), Get_Status_Name(to));
    QCOMPARE(w.selectedRow(), 2);
    // Once a task is cancelled, the 取り消し button reads 削除.
    QCOMPARE(control<QPushButton>(w, "cmdEdit(2)")->text(),
             to == 3 ? QStringLiteral("削除 (&P)") : QStringLiteral("取り消し (&P)"));
}

void TestScheduleWindow::refusalsChangeNothing_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("message");

    // A cancelled task cannot be begun or completed, and a completed one cannot be cancelled; each
    // refusal is a single exclamation message with OK.
    QTest::newRow("start a cancelled task") << 3 << "mnu_Begin" << "この作業は取り消し済みのため、着手は設定できません。";
    QTest::newRow("complete a cancelled task") << 3 << "mnu_Complete" << "この作業は取り消し済みのため、完了は設定できません。";
    QTest::newRow("cancel a completed task") << 2 << "mnu_Purge" << "この作業は完了しているため、取り消しはできません。";
}

void TestScheduleWindow::refusalsChangeNothing()
{
    QFETCH(int, state);
    QFETCH(QString, menu);
    QFETCH(QString, message);

    Fixture f;
    const qint32 id = f.insert({"作業", qint16(state), {2026, 6, 10}, {9, 0}, {2026, 6, 10}, {17, 0}});
    // Reads every column of the row as text, so comparing before and after proves nothing in the
    // row changed.
    auto snapshot = [&] {
        QStringList values;
        const auto row = f.db.db().firstRow(QStringLiteral("SELECT * FROM T_作業 WHERE ＩＤ = ?"), {id});
        for (const QVariant& v : row->values())
            values << v.toString();
        return values;
    };
    const QStringList stored = snapshot();
    form_Schedule& w = f.open();
    // The only task is row 1, which is selected after the window refreshes, so the menu acts on it
    // without a click.
    action(w, menu)->trigger();

    QCOMPARE(f.tp.messages.shown.size(), 1);
    QCOMPARE(f.tp.messages.shown.first().text, message);
    QCOMPARE(f.tp.messages.shown.first().title, kTitle);
    QCOMPARE(f.tp.messages.shown.first().icon, MessageBoxes::Icon::Exclamation);
    QCOMPARE(f.tp.messages.shown.first().buttons, MessageBoxes::Buttons::Ok);
    QVERIFY(f.tp.modal.ran.isEmpty());
    QCOMPARE(snapshot(), stored);
}

void TestScheduleWindow::cancelledDialogsChangeNothing()
{
    Fixture f;
    // Row 1 is not started and row 2 is cancelled with one checklist item, so both a cancel and a
    // delete can be turned down with No.
    const qint32 id = f.insert({"作業", 0, {2026, 6, 10}, {9, 0}, {2026, 6, 10}, {17, 0}});
    const qint32 cancelled = f.insert({"取消済み", 3, {2026, 6, 10}, {10, 0}, {2026, 6, 10}, {17, 0}});
    f.db.db().execute(QStringLiteral("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (1, '確認', 0, ?)"),
                      {cancelled});
    form_Schedule& w = f.open();

    // The date-time dialog cancelled (no handler: キャンセル).
    action(w, "mnu_Begin")->trigger();
    action(w, "mnu_Complete")->trigger();
    // Both dialogs ran, so each command got as far as asking and stopped there.
    QCOMPARE(f.tp.modal.ran.size(), 2);
    // Cancel and delete answered No.
    f.tp.messages.script(MessageBoxes::Answer::No);
    action(w, "mnu_Purge")->trigger();
    // Selecting the cancelled row turns 取り消し into a delete, which asks its own question.
    clickCell(w, 2, 5);
    f.tp.messages.script(MessageBoxes::Answer::No);
    action(w, "mnu_Purge")->trigger();
    QCOMPARE(f.tp.messages.texts(), QStringList({"「作業」を取り消してもよろしいですか？", "「取消済み」を削除してもよろしいですか？"}));

    QCOMPARE(f.db.taskColumn(id, "状態フラグ").toInt(), 0);
    // insert copied the plan into the actuals, so reading 09:00:00 and 17:00:00 shows that neither
    // cancelled dialog wrote anything.
    QCOMPARE(f.column(id, "着手実績_時刻"), QStringLiteral("09:00:00"));
    QCOMPARE(f.column(id, "完了実績_時刻"), QStringLiteral("17:00:00"));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業")), 2);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_チェックリスト")), 1);
    QCOMPARE(w.selectedRow(), 2);

    // Answered Yes: the cancelled task goes with its checklist and documents.
    f.db.db().execute(QStringLiteral("INSERT INTO T_ドキュメント (内容, パス, 作業_ＩＤ) VALUES ('見積書', '/docs/q.pdf', ?)"),
                      {cancelled});
    // With the messages cleared, the next question gets no scripted No, and the delete goes
    // through.
    f.tp.messages.clear();
    action(w, "mnu_Purge")->trigger();
    QCOMPARE(f.tp.messages.texts(), QStringList{"「取消済み」を削除してもよろしいですか？"});
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE ＩＤ = ?"), {cancelled}), 0);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_チェックリスト")), 0);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_ドキュメント")), 0);
    QCOMPARE(f.listed(), QStringList{"作業"});
    // With row 2 gone, the one row left is selected.
    QCOMPARE(w.selectedRow(), 1);
}

void TestScheduleWindow::nothingToEdit()
{
    Fixture f;
    form_Schedule& w = f.open();
    // With no tasks, the grid holds only its header and no row is selected; each of the three
    // commands then reports the same message.
    QCOMPARE(w.gridRows(), 1);
    QCOMPARE(w.selectedRow(), 0);
    for (const char* name : {"cmdEdit(4)", "cmdEdit(3)", "cmdEdit(2)"})
        QTest::mouseClick(control<QPushButton>(w, name), Qt::LeftButton);
    QCOMPARE(f.tp.messages.texts(), QStringList(3, QStringLiteral("編集する作業がありません。")));
    QCOMPARE(f.tp.messages.shown.first().icon, MessageBoxes::Icon::Exclamation);

    // A list with no row selected.
    f.insert({"作業", 0, {2026, 6, 10}, {9, 0}, {2026, 6, 10}, {17, 0}});
    // The reread lists the inserted task, and selectRow(0) clears the selection, which gives the
    // second message instead of the first.
    w.Schedule_Update_Proc();
    w.selectRow(0);
    f.tp.messages.clear();
    action(w, "mnu_Begin")->trigger();
    QCOMPARE(f.tp.messages.texts(), QStringList{"編集する行が選択されていません。"});
    QVERIFY(f.tp.modal.ran.isEmpty());
}

void TestScheduleWindow::refusedWritesAreReportedAndTheDatabaseShown()
{
    Fixture f;
    const qint32 id = f.insert({"作業", 0, {2026, 6, 10}, {9, 0}, {2026, 6, 10}, {17, 0}});
    const qint32 cancelled = f.insert({"取消済み", 3, {2026, 6, 10}, {10, 0}, {2026, 6, 10}, {17, 0}});
    f.db.db().execute(QStringLiteral("INSERT INTO T_チェックリスト (順序番号, 内容, チェック, 作業_ＩＤ) VALUES (1, '確認', 0, ?)"),
                      {cancelled});
    // The two refuse calls name an update that sets 状態フラグ to 1 and a delete on T_作業; the checks
    // below expect each such write to fail, with the message carrying "refused by test".
    f.db.refuse(QStringLiteral("refuse_start"), QStringLiteral("UPDATE"), QStringLiteral("T_作業"), QStringLiteral("NEW.状態フラグ = 1"));
    f.db.refuse(QStringLiteral("refuse_delete"), QStringLiteral("DELETE"), QStringLiteral("T_作業"));
    form_Schedule& w = f.open();

    DateTimeAnswer seen;
    // The dialog is answered with its planned values; the failing write is then reported in one
    // message that starts with the data access error text.
    answerDateTime(f.tp, seen);
    action(w, "mnu_Begin")->trigger();
    QCOMPARE(f.tp.messages.shown.size(), 1);
    QVERIFY(f.tp.messages.shown.first().text.startsWith(QStringLiteral("データアクセスオブジェクトでエラーが発生しました。")));
    QVERIFY(f.tp.messages.shown.first().text.contains(QStringLiteral("refused by test")));
    QCOMPARE(f.db.taskColumn(id, "状態フラグ").toInt(), 0);
    // The grid is read again and still shows 未着手.
    QCOMPARE(w.cellText(1, 2), QStringLiteral("未着手"));

    // A task that cannot be deleted keeps its checklist: nothing of it goes.
    clickCell(w, 2, 3);
    f.tp.messages.clear();
    action(w, "mnu_Purge")->trigger();
    // The delete question comes first and the error second, which is why the error is checked at
    // index 1.
    QCOMPARE(f.tp.messages.shown.size(), 2);
    QVERIFY(f.tp.messages.shown.at(1).text.contains(QStringLiteral("refused by test")));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE ＩＤ = ?"), {cancelled}), 1);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_チェックリスト WHERE 作業_ＩＤ = ?"), {cancelled}), 1);
    QCOMPARE(f.listed(), QStringList({"作業", "取消済み"}));
}

void TestScheduleWindow::generatedTaskShownAndStoredFirst_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("finish");

    // Made for 6/12 11:00-12:00; the dialog answers with the planned values.
    QTest::newRow("start") << "mnu_Begin" << 1 << "2026-06-12 11:00:00" << "2026-06-12 12:00:00";
    QTest::newRow("complete") << "mnu_Complete" << 2 << "2026-06-12 12:00:00" << "2026-06-12 12:00:00";
    QTest::newRow("cancel") << "mnu_Purge" << 3 << "2026-06-10 09:55:00" << "2026-06-10 09:55:00";
}

void TestScheduleWindow::generatedTaskShownAndStoredFirst()
{
    QFETCH(QString, menu);
    QFETCH(int, to);
    QFETCH(QString, start);
    QFETCH(QString, finish);

    Fixture f;
    // A daily rule from 6/1 plus two plain tasks on 6/12, at 9:00 and 14:00, on either side of the
    // rule's 11:00.
    const qint32 rule = f.insertDailyRule(QStringLiteral("定期清掃"));
    // The rule's master, state 4, whose ＩＤ the generated row shows in its last column.
    const qint32 master = f.db.value(QStringLiteral("SELECT 作業_ＩＤ FROM T_定期スケジュール WHERE ＩＤ = ?"), {rule}).toInt();
    f.insert({"朝の作業", 0, {2026, 6, 12}, {9, 0}, {2026, 6, 12}, {10, 0}});
    f.insert({"午後の作業", 0, {2026, 6, 12}, {14, 0}, {2026, 6, 12}, {15, 0}});
    form_Schedule& w = f.open();

    // Opening stored today's task of the rule, not started.
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE 定期_ＩＤ = ? AND 状態フラグ = 0 AND 着手予定_日付 = '2026-06-10'"), {rule}), 1);
    QVERIFY(f.listed().contains("定期清掃"));

    // A future day shows the rule's task in memory, in start order, stored nowhere.
    clickDay(w, 12);
    // On 6/12 the rule's task sits between the plain ones by start time; it shows 定期 as its state
    // and the master's ＩＤ, and no row for it exists yet.
    QCOMPARE(f.listed(), QStringList({"朝の作業", "定期清掃", "午後の作業"}));
    QCOMPARE(w.cellText(2, 2), QStringLiteral("定期"));
    QCOMPARE(w.markAt(2), StateMark::Normal);
    QCOMPARE(w.cellText(2, 11), QString::number(master));
    const qint64 tasksBefore = f.db.count(QStringLiteral("FROM T_作業"));
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業 WHERE 着手予定_日付 = '2026-06-12' AND 定期_ＩＤ = ?"), {rule}), 0);

    // Row 2 is the generated task, so the command acts on it.
    clickCell(w, 2, 3);
    DateTimeAnswer seen;
    answerDateTime(f.tp, seen);
    action(w, menu)->trigger();

    // Stored first as a task of its own, with the master's checklist and documents.
    QCOMPARE(f.db.count(QStringLiteral("FROM T_作業")), tasksBefore + 1);
    const qint32 made = f.db.value(QStringLiteral("SELECT ＩＤ FROM T_作業 WHERE 着手予定_日付 = '2026-06-12' AND 定期_ＩＤ = ?"),
                                   {rule}).toInt();
    QVERIFY(made > master);
    QCOMPARE(f.db.taskColumn(made, "状態フラグ").toInt(), to);
    QCOMPARE(f.column(made, "内容"), QStringLiteral("定期清掃"));
    QCOMPARE(f.column(made, "着手実績_日付") + ' ' + f.column(made, "着手実績_時刻"), start);
    QCOMPARE(f.column(made, "完了実績_日付") + ' ' + f.column(made, "完了実績_時刻"), finish);
    QCOMPARE(f.db.checkListTexts(made), QStringList{"1:工具:0"});
    QCOMPARE(f.db.count(QStringLiteral("FROM T_ドキュメント WHERE 作業_ＩＤ = ?"), {made}), 1);
    // The master is untouched.
    QCOMPARE(f.db.taskColumn(master, "状態フラグ").toInt(), 4);

    // The day now lists the stored task (if its state is listed there) and no second "定期".
    QVERIFY(!f.listed().isEmpty());
    // No row still reads 定期, so the in-memory task is replaced by the stored one rather than shown
    // beside it.
    for (int r = 1; r < w.gridRows(); ++r)
        QVERIFY(w.cellText(r, 2) != QStringLiteral("定期"));
    QCOMPARE(f.listed().count("定期清掃"), 1);
}

void TestScheduleWindow::selectionMarkAndPurgeCaption()
{
    Fixture f;
    f.insert({"one", 0, {2026, 6, 10}, {9, 0}, {2026, 6, 10}, {10, 0}});
    f.insert({"two", 3, {2026, 6, 10}, {10, 0}, {2026, 6, 10}, {11, 0}});
    f.insert({"three", 1, {2026, 6, 10}, {11, 0}, {2026, 6, 10}, {12, 0}});
    form_Schedule& w = f.open();
    auto* purge = control<QPushButton>(w, "cmdEdit(2)");

    // Row 1 after a refresh, the grid's selection on it from column 2.
    QCOMPARE(w.selectedRow(), 1);
    QVERIFY(w.selectionMarkAt(1) && !w.selectionMarkAt(2));
    QCOMPARE(w.grid()->currentRow(), 0);
    QCOMPARE(w.grid()->currentColumn(), 2);

    clickCell(w, 2, 6);
    QCOMPARE(w.selectedRow(), 2);
    QVERIFY(!w.selectionMarkAt(1) && w.selectionMarkAt(2));
    // Row 2 holds the cancelled task two, so the button and its menu both read 削除.
    QCOMPARE(purge->text(), QStringLiteral("削除 (&P)"));
    QCOMPARE(action(w, "mnu_Purge")->text(), QStringLiteral("削除 (&P)"));

    // A click on the fixed task column takes that row.
    clickCell(w, 3, 1);
    QCOMPARE(w.selectedRow(), 3);
    QVERIFY(!w.selectionMarkAt(2) && w.selectionMarkAt(3));
    QCOMPARE(purge->text(), QStringLiteral("取り消し (&P)"));
    // Whichever column is clicked, the current cell lands on column 2.
    QCOMPARE(w.grid()->currentColumn(), 2);
}

void TestScheduleWindow::copy()
{
    Fixture f;
    // This task runs from 6/8 to 6/10, so its end shows only a time while its start carries a
    // date; the task after it runs from 6/9 to 6/11.
    Task first{QStringLiteral("納車準備\r\n洗車"), 0, {2026, 6, 8}, {9, 0}, {2026, 6, 10}, {10, 0}};
    first.place = QStringLiteral("工場");
    const qint32 a = f.insert(first);
    const qint32 b = f.insert({"棚卸し", 1, {2026, 6, 9}, {13, 0}, {2026, 6, 11}, {18, 0}});
    form_Schedule& w = f.open();
    QClipboard* clipboard = QGuiApplication::clipboard();
    w.grid()->setFocus();

    // The default selection: the headers and the first row, the task text included.
    action(w, "mnu_Copy")->trigger();
    // Headers leave out column 0, each cell ends with a tab and each row with CR LF, and the CR LF
    // inside the task text is copied as it is.
    const QString expected = QStringLiteral("作業\t状態\t着手予定\t完了予定\t対象\t関連１\t関連２\t取引先\t場所\t担当\t作業ID\t\r\n")
        + QStringLiteral("納車準備\r\n洗車\t未着手\t(6/8) ０９：００\t１０：００\t\t関連の一\t関連の二\t部品商会\t工場\t\t%1\t\r\n").arg(a);
    QCOMPARE(clipboard->text(), expected);

    // Ctrl+C in the grid is the menu's copy, not the grid's own copy of one cell.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.grid()->setFocus();
    clipboard->clear();
    QTest::keyClick(w.grid(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), expected);

    // A block from row 1 brings the headers; one from column 3 leaves out the task text.
    QAbstractItemModel* model = w.grid()->model();
    // Rows are given in grid numbering, so the model row is row - 1; the new selection replaces
    // any earlier one before the copy.
    auto copyBlock = [&](int row1, int col1, int row2, int col2) {
        w.grid()->selectionModel()->select(QItemSelection(model->index(row1 - 1, col1), model->index(row2 - 1, col2)),
                                           QItemSelectionModel::ClearAndSelect);
        action(w, "mnu_Copy")->trigger();
        return clipboard->text();
    };
    // A block starting on row 1 brings the selected columns' headers first; one starting on row 2
    // does not.
    QCOMPARE(copyBlock(1, 3, 2, 4), QStringLiteral("着手予定\t完了予定\t\r\n(6/8) ０９：００\t１０：００\t\r\n"
                                                   "(6/9) １３：００\t(6/11) １８：００\t\r\n"));
    QCOMPARE(copyBlock(2, 3, 2, 4), QStringLiteral("(6/9) １３：００\t(6/11) １８：００\t\r\n"));
    // A block that starts at column 2 still brings the task text before it, while one starting at
    // column 3 does not.
    QCOMPARE(copyBlock(2, 2, 2, 2), QStringLiteral("棚卸し\t作業中\t\r\n"));

    // The menu offers copy only while the grid (or a text box) is the active control.
    auto* edit = control<QMenu>(w, "mnu_Edit0");
    // Invoking aboutToShow runs the same update as opening the menu; moving focus to a push button
    // then turns copy off.
    QMetaObject::invokeMethod(edit, "aboutToShow");
    QVERIFY(action(w, "mnu_Copy")->isEnabled());
    control<QPushButton>(w, "cmdEdit(4)")->setFocus();
    QMetaObject::invokeMethod(edit, "aboutToShow");
    QVERIFY(!action(w, "mnu_Copy")->isEnabled());
    Q_UNUSED(b);
}

void TestScheduleWindow::timerAndMidnight()
{
    // Starts 30 seconds before midnight, with a daily rule and a task for tomorrow.
    Fixture f(QDateTime(QDate(2026, 6, 10), QTime(23, 59, 30)));
    const qint32 rule = f.insertDailyRule(QStringLiteral("定期清掃"));
    f.insert({"明日の作業", 0, {2026, 6, 11}, {9, 0}, {2026, 6, 11}, {10, 0}});
    form_Schedule& w = f.open();
    QTimer* timer = w.timer();
    QCOMPARE(timer->objectName(), QStringLiteral("Timer1"));
    QVERIFY(timer->isActive());
    // The first tick comes one second after opening; later intervals are set so ticks fall at the
    // start of a minute.
    QCOMPARE(timer->interval(), 1000);
    auto rulesTasksOn = [&](const QString& day) {
        // Counts the rule's tasks on a day, leaving the master out by its state 4.
        return f.db.count(QStringLiteral("FROM T_作業 WHERE 定期_ＩＤ = ? AND 状態フラグ <> 4 AND 着手予定_日付 = ?"), {rule, day});
    };
    QCOMPARE(rulesTasksOn("2026-06-10"), 1);

    // The first tick, the same day: nothing moves; the next tick at the start of the minute.
    clickDay(w, 15);
    w.tick();
    QCOMPARE(w.today(), QDate(2026, 6, 10));
    QCOMPARE(w.displayedDate(), QDate(2026, 6, 15));
    QVERIFY(timer->isActive());
    // 23:59:30 is 30 seconds from the next minute, hence 30000 ms; on the same day the displayed
    // 6/15 stays where it is.
    QCOMPARE(timer->interval(), 30000);

    // Past midnight: today, the displayed day and the calendar move; the upkeep runs once.
    f.tp.clock.set(2026, 6, 11, 0, 0, 10);
    w.tick();
    QCOMPARE(w.today(), QDate(2026, 6, 11));
    // Midnight brings the displayed day back to the new today, even though 6/15 was shown.
    QCOMPARE(w.displayedDate(), QDate(2026, 6, 11));
    QCOMPARE(w.dayRelation(), 1);
    auto cell = [&](int i) { return control<QLabel>(w, QStringLiteral("lbl_Days(%1)").arg(i)); };
    QCOMPARE(cell(11)->palette().color(QPalette::Window), form_Calender::selectionColour());
    QCOMPARE(cell(11)->palette().color(QPalette::WindowText), form_Calender::todayTextColour());
    QVERIFY(cell(10)->palette().color(QPalette::WindowText) != form_Calender::todayTextColour());
    QVERIFY(cell(15)->palette().color(QPalette::Window) != form_Calender::selectionColour());
    QCOMPARE(control<QLabel>(w, "lblTitle")->text(), QStringLiteral("6月11日(木)のスケジュール"));
    QCOMPARE(f.db.value(QStringLiteral("SELECT 最終スケジュール日 FROM T_スケジュール管理")).toString(), QStringLiteral("2026-06-11"));
    // The upkeep advanced 最終スケジュール日 and stored one task of the rule for 6/11.
    QCOMPARE(rulesTasksOn("2026-06-11"), 1);
    // Yesterday's task of the rule, not started, is carried forward before the new day's.
    QCOMPARE(f.listed(), QStringList({"定期清掃", "明日の作業", "定期清掃"}));
    // 00:00:10 leaves 50 seconds to the next minute.
    QCOMPARE(timer->interval(), 50000);

    // The next tick of the same day runs no second upkeep.
    f.tp.clock.set(2026, 6, 11, 0, 1, 0);
    w.tick();
    QCOMPARE(rulesTasksOn("2026-06-11"), 1);
    QCOMPARE(f.db.count(QStringLiteral("FROM T_スケジュール管理")), 1);
    // 00:01:00 is the start of a minute, so the next tick is a full 60000 ms away.
    QCOMPARE(timer->interval(), 60000);
}

// Another desk (here a connection of its own to the file) changes two tasks:
// the day list shows it within two seconds, with the selected task and the scroll position
// kept; the calendar's marks follow too.
void TestScheduleWindow::followsAnotherDesk()
{
    Fixture f;
    const QDate today(2026, 6, 10);
    // Thirty tasks, 作業00 to 作業29, start one a minute from 8:00 to 8:29, which gives enough rows to
    // scroll.
    for (int i = 0; i < 30; ++i)
        f.insert({QStringLiteral("作業%1").arg(i, 2, 10, QChar(u'0')), 0, today, QTime(8, i), today, QTime(18, 0)});
    ScheduleContext links = f.context();
    // The shared watcher is linked so that writes made through another connection reach the
    // window.
    links.watchChanges = db::ChangeWatcher::shared;
    form_Schedule& w = f.open(links);
    // A fixed size and processed events lay the grid out so that it can scroll.
    w.resize(1040, 400);
    QCoreApplication::processEvents();
    // Grid row 20 is dayList index 19, 作業19, whose ＩＤ is kept for comparison after the change.
    w.selectRow(20);
    QTableWidget* grid = w.grid();
    // The position is read back, because the bar may clamp the value asked for, and it must be
    // above zero.
    grid->verticalScrollBar()->setValue(12);
    const int scrolled = grid->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    const qint32 selected = w.dayList().at(19).ID;
    QVERIFY(!w.markedDays().count(20));

    // One script on a separate connection renames 作業15 and moves 作業00 to 6/20.
    f.db.handle().openPrivate() // another desk: a connection of its own
        .executeScript(QStringLiteral("UPDATE T_作業 SET 内容 = '他の端末で変更' WHERE 内容 = '作業15';"
                                      "UPDATE T_作業 SET 着手予定_日付 = '2026-06-20', 完了予定_日付 = '2026-06-20' "
                                      "WHERE 内容 = '作業00';"));

    // Polls for up to 2000 ms until the renamed task shows.
    QTRY_VERIFY_WITH_TIMEOUT(f.listed().contains(QStringLiteral("他の端末で変更")), 2000);
    QCOMPARE(f.listed().size(), 29); // 作業00 moved to the 20th
    QVERIFY(w.markedDays().count(20));
    // 作業00 leaves the top of the list, so 作業19 moves from row 20 to row 19; the selected row must
    // still hold its ＩＤ.
    QCOMPARE(w.dayList().at(w.selectedRow() - 1).ID, selected);
    QVERIFY(w.selectionMarkAt(w.selectedRow()));
    // The scroll position is unchanged after the reread.
    QCOMPARE(grid->verticalScrollBar()->value(), scrolled);
}

MV_TEST_CLASS(TestScheduleWindow)
#include "tst_schedulewindow.moc"
