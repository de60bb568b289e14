// Start-up, the main window and the end of the program, driven through the seams.

#include "app/AboutWindow.h"
#include "app/MainWindow.h"
#include "app/StartUpWindow.h"
#include "shell/core/Config.h"
#include "shell/LoadConfig.h"
#include "shell/Windows.h"
#include "support/Keyboard.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"
#include "support/TextFit.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QDir>
#include <QFileInfo>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <optional>

using namespace mv;
using Icon = platform::MessageBoxes::Icon;

namespace {

// Message boxes in these tests join their first and second lines with this CR LF pair, so expected
// texts are built as first line + kCrLf + second line.
const QString kCrLf = QStringLiteral("\r\n");
// The common second line of every database problem message, appended after kCrLf in each expected
// text.
const QString kRegister = QStringLiteral("環境設定でデータベースを作成または登録してください。");

// A stand-in for a window the main window opens, counting how often it is made.
struct FakeWindows {
    // Each counter rises once per call of the matching link, so a test can show that a window was
    // made once or not at all.
    int dataFileMade = 0;
    int scheduleMade = 0;
    int environmentRuns = 0;
    // Holds the mode passed on each backup call, in call order; the tests see 0 for the backup
    // menu and 1 for restore.
    QList<int> backupModes;
    int registryBuilds = 0;
    // The result returned to the main window by the environment link; the tests use 0 where the
    // dialog is cancelled and -1 where it is confirmed, and may swap it between calls.
    std::function<int()> environment = [] { return 0; };
    // Guarded pointers, so a widget the main window has already deleted reads as null here and the
    // destructor's delete of it does nothing.
    QList<QPointer<QWidget>> made;
    // Stays empty until the exit link is called, so std::nullopt means the program never asked to
    // end.
    std::optional<int> exitCode;

    // Builds a fresh set of links that all capture this object, so the object must outlive any
    // main window given these links.
    app::MainWindowLinks links()
    {
        app::MainWindowLinks l;
        // Each window link counts the call, tags the new widget so the main window's window checks
        // can find it, and records it for deletion.
        l.makeDataFile = [this] {
            ++dataFileMade;
            auto* w = new QWidget;
            shell::Set_Window_Tag(w, QStringLiteral("DataFile"));
            made.append(w);
            return w;
        };
        l.makeSchedule = [this] {
            ++scheduleMade;
            auto* w = new QWidget;
            shell::Set_Window_Tag(w, QStringLiteral("WorkSchedule"));
            made.append(w);
            return w;
        };
        // The parent widget passed in is ignored; only the call count and the swappable result
        // matter here.
        l.runEnvironment = [this](QWidget*) {
            ++environmentRuns;
            return environment();
        };
        l.runBackup = [this](QWidget*, int mode) { backupModes.append(mode); };
        l.buildRegistry = [this] { ++registryBuilds; };
        l.exit = [this](int code) { exitCode = code; };
        return l;
    }
    // Deletes every widget made through the links that still exists, since no parent owns them.
    ~FakeWindows()
    {
        for (const auto& w : made)
            delete w.data();
    }
};

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestPlatform> tp;

    // Writes the system ini at the path checked during start-up, as quoted key/value pairs giving
    // sound file names and the help file name; tests that leave it out take the missing-ini path.
    void writeSystemIni()
    {
        tp->writeFile(QStringLiteral("\\MtrvlSys.ini"),
                      "\"<Sound_Path_Name>\",\"#\"\n"
                      "\"<Sound_StartUp>\",\"s0.wav\"\n\"<Sound_Ending>\",\"s1.wav\"\n"
                      "\"<Sound_Youkoso>\",\"s2.wav\"\n\"<Sound_BeginMsg>\",\"s3.wav\"\n"
                      "\"<Help_Path_Name>\",\"#\"\n\"<Help_File_Name>\",\"help.html\"\n");
    }

