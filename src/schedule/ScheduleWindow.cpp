/*
 * The schedule window: a grid of one day's tasks, a month calendar with command buttons, menus and
 * a timer. The constructor builds the widgets, points the five record sources at the work-schedule
 * database, takes today from the platform clock and runs the daily upkeep, which loads and shows
 * the list. Data goes from the database into m_dayList (loadDayList, plus in-memory regular tasks
 * for a future day), then into the grid (fillGrid); m_selectedRow is 1-based because row 0 stands
 * for the header. Buttons, menus and double-clicks all reach runCommand by tag; each command
 * stores its change, refreshes through Schedule_Update_Proc and reselects the task by ID. The
 * timer handles midnight and announcements, and changes made on other desks reload the list while
 * keeping the selection and scroll position.
 */
#include "schedule/ScheduleWindow.h"

#include "db/Dates.h"
#include "platform/core/Platform.h"
#include "calendar/core/Calendar.h"
#include "calendar/CalendarDialog.h"
#include "schedule/DateTimeDialog.h"
#include "calendar/MonthCalendar.h"
#include "schedule/SchedulePictures.h"
#include "schedule/StoreMessages.h"
#include "schedule/core/TaskStore.h"
#include "schedule/core/TaskTexts.h"
#include "shell/core/Config.h"
#include "db/Result.h"
#include "shell/DbErrors.h"
#include "shell/FollowChanges.h"
#include "shell/Messages.h"
#include "shell/Windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace mv::schedule {
namespace {

// runCommand finds a command by its tag's position in this array, so the order of kTags, kCaptions
// and the Command values must stay the same.
const QString kTags[5] = {QStringLiteral("Update"), QStringLiteral("Add"), QStringLiteral("Purge"),
                          QStringLiteral("Complete"), QStringLiteral("Begin")};
const QString kCaptions[5] = {QStringLiteral("開く (&O) "), QStringLiteral("追加 (&A)"), QStringLiteral("取り消し (&P)"),
                              QStringLiteral("完了 (&C)"), QStringLiteral("着手 (&B)")};
const QString kNoTask = QStringLiteral("編集する作業がありません。");
const QString kBeginCaption = QStringLiteral("作業を着手した日時を入力してください。");
const QString kCompleteCaption = QStringLiteral("作業が完了した日時を入力してください。");
const QString kCatchUpLabel = QStringLiteral("休んでいた日の定期スケジュールの作業を作成しています。");
// The progress dialog stays hidden unless the catch-up lasts longer than this.
constexpr int kCatchUpMoment = 500; // ms before the catch-up shows its progress

// The task text as stored (CR LF kept) for copies; the cell shows it with plain breaks.
constexpr int kStoredTextRole = Qt::UserRole + 1;
constexpr int kRightPanelWidth = 280;
const QColor kTitleBackground(0x40, 0x40, 0x40);

// These values index kTags, kCaptions and m_cmdEdit.
enum Command { Update = 0, Add = 1, Purge = 2, Complete = 3, Begin = 4 };

QString shownText(QString text)
{
    // CR LF is replaced before lone CR, so "a\r\nb" gives one break, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The value of a text as a number, read from its start ("12abc" is 12, "abc" 0).
qint32 numericValue(const QString& text)
{
    // Trace: " -7x" is trimmed to "-7x", end stops at 2, and "-7" gives -7. A lone "+" or a value
    // too large for qint32 fails toInt and gives 0.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    bool ok = false;
    const qint32 value = t.left(end).toInt(&ok);
    return ok ? value : 0;
}

// The widest texts of the columns that must show theirs whole: the state with its mark,
// and a planned time on another day ("(12/31) ２３：５９").
QStringList widestTexts(int column)
{
    switch (column) {
    // Column 2 holds the state name, and the samples are the state texts that must fit.
    case 2: return {Get_Status_Name(state::Cancelled), Get_Status_Name(state::NotStarted), Get_Status_Name(state::Template)};
    case 3:
    // Planned dates that differ from the day passed in are used, so the width covers a time shown
    // with its date in front.
    case 4: return {plannedText(0, QDate(2026, 12, 31), QTime(23, 59), QDate(2026, 12, 30)),
                    plannedText(0, QDate(2026, 12, 28), QTime(0, 0), QDate(2026, 12, 30))};
    default: return {};
    }
}

// A cell's width for `text`: the text, the cell's margins and, with a mark, the picture.
int cellWidthFor(const QTableWidget& grid, const QString& text, bool withMark)
{
    // The margin is the style's focus-frame margin plus one pixel on each side, plus 8 pixels of
    // padding.
    const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + 8;
    // With a mark, the icon's width plus a 4-pixel gap is added to the text.
    return grid.fontMetrics().horizontalAdvance(text) + margins + (withMark ? grid.iconSize().width() + 4 : 0);
}

} // namespace

// The grid's fixed columns (the selection mark and the task) stay in place while the other
// columns scroll sideways: a second view of the same cells and selection lies over them.
class form_Schedule::FixedColumns : public QTableView {
public:
    // The overlay shares the grid's model and selection model, so a row selected in either view is
    // selected in both.
    explicit FixedColumns(QTableWidget* grid) : QTableView(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("grdScheduleFixed"));
        setModel(grid->model());
        setSelectionModel(grid->selectionModel());
        setFocusPolicy(Qt::NoFocus);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(grid->selectionMode());
        setWordWrap(false);
        setIconSize(grid->iconSize());
        setFrameShape(QFrame::NoFrame);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setSectionsClickable(false);
        horizontalHeader()->setHighlightSections(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(grid->verticalScrollMode());
        // The two scroll bars are linked both ways; QScrollBar emits valueChanged only on a real
        // change, so the pair settles instead of looping.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, grid->verticalScrollBar(), &QScrollBar::setValue);
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
        // Any column resize on the grid copies widths and re-places the overlay.
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { sync(); });
        // Watching the grid's own events keeps the overlay's size in step when the grid is resized
        // or first shown.
        grid->installEventFilter(this);
        // Raised so the overlay paints above the grid's viewport, covering its fixed columns.
        raise();
    }

