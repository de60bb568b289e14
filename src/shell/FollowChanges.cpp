/*
 * Holds back a window's refresh after a database change until the user is not in the middle of
 * something. The watcher's changed signal, filtered by concerns, sets m_pending and calls tryNow.
 * tryNow either runs refresh at once or starts the single-shot retry timer, whose tick calls
 * tryNow again. Because m_pending is a single flag, changes that arrive while waiting lead to one
 * refresh.
 */
#include "shell/FollowChanges.h"

#include "db/ChangeWatcher.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace mv::shell {
namespace {

bool isEditableText(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    // A combo box counts only when it takes typing.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    return false;
}

} // namespace

bool namesAny(const QStringList& tables, const QStringList& watched)
{
    // An empty list means the engine could not tell which tables changed, so any watched set
    // matches.
    if (tables.isEmpty())
        return true;
    for (const QString& table : watched)
        if (tables.contains(table))
            return true;
    return false;
}

ChangeFollower::ChangeFollower(QWidget& window, std::shared_ptr<db::ChangeWatcher> watcher,
                               std::function<bool(const QStringList&)> concerns, std::function<void()> refresh,
                               Disturbs disturbs)
    : QObject(&window), m_window(window), m_watcher(std::move(watcher)), m_concerns(std::move(concerns)),
      m_refresh(std::move(refresh)), m_disturbs(disturbs)
{
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, &ChangeFollower::tryNow);
    if (!m_watcher)
        return;
    connect(m_watcher.get(), &db::ChangeWatcher::changed, this, [this](const QStringList& tables) {
        // With no concerns function, every change concerns the window.
        if (m_concerns && !m_concerns(tables))
            return;
        m_pending = true;
        tryNow();
    });
}

ChangeFollower::~ChangeFollower() = default;

bool ChangeFollower::mustWait() const
{
    const QWidget* top = m_window.window();
    // A refresh that disturbs nothing waits only for another modal window.
    if (m_disturbs == Disturbs::No) {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != top;
    }
    if (QApplication::activePopupWidget() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return true;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top)
        return true;
    const QWidget* focus = QApplication::focusWidget();
    // Only a text field inside this window holds the refresh back; typing in another window does
    // not.
    return focus && isEditableText(focus) && (focus == &m_window || m_window.isAncestorOf(focus));
}

void ChangeFollower::tryNow()
{
    if (!m_pending)
        return;
    if (mustWait()) {
        // A timer that is already running is left alone, so repeated changes do not push the retry
        // later.
        if (!m_retry->isActive())
            m_retry->start();
        return;
    }
    // The flag is cleared before refresh, so a change signalled during the refresh sets it again
    // and gets its own refresh.
    m_pending = false;
    m_refresh();
}

} // namespace mv::shell