    // Registers both databases (files made in the program folder) and writes the settings.
    void registerDatabases(bool createFiles = true, std::int16_t openSchedule = 0)
    {
        // Starts from default settings so only the fields set below differ from a fresh
        // configuration.
        shell::Default_Config();
        auto& d = shell::settings().data;
        d.DB_Path_DataFile = tp->folder.file(QStringLiteral("data.mdb"));
        d.DB_Path_Schedule = tp->folder.file(QStringLiteral("work.mdb"));
        // A value of 1 makes start-up open the work schedule by itself, as the schedule tests
        // show.
        d.Opt_Open_Schedule = openSchedule;
        d.Opt_Sound = 1;
        if (createFiles) {
            tp->writeFile(QStringLiteral("data.mdb"), "x");
            tp->writeFile(QStringLiteral("work.mdb"), "x");
        }
        // Writing must succeed, or the settings file the test relies on is absent.
        QVERIFY(shell::Write_Config());
        // Clears the in-memory settings, so the values written above come back only when start-up
        // reads the file.
        shell::settings() = shell::Settings{};
        // Drops any messages raised while writing, so each test sees only its own.
        tp->messages.clear();
    }

    // True only when both tool buttons and both matching menu actions have the expected enabled
    // state; a mix of states gives false.
    bool buttonsEnabled(app::form_Main& main, bool expected)
    {
        const QStringList names{QStringLiteral("cmd_MgList"), QStringLiteral("cmd_Schedule")};
        for (const QString& n : names)
            if (main.findChild<QToolButton*>(n)->isEnabled() != expected)
                return false;
        for (const QString& n : {QStringLiteral("mnu_MgList"), QStringLiteral("mnu_Schedule")})
            if (main.findChild<QAction*>(n)->isEnabled() != expected)
                return false;
        return true;
    }

private Q_SLOTS:
    // A new platform per test and blank settings keep files, messages, sounds and help calls from
    // leaking between tests.
    void init()
    {
        tp = std::make_unique<test::TestPlatform>();
        shell::settings() = shell::Settings{};
    }
    void cleanup()
    {
        // Destroys the platform after each test, before the next init builds a new one.
        tp.reset();
    }

    // The splash uses a 400 ms timer and shows one car at a time; ten ticks move the car, and the
    // eleventh calls the factory for the main window.
    void splashDrivesTheCarAndStartsTheMainWindow()
    {
        writeSystemIni();
        registerDatabases();
        FakeWindows fakes;
        app::form_Main* made = nullptr;
        // The factory records the window it makes, so the test can see whether and when the splash
        // asked for it.
        QPointer<app::form_StartUp> splash = new app::form_StartUp([&] {
            made = new app::form_Main(fakes.links());
            return made;
        });
        splash->show();
        QVERIFY(splash->timer()->isActive());
        QCOMPARE(splash->timer()->interval(), 400);
        QVERIFY(!splash->car(0)->isHidden());
        for (int i = 1; i <= 10; ++i)
            QVERIFY(splash->car(i)->isHidden());

        // The settings are not read before the last tick; sounds follow the option then.
        shell::settings().data.Opt_Sound = 1;
        shell::settings().paths.Sound_StartUp = QStringLiteral("/s0.wav");
        shell::settings().paths.Sound_Youkoso = QStringLiteral("/s2.wav");
        // On tick n only car n is visible, e.g. after tick 3 cars 0–2 and 4–10 are hidden, and the
        // timer keeps running through tick 10.
        for (int frame = 1; frame <= 10; ++frame) {
            splash->tick();
            QCOMPARE(splash->frame(), frame);
            for (int i = 0; i <= 10; ++i)
                QCOMPARE(!splash->car(i)->isHidden(), i == frame);
            QVERIFY(splash->timer()->isActive());
        }
        // The start-up sound is played twice during the ten ticks, and no main window exists yet.
        QCOMPARE(tp->sound.played, QStringList({"/s0.wav", "/s0.wav"}));
        QVERIFY(made == nullptr);

        // This eleventh tick creates and shows the main window, plays the welcome sound as the
        // third sound and builds the registry once.
        splash->tick();
        QVERIFY(made != nullptr);
        // Takes ownership of the window the factory made, so it is deleted when the test ends.
        std::unique_ptr<app::form_Main> main(made);
        QCOMPARE(tp->sound.played.value(2), QStringLiteral("/s2.wav"));
        QVERIFY(main->isVisible());
        QVERIFY(buttonsEnabled(*main, true));
        QVERIFY(tp->messages.shown.isEmpty());
        QCOMPARE(fakes.registryBuilds, 1);
        // The splash is removed by deferred deletion, so posted deletes must be processed before
        // the guarded pointer reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(splash.isNull());
    }