    // Columns, row heights and place as the grid has them.
    void sync()
    {
        for (int c = 0; c < kGridColumns; ++c) {
            // Only the first kGridFixedColumns stay visible here; the other columns are hidden but
            // keep the grid's widths.
            setColumnHidden(c, c >= kGridFixedColumns);
            setColumnWidth(c, m_grid->columnWidth(c));
        }
        horizontalHeader()->setFixedHeight(m_grid->horizontalHeader()->height());
        // Row heights are copied one by one because fillGrid gives each task row its own height.
        for (int r = 0; r < m_grid->rowCount(); ++r)
            setRowHeight(r, m_grid->rowHeight(r));
        place();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return QTableView::eventFilter(watched, event);
    }
    // Wheel turns over the overlay go to the grid's viewport; the linked scroll bars then carry
    // the overlay along.
    void wheelEvent(QWheelEvent* event) override { QCoreApplication::sendEvent(m_grid->viewport(), event); }

private:
    void place()
    {
        int width = 0;
        for (int c = 0; c < kGridFixedColumns; ++c)
            width += m_grid->columnWidth(c);
        const int frame = m_grid->frameWidth();
        // The overlay sits inside the grid's frame, as wide as the fixed columns and as tall as
        // the header plus the visible rows.
        setGeometry(frame, frame, width, m_grid->horizontalHeader()->height() + m_grid->viewport()->height());
    }

    QTableWidget* m_grid;
};

// The order below matters: record sources need their database before the upkeep queries them, and
// the grid and calendar must exist before the upkeep fills them.
form_Schedule::form_Schedule(ScheduleContext context, QWidget* parent)
    : QMainWindow(parent), m_links(std::move(context))
{
    setObjectName(QStringLiteral("form_Schedule"));
    setWindowTitle(QStringLiteral("ワークスケジュール"));
    setWindowIcon(pictures::scheduleWindow());
    // The main window ends the program; this window never keeps it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    shell::Set_Window_Tag(this, QStringLiteral("WorkSchedule"));

    buildWindow();
    buildMenus();

    // Loading: the record sources on the work-schedule database, today, the grid, the
    // calendar, the daily upkeep (which shows the list), then the timer.
    resize(1040, 660);
    shell::Centre_On_Screen(this);
    // The same database handle goes to all five sources that the list, the calendar marks and the
    // regular-schedule procedures read.
    for (db::RecordSource* rs : {&m_datSchedule, &m_datWork, &m_datWork1, &m_datRegular, &m_datScheduleManage})
        rs->setDatabase(m_links.database);

    // The displayed day starts at today, so the first upkeep stores today's regular tasks and
    // shows them.
    m_today = platform::clock().today();
    m_displayed = m_today;
    setUpGrid();
    Calender_Setting(m_displayed);
    dailyUpkeep();

    // The first tick, a second after loading, stands for the moment the window loaded.
    m_checkTime = platform::clock().now().time();
    // The timer starts only after the upkeep, so no announcement fires before the list is loaded.
    m_timer->start(1000);

    // Every table of the work schedule may show in the list or the calendar's marks.
    if (m_links.watchChanges)
        new shell::ChangeFollower(*this, m_links.watchChanges(m_links.database), {}, [this] { followOtherDesks(); });
}

form_Schedule::~form_Schedule() = default;

void form_Schedule::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the focused button, as on every desktop; the window has no default
    // button, so Enter anywhere else does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Only an enabled button is clicked; the key is consumed either way, so Enter never
        // reaches the base class.
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget()); button && button->isEnabled())
            button->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- building -------------------------------------------------------------------------

void form_Schedule::buildWindow()
{
    auto* central = new QWidget;
    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Left: the day title above the grid.
    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("picContener1"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 6, 6, 3); // the grid ends 50 twips above the bottom
    leftLayout->setSpacing(4);

    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAutoFillBackground(true);
    QPalette titleColours = m_title->palette();
    titleColours.setColor(QPalette::Window, kTitleBackground);
    titleColours.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(titleColours);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    m_title->setFont(titleFont);
    // Twelve pixels above the bold, enlarged font's height give the title band its room.
    m_title->setMinimumHeight(QFontMetrics(titleFont).height() + 12);
    leftLayout->addWidget(m_title);

    m_grid = new QTableWidget;
    m_grid->setObjectName(QStringLiteral("grdSchedule"));
    // A stretch factor of 1 lets the grid take all height left under the title.
    leftLayout->addWidget(m_grid, 1);

    // The left side stretches with the window, while the right-hand panel has a fixed width.
    outer->addWidget(left, 1);
    QWidget* right = buildCalendarPanel();
    outer->addWidget(right);

    setCentralWidget(central);

    // The state marks and the selection mark, kept as the pictures the grid copies.
    const std::pair<const char*, QPixmap> marks[] = {
        {"imgMark1", pictures::stateMark(StateMark::Normal, state::NotStarted)},
        {"imgMark2", pictures::stateMark(StateMark::StartOverdue, state::NotStarted)},
        {"imgMark3", pictures::stateMark(StateMark::CompletionOverdue, state::InProgress)},
        {"imgMark4", pictures::stateMark(StateMark::Cancelled, state::Cancelled)},
        {"imgSelect", pictures::selection()},
    };
    for (const auto& [name, pixmap] : marks) {
        // These labels are parented to the central widget but never placed in a layout and stay
        // hidden; they can only be found by object name.
        auto* image = new QLabel(central);
        image->setObjectName(QString::fromLatin1(name));
        image->setPixmap(pixmap);
        image->setFixedSize(16, 16);
        image->hide();
    }

    // The timer is created here and started only at the end of the constructor.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, &form_Schedule::tick);
}

