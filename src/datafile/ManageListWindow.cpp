/*
 * Data-file main window: its MDI area holds the tree of kinds (a form_FileView) and at most one
 * form_List_Window per kind, under a menu bar and a toolbar whose record commands act on the
 * active list. The constructor places the window, then builds the menus, opens the tree and builds
 * the toolbar, and only then switches commands off, because Set_ButtonMenue_1 looks the actions up
 * by name in m_menu and m_buttons. onSubWindowActivated tracks the active list in m_activeList and
 * calls Form_Deactivate and Form_Activate, through which the lists call Set_ButtonMenue_1 and
 * Set_ButtonMenue_2. forward() sends a command to the active list, and showList finds an existing
 * list by its window tag.
 */
#include "datafile/ManageListWindow.h"

#include "datafile/DataFileContext.h"
#include "datafile/FileView.h"
#include "datafile/ListWindow.h"
#include "datafile/Pictures.h"
#include "datafile/core/Registry.h"
#include "platform/Twips.h"
#include "shell/Windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace mv::datafile {
namespace {

// One toolbar entry: key is the icon key, the action's object name and its key in m_buttons; tip
// is the tooltip and status text.
struct ButtonSpec {
    const char* key; // nullptr: a separator
    const char16_t* tip;
};

// Toolbar buttons in order; separators where the window shows them.
const ButtonSpec kButtons[] = {
    {nullptr, nullptr},
    {"FileView", u"ファイル一覧を開く"},
    {nullptr, nullptr},
    {"Add", u"データの追加"},
    {"Update", u"データを開く"},
    {"Delete", u"データの削除"},
    {nullptr, nullptr},
    {"Print", u"データの印刷"},
    {"Find", u"データの検索"},
    {"Select", u"データの絞り込み"},
    {nullptr, nullptr},
    {"Cut", u"切り取り"},
    {"Copy", u"コピー"},
    {"Paste", u"貼り付け"},
};

// Design size of the window before it is grown (twips).
constexpr int kDesignWidth = 9000;
constexpr int kDesignHeight = 6000;

} // namespace

// A rectangle of the design size is centred on the screen, then resized to 10000 by 7000 twips
// with its top-left corner kept; at 96 dpi that is about 667 by 467 pixels, which fits a 1280 by
// 720 screen and so leaves maximized false.
DataFileGeometry dataFileGeometry(const QRect& screen, QSize design, int dpiX, int dpiY)
{
    DataFileGeometry g;
    QRect rect(QPoint(0, 0), design);
    rect.moveCenter(screen.center());
    rect.setSize(QSize(platform::twipsToPixels(10000, dpiX), platform::twipsToPixels(7000, dpiY)));
    g.rect = rect;
    // The window is maximized when the rectangle is larger than the screen in either direction.
    g.maximized = rect.width() > screen.width() || rect.height() > screen.height();
    return g;
}