    // With no system ini written, start-up welcomes the user, runs the environment dialog once,
    // reports the missing ini and asks to exit with code 1. No sound plays and no registry is
    // built.
    void firstRunWithoutSystemIniReportsItAfterTheEnvironmentDialog()
    {
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        QVERIFY(!main.Start_Proc());
        QCOMPARE(tp->messages.shown.size(), 2);
        QCOMPARE(tp->messages.shown[0].text,
                 QStringLiteral("ご利用ありがとうございます。まず実行環境の設定が必要となります。") + kCrLf
                     + QStringLiteral("［ＯＫ］を応答すると、環境設定ウィンドウを開きますので、環境情報を設定ください。"));
        QCOMPARE(tp->messages.shown[0].icon, Icon::Information);
        QCOMPARE(fakes.environmentRuns, 1);
        QCOMPARE(tp->messages.shown[1].text,
                 QStringLiteral("システム初期設定ファイル(\\MtrvlSys.ini)が存在しません。アプリケーションを終了します。"));
        QCOMPARE(tp->messages.shown[1].icon, Icon::Critical);
        QCOMPARE(tp->messages.shown[1].title, QStringLiteral("メッセージ"));
        QCOMPARE(fakes.exitCode, std::optional<int>(1));
        QVERIFY(tp->sound.played.isEmpty()); // ends without the exit sound
        QCOMPARE(fakes.registryBuilds, 0);
    }

    // The system ini exists but the environment dialog returns the default 0, so no settings file
    // appears. The second message reports the unregistered data file database, and only the
    // environment menu stays usable.
    void firstRunCancelledLeavesNoSettingsAndDisablesTheButtons()
    {
        writeSystemIni();
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        QVERIFY(main.Start_Proc());
        QVERIFY(!QFile::exists(shell::configFilePath()));
        QCOMPARE(tp->messages.texts().value(1),
                 QStringLiteral("データファイル用データベースが登録されていません。") + kCrLf + kRegister);
        QCOMPARE(tp->messages.shown.value(1).icon, Icon::Critical);
        QVERIFY(buttonsEnabled(main, false));
        QVERIFY(main.findChild<QAction*>(QStringLiteral("mnu_Environment"))->isEnabled());
        QCOMPARE(fakes.exitCode, std::nullopt);
    }

    // Each row gives the two database paths (empty for not registered) and the expected first
    // line, where %1 stands for the test folder with its separator.
    void databaseCheckReportsTheFirstProblem_data()
    {
        QTest::addColumn<QString>("dataFile");
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("no data file") << "" << "work.mdb" << "データファイル用データベースが登録されていません。";
        QTest::newRow("data file missing") << "gone.mdb" << "work.mdb" << "データベース(%1gone.mdb)が存在しません。";
        QTest::newRow("no schedule") << "data.mdb" << "" << "ワークスケジュール用データベースが登録されていません。";
        QTest::newRow("schedule missing") << "data.mdb" << "gone2.mdb" << "データベース(%1gone2.mdb)が存在しません。";
    }
    void databaseCheckReportsTheFirstProblem()
    {
        QFETCH(QString, dataFile);
        QFETCH(QString, schedule);
        QFETCH(QString, firstLine);
        // Both real files exist, so only the rows' empty or unknown names ("gone.mdb",
        // "gone2.mdb") cause problems.
        tp->writeFile(QStringLiteral("data.mdb"), "x");
        tp->writeFile(QStringLiteral("work.mdb"), "x");
        auto& d = shell::settings().data;
        const QString folder = tp->folder.withSeparator();
        // An empty column becomes a null path, which the check reports as not registered rather
        // than missing.
        d.DB_Path_DataFile = dataFile.isEmpty() ? QString() : folder + dataFile;
        d.DB_Path_Schedule = schedule.isEmpty() ? QString() : folder + schedule;
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        // The check returns 0 on a problem and shows exactly one message: the data file is checked
        // first, so the schedule is only reported when the data file passes.
        QCOMPARE(main.Check_Database_Proc(), std::int16_t(0));
        // For the "data file missing" row, %1 becomes the folder, giving "データベース(" + folder +
        // "gone.mdb)が存在しません。" followed by kCrLf and kRegister.
        QCOMPARE(tp->messages.texts(), QStringList{firstLine.replace(QStringLiteral("%1"), folder) + kCrLf + kRegister});
        QCOMPARE(tp->messages.shown[0].icon, Icon::Critical);
    }

