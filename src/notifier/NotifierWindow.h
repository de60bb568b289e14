#pragma once
// The notice of one task: a small window that stays above the user's other work
// until it is closed.

#include "notifier/AnnouncedTask.h"

#include <QDialog>
#include <QList>

#include <utility>

namespace mv::notifier {

class NotifierWindow : public QDialog {
    Q_OBJECT
public:
    explicit NotifierWindow(const AnnouncedTask& task, QWidget* parent = nullptr);

    // The caption ("windowTitle") and every text the window shows by the objectName
    // of its control, in reading order (what the program prints in its test mode).
    QList<std::pair<QString, QString>> shownTexts() const;
};

} // namespace mv::notifier