QWidget* form_Schedule::buildCalendarPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("picContener2"));
    // A fixed width keeps the calendar's layout the same however the window is resized.
    panel->setFixedWidth(kRightPanelWidth);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 6, 8, 6);
    layout->setSpacing(8);

    // The month and its buttons.
    auto* monthRow = new QHBoxLayout;
    monthRow->setSpacing(2);
    m_month = new QLabel;
    m_month->setObjectName(QStringLiteral("lblMonth"));
    QFont monthFont = m_month->font();
    monthFont.setBold(true);
    monthFont.setPointSizeF(monthFont.pointSizeF() * 1.2);
    m_month->setFont(monthFont);
    QPalette monthColours = m_month->palette();
    monthColours.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_month->setPalette(monthColours);
    monthRow->addWidget(m_month, 1);
    // Each button is appended to monthRow as it is made, so the call order below is the
    // left-to-right order.
    auto monthButton = [&](const char* name, const QIcon& icon, const QString& tip) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(icon);
        button->setIconSize(QSize(16, 16));
        button->setToolTip(tip);
        button->setAutoRaise(false);
        button->setFixedSize(26, 24);
        monthRow->addWidget(button);
        return button;
    };
    QToolButton* previous = monthButton("cmdMonth(0)", pictures::previousMonth(), QStringLiteral("前の月"));
    QToolButton* todayButton = monthButton("cmdMonthToday", pictures::thisMonth(), QStringLiteral("今日"));
    QToolButton* next = monthButton("cmdMonth(1)", pictures::nextMonth(), QStringLiteral("次の月"));
    connect(previous, &QToolButton::clicked, this, [this] { moveMonth(-1); });
    connect(todayButton, &QToolButton::clicked, this, &form_Schedule::showToday);
    connect(next, &QToolButton::clicked, this, [this] { moveMonth(1); });
    layout->addLayout(monthRow);

    // The month: weekday headings over 6 rows of 7 days, Sunday first.
    calendar::MonthCalendar::Look look;
    look.cellMinimum = QSize(28, 22);
    look.spacing = 2;
    look.margin = 4;
    look.headingHeight = 0;
    m_calendar = new calendar::MonthCalendar(look);
    auto* calendar = m_calendar;
    calendar->setObjectName(QStringLiteral("fraCalendar"));
    calendar->setFrameShape(QFrame::StyledPanel);
    calendar->setFrameShadow(QFrame::Sunken);
    // dayClicked reports a cell index, and clickDay turns it into a day of the displayed month.
    connect(m_calendar, &calendar::MonthCalendar::dayClicked, this, &form_Schedule::clickDay);
    layout->addWidget(calendar);

    auto frame = [&](const QString& caption) {
        auto* box = new QGroupBox(caption);
        layout->addWidget(box);
        return box;
    };
    // Each button keeps its tag in the "Tag" property and runs runCommand with that tag; it is
    // stored at its Command index, so m_cmdEdit[Purge] and the others name the right button.
    auto button = [&](int index) {
        auto* b = new QPushButton(kCaptions[index]);
        b->setObjectName(QStringLiteral("cmdEdit(%1)").arg(index));
        b->setProperty("Tag", kTags[index]);
        b->setMinimumHeight(28);
        connect(b, &QPushButton::clicked, this, [this, index] { runCommand(kTags[index]); });
        m_cmdEdit[std::size_t(index)] = b;
        return b;
    };

    auto* edit = new QHBoxLayout(frame(QStringLiteral("作業の編集")));
    // The on-screen order differs from the index order: Update and Add here, then Begin, Complete
    // and Purge below.
    edit->addWidget(button(Update));
    edit->addWidget(button(Add));

    auto* states = new QHBoxLayout(frame(QStringLiteral("作業状態の設定")));
    states->addWidget(button(Begin));
    states->addWidget(button(Complete));
    states->addWidget(button(Purge));

    auto* view = new QVBoxLayout(frame(QStringLiteral("表示オプション")));
    const QString options[2] = {QStringLiteral("当日の作業を表示"), QStringLiteral("全ての作業予定を表示")};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(options[i]);
        option->setObjectName(QStringLiteral("optView(%1)").arg(i));
        view->addWidget(option);
        m_optView[std::size_t(i)] = option;
        // Schedule_Update_Proc reads m_optView[1], so a click on either option reloads the list in
        // the chosen view.
        connect(option, &QRadioButton::clicked, this, &form_Schedule::Schedule_Update_Proc);
    }
    // The day view is the starting choice; the all-planned view is only read when option 1 is
    // checked.
    m_optView[0]->setChecked(true);

    layout->addStretch(1);
    return panel;
}

