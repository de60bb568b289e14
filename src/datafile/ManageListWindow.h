#pragma once
// form_ManageList, the data-file window: a multiple-document window holding the file
// tree and one list window per data kind. Its toolbar and menus forward the record
// commands to the active list window and are enabled for that list's kind. Tag
// "DataFile"; the main window opens it modeless, at most once.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QRect>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

namespace mv::datafile {

class form_FileView;
class form_List_Window;
struct DataFileContext;

// Where the window opens: centred at its design size, then grown to 10000 x 7000 twips
// with its top-left corner kept; maximised when that is larger than the screen.
struct DataFileGeometry {
    QRect rect;
    bool maximized = false;
};
DataFileGeometry dataFileGeometry(const QRect& screen, QSize design, int dpiX, int dpiY);

class form_ManageList : public QMainWindow {
    Q_OBJECT
public:
    // `context` outlives the window; its list windows and dialogs receive it too.
    explicit form_ManageList(const DataFileContext& context, QWidget* parent = nullptr);
    const DataFileContext& context() const { return m_context; }
    ~form_ManageList() override;

    // Every record command off (no list window active).
    void Set_ButtonMenue_1();
    // The record commands of the kind's list: add, open, delete, search and copy on, print
    // and narrowing as the kind offers them. A command whose window is not in the program
    // (no edit window for the family, no dialog linked) stays off.
    void Set_ButtonMenue_2(const QString& kindId);
    void Set_ButtonFileView_Press();
    void Set_ButtonFileView_UnPress();

    // The FileView button and ﾌｧｲﾙﾘｽﾄ: show the file tree (building it if it is not loaded).
    void showFileView();
    // The list window of a kind: the open one brought forward, or a new one opened for it.
    form_List_Window* showList(const QString& kindId);

    // Window menu.
    void tileHorizontally();
    void cascade();
    void arrangeIcons();

    form_FileView* fileView() const;
    form_List_Window* activeList() const;
    QMdiArea* mdiArea() const { return m_mdi; }
    // A toolbar button by its key ("FileView", "Add", ... "Paste").
    QAction* button(const QString& key) const { return m_buttons.value(key); }
    QToolBar* toolbar() const { return m_toolbar; }

    // Called by the file tree as it closes.
    void fileViewClosed(form_FileView* view);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolbar();
    void buildMenus();
    QAction* menuItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut = {});
    void onSubWindowActivated(QMdiSubWindow* window);
    template <typename Command>
    void forward(Command command);

    const DataFileContext& m_context;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolbar = nullptr;
    QHash<QString, QAction*> m_buttons;
    QHash<QString, QAction*> m_menu; // by objectName
    QPointer<form_FileView> m_fileView;
    QPointer<form_List_Window> m_activeList;
};

// For the main window: a new data-file window (deleted when it closes).
QWidget* makeDataFileWindow(const DataFileContext& context);

} // namespace mv::datafile
