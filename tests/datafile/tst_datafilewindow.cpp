// The data-file window: its toolbar and menus, the file tree built from the registry,
// opening list windows from the tree, and which commands are on for the active list.

#include "datafile/DataFileContext.h"
#include "datafile/EditClass.h"
#include "datafile/FileView.h"
#include "datafile/ListWindow.h"
#include "datafile/ManageListWindow.h"
#include "datafile/core/Registry.h"
#include "db/Database.h"
#include "shell/core/Config.h"
#include "shell/Windows.h"
#include "support/EngineDatabase.h"
#include "support/ProgramFiles.h"
#include "support/TestMain.h"
#include "support/TestPlatform.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

using namespace mv::datafile;

namespace {

// The tree as indented lines; "+" marks a node showing its "Open" picture.
QStringList treeLines(const QTreeWidget* tree)
{
    // std::function lets the lambda call itself for each child, two spaces deeper per level.
    QStringList lines;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        lines << QString(depth * 2, u' ') + item->text(0) + (form_FileView::showsOpen(item) ? QStringLiteral("+") : QString());
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return lines;
}

// A menu bar as lines: "menu caption", then "  item caption [shortcut]" or "  ---".
QStringList menuLines(QMenuBar* bar)
{
    // Each top-level action is expected to carry a menu; shortcuts print in QKeySequence's text
    // form, such as Ctrl+P.
    QStringList lines;
    for (QAction* top : bar->actions()) {
        lines << top->objectName() + u' ' + top->text();
        for (QAction* item : top->menu()->actions()) {
            if (item->isSeparator()) {
                lines << QStringLiteral("  ---");
                continue;
            }
            QString line = QStringLiteral("  ") + item->objectName() + u' ' + item->text();
            if (!item->shortcut().isEmpty())
                line += u' ' + item->shortcut().toString();
            lines << line;
        }
    }
    return lines;
}

} // namespace

// init and cleanup give every test a fresh platform, a fresh copy of the template file, its engine
// and a default context.
class TestDataFileWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<mv::test::TestPlatform> tp;
    // Holds the copied data file for the test's length.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<mv::test::EngineDatabase> engine; // this run's database
    DataFileContext context;
    // Turns null once the window deletes itself on close, which endClosesEveryChild relies on.
    QPointer<form_ManageList> window;

    form_ManageList& open()
    {
        // The window is built from the context as it stands now, so a test must change the context
        // before calling open.
        window = new form_ManageList(context);
        // Closing the window then deletes it, so the QPointer field becomes null.
        window->setAttribute(Qt::WA_DeleteOnClose, true);
        window->show();
        QApplication::setActiveWindow(window);
        return *window;
    }

    void click(const QString& key)
    {
        QTreeWidgetItem* node = window->fileView()->node(key);
        QVERIFY2(node, qPrintable(key));
        // Calls the tree's click handler directly, as a mouse click on the node would.
        window->fileView()->tvFileList_NodeClick(node);
    }

    // A toolbar button is looked up first, then a menu item by objectName; a name found in neither
    // counts as off.
    bool enabled(const char* name) const
    {
        if (QAction* button = window->button(QString::fromLatin1(name)))
            return button->isEnabled();
        auto* item = window->findChild<QAction*>(QString::fromLatin1(name));
        return item && item->isEnabled();
    }

    // Nineteen characters, the nine toolbar buttons then the ten menu items; "111111010" means Add
    // to Select and Copy on, Cut and Paste off.
    QString states() const
    {
        QString s;
        for (const char* name : {"Add", "Update", "Delete", "Print", "Find", "Select", "Cut", "Copy", "Paste",
                                 "mnu_Add", "mnu_Update", "mnu_Delete", "mnu_Print", "mnu_Find", "mnu_Select",
                                 "mnu_Cut", "mnu_Copy", "mnu_Paste", "mnu_Del"})
            s += enabled(name) ? u'1' : u'0';
        return s;
    }

    // Makes a list window of the data-file window the active child, as a click on it does.
    void activate(form_List_Window* list)
    {
        // A list sits inside the QMdiSubWindow that wraps it, and that frame is what the area
        // activates.
        window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
    }