void form_Schedule::buildMenus()
{
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [](QMenu* m, const char* name, const QString& caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    QMenu* file = menu("mnu_File", QStringLiteral("ﾌｧｲﾙ(&F)"));
    connect(item(file, "mnu_End", QStringLiteral("終了(&X)")), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menu("mnu_Edit0", QStringLiteral("編集(&E)"));
    m_mnuCopy = item(edit, "mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"));
    m_mnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(m_mnuCopy, &QAction::triggered, this, &form_Schedule::copy);
    connect(edit, &QMenu::aboutToShow, this, &form_Schedule::editMenuOpening);

    QMenu* operation = menu("mnu_Operation", QStringLiteral("操作(&P)"));
    m_mnuUpdate = item(operation, "mnu_Update", QStringLiteral("開く(&O)"));
    m_mnuAdd = item(operation, "mnu_Add", QStringLiteral("追加(&A)"));
    m_mnuBegin = item(operation, "mnu_Begin", QStringLiteral("着手(&B)"));
    m_mnuComplete = item(operation, "mnu_Complete", QStringLiteral("完了(&C)"));
    m_mnuPurge = item(operation, "mnu_Purge", QStringLiteral("取り消し(&P)"));
    const std::pair<QAction*, int> commands[] = {
        {m_mnuUpdate, Update}, {m_mnuAdd, Add}, {m_mnuBegin, Begin}, {m_mnuComplete, Complete}, {m_mnuPurge, Purge}};
    // The index is copied into the capture because a structured binding cannot be captured by a
    // lambda before C++20.
    for (const auto& [action, index] : commands)
        connect(action, &QAction::triggered, this, [this, index = index] { runCommand(kTags[index]); });

    QMenu* tool = menu("mnu_Tool", QStringLiteral("ﾂｰﾙ(&T)"));
    m_mnuTemplate = item(tool, "mnu_Template", QStringLiteral("ﾃﾝﾌﾟﾚｰﾄ編集(&T)"));
    m_mnuOption = item(tool, "mnu_Option", QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));
    // The template and option windows are reached through optional links from the context.
    connect(m_mnuTemplate, &QAction::triggered, this, [this] {
        if (m_links.showTemplates)
            m_links.showTemplates(this);
    });
    connect(m_mnuOption, &QAction::triggered, this, [this] {
        if (m_links.runOptions)
            m_links.runOptions(this);
    });

    // A command whose window has no link stays off.
    m_mnuTemplate->setEnabled(bool(m_links.showTemplates));
    m_mnuOption->setEnabled(bool(m_links.runOptions));
    m_mnuUpdate->setEnabled(bool(m_links.openTask));
    m_cmdEdit[Update]->setEnabled(bool(m_links.openTask));
    m_mnuAdd->setEnabled(bool(m_links.addTask));
    m_cmdEdit[Add]->setEnabled(bool(m_links.addTask));
}

void form_Schedule::setUpGrid()
{
    QTableWidget& g = *m_grid;
    g.setColumnCount(kGridColumns);
    g.setRowCount(0);
    g.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Contiguous selection keeps the user's selection one block, which is what copy puts on the
    // clipboard.
    g.setSelectionMode(QAbstractItemView::ContiguousSelection);
    g.setSelectionBehavior(QAbstractItemView::SelectItems);
    g.setWordWrap(false);
    g.setTabKeyNavigation(false);
    g.verticalHeader()->hide();
    g.setAlternatingRowColors(false);
    g.setIconSize(QSize(16, 16));
    QFont gridFont = g.font();
    gridFont.setPointSize(9);
    g.setFont(gridFont);

    // The grid's own row height is the base of every task row; the header row is 400 twips.
    g.verticalHeader()->setDefaultSectionSize(g.fontMetrics().lineSpacing() + 6);
    // The base row height is kept so fillGrid can add room for each task's extra lines.
    m_baseRowHeight = g.verticalHeader()->defaultSectionSize();
    g.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header height is converted from twips at the window's vertical DPI.
    g.horizontalHeader()->setFixedHeight(twipsToPixels(kHeaderHeightTwips, logicalDpiY()));
    g.horizontalHeader()->setHighlightSections(false);
    g.horizontalHeader()->setSectionsClickable(false);

    const auto& columns = gridColumns();
    for (int c = 0; c < kGridColumns; ++c) {
        auto* header = new QTableWidgetItem(columns[std::size_t(c)].header);
        header->setTextAlignment(Qt::AlignCenter);
        g.setHorizontalHeaderItem(c, header);
        // Column 0 holds only the selection mark: its 16-pixel picture plus 6 pixels.
        int width = c == 0 ? 16 + 6 : twipsToPixels(columns[std::size_t(c)].widthTwips, logicalDpiX());
        // The state and the planned times are never cut: the widest text they show fits,
        // whatever the font's widths.
        for (const QString& sample : widestTexts(c))
            width = std::max(width, cellWidthFor(g, sample, c == 2));
        g.setColumnWidth(c, width);
    }
    // Only column 0 is fixed; the other columns keep the header's default resize mode.
    g.horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);

    // The overlay is made after the widths are set, so its first sync copies them.
    m_fixedColumns = new FixedColumns(&g);
    m_fixedColumns->sync();

    connect(&g, &QTableWidget::cellClicked, this, &form_Schedule::gridClicked);
    // Clicks on the overlay go to the same handler as clicks on the grid, with the same 0-based
    // row and column.
    connect(m_fixedColumns, &QTableView::clicked, this,
            [this](const QModelIndex& index) { gridClicked(index.row(), index.column()); });
    // A double-click opens the task only when the openTask link exists, as the Update button does.
    auto open = [this] {
        if (m_links.openTask)
            runCommand(kTags[Update]);
    };
    connect(&g, &QTableWidget::cellDoubleClicked, this, open);
    connect(m_fixedColumns, &QTableView::doubleClicked, this, open);
}

void form_Schedule::gridClicked(int row, int column)
{
    // A click on the fixed columns takes the task's whole row.
    if (column < kGridFixedColumns)
        setGridSelection(row + 1);
    // The old mark is cleared first; selectRow then marks the grid's current row, again shifted to
    // 1-based.
    removeSelectionMark();
    selectRow(m_grid->currentRow() + 1);
}

// ---- calendar -------------------------------------------------------------------------

void form_Schedule::Calender_Setting(const QDate& iDspDate)
{
    // The month is redrawn in full each time, so today's mark and the selected cell are set again
    // after every redraw.
    const calendar::CalendarMonth month = calendar::CalendarMonth::of(iDspDate);
    m_calendar->drawMonth(month);
    // Today is marked only when it falls in the displayed month.
    if (month.contains(m_today))
        m_calendar->markToday(m_today.day());
    m_calendar->selectCell(month.cellOf(iDspDate.day()));
    m_month->setText(monthCaption(iDspDate));
    markCalendarDays();
}

