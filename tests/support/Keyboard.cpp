#include "Keyboard.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace mv::test {

void typeInto(QWidget* field, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

bool activate(QWidget& window)
{
    if (!window.isVisible())
        window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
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
        if (i > 0 && focused == first)
            break;
        names << (focused->objectName().isEmpty() ? QString::fromLatin1(focused->metaObject()->className())
                                                  : focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return names;
}

} // namespace mv::test
