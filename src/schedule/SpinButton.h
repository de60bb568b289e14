#pragma once
// A spin button beside a text box: two small arrow buttons, one above the other,
// that report up and down clicks. The box and the arithmetic belong to the
// window; the arrows only say which way (held down, they repeat).

#include <QWidget>

class QToolButton;

namespace mv::schedule {

class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void up();
    void down();

private:
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

} // namespace mv::schedule
