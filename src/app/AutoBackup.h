#pragma once
// Backups that happen by themselves: one generation when the program ends, and one a
// day while it runs (checked by a timer). A failure while the program runs is shown
// once; a failure at the end never holds the end up: it is kept and shown at the next
// start.

#include "app/core/Backups.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QTimer;

namespace mv::app {

class AutoBackup : public QObject {
    Q_OBJECT
public:
    explicit AutoBackup(QObject* parent = nullptr);

    // Starts the daily check; its first tick comes `firstTickMs` after the start.
    void start(int firstTickMs = 30'000);
    // The timer's tick: shows a failure kept from the end of the last run, then takes
    // the day's backup when none was taken today.
    void tick();
    // At the program's end: takes a generation; a failure is kept for the next start
    // and returned (for standard error), never shown.
    BackupResult atEnd();

    // The window that messages belong to.
    void setMessageParent(QWidget* parent) { m_parent = parent; }
    QTimer* timer() const { return m_timer; }

private:
    // Nothing to back up until both databases are registered and there (the main
    // window reports those itself).
    bool databasesReady() const;
    BackupResult run();
    // Generations named later than now are told once a run: the user may want them gone.
    void showFutureNotice(const QStringList& future);

    QTimer* m_timer = nullptr;
    QPointer<QWidget> m_parent;
    bool m_running = false;
    bool m_failureShown = false;
    bool m_futureNoticeShown = false;
};

} // namespace mv::app