// Days on which tasks are planned to start read bold, so the month shows where the work is.
void form_Schedule::markCalendarDays()
{
    // Before any day is displayed there is no month to query.
    if (!m_displayed.isValid())
        return;
    const calendar::CalendarMonth month = calendar::CalendarMonth::of(m_displayed);
    // Errors from the query are shown, and m_markedDays is then used whatever it holds.
    showStoreErrors(daysWithTasks(m_datSchedule.databaseHandle(), month.year(), month.month(), m_markedDays), this);
    m_calendar->setBoldDays(m_markedDays);
}

void form_Schedule::clickDay(int cell)
{
    const int day = calendar::CalendarMonth::of(m_displayed).dayAt(cell);
    // A cell outside the displayed month gives 0 or less and the click is ignored.
    if (day <= 0)
        return;
    m_displayed = QDate(m_displayed.year(), m_displayed.month(), day);
    Calender_Setting(m_displayed);
    Schedule_Update_Proc();
}

void form_Schedule::moveMonth(int step)
{
    const calendar::CalendarMonth month = calendar::CalendarMonth::of(m_displayed).addMonths(step);
    // Trace: displayed 15 March, today 10 April; one step forward lands on 10 April, one step back
    // on 1 February.
    m_displayed = month.contains(m_today) ? m_today : month.date(1);
    Calender_Setting(m_displayed);
    Schedule_Update_Proc();
}

void form_Schedule::showToday()
{
    m_displayed = m_today;
    Calender_Setting(m_displayed);
    Schedule_Update_Proc();
}

// ---- refresh --------------------------------------------------------------------------

RegularSources form_Schedule::sources()
{
    // The struct holds references to the window's own sources, so it is rebuilt cheaply wherever
    // it is needed.
    return RegularSources{m_datRegular, m_datWork, m_datWork1, m_datScheduleManage};
}

void form_Schedule::dailyUpkeep()
{
    RegularSources s = sources();
    // Days missed while the window was closed are caught up before it shows; a catch-up
    // that takes more than a moment shows how far it has got.
    std::unique_ptr<QProgressDialog> progress;
    const auto report = [&](int done, int total) {
        // One day or less to make needs no progress, so no dialog is ever made for a normal day.
        if (total <= 1)
            return;
        if (!progress) {
            // The dialog is made on the first report with more than one day; an empty cancel text
            // leaves it without a cancel button.
            progress = std::make_unique<QProgressDialog>(kCatchUpLabel, QString(), 0, total, this);
            progress->setObjectName(QStringLiteral("prgCatchUp"));
            progress->setWindowTitle(windowTitle());
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(kCatchUpMoment);
            progress->setAutoClose(true);
        }
        progress->setValue(done);
    };
    const UpkeepResult upkeep = Daily_Upkeep_Proc(s, m_manage, m_today, shell::settings().data, report);
    // The dialog is closed before any error message is shown, so the message is not hidden behind
    // it.
    progress.reset();
    showStoreErrors(upkeep.result, this);
    // The list is loaded even when the upkeep failed, so the window always shows what the database
    // holds.
    loadAndShow();
}

void form_Schedule::Schedule_Update_Proc()
{
    // Only today's regular tasks are stored here; another day is loaded as it stands, and a future
    // day gets its regular tasks in memory only.
    if (m_displayed == m_today) {
        RegularSources s = sources();
        showStoreErrors(Store_Regular_Tasks(s, m_today), this);
    }
    loadAndShow();
}

void form_Schedule::followOtherDesks()
{
    // A trivial query checks that the database answers; if it does not, or the check fails, the
    // grid is left as it was.
    const auto answers = db::attempt([&] { return m_links.database.open().exists(QStringLiteral("SELECT 1")); });
    if (!answers || !*answers)
        return;
    // The selected task's ID is saved before the reload, because row numbers can change when other
    // desks add or remove tasks.
    const qint32 selected = m_selectedRow > 0 && m_selectedRow <= m_dayList.size() ? m_dayList.at(m_selectedRow - 1).ID : 0;
    const int vertical = m_grid->verticalScrollBar()->value();
    const int horizontal = m_grid->horizontalScrollBar()->value();
    // Unlike Schedule_Update_Proc, this reload stores no regular tasks and keeps the scroll
    // positions.
    loadDayList();
    fillGrid();
    markCalendarDays();
    reselect(selected);
    m_grid->verticalScrollBar()->setValue(vertical);
    m_grid->horizontalScrollBar()->setValue(horizontal);
}

void form_Schedule::loadAndShow()
{
    loadDayList();
    fillGrid();
    removeSelectionMark();
    // A fresh load always selects row 1, the first task; with an empty list, selectRow sets the
    // selection to none.
    selectRow(1);
    setGridSelection(1);
    markCalendarDays();
}

void form_Schedule::loadDayList()
{
    // The relation decides two things below and in fillGrid: 2 adds the made regular tasks to the
    // list, and 0 turns Add off.
    m_relation = schedule::dayRelation(m_displayed, m_today);
    const DayView view = m_optView[1]->isChecked() ? DayView::AllPlanned : DayView::Day;
    showStoreErrors(schedule::loadDayList(m_datSchedule, view, m_displayed, m_today, m_dayList), this);
    if (m_relation == 2) {
        // A future day shows what its regular schedules will make, without storing it.
        Works made;
        bool flag = false;
        RegularSources s = sources();
        // Tasks are merged only when at least one was made; a failed query leaves the list as
        // loaded.
        showStoreErrors(Make_Regular_Tasks(s, m_displayed, made, flag), this);
        if (flag)
            Merge_Regular_Tasks(m_dayList, made);
    }
    RegularSources s = sources();
    // Announcements are rebuilt from today, whichever day is displayed, so browsing other days
    // does not change what the timer fires.
    showStoreErrors(m_announcements.build(m_datSchedule, s, m_today), this);
}

