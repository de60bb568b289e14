#pragma once
// form_Schedule, the work-schedule window ("ワークスケジュール", tag "WorkSchedule"): a
// month calendar, the tasks of the selected day (or every planned task) in a grid, and
// the commands that start, complete, cancel, delete, open and add tasks. While it is open
// it keeps the work schedule up to date: the daily upkeep when it opens and at the first
// tick of a new date, today's tasks of regular schedules at every refresh of today.
//
// The task editor, the template dialog and the options dialog are reached through the
// ScheduleContext it is made with; a command whose window is not given stays disabled.

#include "db/RecordSource.h"
#include "schedule/core/Announcements.h"
#include "schedule/DataFileAccess.h"
#include "schedule/core/DayList.h"
#include "schedule/core/RegularSchedules.h"
#include "schedule/core/ScheduleGrid.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <set>

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class QToolButton;

namespace mv::calendar {
class MonthCalendar;
}
namespace mv::db {
class ChangeWatcher;
}

namespace mv::schedule {

// What the task editor hands back: iRetValue -1 when it saved, and after an add the new
// task's ＩＤ as text.
struct TaskEditorResult {
    int iRetValue = 0;
    QString sIfcWorkID;
};

// What the program gives the schedule window when it makes it: the windows it opens. It is
// built once at start (a member of the application's context) and passed at construction;
// a window that is not given stays out of reach and its command disabled.
struct ScheduleContext {
    // The work schedule. The program sets it from the settings when it opens the window
    // (the settings cannot change while the window is open); tests hand in their fixture.
    db::DatabaseHandle database;
    // The watcher of the work schedule's changes, through which the day list and the
    // calendar follow the other desks; empty (tests), they show what they read.
    std::function<std::shared_ptr<db::ChangeWatcher>(const db::DatabaseHandle&)> watchChanges;
    // form_Work_Dialog: Add_Proc(0, date) / Update_Proc(0, task), shown modal.
    std::function<TaskEditorResult(QWidget* parent, const QDate& date)> addTask;
    std::function<TaskEditorResult(QWidget* parent, const Work& task)> openTask;
    // form_Template_Dialog, modeless.
    std::function<void(QWidget* parent)> showTemplates;
    // form_Option_Dialog, modal.
    std::function<void(QWidget* parent)> runOptions;
    // The task editor's way into the data file (selection dialogs, edit windows).
    DataFileAccess dataFile;
};

class form_Schedule : public QMainWindow {
    Q_OBJECT
public:
    explicit form_Schedule(ScheduleContext context = {}, QWidget* parent = nullptr);
    ~form_Schedule() override;

    // Draws the month of iDspDate with that day selected.
    void Calender_Setting(const QDate& iDspDate);
    // Reads the day list again and shows it; for windows that changed the work schedule.
    void Schedule_Update_Proc();

    // One tick of Timer1: a new date moves the window to it and runs the daily upkeep;
    // the due start announcements are made; then the timer is set for the start of the
    // next minute.
    void tick();

    // The commands, by the tag of their button: "Update", "Add", "Begin", "Complete", "Purge".
    void runCommand(const QString& tag);
    // mnu_Copy.
    void copy();

    // Selects a task row (1 = the first task); 0 or a row out of range selects none.
    void selectRow(int row);

    // What the window holds and shows.
    QDate today() const { return m_today; }
    QDate displayedDate() const { return m_displayed; }
    int dayRelation() const { return m_relation; }
    int selectedRow() const { return m_selectedRow; }
    const Works& dayList() const { return m_dayList; }
    const ScheduleManage& manageRecord() const { return m_manage; }
    // The tasks whose start announcement may still come today, and the minute the next
    // tick stands for.
    const Works& announcementList() const { return m_announcements.list(); }
    QTime checkTime() const { return m_checkTime; }
    // Cells as the grid counts them: row 0 the headers, row r the r-th task.
    int gridRows() const;
    QString cellText(int row, int column) const;
    StateMark markAt(int row) const;
    bool selectionMarkAt(int row) const;
    int baseRowHeight() const { return m_baseRowHeight; }
    int rowHeight(int row) const;
    // The days of the calendar month that carry the task mark.
    const std::set<int>& markedDays() const { return m_markedDays; }
    QTableWidget* grid() const { return m_grid; }
    QTimer* timer() const { return m_timer; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWindow();
    void buildMenus();
    QWidget* buildCalendarPanel();
    void setUpGrid();
    void gridClicked(int row, int column);

    RegularSources sources();
    void dailyUpkeep();
    // Refresh steps 2 to 4: the list, the grid, row 1.
    void loadAndShow();
    // Another desk changed the work schedule: the list, the grid and the calendar's marks
    // read again (nothing stored), the selected task and the scroll position kept. Only
    // when the database answers; otherwise everything stays as it was, without a message.
    void followOtherDesks();
    void loadDayList();
    void fillGrid();
    void removeSelectionMark();
    void setGridSelection(int row);
    void reselect(qint32 id);
    void markCalendarDays();
    void fireAnnouncements();

    void clickDay(int cell);
    void moveMonth(int step);
    void showToday();
    void editMenuOpening();

    // The command steps on the selected task T (a copy: a tick may reload the list while
    // a dialog is up).
    void beginTask(Work task);
    void completeTask(Work task);
    void stampTask(Work task, TaskCommand command);
    void purgeTask(Work task);
    void openTask(const Work& task);
    qint32 addTask();
    // Stores T: as a new task when it was generated, else over its row.
    void storeTask(Work& task, bool generated);
    void deleteTask(const Work& task);
    void warn(const QString& text);

    ScheduleContext m_links;

    db::RecordSource m_datSchedule;
    db::RecordSource m_datWork;
    db::RecordSource m_datWork1;
    db::RecordSource m_datRegular;
    db::RecordSource m_datScheduleManage;

    QDate m_today;
    QDate m_displayed;
    int m_relation = 1;
    int m_selectedRow = 0;
    int m_baseRowHeight = 0;
    Works m_dayList;
    ScheduleManage m_manage;
    std::set<int> m_markedDays;
    Announcements m_announcements;
    QTime m_checkTime;

    QLabel* m_title = nullptr;
    QTableWidget* m_grid = nullptr;
    class FixedColumns;
    FixedColumns* m_fixedColumns = nullptr;
    QLabel* m_month = nullptr;
    calendar::MonthCalendar* m_calendar = nullptr;
    std::array<QPushButton*, 5> m_cmdEdit{};
    std::array<QRadioButton*, 2> m_optView{};
    QTimer* m_timer = nullptr;

    QAction* m_mnuCopy = nullptr;
    QAction* m_mnuUpdate = nullptr;
    QAction* m_mnuAdd = nullptr;
    QAction* m_mnuBegin = nullptr;
    QAction* m_mnuComplete = nullptr;
    QAction* m_mnuPurge = nullptr;
    QAction* m_mnuTemplate = nullptr;
    QAction* m_mnuOption = nullptr;
};

// For the main window: a new schedule window on `context` (deleted when it closes).
QWidget* makeScheduleWindow(const ScheduleContext& context);

} // namespace mv::schedule
