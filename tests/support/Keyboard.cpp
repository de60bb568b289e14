/*
 * Keyboard helpers for widget tests, built on QTest key events. activate shows a window, makes it
 * the active window and waits for that, and the other helpers start by calling it. tabOrder and
 * enterFaults then move focus themselves and read what the keys did: tabOrder follows
 * QApplication::focusWidget, and enterFaults watches clicked signals through QSignalSpy.
 */
#include "Keyboard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace mv::test {

void typeInto(QWidget* field, const QString& text)
{
    // Each character goes as event text with Key_unknown, so any character reaches the field, not
    // just those that have a key code.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool activate(QWidget& window)
{
    if (!window.isVisible())
        window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    // False when the window is not active before QTest's timeout, and callers then give up.
    return QTest::qWaitForWindowActive(&window);
}

QStringList tabOrder(QWidget& window, QWidget* first, int limit)
{
    QStringList names;
    if (!activate(window) || !first)
        return names;
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < limit; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            break;
        // The check is skipped on the first pass, so `first` is listed once and the loop stops
        // when Tab brings focus back to it; `limit` ends a cycle that never returns.
        if (i > 0 && focused == first)
            break;
        // A control without an objectName is listed by its class name, so every stop still shows
        // up.
        names << (focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                  : focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names;
}

QStringList enterFaults(QWidget& dialog)
{
    QStringList faults;
    if (!activate(dialog)) {
        faults << QStringLiteral("%1: not active").arg(dialog.objectName());
        return faults;
    }
    auto reachable = [](QWidget* w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    };
    std::vector<QPushButton*> buttons;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (!reachable(button))
            continue;
        // Cutting every clicked connection means a press records a signal but does nothing else,
        // such as closing the dialog.
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        buttons.push_back(button);
        spies.push_back(std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
    }
    auto pressed = [&] {
        QStringList names;
        // Each call reports which buttons fired since the last call and clears the spies, so every
        // check sees only its own key press.
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (!spies[i]->isEmpty())
                names << buttons[i]->objectName();
            spies[i]->clear();
        }
        return names;
    };
    for (QPushButton* button : buttons) {
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        const QStringList hit = pressed();
        // Any result other than this one button counts as a fault, for example
        // "[okButton,defaultButton]" when the default button also fired.
        if (hit != QStringList{button->objectName()})
            faults << QStringLiteral("Enter on %1 pressed [%2]").arg(button->objectName(), hit.join(u','));
    }
    for (QLineEdit* box : dialog.findChildren<QLineEdit*>()) {
        if (!reachable(box) || box->isReadOnly())
            continue;
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Return);
        // Both the main Return key and keypad Enter are tried, since either may trigger a default
        // button.
        QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
        // A combo box's own line edit usually has no name, so the combo box's name is used
        // instead.
        const QString name = box->objectName().isEmpty() && qobject_cast<QComboBox*>(box->parentWidget())
            ? box->parentWidget()->objectName()
            : box->objectName();
        if (const QStringList hit = pressed(); !hit.isEmpty())
            faults << QStringLiteral("Enter in %1 pressed [%2]").arg(name, hit.join(u','));
        // Once the dialog has closed, the boxes that remain can't be reached, so the loop stops
        // after one line saying so.
        if (!dialog.isVisible()) {
            faults << QStringLiteral("Enter in %1 closed the dialog").arg(name);
            break;
        }
    }
    return faults;
}

} // namespace mv::test