void form_Schedule::fillGrid()
{
    QTableWidget& g = *m_grid;
    // Setting the row count to 0 first drops every old item before the new rows are made.
    g.clearSelection();
    g.setRowCount(0);
    g.setRowCount(m_dayList.size());
    const QBrush fixedFace = palette().brush(QPalette::Button);
    for (int r = 0; r < m_dayList.size(); ++r) {
        const GridRow row = gridRow(m_dayList.at(r), m_displayed);
        for (int c = 0; c < kGridColumns; ++c) {
            const QString& text = row.cells[std::size_t(c)];
            // The cell shows plain breaks, while kStoredTextRole keeps the stored text with CR LF
            // for copying.
            auto* item = new QTableWidgetItem(shownText(text));
            item->setData(kStoredTextRole, text);
            // Fixed cells are enabled but not selectable and painted in the button colour, so grid
            // selections and copies start after them.
            if (c < kGridFixedColumns) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixedFace);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            // Column 2's icon comes from the mark, and for a normal mark also from the task's
            // state.
            if (c == 2 && row.mark != StateMark::None)
                item->setIcon(QIcon(pictures::stateMark(row.mark, m_dayList.at(r).状態フラグ)));
            if (c == 11)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The mark is kept in column 2's UserRole so markAt can read it back; every other cell
            // holds 0.
            item->setData(Qt::UserRole, c == 2 ? int(row.mark) : 0);
            g.setItem(r, c, item);
        }
        // Each row's height grows with its extra lines from the base height measured in setUpGrid.
        g.setRowHeight(r, rowHeightPixels(m_baseRowHeight, row.extraLines, logicalDpiY()));
    }
    // The overlay is synced after the row heights are set, so its rows line up with the grid's.
    m_fixedColumns->sync();
    m_title->setText(scheduleTitle(m_displayed));
    // No tasks are added to past days from here.
    const bool canAdd = bool(m_links.addTask) && m_relation != 0;
    m_cmdEdit[Add]->setEnabled(canAdd);
    m_mnuAdd->setEnabled(canAdd);
}

// ---- selection ------------------------------------------------------------------------

void form_Schedule::selectRow(int row)
{
    // Without a valid row, the Purge caption is the one for a not-started task.
    QString caption = purgeCaption(state::NotStarted);
    // Valid rows run from 1 to the grid's row count, because gridRows() counts the header too.
    if (!m_dayList.isEmpty() && row >= 1 && row <= gridRows() - 1) {
        m_grid->item(row - 1, 0)->setIcon(QIcon(pictures::selection()));
        m_selectedRow = row;
        caption = purgeCaption(m_dayList.at(row - 1).状態フラグ);
    } else {
        m_selectedRow = 0;
    }
    // Both the button and the menu item change their caption to suit the selected task's state.
    m_cmdEdit[Purge]->setText(caption);
    m_mnuPurge->setText(caption);
}

void form_Schedule::removeSelectionMark()
{
    // The mark is cleared only inside the grid's rows; m_selectedRow is reset either way, so a
    // selectRow call must follow.
    if (m_selectedRow >= 1 && m_selectedRow <= m_grid->rowCount()) {
        if (QTableWidgetItem* item = m_grid->item(m_selectedRow - 1, 0))
            item->setIcon(QIcon());
    }
    m_selectedRow = 0;
}

