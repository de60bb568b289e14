/*
 * Adds an edit menu to a window's menu bar and runs cut, copy, paste and delete on that window's
 * focused text field. Each action's triggered signal calls run with its command. aboutToShow
 * refreshes which items are enabled each time the menu opens. Both go through focusedTextField to
 * pick the field. Memo boxes convert text with memoToStored when it leaves the box and with
 * memoToShown when it goes in.
 */
#include "datafile/EditMenu.h"

#include "datafile/EditWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace mv::datafile {

// Parenting to the window deletes this object with it; m_window is also the fallback for finding
// the focus.
EditMenu::EditMenu(QMenuBar* bar, QWidget* window) : QObject(window), m_window(window)
{
    m_menu = bar->addMenu(QStringLiteral("編集(&E)"));
    m_menu->setObjectName(QStringLiteral("mnu_Edit"));
    // Builds one action; an empty key sequence leaves it without a shortcut, as Delete is.
    auto item = [this](const char* name, const QString& text, QKeySequence shortcut, Command command) {
        QAction* action = m_menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, [this, command] { run(command); });
        return action;
    };
    m_cut = item("mnu_Cut", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X), Cut);
    m_copy = item("mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), Copy);
    m_paste = item("mnu_Paste", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), Paste);
    m_delete = item("mnu_Delete", QStringLiteral("削除(&L)"), QKeySequence(), Delete);
    connect(m_menu, &QMenu::aboutToShow, this, &EditMenu::aboutToShow);
}

QWidget* EditMenu::focusedTextField() const
{
    // If the application focus is outside the window, the window's own last focused child is used
    // instead.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != m_window)
        focused = m_window->focusWidget();
    if (!focused)
        return nullptr;
    if (qobject_cast<QPlainTextEdit*>(focused))
        return focused;
    // The text part of a combo box is not one of the window's text fields.
    if (qobject_cast<QLineEdit*>(focused) && !qobject_cast<QComboBox*>(focused->parentWidget()))
        return focused;
    return nullptr;
}

void EditMenu::aboutToShow()
{
    // Paste depends on the clipboard alone, so it can be enabled with no field focused; run then
    // returns without acting.
    m_paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    const bool textField = focusedTextField() != nullptr;
    m_cut->setEnabled(textField);
    m_copy->setEnabled(textField);
    m_delete->setEnabled(textField);
}

void EditMenu::run(Command command)
{
    QWidget* field = focusedTextField();
    if (!field)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* line = qobject_cast<QLineEdit*>(field);
    auto* box = qobject_cast<QPlainTextEdit*>(field);
    const QString selected = line ? line->selectedText() : memoToStored(box->textCursor().selectedText());
    // A locked field gives its text to the clipboard but is never changed.
    const bool locked = line ? line->isReadOnly() : box->isReadOnly();
    // Cut, delete and paste all go through here, so a locked field is never changed by any of
    // them.
    auto replaceSelection = [&](const QString& text) {
        if (locked)
            return;
        if (line) {
            line->insert(text);
        } else {
            QTextCursor cursor = box->textCursor();
            cursor.insertText(memoToShown(text));
            box->setTextCursor(cursor);
        }
    };
    switch (command) {
    case Cut:
        // Cut and copy clear the clipboard first, so an empty selection leaves the clipboard with
        // empty text and the field unchanged.
        clipboard->clear();
        clipboard->setText(selected);
        if (!selected.isEmpty())
            replaceSelection(QString());
        break;
    case Copy:
        clipboard->clear();
        clipboard->setText(selected);
        break;
    case Paste:
        replaceSelection(clipboard->text());
        break;
    case Delete:
        if (!selected.isEmpty())
            replaceSelection(QString());
        break;
    }
}

} // namespace mv::datafile
