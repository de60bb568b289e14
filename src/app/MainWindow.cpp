/*
 * Runs the main window: a logo, two large buttons and menus that open the data-file and
 * work-schedule windows, the environment settings, backup and restore, and help. Everything it
 * opens comes through MainWindowLinks, and an empty link leaves its control disabled or makes its
 * action return at once. Start_Proc must run after construction: it loads the settings and
 * initialisation files, rebuilds the registry, then lets Check_Database_Proc decide whether the
 * two work buttons are enabled; openEnvironment repeats that check after the settings change.
 * Every way out goes through End_Proc, whose m_ending flag keeps the destructor and closeEvent
 * from repeating the help shutdown or catching the program's own closes.
 */
#include "MainWindow.h"

#include "AboutWindow.h"
#include "Pictures.h"
#include "ServerDatabases.h"

#include "platform/core/Platform.h"
#include "shell/core/Config.h"
#include "shell/LoadConfig.h"
#include "shell/DialogParts.h"
#include "shell/Messages.h"
#include "shell/Sounds.h"
#include "shell/Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mv::app {
namespace {

using Icon = platform::MessageBoxes::Icon;

// Joins the first and second lines of the two-line message texts below.
const QString kCrLf = QStringLiteral("\r\n");

// Builds one of the two large buttons: caption under the picture, icon as large as the pixmap, at
// least 150 by 110, font two points larger and bold. The button has no parent yet; adding it to a
// layout of the central widget reparents it.
QToolButton* bigButton(const QString& name, const QString& caption, const QPixmap& picture)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumSize(150, 110);
    QFont font = button->font();
    font.setPointSize(font.pointSize() + 2);
    font.setBold(true);
    button->setFont(font);
    return button;
}

} // namespace

// A test's exit link records the code instead. QCoreApplication::exit only makes the event loop
// return with the code, so the caller of Start_Proc still has to stop on its false result.
void form_Main::endProgram(int code)
{
    if (m_links.exit)
        m_links.exit(code);
    else
        QCoreApplication::exit(code);
}

// The window hints give a title, system menu, minimise and close box and a fixed size, with no
// maximise button.
form_Main::form_Main(MainWindowLinks links, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                      | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_links(std::move(links))
{
    setObjectName(QStringLiteral("form_Main"));
    setWindowTitle(QStringLiteral("自動車販売店管理システム"));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(pictures::logo(320, 90));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    m_cmdSchedule = bigButton(QStringLiteral("cmd_Schedule"), QStringLiteral("ﾜｰｸｽｹｼﾞｭｰﾙ"),
                              pictures::scheduleButton(56));
    m_cmdMgList = bigButton(QStringLiteral("cmd_MgList"), QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ"),
                            pictures::dataFileButton(56));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdSchedule);
    buttons->addWidget(m_cmdMgList);
    layout->addLayout(buttons);
    setCentralWidget(central);

    // Reading order, left to right; Enter presses the focused button as Space does.
    shell::tabOrder({m_cmdSchedule, m_cmdMgList});
    shell::pressOnEnter(m_cmdSchedule);
    shell::pressOnEnter(m_cmdMgList);
    connect(m_cmdSchedule, &QToolButton::clicked, this, &form_Main::openSchedule);
    connect(m_cmdMgList, &QToolButton::clicked, this, &form_Main::openDataFile);

    // buildMenus must come first: setDatabaseButtons also disables the menu items it creates. Both
    // work windows stay disabled until Start_Proc has checked the databases.
    buildMenus();
    setDatabaseButtons(false);

    // The window is sized to its layout once and then locked to that size.
    adjustSize();
    setFixedSize(sizeHint());
    move(0, 0); // left 1, top 1 in twips
}

// When End_Proc or a failed start has already told the help viewer to quit, m_ending is set and it
// is not told twice.
form_Main::~form_Main()
{
    // Unloading the main window tells the help viewer to quit.
    if (!m_ending)
        platform::help().quit();
}

