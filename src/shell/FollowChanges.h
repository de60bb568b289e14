#pragma once
// A window that follows its database's changes (db/ChangeWatcher.h): the window's
// `refresh` runs when the watcher signals a change that `concerns` it, at a moment that
// interrupts nobody. While a menu or list popup is open, a mouse button is held, the user
// is in an editable text box of the window, or a modal window other than this one is up
// (a command of the window may be waiting on it), the refresh waits and is tried again every kRetryMs; several
// changes meanwhile give one refresh.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

namespace mv::db {
class ChangeWatcher;
}

namespace mv::shell {

class ChangeFollower : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 300;
    // Whether the refresh would disturb the user's work in the window (a list read again
    // moves under the mouse); one that only shows a line does not wait for typing or menus.
    enum class Disturbs { Yes, No };

    // Made as a child of `window`; with no watcher it does nothing.
    ChangeFollower(QWidget& window, std::shared_ptr<db::ChangeWatcher> watcher,
                   std::function<bool(const QStringList& tables)> concerns, std::function<void()> refresh,
                   Disturbs disturbs = Disturbs::Yes);
    ~ChangeFollower() override;

    // A change waits for its refresh.
    bool isPending() const { return m_pending; }
    // Whether a refresh now would interrupt the user.
    bool mustWait() const;
    // Runs the waiting refresh when it may (the retry timer's tick).
    void tryNow();

private:
    QWidget& m_window;
    std::shared_ptr<db::ChangeWatcher> m_watcher;
    std::function<bool(const QStringList&)> m_concerns;
    std::function<void()> m_refresh;
    QTimer* m_retry = nullptr;
    bool m_pending = false;
    Disturbs m_disturbs = Disturbs::Yes;
};

// The tables a list of `tables` names, for `concerns`: true when the engine could not tell
// (an empty list) or one of `watched` is among them.
bool namesAny(const QStringList& tables, const QStringList& watched);

} // namespace mv::shell
