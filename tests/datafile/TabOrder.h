#pragma once
// The objectNames that Tab visits in a shown window, starting at `first` (which gets the
// focus) and pressing Tab `presses` times, as a person at the keyboard would.

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

inline QStringList tabStops(QWidget& window, QWidget* first, int presses)
{
    window.show();
    QApplication::setActiveWindow(&window);
    first->setFocus(Qt::TabFocusReason);
    QStringList seen{QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(none)")};
    for (int i = 0; i < presses; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
        seen << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(none)"));
    }
    return seen;
}