private slots:
    void init()
    {
        tp = std::make_unique<mv::test::TestPlatform>();
        dir = std::make_unique<QTemporaryDir>();
        const QString path = dir->filePath(QStringLiteral("data.mdb"));
        mv::test::copyProgramFile(QStringLiteral("初期化DB1.mdb"), path);
        // The engine opens the copied file, and every window built later reaches it through the
        // handle put into the context.
        engine = std::make_unique<mv::test::EngineDatabase>(path);
        mv::shell::Default_Config();
        // Builds the registry from the config just reset, which the tree is made from.
        Make_Object_Collection();
        // Every family editable and every dialog linked, unless a test says otherwise.
        auto none = [](form_List_Window&) {};
        context = DataFileContext{};
        context.database = engine->handle();
        // Only the Task family lacks a record editor here.
        context.recordEditor.available = [](Family parent) { return parent != Family::Task; };
        // No-op openers, so search, narrowing and print count as linked.
        context.openSearch = none;
        context.openNarrowing = none;
        context.openPrint = none;
        context.beep = [] {};
    }

    void cleanup()
    {
        // The window goes first, while the database it uses is still there; then the engine is
        // released before the directory holding its file.
        delete window.data();
        engine.reset();
        dir.reset();
        tp.reset();
    }

    void loadsWithItsTreeToolbarAndMenus()
    {
        form_ManageList& w = open();
        QCOMPARE(w.windowTitle(), QStringLiteral("データファイル"));
        // The window registers itself under the name DataFile.
        QCOMPARE(mv::shell::Get_Window(QStringLiteral("DataFile")), &w);

        QStringList buttons;
        for (QAction* a : w.toolbar()->actions())
            buttons << (a->isSeparator() ? QStringLiteral("|") : a->objectName() + u'=' + a->toolTip());
        QCOMPARE(buttons.join(u' '),
                 QStringLiteral("| FileView=ファイル一覧を開く | Add=データの追加 Update=データを開く Delete=データの削除 | "
                                "Print=データの印刷 Find=データの検索 Select=データの絞り込み | Cut=切り取り Copy=コピー "
                                "Paste=貼り付け"));
        // Every button other than a separator must carry an icon.
        for (QAction* a : w.toolbar()->actions())
            QVERIFY(a->isSeparator() || !a->icon().isNull());

        const QStringList expected{
            "mnu_File ﾌｧｲﾙ(&F)",
            "  mnu_Print 印刷(&P) Ctrl+P",
            "  mnu_Csv CSV形式で保存(&V)...",
            "  ---",
            "  mnu_End 終了(&X)",
            "mnu_Edit0 編集(&E)",
            "  mnu_Cut 切り取り(&T) Ctrl+X",
            "  mnu_Copy ｺﾋﾟｰ(&C) Ctrl+C",
            "  mnu_Paste 貼り付け(&P) Ctrl+V",
            "  mnu_Del 削除(&L)",
            "mnu_Data 操作(&P)",
            "  mnu_Add 追加(&A) Ctrl+A",
            "  mnu_Update 開く(&O) Ctrl+U",
            "  mnu_Delete 削除(&D) Ctrl+D",
            "  ---",
            "  mnu_Find 検索(&F) Ctrl+F",
            "  mnu_Select 絞り込み(&S) Ctrl+S",
            "mnu_Tool ﾂｰﾙ(&T)",
            "  mnu_Option ｵﾌﾟｼｮﾝ(&O)",
            "mnu_Window ｳｨﾝﾄﾞｳ(&W)",
            "  mnu_Window_Seq 並べて表示(&T)",
            "  mnu_Window_Heap 重ねて表示(&C)",
            "  mnu_Window_Icon ｱｲｺﾝの整列(&A)",
            "  ---",
            "  mnu_File_View ﾌｧｲﾙﾘｽﾄ(&F) Ctrl+M",
        };
        QCOMPARE(menuLines(w.menuBar()), expected);

        // No list yet: every record command off, the tree shown and its button pressed.
        QCOMPARE(states(), QStringLiteral("0000000000000000000"));
        QVERIFY(w.button(QStringLiteral("FileView"))->isEnabled());
        QVERIFY(w.button(QStringLiteral("FileView"))->isChecked());
        QVERIFY(w.fileView() && w.fileView()->isVisible());
        QCOMPARE(w.fileView()->windowTitle(), QStringLiteral("ファイルリスト"));
        // The options dialog is not linked: its item stays off.
        QVERIFY(!enabled("mnu_Option"));
    }

    void theTreeFollowsTheRegistry()
    {
        // Sets entry 5 of the config list to a name equal to an existing kind; the expected tree
        // shows only four nodes under 取引先.
        mv::shell::configData().Company_Kubunn[5] = QStringLiteral("保険"); // skipped: a kind of that name exists
        Make_Object_Collection();
        form_ManageList& w = open();
        const QStringList expected{
            "データファイル", "  顧客",         "  車両",     "    顧客所有車両", "    在庫車両",     "  車両構成情報",
            "    車種",       "    メーカー",   "  保険",     "  保険構成情報",   "    保険種類",     "    損保会社",
            "  取引先",       "    ディーラー", "    修理工場", "    部品販売会社", "    車検場",       "  従業員",
        };
        QCOMPARE(treeLines(w.fileView()->tree()), expected);
        // Only the root starts expanded; folders below it start closed.
        QVERIFY(w.fileView()->tree()->topLevelItem(0)->isExpanded());
        QVERIFY(!w.fileView()->node(QStringLiteral("車両"))->isExpanded());
        // node gives nullptr for a key with no node.
        QVERIFY(w.fileView()->node(QStringLiteral("作業テンプレート")) == nullptr);
    }

    void clickingNodesOpensListsOnce()
    {
        form_ManageList& w = open();
        const int before = w.mdiArea()->subWindowList().size();
        // 車両 is a folder with children, so no 車両List window is made.
        click(QStringLiteral("車両")); // a folder: it only expands
        QVERIFY(w.fileView()->node(QStringLiteral("車両"))->isExpanded());
        QCOMPARE(w.mdiArea()->subWindowList().size(), before);
        QCOMPARE(mv::shell::Is_Window_Open(QStringLiteral("車両List")), std::int16_t(0));

        click(QStringLiteral("顧客所有車両"));
        // A list window is registered under its kind's name followed by List.
        auto* list = qobject_cast<form_List_Window*>(mv::shell::Get_Window(QStringLiteral("顧客所有車両List")));
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("顧客所有車両"));
        QCOMPARE(w.activeList(), list);
        QCOMPARE(w.mdiArea()->subWindowList().size(), before + 1);

        click(QStringLiteral("顧客"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), before + 2);
        // The kind's node again: the open window comes forward, no second one.
        click(QStringLiteral("顧客所有車両"));
        QCOMPARE(w.mdiArea()->subWindowList().size(), before + 2);
        QCOMPARE(w.activeList(), list);

        // A list opens at 4/5 of the frame's inner size.
        const QSize inner = w.mdiArea()->viewport()->size();
        // Integer division: a 1000 x 500 inner area would give an 800 x 400 frame.
        QCOMPARE(list->parentWidget()->size(), QSize(inner.width() * 4 / 5, inner.height() * 4 / 5));
    }

    // The record commands follow the active list's kind.
    void commandsFollowTheActiveList()
    {
        form_ManageList& w = open();
        // order: Add Update Delete Print Find Select Cut Copy Paste, then the menu items
        //        mnu_Add mnu_Update mnu_Delete mnu_Print mnu_Find mnu_Select mnu_Cut mnu_Copy mnu_Paste mnu_Del
        click(QStringLiteral("保険"));
        auto* insurance = w.activeList();
        // Policies: every record command except Cut, Paste and the menu's Del.
        QCOMPARE(states(), QStringLiteral("111111010" "1111110100"));
        click(QStringLiteral("車種"));
        // Car models: Print and Select are off as well.
        QCOMPARE(states(), QStringLiteral("111010010" "1110100100"));
        click(QStringLiteral("ディーラー"));
        // Dealers: only Select is off among the first six.
        QCOMPARE(states(), QStringLiteral("111110010" "1111100100"));
        activate(insurance);
        QCOMPARE(w.activeList(), insurance);
        // Bringing the policy list back gives its commands back.
        QCOMPARE(states(), QStringLiteral("111111010" "1111110100"));

        // The file tree active: nothing to act on.
        w.showFileView();
        // With the tree active there is no active list.
        QCOMPARE(w.activeList(), nullptr);
        QCOMPARE(states(), QStringLiteral("000000000" "0000000000"));

        // Closing the last list turns the commands off and closes its node's picture.
        w.mdiArea()->closeAllSubWindows();
        w.showFileView();
        click(QStringLiteral("メーカー"));
        QVERIFY(form_FileView::showsOpen(w.fileView()->node(QStringLiteral("メーカー"))));
        QVERIFY(enabled("Copy"));
        w.activeList()->parentWidget()->close();
        // Deleted windows only go once deferred deletions are processed; until then the counts
        // still include them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The one child left is the tree.
        QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
        QCOMPARE(states(), QStringLiteral("000000000" "0000000000"));
        QVERIFY(!form_FileView::showsOpen(w.fileView()->node(QStringLiteral("メーカー"))));
        QVERIFY(w.button(QStringLiteral("FileView"))->isChecked());
    }

    // Commands follow whether the kind's family has an edit window: every family of the
    // tree has one now (policies and insurance kinds included), a family without one
    // (the work schedule's tasks) has none to offer.
    void missingWindowsKeepTheirCommandsOff()
    {
        context = DataFileContext{};
        context.database = engine->handle();
        // This context comes from editClassEditor and has no search, narrowing or print opener
        // set; Print, Find and Select are expected off for both kinds.
        context.recordEditor = editClassEditor(context);
        form_ManageList& w = open();
        click(QStringLiteral("保険"));
        QVERIFY(w.activeList());
        QCOMPARE(states(), QStringLiteral("111000010" "1110000100"));
        click(QStringLiteral("保険種類"));
        QCOMPARE(states(), QStringLiteral("111000010" "1110000100"));
        QVERIFY(EditClass::hasEditWindow(Family::Insurance));
        QVERIFY(!EditClass::hasEditWindow(Family::Task));
        QVERIFY(!EditClass::hasEditWindow(Family::None));
    }

    void theFileViewButtonShowsTheTree()
    {
        form_ManageList& w = open();
        QPointer<form_FileView> tree = w.fileView();
        // Closing the tree's frame deletes the view; the QPointer turns null once deferred
        // deletions run.
        tree->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(tree.isNull());
        QVERIFY(!w.button(QStringLiteral("FileView"))->isChecked());

        // Built afresh from the registry as it is now.
        mv::shell::configData().Company_Kubunn[1] = QStringLiteral("リース会社");
        Make_Object_Collection();
        w.button(QStringLiteral("FileView"))->trigger();
        QVERIFY(w.fileView());
        QVERIFY(w.button(QStringLiteral("FileView"))->isChecked());
        QVERIFY(w.fileView()->node(QStringLiteral("リース会社")));
        QVERIFY(!w.fileView()->node(QStringLiteral("ディーラー")));

        // Pressing it while the tree is open keeps it pressed and the tree in place.
        form_FileView* same = w.fileView();
        w.button(QStringLiteral("FileView"))->trigger();
        QCOMPARE(w.fileView(), same);
        QVERIFY(w.button(QStringLiteral("FileView"))->isChecked());
    }

    void endClosesEveryChild()
    {
        form_ManageList& w = open();
        click(QStringLiteral("顧客"));
        click(QStringLiteral("従業員"));
        // End closes the data-file window and both lists, and all three lose their registration.
        w.findChild<QAction*>(QStringLiteral("mnu_End"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.isNull());
        QCOMPARE(mv::shell::Is_Window_Open(QStringLiteral("DataFile")), std::int16_t(0));
        QCOMPARE(mv::shell::Is_Window_Open(QStringLiteral("顧客List")), std::int16_t(0));
        QCOMPARE(mv::shell::Is_Window_Open(QStringLiteral("従業員List")), std::int16_t(0));
    }

    void windowMenuArrangesTheChildren()
    {
        form_ManageList& w = open();
        click(QStringLiteral("顧客"));
        click(QStringLiteral("従業員"));
        // Tiling stacks the tree and two lists in creation order, each full width and a third of
        // the height: with a 600 px high area, at y = 0, 200 and 400.
        w.findChild<QAction*>(QStringLiteral("mnu_Window_Seq"))->trigger();
        const QSize area = w.mdiArea()->viewport()->size();
        const auto subs = w.mdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(subs.size(), 3);
        int y = 0;
        for (QMdiSubWindow* s : subs) {
            QCOMPARE(s->geometry(), QRect(0, y, area.width(), area.height() / 3));
            y += area.height() / 3;
        }

        subs[1]->showMinimized();
        subs[2]->showMinimized();
        // Arranging icons lines the minimized children along the bottom edge, left to right, with
        // no gap between them.
        w.findChild<QAction*>(QStringLiteral("mnu_Window_Icon"))->trigger();
        QCOMPARE(subs[1]->geometry().bottom(), area.height() - 1);
        QCOMPARE(subs[2]->geometry().bottom(), area.height() - 1);
        QCOMPARE(subs[1]->x(), 0);
        QCOMPARE(subs[2]->x(), subs[1]->width());
    }

    void placement_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("maximized");
        // design 600 x 400 px: centred, then 10000 x 7000 twips = 667 x 467 px at 96 dpi
        QTest::newRow("large screen") << QRect(0, 0, 1920, 1080) << QRect(660, 340, 667, 467) << false;
        // Centring 600 x 400 on 667 x 467 gives offsets of 33.5, expected as 34.
        QTest::newRow("just fits") << QRect(0, 0, 667, 467) << QRect(34, 34, 667, 467) << false;
        // Centred at (640 - 600) / 2 = 20 and (1024 - 400) / 2 = 312; the 667 px width does not
        // fit 640, so the window is maximized.
        QTest::newRow("too narrow") << QRect(0, 0, 640, 1024) << QRect(20, 312, 667, 467) << true;
        // Centred at (1024 - 600) / 2 = 212 and (400 - 400) / 2 = 0; 467 px does not fit in 400,
        // so it is maximized.
        QTest::newRow("too low") << QRect(0, 0, 1024, 400) << QRect(212, 0, 667, 467) << true;
    }

    void placement()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, expected);
        QFETCH(bool, maximized);
        // The two 96 values are the 96 dpi of the data comment, at which 15 twips make a pixel, so
        // 10000 twips give 667 px.
        const DataFileGeometry g = dataFileGeometry(screen, QSize(600, 400), 96, 96);
        QCOMPARE(g.rect, expected);
        QCOMPARE(g.maximized, maximized);
    }
};

MV_TEST_CLASS(TestDataFileWindow)
#include "tst_datafilewindow.moc"