// The grid's own selection: the task's row from its first column after the fixed ones.
void form_Schedule::setGridSelection(int row)
{
    if (row < 1 || row > m_grid->rowCount())
        return;
    QAbstractItemModel* model = m_grid->model();
    const QModelIndex first = model->index(row - 1, kFirstTaskColumn);
    const QModelIndex last = model->index(row - 1, kGridColumns - 1);
    // The current cell is moved without touching the selection, and the row's span then replaces
    // any earlier selection.
    m_grid->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    m_grid->selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void form_Schedule::reselect(qint32 id)
{
    // A task that is not found (ID 0, or one deleted meanwhile) falls back to row 1.
    int row = 1;
    for (int r = 0; r < m_dayList.size(); ++r) {
        if (m_dayList.at(r).ID == id) {
            row = r + 1;
            break;
        }
    }
    removeSelectionMark();
    selectRow(row);
    setGridSelection(row);
}

// ---- commands -------------------------------------------------------------------------

void form_Schedule::warn(const QString& text)
{
    shell::Show_Message(text, shell::Icon::Exclamation, shell::Buttons::Ok, shell::kMessageTitle, this);
}

void form_Schedule::runCommand(const QString& tag)
{
    // An unknown tag gives index 5, one past the array, and is ignored.
    const int command = int(std::find(std::begin(kTags), std::end(kTags), tag) - std::begin(kTags));
    if (command >= 5)
        return;
    if ((command == Update && !m_links.openTask) || (command == Add && !m_links.addTask))
        return;
    // Add on a past day is refused here as well, since the menu's state could be stale.
    if (command == Add && m_relation == 0)
        return;

    Work task;
    qint32 key = 0;
    if (command != Add) {
        if (m_dayList.isEmpty()) {
            warn(kNoTask);
            return;
        }
        if (m_selectedRow < 1 || m_selectedRow > m_dayList.size()) {
            shell::xMsg_No_Row_Selected(QStringLiteral("編集"), this);
            return;
        }
        // The command works on a copy, so the listed task stays as loaded until the refresh.
        task = m_dayList.at(m_selectedRow - 1);
        key = task.ID;
    }

    switch (command) {
    case Begin:
        // commandRefusal returns the message text when the task's state forbids the command.
        if (const auto refused = commandRefusal(TaskCommand::Begin, task.状態フラグ)) {
            warn(*refused);
            return;
        }
        beginTask(std::move(task));
        break;
    case Complete:
        if (const auto refused = commandRefusal(TaskCommand::Complete, task.状態フラグ)) {
            warn(*refused);
            return;
        }
        completeTask(std::move(task));
        break;
    case Purge:
        if (const auto refused = commandRefusal(TaskCommand::Purge, task.状態フラグ)) {
            warn(*refused);
            return;
        }
        // For some states Purge deletes the task instead of cancelling it; answering No breaks out
        // and the old selection is restored.
        if (purgeDeletes(task.状態フラグ)) {
            // A deleted task cannot be selected again: the refresh's row 1 stands.
            if (shell::Show_Message(deleteQuestion(task), shell::Icon::None, shell::Buttons::YesNo, shell::kMessageTitle,
                                    this)
                != shell::Answer::Yes)
                break;
            // The refresh after a delete selects row 1, and returning here skips the reselect
            // below.
            deleteTask(task);
            Schedule_Update_Proc();
            return;
        }
        purgeTask(std::move(task));
        break;
    case Update:
        openTask(task);
        break;
    case Add:
        // The key is the new task's ID, or 0 when nothing was added.
        key = addTask();
        break;
    }
    // Each command that ends here restores the selection by the task's ID once the list has been
    // refreshed.
    reselect(key);
}

void form_Schedule::beginTask(Work task)
{
    stampTask(std::move(task), TaskCommand::Begin);
}

void form_Schedule::completeTask(Work task)
{
    stampTask(std::move(task), TaskCommand::Complete);
}

// 着手 and 完了: the date and time asked for (the planned ones offered), stored, shown.
void form_Schedule::stampTask(Work task, TaskCommand command)
{
    const bool begin = command == TaskCommand::Begin;
    form_DateTime_Dialog dialog(this);
    if (begin)
        dialog.Open_Dialog(kBeginCaption, task.着手予定_日付, task.着手予定_時刻);
    else
        dialog.Open_Dialog(kCompleteCaption, task.完了予定_日付, task.完了予定_時刻);
    platform::runModal(dialog);
    // Only -1 means the date and time were confirmed; any other value leaves the task untouched.
    if (dialog.iRetValue != -1)
        return;
    // Whether the task is a generated one is read before the stamp is applied, since applying it
    // may change the state.
    const bool generated = task.状態フラグ == state::RegularMaster;
    if (begin)
        applyBegin(task, dialog.dRetDate, dialog.dRetTime);
    else
        applyComplete(task, dialog.dRetDate, dialog.dRetTime);
    storeTask(task, generated);
    Schedule_Update_Proc();
}

void form_Schedule::purgeTask(Work task)
{
    if (shell::Show_Message(cancelQuestion(task), shell::Icon::None, shell::Buttons::YesNo, shell::kMessageTitle, this)
        != shell::Answer::Yes)
        return;
    const bool generated = task.状態フラグ == state::RegularMaster;
    // A cancellation is stamped with the clock's current date and time, with no dialog.
    applyCancel(task, platform::clock().now());
    storeTask(task, generated);
    Schedule_Update_Proc();
}

void form_Schedule::storeTask(Work& task, bool generated)
{
    // A generated task is only in memory: it becomes a task of its own, with its
    // master's checklist and documents.
    if (generated) {
        // Another desk may have stored the day's task of this rule meanwhile: the command
        // then goes to that task.
        bool alreadyMade = false;
        // If the store succeeded and made a new row, the task is already saved with its stamps,
        // and the function returns.
        const StoreResult stored = Store_New_Work(task, m_datWork, &alreadyMade);
        // Only when the rule's task already existed does control go on to update it below.
        if (!stored || !alreadyMade) {
            showStoreErrors(stored, this);
            return;
        }
    }
    // The task is looked up by ID first; a failed lookup is reported and no update is tried.
    const QueryResult found = Query_Work_By_Id(m_datWork, task.ID);
    if (found.failed()) {
        showStoreErrors(found.result(), this);
        return;
    }
    showStoreErrors(Update_Work_Proc(task, m_datWork), this);
}

void form_Schedule::deleteTask(const Work& task)
{
    // The task goes with its checklist and documents, or nothing goes.
    showStoreErrors(Store_In_Transaction(m_datWork, kWordWork, [&]() -> StoreResult {
                        // Checklist items and documents go before the task row, all inside one
                        // transaction; the first failure is returned and rolls back the whole
                        // delete.
                        if (StoreResult r = Delete_CheckList_All(m_datWork, task.ID); !r)
                            return r;
                        if (StoreResult r = Delete_Document_All(m_datWork, task.ID); !r)
                            return r;
                        return Delete_Work_Record(m_datWork, task.ID);
                    }),
                    this);
}

void form_Schedule::openTask(const Work& task)
{
    const TaskEditorResult result = m_links.openTask(this, task);
    // The list is refreshed only when the editor returns -1.
    if (result.iRetValue == -1)
        Schedule_Update_Proc();
}

qint32 form_Schedule::addTask()
{
    const TaskEditorResult result = m_links.addTask(this, m_displayed);
    if (result.iRetValue != -1)
        return 0;
    // The returned ID text is read as a number; trace "123" gives 123, while a non-numeric text
    // gives 0, which reselect treats as not found.
    const qint32 key = numericValue(result.sIfcWorkID);
    Schedule_Update_Proc();
    return key;
}

// ---- copy -----------------------------------------------------------------------------

void form_Schedule::editMenuOpening()
{
    QWidget* active = focusWidget();
    const bool textBox = qobject_cast<QLineEdit*>(active) || qobject_cast<QTextEdit*>(active)
        || qobject_cast<QPlainTextEdit*>(active);
    // Copy is on for any text box, and for the grid or any widget inside it, such as its viewport.
    m_mnuCopy->setEnabled(textBox || (active && (active == m_grid || m_grid->isAncestorOf(active))));
}

void form_Schedule::copy()
{
    QWidget* active = focusWidget();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared before each new text is set.
    const auto put = [clipboard](const QString& text) {
        clipboard->clear();
        clipboard->setText(text);
    };
    if (auto* edit = qobject_cast<QLineEdit*>(active))
        return put(edit->selectedText());
    QTextCursor cursor;
    if (auto* edit = qobject_cast<QTextEdit*>(active))
        cursor = edit->textCursor();
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(active))
        cursor = edit->textCursor();
    if (!cursor.isNull())
        return put(cursor.selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")));
    // Focus anywhere else copies nothing and leaves the clipboard as it was.
    if (!active || (active != m_grid && !m_grid->isAncestorOf(active)))
        return;

    // The grid's selection as one block; without one, its current cell.
    int top = -1, left = -1, bottom = -1, right = -1;
    for (const QTableWidgetSelectionRange& range : m_grid->selectedRanges()) {
        // The copied block spans all selected ranges; trace rows 2–3 by columns 4–5 plus row 5
        // column 3 gives rows 2–5 by columns 3–5.
        top = top < 0 ? range.topRow() : std::min(top, range.topRow());
        left = left < 0 ? range.leftColumn() : std::min(left, range.leftColumn());
        bottom = std::max(bottom, range.bottomRow());
        right = std::max(right, range.rightColumn());
    }
    if (top < 0) {
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid()) {
            top = bottom = current.row();
            left = right = current.column();
        }
    }
    clipboard->clear();
    // Without a selection or a current cell, the clipboard ends up with empty text.
    if (top < 0) {
        clipboard->setText(QString());
        return;
    }
    // copyText gets 1-based rows, because cellText treats row 0 as the header.
    clipboard->setText(copyText(top + 1, left, bottom + 1, right,
                                [this](int row, int column) { return cellText(row, column); }));
}