    // The open-schedule option is set but work.mdb is removed after registering, so the database
    // check fails first. Both buttons stay disabled and the schedule window is never made.
    void deletedScheduleDisablesBothButtonsAndKeepsTheScheduleClosed()
    {
        writeSystemIni();
        registerDatabases(true, 1);
        QFile::remove(tp->folder.file(QStringLiteral("work.mdb")));
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        QVERIFY(main.Start_Proc());
        QCOMPARE(tp->messages.texts(),
                 QStringList{QStringLiteral("データベース(") + tp->folder.file(QStringLiteral("work.mdb"))
                             + QStringLiteral(")が存在しません。") + kCrLf + kRegister});
        QVERIFY(buttonsEnabled(main, false));
        QCOMPARE(fakes.scheduleMade, 0);
    }

    // Start-up opens the schedule once and shows it. A later button click or menu trigger reuses
    // that window, and the data file likewise is made once for two requests.
    void openScheduleOptionOpensItOnceAtStart()
    {
        writeSystemIni();
        registerDatabases(true, 1);
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        QVERIFY(main.Start_Proc());
        QCOMPARE(fakes.scheduleMade, 1);
        QVERIFY(fakes.made.value(0)->isVisible());
        // Asking again only brings it to the front.
        main.findChild<QToolButton*>(QStringLiteral("cmd_Schedule"))->click();
        main.findChild<QAction*>(QStringLiteral("mnu_Schedule"))->trigger();
        QCOMPARE(fakes.scheduleMade, 1);
        main.findChild<QToolButton*>(QStringLiteral("cmd_MgList"))->click();
        main.findChild<QAction*>(QStringLiteral("mnu_MgList"))->trigger();
        QCOMPARE(fakes.dataFileMade, 1);
    }

    // After a cancelled first run, a confirmed environment dialog rebuilds the registry and checks
    // the databases again. A cancelled one does neither.
    void confirmedEnvironmentRechecksTheDatabases()
    {
        writeSystemIni();
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        QVERIFY(main.Start_Proc()); // first run: dialog cancelled
        tp->messages.clear();
        // Confirmed, but the databases are still missing: the message comes again.
        fakes.environment = [] { return -1; };
        main.findChild<QAction*>(QStringLiteral("mnu_Environment"))->trigger();
        // One build at start-up plus one for this confirmed run gives 2.
        QCOMPARE(fakes.registryBuilds, 2);
        QCOMPARE(tp->messages.texts(),
                 QStringList{QStringLiteral("データファイル用データベースが登録されていません。") + kCrLf + kRegister});
        QVERIFY(buttonsEnabled(main, false));
        // Confirmed with both databases in place: the buttons come alive.
        tp->messages.clear();
        // Confirms after creating both files and pointing the settings at them, so the recheck
        // passes and shows no message.
        fakes.environment = [this] {
            tp->writeFile(QStringLiteral("d.mdb"), "x");
            tp->writeFile(QStringLiteral("w.mdb"), "x");
            shell::settings().data.DB_Path_DataFile = tp->folder.file(QStringLiteral("d.mdb"));
            shell::settings().data.DB_Path_Schedule = tp->folder.file(QStringLiteral("w.mdb"));
            return -1;
        };
        main.openEnvironment();
        QVERIFY(tp->messages.shown.isEmpty());
        QVERIFY(buttonsEnabled(main, true));
        // Cancelled: nothing is checked again.
        fakes.environment = [] { return 0; };
        main.openEnvironment();
        // The second confirmed run made it 3, and the cancelled run adds nothing, so it stays 3.
        QCOMPARE(fakes.registryBuilds, 3);
    }