// The lambda adds a captioned action to a menu and gives it an object name, so each item can be
// found by name as the buttons can.
void form_Main::buildMenus()
{
    auto action = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    file->setObjectName(QStringLiteral("mnu_File"));
    m_mnuSchedule = action(file, "mnu_Schedule", QStringLiteral("ﾜｰｸｽｹｼﾞｭｰﾙを開く(&S)"));
    m_mnuMgList = action(file, "mnu_MgList", QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙを開く(&F)"));
    file->addSeparator();
    QAction* end = action(file, "mnu_End", QStringLiteral("終了(&X)"));
    connect(m_mnuSchedule, &QAction::triggered, this, &form_Main::openSchedule);
    connect(m_mnuMgList, &QAction::triggered, this, &form_Main::openDataFile);
    connect(end, &QAction::triggered, this, &form_Main::End_Proc);

    QMenu* tool = menuBar()->addMenu(QStringLiteral("ﾂｰﾙ(&T)"));
    tool->setObjectName(QStringLiteral("mnu_Tool"));
    m_mnuEnvironment = action(tool, "mnu_Environment", QStringLiteral("環境設定(&E)"));
    tool->addSeparator();
    m_mnuBackup = action(tool, "mnu_Backup", QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽのﾊﾞｯｸｱｯﾌﾟ(&B)"));
    m_mnuRestore = action(tool, "mnu_Restore", QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽのﾘｽﾄｱ(&R)"));
    connect(m_mnuEnvironment, &QAction::triggered, this, &form_Main::openEnvironment);
    connect(m_mnuBackup, &QAction::triggered, this, [this] { openBackup(0); });
    connect(m_mnuRestore, &QAction::triggered, this, [this] { openBackup(1); });
    // Environment settings, backup and restore are enabled only when their link is present;
    // restore shares the backup link and runs it in mode 1.
    m_mnuEnvironment->setEnabled(bool(m_links.runEnvironment));
    m_mnuBackup->setEnabled(bool(m_links.runBackup));
    m_mnuRestore->setEnabled(bool(m_links.runBackup));

    QMenu* help = menuBar()->addMenu(QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    help->setObjectName(QStringLiteral("mnu_Help"));
    QAction* topic = action(help, "mnu_Help_Topic", QStringLiteral("目次(&C)"));
    // ApplicationShortcut makes F1 open the help contents while any window of the application is
    // active, not only this one.
    topic->setShortcut(QKeySequence(Qt::Key_F1));
    topic->setShortcutContext(Qt::ApplicationShortcut);
    QAction* key = action(help, "mnu_Help_Key", QStringLiteral("ｷｰﾜｰﾄﾞで検索(&S)"));
    help->addSeparator();
    QAction* about = action(help, "mnu_About", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)"));
    connect(topic, &QAction::triggered, this, &form_Main::showHelpContents);
    connect(key, &QAction::triggered, this, &form_Main::showHelpIndex);
    connect(about, &QAction::triggered, this, &form_Main::showAbout);
}

// Returns false only when the system initialisation file is missing. In that case a message is
// shown, m_ending is set before the help viewer is told to quit so the destructor does not repeat
// it, and endProgram(1) is asked for.
bool form_Main::Start_Proc()
{
    // 1. The settings; on a first run the environment settings come first.
    if (shell::Load_Config() == 2 && m_links.runEnvironment)
        m_links.runEnvironment(this);

    // 2. The system initialisation file is required.
    if (shell::Read_Ini_File(QStringLiteral("\\MtrvlSys.ini")) == 1) {
        shell::Show_Message(QStringLiteral("システム初期設定ファイル(") + QStringLiteral("\\MtrvlSys.ini")
                                + QStringLiteral(")が存在しません。アプリケーションを終了します。"),
                            Icon::Critical, platform::MessageBoxes::Buttons::Ok, QStringLiteral("メッセージ"), this);
        m_ending = true;
        platform::help().quit();
        endProgram(1);
        return false;
    }
    // 3. The user's file is optional.
    shell::Read_Ini_File(QStringLiteral("\\MtrvlUser.ini"), shell::IniPlace::SettingsFolder);

    // 4. The registry of data kinds.
    if (m_links.buildRegistry)
        m_links.buildRegistry();

    // 5. The help file of the application.
    qApp->setProperty("Help_File", shell::settings().paths.Help_File);

    // 6. The databases.
    if (Check_Database_Proc() == -1) {
        // Check_Database_Proc gives -1 when both databases are usable. The schedule is opened at
        // start only when Opt_Open_Schedule is 1, and only after Set_Button_True, because
        // openSchedule returns while its button is disabled.
        Set_Button_True();
        if (shell::settings().data.Opt_Open_Schedule == 1)
            openSchedule();
    } else {
        Set_Button_False();
    }
    return true;
}

// Checks the data-file database and then the schedule database, returning 0 at the first failure
// after a single message whose second line asks for the environment settings; -1 only when both
// pass. A server database is handed to prepareServerDatabase, whose failure text, when it returns
// one, becomes the message; a file database needs a registered path that names an existing regular
// file.
std::int16_t form_Main::Check_Database_Proc()
{
    const shell::ConfigData& config = shell::settings().data;
    const QString second = QStringLiteral("環境設定でデータベースを作成または登録してください。");
    auto fail = [&](const QString& first) {
        shell::Show_Message(first + kCrLf + second, Icon::Critical, platform::MessageBoxes::Buttons::Ok,
                            QStringLiteral("メッセージ"), this);
        return std::int16_t(0);
    };
    auto missing = [](const QString& path) {
        return QStringLiteral("データベース(") + path + QStringLiteral(")が存在しません。");
    };
    // A database on a server is made ready here: asked for its password, and its tables
    // made when the server database is still empty.
    ServerSession* servers = m_links.servers;
    // Without a session from the links, one is made the first time and kept, so passwords typed
    // here are still known when openEnvironment runs the check again.
    if (!servers) {
        if (!m_ownServers)
            m_ownServers = std::make_unique<ServerSession>();
        servers = m_ownServers.get();
    }
    const DatabaseSettings chosen = readDatabaseSettings();
    const DatabaseHandles handles = databaseHandles(config, chosen, &servers->passwords);
    // Members are references into handles and config; both outlive the loop, so nothing is copied.
    const struct {
        const db::DatabaseHandle& handle;
        const QString& path;
        db::pg::DatabaseKind kind;
        const char16_t* notRegistered;
    } databases[] = {
        {handles.dataFile, config.DB_Path_DataFile, db::pg::DatabaseKind::DataFile,
         u"データファイル用データベースが登録されていません。"},
        {handles.schedule, config.DB_Path_Schedule, db::pg::DatabaseKind::Schedule,
         u"ワークスケジュール用データベースが登録されていません。"},
    };
    for (const auto& database : databases) {
        if (database.handle.isServer()) {
            if (const auto failure = prepareServerDatabase(this, database.handle, database.kind, *servers))
                return fail(*failure);
            continue;
        }
        // An empty path means the database was never registered, which has its own message apart
        // from a missing file.
        if (database.path.isEmpty())
            return fail(QString::fromUtf16(database.notRegistered));
        // isFile also fails for a directory at that path.
        if (!QFileInfo(database.path).isFile())
            return fail(missing(database.path));
    }
    return -1;
}

// Each button and its matching File menu item are always enabled or disabled together, and only
// when the databases are usable and the window's link is present.
void form_Main::setDatabaseButtons(bool usable)
{
    // A window without a link (a test building part of the program) leaves its button disabled.
    const bool dataFile = usable && bool(m_links.makeDataFile);
    const bool schedule = usable && bool(m_links.makeSchedule);
    m_cmdMgList->setEnabled(dataFile);
    m_mnuMgList->setEnabled(dataFile);
    m_cmdSchedule->setEnabled(schedule);
    m_mnuSchedule->setEnabled(schedule);
}

void form_Main::Set_Button_True()
{
    setDatabaseButtons(true);
}

void form_Main::Set_Button_False()
{
    setDatabaseButtons(false);
}

// Keeps at most one window of each kind. QPointer becomes null once the window is deleted, and
// WA_DeleteOnClose deletes it on close, so the next request makes a fresh one. A factory that
// returns null shows nothing. An existing window is shown, restored when minimised, raised and
// activated.
void form_Main::showWorkWindow(QPointer<QWidget>& window, const std::function<QWidget*()>& make)
{
    if (!make)
        return;
    if (!window) {
        window = make();
        if (!window)
            return;
        window->setAttribute(Qt::WA_DeleteOnClose, true);
    }
    window->show();
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

void form_Main::openDataFile()
{
    // The button and its menu item share one state, so checking the button covers both, including
    // the call from Start_Proc.
    if (!m_cmdMgList->isEnabled())
        return;
    showWorkWindow(m_dataFile, m_links.makeDataFile);
}

void form_Main::openSchedule()
{
    if (!m_cmdSchedule->isEnabled())
        return;
    showWorkWindow(m_schedule, m_links.makeSchedule);
}

// Looks the work windows up by the names DataFile and WorkSchedule. Returns true after the refusal
// message when either is open, false when neither is.
bool form_Main::refuseWhileWorkWindowsOpen(const QString& firstLine)
{
    if (shell::Is_Window_Open(QStringLiteral("DataFile")) == 0
        && shell::Is_Window_Open(QStringLiteral("WorkSchedule")) == 0)
        return false;
    shell::Show_Message(firstLine + kCrLf + QStringLiteral("ウインドウを閉じてから再実行してください。"),
                        Icon::Exclamation, platform::MessageBoxes::Buttons::Ok, QStringLiteral("メッセージ"), this);
    return true;
}

void form_Main::openEnvironment()
{
    if (!m_links.runEnvironment)
        return;
    if (refuseWhileWorkWindowsOpen(
            QStringLiteral("ワークスケジュールまたはデータファイルウィンドウを開いているため環境設定は実行できません。")))
        return;
    // -1 means the dialog ended with OK: the registry is rebuilt and the databases checked again,
    // since the settings may now name other databases. Any other result leaves everything as it
    // was.
    if (m_links.runEnvironment(this) == -1) {
        if (m_links.buildRegistry)
            m_links.buildRegistry();
        if (Check_Database_Proc() == -1)
            Set_Button_True();
        else
            Set_Button_False();
    }
}

void form_Main::openBackup(int mode)
{
    if (!m_links.runBackup)
        return;
    // Mode 0 is backup and 1 is restore; the mode chooses the refusal text and is passed on to the
    // dialog.
    const QString refusal = mode == 0
        ? QStringLiteral("ワークスケジュールまたはデータファイルウィンドウを開いているためバックアップは実行できません。")
        : QStringLiteral("ワークスケジュールまたはデータファイルウィンドウを開いているためリストアは実行できません。");
    if (refuseWhileWorkWindowsOpen(refusal))
        return;
    m_links.runBackup(this, mode);
}

void form_Main::showHelpContents()
{
    platform::help().showContents(this, shell::settings().paths.Help_File);
}

void form_Main::showHelpIndex()
{
    platform::help().showIndex(this, shell::settings().paths.Help_File);
}

void form_Main::showAbout()
{
    form_About about(this);
    platform::runModal(about);
}

// Runs once: m_ending makes later calls from the menu or the close box return. The windows are
// hidden rather than closed so none of their close handlers runs, then endProgram(0) ends the run.
void form_Main::End_Proc()
{
    if (m_ending)
        return;
    m_ending = true;
    shell::Play_Sound(1);
    platform::help().quit();
    // Every window goes at once, without its own close handling.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    endProgram(0);
}

// A close from code is not spontaneous and is accepted. A spontaneous close is turned into
// End_Proc; once m_ending is set, later closes of either kind are accepted.
void form_Main::closeEvent(QCloseEvent* event)
{
    // A close from the close box, the system menu or the window manager ends the
    // program; a close requested by the program itself is let through.
    if (event->spontaneous() && !m_ending) {
        event->ignore();
        End_Proc();
        return;
    }
    event->accept();
}

} // namespace mv::app
