#pragma once
// Driving a window by keyboard alone, as a user does.

#include <QString>
#include <QStringList>

class QWidget;

namespace mv::test {

// Shows and activates `window` (when it is not shown yet), puts the focus on `first`
// and presses Tab until the focus comes back to it: the objectNames in the order
// focus visits them, `first` included once. Stops after `limit` presses.
QStringList tabOrder(QWidget& window, QWidget* first, int limit = 100);

// Shows and activates `window` so that keys reach its focused control.
bool activate(QWidget& window);

// Types `text` into `field` key by key, Japanese included (QTest::keyClicks takes
// Latin-1 only).
void typeInto(QWidget* field, const QString& text);

// What breaks our keyboard rule in a shown dialog: Enter on each focused, visible push
// button must press that button and no other; Enter in each text box must press
// none. Each fault comes back as one line naming the control. The buttons' clicked
// connections are cut first (the dialog is of no further use afterwards), so that
// nothing a button would do gets in the way.
QStringList enterFaults(QWidget& dialog);

} // namespace mv::test