    // Each row names the menu action, the tag of the window left open, and the expected first line
    // of the refusal.
    void toolsAreRefusedWhileAWorkWindowIsOpen_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("firstLine");
        const QString tail = QStringLiteral("ワークスケジュールまたはデータファイルウィンドウを開いているため");
        QTest::newRow("environment/data file") << "mnu_Environment" << "DataFile" << tail + "環境設定は実行できません。";
        QTest::newRow("backup/schedule") << "mnu_Backup" << "WorkSchedule" << tail + "バックアップは実行できません。";
        QTest::newRow("restore/data file") << "mnu_Restore" << "DataFile" << tail + "リストアは実行できません。";
    }
    void toolsAreRefusedWhileAWorkWindowIsOpen()
    {
        QFETCH(QString, action);
        QFETCH(QString, tag);
        QFETCH(QString, firstLine);
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        // A tagged window, shown minimized, still counts as open and blocks the tool.
        QWidget open;
        shell::Set_Window_Tag(&open, tag);
        open.showMinimized();
        main.findChild<QAction*>(action)->trigger();
        QCOMPARE(tp->messages.texts(),
                 QStringList{firstLine + kCrLf + QStringLiteral("ウインドウを閉じてから再実行してください。")});
        // The refusal uses the exclamation icon, and neither the environment link nor the backup
        // link is called.
        QCOMPARE(tp->messages.shown[0].icon, Icon::Exclamation);
        QCOMPARE(fakes.environmentRuns, 0);
        QVERIFY(fakes.backupModes.isEmpty());
    }

    // Backup passes mode 0 and restore mode 1 to the same backup link, in the order triggered.
    void backupAndRestoreOpenInTheirModes()
    {
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        main.findChild<QAction*>(QStringLiteral("mnu_Backup"))->trigger();
        main.findChild<QAction*>(QStringLiteral("mnu_Restore"))->trigger();
        QCOMPARE(fakes.backupModes, QList<int>({0, 1}));
    }

    void windowsNotYetPartOfTheProgramStayDisabled()
    {
        tp->writeFile(QStringLiteral("data.mdb"), "x");
        tp->writeFile(QStringLiteral("work.mdb"), "x");
        shell::settings().data.DB_Path_DataFile = tp->folder.file(QStringLiteral("data.mdb"));
        shell::settings().data.DB_Path_Schedule = tp->folder.file(QStringLiteral("work.mdb"));
        // With empty links, even Set_Button_True leaves both window buttons disabled, and the
        // environment and backup actions are disabled too.
        app::form_Main main(app::MainWindowLinks{});
        main.Set_Button_True();
        QVERIFY(buttonsEnabled(main, false));
        QVERIFY(!main.findChild<QAction*>(QStringLiteral("mnu_Environment"))->isEnabled());
        QVERIFY(!main.findChild<QAction*>(QStringLiteral("mnu_Backup"))->isEnabled());
    }

    void menusReadAsWritten()
    {
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        QCOMPARE(main.windowTitle(), QStringLiteral("自動車販売店管理システム"));
        QCOMPARE(main.findChild<QToolButton*>(QStringLiteral("cmd_Schedule"))->text(), QStringLiteral("ﾜｰｸｽｹｼﾞｭｰﾙ"));
        QCOMPARE(main.findChild<QToolButton*>(QStringLiteral("cmd_MgList"))->text(), QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ"));
        // The main window has no maximize button.
        QVERIFY(!(main.windowFlags() & Qt::WindowMaximizeButtonHint));

        // Each menu as its captions in order, "-" for a separator.
        QStringList menus;
        // Each menu is flattened to "caption:objectName|item|…", where an item reads name=caption,
        // followed by [shortcut] if one is set, or "-" for a separator. A changed order, caption
        // or shortcut therefore fails the comparison.
        for (QAction* top : main.menuBar()->actions()) {
            QStringList items{top->text() + ":" + top->menu()->objectName()};
            for (QAction* a : top->menu()->actions())
                items << (a->isSeparator() ? QStringLiteral("-")
                                           : a->objectName() + "=" + a->text()
                                                 + (a->shortcut().isEmpty() ? QString() : "[" + a->shortcut().toString() + "]"));
            menus << items.join(QLatin1Char('|'));
        }
        QCOMPARE(menus, QStringList({
            "ﾌｧｲﾙ(&F):mnu_File|mnu_Schedule=ﾜｰｸｽｹｼﾞｭｰﾙを開く(&S)|mnu_MgList=ﾃﾞｰﾀﾌｧｲﾙを開く(&F)|-|mnu_End=終了(&X)",
            "ﾂｰﾙ(&T):mnu_Tool|mnu_Environment=環境設定(&E)|-|mnu_Backup=ﾃﾞｰﾀﾍﾞｰｽのﾊﾞｯｸｱｯﾌﾟ(&B)|mnu_Restore=ﾃﾞｰﾀﾍﾞｰｽのﾘｽﾄｱ(&R)",
            "ﾍﾙﾌﾟ(&H):mnu_Help|mnu_Help_Topic=目次(&C)[F1]|mnu_Help_Key=ｷｰﾜｰﾄﾞで検索(&S)|-|mnu_About=ﾊﾞｰｼﾞｮﾝ情報(&A)",
        }));
    }

    // The two help actions ask the viewer for contents and index of the configured help file.
    // Destroying the main window at the end of the block sends "quit".
    void helpMenuAsksTheViewerAndUnloadQuitsIt()
    {
        shell::settings().paths.Help_File = QStringLiteral("/p/help.html");
        {
            FakeWindows fakes;
            app::form_Main main(fakes.links());
            main.findChild<QAction*>(QStringLiteral("mnu_Help_Topic"))->trigger();
            main.findChild<QAction*>(QStringLiteral("mnu_Help_Key"))->trigger();
        }
        QCOMPARE(tp->help.calls, QStringList({"contents:/p/help.html", "index:/p/help.html", "quit"}));
    }

    void aboutWindowShowsTheProductLine()
    {
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        QString shownName;
        // The handler runs when form_About is shown modally. It records the product label, returns
        // -99 if ＯＫ is missing its caption or is not the default button, and otherwise clicks it
        // and returns the dialog result.
        tp->modal.on(QStringLiteral("form_About"), [&](QDialog& d) {
            shownName = d.findChild<QLabel*>(QStringLiteral("lbl_PP_Name"))->text();
            auto* ok = d.findChild<QPushButton*>(QStringLiteral("cmd_OK"));
            if (ok->text() != QStringLiteral("ＯＫ") || !ok->isDefault())
                return -99;
            ok->click();
            return d.result();
        });
        main.findChild<QAction*>(QStringLiteral("mnu_About"))->trigger();
        QCOMPARE(tp->modal.ran, QStringList{"form_About"});
        QCOMPARE(shownName, QStringLiteral("Ｍｏｔｏｒｖａｌｅ Ｖｅｒｓｉｏｎ1.1.A"));
        // A separately built About window shows its title and the absence of a close button
        // without running it modally.
        app::form_About about;
        QCOMPARE(about.windowTitle(), QStringLiteral("バージョン情報"));
        QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
    }

    // A close from the window manager ends the program at once with code 0. It plays the ending
    // sound, quits the help viewer, and hides other windows without calling their close handlers.
    void closeBoxEndsTheProgramAtOnce()
    {
        shell::settings().data.Opt_Sound = 1;
        shell::settings().paths.Sound_Ending = QStringLiteral("/s1.wav");
        FakeWindows fakes;
        auto main = std::make_unique<app::form_Main>(fakes.links());
        main->show();
        // An open window whose own close handling must not run.
        struct Guarded : QWidget {
            int closes = 0;
            void closeEvent(QCloseEvent* e) override { ++closes; e->ignore(); }
        } other;
        other.show();
        // The window must be exposed and have a native handle before a system close event can be
        // sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // As the window manager's close box does.
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(main->windowHandle());
        QCOMPARE(fakes.exitCode, std::optional<int>(0));
        QCOMPARE(tp->sound.played, QStringList{"/s1.wav"});
        QCOMPARE(tp->help.calls, QStringList{"quit"});
        QCOMPARE(other.closes, 0);
        QVERIFY(!other.isVisible());
    }

    // Tab moves from the schedule button to the data file button, and Return on the focused data
    // file button opens only that window.
    void keyboardReachesTheTwoButtons()
    {
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        main.Set_Button_True();
        auto* schedule = main.findChild<QToolButton*>(QStringLiteral("cmd_Schedule"));
        QCOMPARE(test::tabOrder(main, schedule), QStringList({"cmd_Schedule", "cmd_MgList"}));
        auto* dataFile = main.findChild<QToolButton*>(QStringLiteral("cmd_MgList"));
        dataFile->setFocus();
        QTest::keyClick(dataFile, Qt::Key_Return);
        QCOMPARE(fakes.dataFileMade, 1);
        QCOMPARE(fakes.scheduleMade, 0);
    }

    // cutTexts lists every caption that does not fit in its widget; the list is printed on
    // failure.
    void mainAndAboutTextsFit()
    {
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        app::form_About about;
        const QStringList cut = test::cutTexts(main) + test::cutTexts(about);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        // About: Enter presses ＯＫ, the only button.
        QVERIFY(test::activate(about));
        QTest::keyClick(&about, Qt::Key_Return);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    // A settings file that cannot be read is not a first run: nothing is written over
    // it and the environment settings do not open by themselves.
    void unreadableSettingsAreNotAFirstRun()
    {
        writeSystemIni();
        // Creating a directory at the settings file path makes the file exist yet fail to read.
        QVERIFY(QDir().mkpath(shell::configFilePath()));
        FakeWindows fakes;
        app::form_Main main(fakes.links());
        QVERIFY(main.Start_Proc());
        QCOMPARE(fakes.environmentRuns, 0);
        // The path is still a directory afterwards, so nothing was written over it.
        QVERIFY(QFileInfo(shell::configFilePath()).isDir());
        QVERIFY(tp->messages.texts().value(0).startsWith(QStringLiteral("設定ファイル(") + shell::configFilePath()
                                                       + QStringLiteral(")を読み込めませんでした。")));
        QVERIFY(buttonsEnabled(main, false));
    }

    // Closing the window from code neither ends the program nor plays a sound. Destroying it still
    // quits the help viewer, while the exit menu does all three.
    void programCloseAndExitMenu()
    {
        shell::settings().data.Opt_Sound = 1;
        shell::settings().paths.Sound_Ending = QStringLiteral("/s1.wav");
        FakeWindows fakes;
        {
            auto main = std::make_unique<app::form_Main>(fakes.links());
            main->show();
            main->close(); // by program code: no end, no sound
            QCOMPARE(fakes.exitCode, std::nullopt);
            QVERIFY(tp->sound.played.isEmpty());
        }
        // The quit call comes from the window's destruction at the end of the block above, not
        // from the close.
        QCOMPARE(tp->help.calls, QStringList{"quit"});
        tp->help.calls.clear();
        app::form_Main main(fakes.links());
        main.findChild<QAction*>(QStringLiteral("mnu_End"))->trigger();
        QCOMPARE(fakes.exitCode, std::optional<int>(0));
        QCOMPARE(tp->sound.played, QStringList{"/s1.wav"});
        QCOMPARE(tp->help.calls, QStringList{"quit"});
    }
};

MV_TEST_CLASS(TestStartUp)
#include "tst_startup.moc"