// ---- read-outs ------------------------------------------------------------------------

int form_Schedule::gridRows() const
{
    return m_grid->rowCount() + 1;
}

QString form_Schedule::cellText(int row, int column) const
{
    if (column < 0 || column >= kGridColumns)
        return {};
    if (row == 0)
        return gridColumns()[std::size_t(column)].header;
    const QTableWidgetItem* item = m_grid->item(row - 1, column);
    // The stored text is returned, not the shown text, so copies keep CR LF.
    return item ? item->data(kStoredTextRole).toString() : QString();
}

StateMark form_Schedule::markAt(int row) const
{
    // Row 0 and rows with no item read as no mark.
    const QTableWidgetItem* item = row >= 1 ? m_grid->item(row - 1, 2) : nullptr;
    return item ? StateMark(item->data(Qt::UserRole).toInt()) : StateMark::None;
}

bool form_Schedule::selectionMarkAt(int row) const
{
    const QTableWidgetItem* item = row >= 1 ? m_grid->item(row - 1, 0) : nullptr;
    return item && !item->icon().isNull();
}

int form_Schedule::rowHeight(int row) const
{
    // Row 0 gives the header's height, and other rows give the grid row above them.
    return row == 0 ? m_grid->horizontalHeader()->height() : m_grid->rowHeight(row - 1);
}

// ---- timer ----------------------------------------------------------------------------

void form_Schedule::tick()
{
    // The timer is stopped so that each tick can set its own interval for the next one.
    m_timer->stop();
    const QDateTime now = platform::clock().now();
    // The dates are compared as display texts from the dates module.
    if (db::dates::toDisplay(now.date()) != db::dates::toDisplay(m_today)) {
        // Midnight passed while the window was open: it moves to the new day.
        m_today = now.date();
        m_displayed = m_today;
        // The calendar moves to the new today before the upkeep, which then loads the new day's
        // list.
        Calender_Setting(m_today);
        dailyUpkeep();
    }
    // Announcements are fired on every tick, for the minute held in m_checkTime.
    fireAnnouncements();
    // The next tick comes at the start of the next minute, and stands for that minute.
    const QTime later = platform::clock().now().time();
    // The clock is read again after the upkeep and announcements, so the time they took counts
    // toward the next tick.
    m_checkTime = nextCheckTime(later);
    m_timer->start(nextTickInterval(later));
}

void form_Schedule::fireAnnouncements()
{
    RegularSources s = sources();
    // The notifier settings are read from the database on each tick.
    const FiringResult fired = m_announcements.fire(s, m_checkTime, notifierSettings(m_links.database));
    showStoreErrors(fired.stored, this);
    // A notifier that could not be started is reported with its error number and description.
    if (fired.startFailure)
        shell::xMsg_Err_App_Start(fired.startFailure->number, fired.startFailure->description,
                                  QStringLiteral("Motorvale"), this);
    if (fired.announced.empty())
        return;
    for (Work& listed : m_dayList) {
        // Listed copies of the announced tasks get start-notice code 1.
        if (std::find(fired.announced.begin(), fired.announced.end(), listed.ID) != fired.announced.end())
            listed.着手通知_状態コード = 1;
    }
    // The selection is kept by ID, because the refresh below reloads the list and selects row 1.
    const bool selected = m_selectedRow >= 1 && m_selectedRow <= m_dayList.size();
    const qint32 key = selected ? m_dayList.at(m_selectedRow - 1).ID : 0;
    Schedule_Update_Proc();
    reselect(key);
}

QWidget* makeScheduleWindow(const ScheduleContext& context)
{
    auto* window = new form_Schedule(context);
    // The window has no parent and deletes itself when it is closed.
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    return window;
}

} // namespace mv::schedule