form_ManageList::form_ManageList(const DataFileContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("form_ManageList"));
    setWindowTitle(QStringLiteral("データファイル"));
    setWindowIcon(pictures::dataFileWindow());
    // The tag under which the shell's window lookups find this window.
    shell::Set_Window_Tag(this, QStringLiteral("DataFile"));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setBackground(QColor(128, 128, 128)); // the application workspace grey
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // Every activation change in the MDI area goes through onSubWindowActivated.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &form_ManageList::onSubWindowActivated);

    // Load: placed first, then the tree, the toolbar and the command states.
    if (const QScreen* s = screen()) {
        // The design size is converted at this window's logical resolution before the screen
        // geometry is worked out.
        const DataFileGeometry g = dataFileGeometry(
            s->geometry(), QSize(platform::twipsToPixels(kDesignWidth, logicalDpiX()), platform::twipsToPixels(kDesignHeight, logicalDpiY())), logicalDpiX(),
            logicalDpiY());
        setGeometry(g.rect);
        if (g.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    // The menus come before the toolbar and both before Set_ButtonMenue_1; with the toolbar not
    // built yet, showFileView's press of the FileView button finds no action and is skipped, so
    // Set_ButtonFileView_Press repeats it after the toolbar exists.
    buildMenus();
    showFileView();
    buildToolbar();
    Set_ButtonMenue_1();
    Set_ButtonFileView_Press();
}

// Disconnecting the area first means that children destroyed with this window do not reach
// onSubWindowActivated.
form_ManageList::~form_ManageList()
{
    // The children go with the window; their going must not call back into it.
    disconnect(m_mdi, nullptr, this, nullptr);
}

form_FileView* form_ManageList::fileView() const
{
    // QPointer gives nullptr once the tree has been destroyed.
    return m_fileView.data();
}

form_List_Window* form_ManageList::activeList() const
{
    return m_activeList.data();
}

void form_ManageList::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    // kButtons is walked in order, so separators and buttons appear exactly as listed there.
    for (const ButtonSpec& spec : kButtons) {
        if (!spec.key) {
            m_toolbar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(spec.key);
        const QString tip = QString::fromUtf16(spec.tip);
        QAction* action = m_toolbar->addAction(pictures::toolbar(key), tip);
        action->setObjectName(key);
        action->setToolTip(tip);
        action->setStatusTip(tip);
        m_buttons.insert(key, action);
    }
    // Shown pressed while the tree is open; the window sets the state, not the click.
    QAction* fileView = m_buttons.value(QStringLiteral("FileView"));
    // A click toggles the check state, and showFileView sets it back to pressed, so clicking the
    // pressed button shows the tree again instead of unpressing it.
    fileView->setCheckable(true);
    connect(fileView, &QAction::triggered, this, [this] { showFileView(); });

    // Each record button forwards to the active list; Cut and Paste get no connection.
    connect(m_buttons.value(QStringLiteral("Add")), &QAction::triggered, this,
            [this] { forward(&form_List_Window::cmd_Add_Click); });
    connect(m_buttons.value(QStringLiteral("Update")), &QAction::triggered, this,
            [this] { forward(&form_List_Window::cmd_Update_Click); });
    connect(m_buttons.value(QStringLiteral("Delete")), &QAction::triggered, this,
            [this] { forward(&form_List_Window::cmd_Delete_Click); });
    connect(m_buttons.value(QStringLiteral("Print")), &QAction::triggered, this,
            [this] { forward(&form_List_Window::cmd_Print_Click); });
    connect(m_buttons.value(QStringLiteral("Find")), &QAction::triggered, this,
            [this] { forward(&form_List_Window::cmd_Query_Click); });
    connect(m_buttons.value(QStringLiteral("Select")), &QAction::triggered, this,
            [this] { forward(&form_List_Window::cmd_Select_Click); });
    connect(m_buttons.value(QStringLiteral("Copy")), &QAction::triggered, this,
            [this] { forward(&form_List_Window::cmd_Copy_Click); });
}

// Every item is registered in m_menu under its object name so the state switches can find it; an
// empty shortcut is not set.
QAction* form_ManageList::menuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    m_menu.insert(action->objectName(), action);
    return action;
}

