#pragma once
// Finding a window's controls by objectName in tests.

#include <QString>
#include <QWidget>

namespace mv::test {

// The child control `name` of `window`; a missing one ends the test run, naming it.
template <typename T>
T* control(QWidget& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

} // namespace mv::test
