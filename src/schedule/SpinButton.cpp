/*
 * Builds the spin button's two arrows, stacked with no margin or spacing, and passes their clicks
 * on as the widget's up and down signals; autoRepeat makes a held arrow click again and again.
 */
#include "SpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace mv::schedule {
namespace {

QToolButton* arrow(const QString& name, Qt::ArrowType type)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setArrowType(type);
    button->setAutoRepeat(true);
    // NoFocus keeps the keyboard focus in the text box the arrows serve while they are clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(16, 11);
    button->setIconSize(QSize(7, 5));
    return button;
}

} // namespace

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent)
    , m_up(arrow(QStringLiteral("up"), Qt::UpArrow))
    , m_down(arrow(QStringLiteral("down"), Qt::DownArrow))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, &SpinButton::up);
    connect(m_down, &QToolButton::clicked, this, &SpinButton::down);
}

} // namespace mv::schedule