void form_ManageList::buildMenus()
{
    QMenuBar* bar = menuBar();
    // The menu and its menu-bar action share one object name, so either can be found by it.
    auto topMenu = [&](const char* name, const QString& caption) {
        QMenu* menu = bar->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        return menu;
    };

    QMenu* file = topMenu("mnu_File", QStringLiteral("ﾌｧｲﾙ(&F)"));
    QAction* print = menuItem(file, "mnu_Print", QStringLiteral("印刷(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction* csv = menuItem(file, "mnu_Csv", QStringLiteral("CSV形式で保存(&V)..."));
    file->addSeparator();
    QAction* end = menuItem(file, "mnu_End", QStringLiteral("終了(&X)"));

    QMenu* edit = topMenu("mnu_Edit0", QStringLiteral("編集(&E)"));
    menuItem(edit, "mnu_Cut", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X));
    QAction* copy = menuItem(edit, "mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C));
    menuItem(edit, "mnu_Paste", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V));
    menuItem(edit, "mnu_Del", QStringLiteral("削除(&L)"));

    QMenu* data = topMenu("mnu_Data", QStringLiteral("操作(&P)"));
    QAction* add = menuItem(data, "mnu_Add", QStringLiteral("追加(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A));
    QAction* update = menuItem(data, "mnu_Update", QStringLiteral("開く(&O)"), QKeySequence(Qt::CTRL | Qt::Key_U));
    QAction* remove = menuItem(data, "mnu_Delete", QStringLiteral("削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D));
    data->addSeparator();
    QAction* find = menuItem(data, "mnu_Find", QStringLiteral("検索(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* select = menuItem(data, "mnu_Select", QStringLiteral("絞り込み(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));

    QMenu* tool = topMenu("mnu_Tool", QStringLiteral("ﾂｰﾙ(&T)"));
    QAction* option = menuItem(tool, "mnu_Option", QStringLiteral("ｵﾌﾟｼｮﾝ(&O)"));

    QMenu* window = topMenu("mnu_Window", QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    QAction* tile = menuItem(window, "mnu_Window_Seq", QStringLiteral("並べて表示(&T)"));
    QAction* heap = menuItem(window, "mnu_Window_Heap", QStringLiteral("重ねて表示(&C)"));
    QAction* icons = menuItem(window, "mnu_Window_Icon", QStringLiteral("ｱｲｺﾝの整列(&A)"));
    window->addSeparator();
    QAction* fileView = menuItem(window, "mnu_File_View", QStringLiteral("ﾌｧｲﾙﾘｽﾄ(&F)"), QKeySequence(Qt::CTRL | Qt::Key_M));

    connect(print, &QAction::triggered, this, [this] { forward(&form_List_Window::cmd_Print_Click); });
    connect(csv, &QAction::triggered, this, [this] { forward(&form_List_Window::saveAsCsv); });
    // Ending closes the window, so closeEvent's child handling runs.
    connect(end, &QAction::triggered, this, &QWidget::close);
    connect(copy, &QAction::triggered, this, [this] { forward(&form_List_Window::cmd_Copy_Click); });
    connect(add, &QAction::triggered, this, [this] { forward(&form_List_Window::cmd_Add_Click); });
    connect(update, &QAction::triggered, this, [this] { forward(&form_List_Window::cmd_Update_Click); });
    connect(remove, &QAction::triggered, this, [this] { forward(&form_List_Window::cmd_Delete_Click); });
    connect(find, &QAction::triggered, this, [this] { forward(&form_List_Window::cmd_Query_Click); });
    connect(select, &QAction::triggered, this, [this] { forward(&form_List_Window::cmd_Select_Click); });
    connect(option, &QAction::triggered, this, [this] {
        if (const auto& run = m_context.runOptions)
            run(this);
    });
    connect(tile, &QAction::triggered, this, &form_ManageList::tileHorizontally);
    connect(heap, &QAction::triggered, this, &form_ManageList::cascade);
    connect(icons, &QAction::triggered, this, &form_ManageList::arrangeIcons);
    connect(fileView, &QAction::triggered, this, &form_ManageList::showFileView);

    // The options dialog comes through its link; without one the item stays off.
    option->setEnabled(bool(m_context.runOptions));
    // Cut, paste and the edit menu's delete have no action in this window.
    for (const char* name : {"mnu_Cut", "mnu_Paste", "mnu_Del"})
        m_menu.value(QString::fromLatin1(name))->setEnabled(false);
}

// command is a pointer to a member function of form_List_Window, called on the active list only.
template <typename Command>
void form_ManageList::forward(Command command)
{
    // Commands are only on while a list is active, but a shortcut may race a close.
    if (form_List_Window* list = m_activeList.data())
        (list->*command)();
}

void form_ManageList::Set_ButtonMenue_1()
{
    // Every toolbar button except FileView is turned off.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.key() != u"FileView")
            it.value()->setEnabled(false);
    }
    // Only the list-dependent items are turned off; End, Options, the window items and the file
    // list are left on.
    for (const char* name : {"mnu_Print", "mnu_Csv", "mnu_Cut", "mnu_Copy", "mnu_Paste", "mnu_Del", "mnu_Delete", "mnu_Update",
                             "mnu_Add", "mnu_Find", "mnu_Select"}) {
        if (QAction* item = m_menu.value(QString::fromLatin1(name)))
            item->setEnabled(false);
    }
}

void form_ManageList::Set_ButtonMenue_2(const QString& kindId)
{
    // A kind missing from the registry turns editing, printing and narrowing off; Find, Copy and
    // CSV follow their own rules regardless of the kind.
    const MgObj* kind = cMgObjs().find(kindId);
    const RecordEditor& editor = m_context.recordEditor;
    const bool edit = kind && editor.available && editor.available(kind->Parent);
    const bool search = bool(m_context.openSearch);
    const bool print = kind && kind->BtnPrint && bool(m_context.openPrint);
    const bool select = kind && kind->BtnSelect && bool(m_context.openNarrowing);

    // A null button name skips the toolbar, as for CSV, which has only a menu item; unknown names
    // are ignored.
    auto set = [this](const char* button, const char* item, bool on) {
        if (button && m_buttons.contains(QString::fromLatin1(button)))
            m_buttons.value(QString::fromLatin1(button))->setEnabled(on);
        if (item && m_menu.contains(QString::fromLatin1(item)))
            m_menu.value(QString::fromLatin1(item))->setEnabled(on);
    };
    set("Add", "mnu_Add", edit);
    set("Update", "mnu_Update", edit);
    set("Delete", "mnu_Delete", edit);
    set("Find", "mnu_Find", search);
    set("Copy", "mnu_Copy", true);
    set(nullptr, "mnu_Csv", true);
    set("Print", "mnu_Print", print);
    set("Select", "mnu_Select", select);
}

void form_ManageList::Set_ButtonFileView_Press()
{
    if (QAction* b = m_buttons.value(QStringLiteral("FileView")))
        b->setChecked(true);
}

void form_ManageList::Set_ButtonFileView_UnPress()
{
    if (QAction* b = m_buttons.value(QStringLiteral("FileView")))
        b->setChecked(false);
}

void form_ManageList::showFileView()
{
    QMdiSubWindow* sub = nullptr;
    // The tree is created once; later calls reuse it through its MDI sub-window.
    if (!m_fileView) {
        auto* view = new form_FileView(*this);
        sub = m_mdi->addSubWindow(view);
        sub->setWindowIcon(pictures::tree(QStringLiteral("Motorvale")));
        // The tree's sub-window is 2910 by 5070 twips and sits in the area's top-left corner.
        sub->resize(platform::windowTwips(*view, 2910, 5070));
        sub->move(0, 0);
        m_fileView = view;
    } else {
        sub = qobject_cast<QMdiSubWindow*>(m_fileView->parentWidget());
    }
    if (sub) {
        sub->show();
        // A minimised sub-window is restored before it is activated.
        if (sub->isMinimized())
            sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
    }
    Set_ButtonFileView_Press();
}

void form_ManageList::fileViewClosed(form_FileView* view)
{
    // The pointer is cleared only when the closing view is the tracked one.
    if (m_fileView == view)
        m_fileView = nullptr;
    Set_ButtonFileView_UnPress();
}

form_List_Window* form_ManageList::showList(const QString& kindId)
{
    // An existing list is found by its tag, the kind ID plus "List"; a closed list has cleared its
    // tag, so a new one is made.
    auto* list = qobject_cast<form_List_Window*>(shell::Get_Window(kindId + QStringLiteral("List")));
    QMdiSubWindow* sub = nullptr;
    if (!list) {
        list = new form_List_Window(m_context, this);
        // The list is bound to its kind before it is added, so it joins the area with its caption
        // and rows.
        list->Open_Window(kindId);
        sub = m_mdi->addSubWindow(list);
        sub->setWindowIcon(pictures::listWindow());
        const QSize inner = m_mdi->viewport()->size();
        // Four fifths of the area's viewport: a 1000 by 750 viewport gives an 800 by 600 list.
        sub->resize(inner.width() * 4 / 5, inner.height() * 4 / 5);
        // Lists cascade from the top-left corner, each a title bar lower than the last.
        int others = 0;
        for (QMdiSubWindow* w : m_mdi->subWindowList()) {
            if (w != sub && qobject_cast<form_List_Window*>(w->widget()))
                ++others;
        }
        const int step = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) + 4;
        // How many steps fit before the window would leave the area: with a 1000 by 750 viewport,
        // an 800 by 600 window and a 24-pixel step, min(200/24, 150/24) + 1 = 7; it is at least 1.
        const int fit = std::max(1, std::min((inner.width() - sub->width()) / step, (inner.height() - sub->height()) / step) + 1);
        // Offsets repeat every fit lists: with fit 7, the eighth list (others 7) goes back to the
        // corner.
        sub->move((others % fit) * step, (others % fit) * step);
    } else {
        sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    }
    if (sub) {
        sub->show();
        if (sub->isMinimized())
            sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
    }
    return list;
}

void form_ManageList::onSubWindowActivated(QMdiSubWindow* window)
{
    // The area reports no active child when another top-level window (the search or
    // narrowing dialog, a message) takes the activation; the list is still the active
    // child of this window, and its commands stay on for the click that comes back.
    if (!window && !isActiveWindow() && m_activeList && m_activeList->isVisible())
        return;
    // A child that is not a list (the tree) makes now null, so the active list is deactivated and
    // none takes its place.
    form_List_Window* now = window ? qobject_cast<form_List_Window*>(window->widget()) : nullptr;
    if (now == m_activeList)
        return;
    // The one losing the focus first, so that the new one's states stand.
    if (form_List_Window* before = m_activeList.data())
        before->Form_Deactivate();
    m_activeList = now;
    if (now)
        now->Form_Activate();
}

void form_ManageList::tileHorizontally()
{
    // One above the other, each the full width: the horizontal tiling of an MDI frame.
    QList<QMdiSubWindow*> windows;
    // Only visible, non-minimised children in creation order take part.
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    }
    if (windows.isEmpty())
        return;
    const QSize area = m_mdi->viewport()->size();
    // Integer division: three windows in 700 pixels get 233 each, and the last pixel row stays
    // empty.
    const int height = area.height() / int(windows.size());
    int y = 0;
    for (QMdiSubWindow* w : windows) {
        // A maximised child is restored first, or its geometry could not be set.
        if (w->isMaximized())
            w->showNormal();
        w->setGeometry(0, y, area.width(), height);
        y += height;
    }
}

void form_ManageList::cascade()
{
    m_mdi->cascadeSubWindows();
}

void form_ManageList::arrangeIcons()
{
    // Minimised children in a row along the bottom, wrapping upwards.
    const QSize area = m_mdi->viewport()->size();
    // Example: in a 600 by 400 area with 160 by 30 icons, three fit at x 0, 160 and 320; the
    // fourth would reach 640, so it starts a second row at y 340.
    int x = 0;
    int row = 0;
    for (QMdiSubWindow* w : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized() || !w->isVisible())
            continue;
        const QSize size = w->size();
        // The x > 0 test still places an icon wider than the area at the start of its own row.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            ++row;
        }
        w->move(x, area.height() - (row + 1) * size.height());
        x += size.width();
    }
}

void form_ManageList::closeEvent(QCloseEvent* event)
{
    // Every child first, each with its own close handling.
    m_mdi->closeAllSubWindows();
    // A child that is still visible has refused its close, and then the main window stays open
    // too.
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        if (w->isVisible()) {
            event->ignore();
            return;
        }
    }
    // The tag is cleared so a later lookup makes a new data-file window.
    shell::Set_Window_Tag(this, QString());
    event->accept();
}

QWidget* makeDataFileWindow(const DataFileContext& context)
{
    auto* window = new form_ManageList(context);
    // The window deletes itself once closed; its caller keeps no ownership.
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    return window;
}

} // namespace mv::datafile
