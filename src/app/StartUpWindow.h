#pragma once
// form_StartUp: the splash window. A car drives from right to left in eleven
// 400 ms steps; on the last step the main window is loaded and started.

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QTimer;

namespace mv::app {

class form_Main;

class form_StartUp : public QWidget {
    Q_OBJECT
public:
    // `makeMain` loads the main window at the end of the animation.
    explicit form_StartUp(std::function<form_Main*()> makeMain, QWidget* parent = nullptr);

    // One tick of tmr_Car; public so that tests can drive the animation.
    void tick();

    int frame() const { return m_frame; }
    QTimer* timer() const { return m_timer; }
    QLabel* car(int index) const { return m_cars.at(index); }
    form_Main* mainWindow() const { return m_main; }

private:
    std::function<form_Main*()> m_makeMain;
    std::array<QLabel*, 11> m_cars{};
    QTimer* m_timer = nullptr;
    int m_frame = 0;
    form_Main* m_main = nullptr;
};

} // namespace mv::app
