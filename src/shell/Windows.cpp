/*
 * Keeps tagged windows in load order, finds them by tag, switches stay-on-top, and centres windows
 * on their screen. Set_Window_Tag stores the tag as a dynamic property and appends each window
 * once. Get_Window and Is_Window_Open walk that list and skip destroyed entries.
 * centreWhenFirstShown gives the window a child filter object, which centres it on its first Show
 * event and then deletes itself.
 */
#include "Windows.h"

#include <QEvent>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace mv::shell {
namespace {

// Loaded windows in load order. QPointer clears itself when a window is destroyed.
std::vector<QPointer<QWidget>>& loaded()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

void forgetDestroyed()
{
    auto& windows = loaded();
    // Entries are pruned only when a tag is set; lookups skip null entries instead.
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }),
                  windows.end());
}

void setStaysOnTop(QWidget* window, bool onTop)
{
    if (!window || !window->isWindow())
        return;
    // Returning early when the flag already matches avoids a needless hide and re-show.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window's flags hides it and may let the window system place it
    // anew: keep its place and size, and show it again if it was shown.
    const bool visible = window->isVisible();
    const QPoint position = window->pos();
    const QSize size = window->size();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window->move(position);
    window->resize(size);
    if (visible)
        window->setVisible(true);
}

} // namespace

void Set_Window_Tag(QWidget* window, const QString& tag)
{
    if (!window)
        return;
    window->setProperty(kTagProperty, tag);
    forgetDestroyed();
    auto& windows = loaded();
    // A window tagged again keeps its first place in the order.
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.emplace_back(window);
}

QWidget* Get_Window(const QString& tag)
{
    for (const QPointer<QWidget>& window : loaded()) {
        if (window && window->property(kTagProperty).toString() == tag)
            return window.data();
    }
    return nullptr;
}

std::int16_t Is_Window_Open(const QString& tag)
{
    return Get_Window(tag) ? -1 : 0;
}

void Set_TopMost(QWidget* window)
{
    setStaysOnTop(window, true);
}

void Set_NoTopMost(QWidget* window)
{
    setStaysOnTop(window, false);
}

void Centre_On_Screen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before the first show the frame size may be invalid, so the widget's own size is used
    // instead. For example, a 400x300 window on a 1920x1040 area, whose centre is (959,519), moves
    // to (759,369).
    const QSize size = window->frameGeometry().size().isValid() ? window->frameGeometry().size() : window->size();
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

namespace {

class CentreOnFirstShow final : public QObject {
public:
    explicit CentreOnFirstShow(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false in every case lets the show go on as usual.
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            // Removing the filter before deleteLater means a later Show cannot reach it.
            window->removeEventFilter(this);
            Centre_On_Screen(window);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void centreWhenFirstShown(QWidget* window)
{
    new CentreOnFirstShow(window); // owned by the window
}

} // namespace mv::shell
