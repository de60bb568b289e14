#pragma once
// Finds texts that do not fit their controls: a window's test asserts that the list
// is empty. Every label, button, check box, option, group title, tab caption and grid
// column header is measured with its own font against the room its control gives it;
// text boxes and combo boxes are measured against sample texts the test names (the
// longest value a field takes). A read-only description box must show its whole text
// without scrolling. Each page of a tab control is shown in turn, so
// controls on hidden pages are measured too.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace mv::test {

struct SampleText {
    QString objectName; // a QLineEdit, QComboBox, QPlainTextEdit or QTextEdit
    QString text;
};

// One line per text that is cut: "objectName 「text」 needs N px, has M px".
// Shows the window when it is hidden (and hides it again) so that its layouts run.
QStringList cutTexts(QWidget& window, const QList<SampleText>& samples = {});

} // namespace mv::test
