#pragma once
// form_Main: the small main window with its two large buttons and its menus, the
// start-up sequence and the end of the program.

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QToolButton;

namespace mv::app {

// The windows the main window opens. Each is optional: a window that is not part
// of the program yet leaves its button and menu item disabled.
struct ServerSession;

struct MainWindowLinks {
    // Create the data-file / work-schedule window (modeless; the main window shows it).
    std::function<QWidget*()> makeDataFile;
    std::function<QWidget*()> makeSchedule;
    // Run the environment settings dialog modally; its result flag (-1 = OK).
    std::function<int(QWidget* parent)> runEnvironment;
    // Run the backup/restore dialog modally in a mode (0 backup, 1 restore).
    std::function<void(QWidget* parent, int mode)> runBackup;
    // Rebuild the registry of data kinds.
    std::function<void()> buildRegistry;
    // Ends the program at once with an exit code; empty: leave the event loop. Tests
    // put a recorder here.
    std::function<void(int code)> exit;
    // The passwords of the server databases typed during the run and how to ask for one;
    // empty: the main window keeps its own.
    ServerSession* servers = nullptr;
};

// The links of the program as it is built.
MainWindowLinks defaultLinks();


class form_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit form_Main(MainWindowLinks links = defaultLinks(), QWidget* parent = nullptr);
    ~form_Main() override;

    // The start-up sequence: settings, initialisation files, registry, help,
    // database check. False when the program has been told to end.
    bool Start_Proc();
    std::int16_t Check_Database_Proc();
    void Set_Button_True();
    void Set_Button_False();
    void End_Proc();

    // Menu and button actions.
    void openDataFile();
    void openSchedule();
    void openEnvironment();
    void openBackup(int mode);
    void showHelpContents();
    void showHelpIndex();
    void showAbout();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void setDatabaseButtons(bool usable);
    bool refuseWhileWorkWindowsOpen(const QString& firstLine);
    void showWorkWindow(QPointer<QWidget>& window, const std::function<QWidget*()>& make);
    void endProgram(int code);

    MainWindowLinks m_links;
    QToolButton* m_cmdSchedule = nullptr;
    QToolButton* m_cmdMgList = nullptr;
    QAction* m_mnuSchedule = nullptr;
    QAction* m_mnuMgList = nullptr;
    QAction* m_mnuEnvironment = nullptr;
    QAction* m_mnuBackup = nullptr;
    QAction* m_mnuRestore = nullptr;
    QPointer<QWidget> m_dataFile;
    QPointer<QWidget> m_schedule;
    bool m_ending = false;
    // The servers' passwords when the links bring no session (a test of this window alone).
    std::unique_ptr<ServerSession> m_ownServers;
};

} // namespace mv::app
