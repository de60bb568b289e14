#pragma once
// The "編集(&E)" menu of an edit window: cut, copy, paste and delete on the text field
// that has the focus. A combo box's text is not one of the fields; a locked field gives
// its text to the clipboard but is never changed. Memo text goes to the clipboard as the
// file keeps it (CR LF).

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace mv::datafile {

class EditMenu : public QObject {
    Q_OBJECT
public:
    // Adds the menu to `bar`; `window` is the window whose fields it works on.
    EditMenu(QMenuBar* bar, QWidget* window);

    // The paste item (its text differs in one window).
    QAction* paste() const { return m_paste; }

private:
    enum Command { Cut, Copy, Paste, Delete };

    QWidget* focusedTextField() const;
    void aboutToShow();
    void run(Command command);

    QWidget* m_window;
    QMenu* m_menu = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_delete = nullptr;
};

} // namespace mv::datafile
