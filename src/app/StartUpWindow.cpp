/*
 * Builds the splash window: a title panel and a road of eleven car pictures, only one of them
 * shown at a time. A 400 ms timer calls tick, which hides the current car and shows the next one
 * to its left, playing sound 0 on the first and fifth steps. After the last car it plays sound 2,
 * builds the main window through makeMain, shows it only when Start_Proc succeeds, and closes
 * itself.
 */
#include "StartUpWindow.h"

#include "MainWindow.h"
#include "Pictures.h"
#include "shell/Windows.h"

#include "shell/Sounds.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace mv::app {
namespace {

QFrame* panel(QFrame::Shadow shadow)
{
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Panel | shadow);
    frame->setLineWidth(2);
    return frame;
}

} // namespace

form_StartUp::form_StartUp(std::function<form_Main*()> makeMain, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_makeMain(std::move(makeMain))
{
    setObjectName(QStringLiteral("form_StartUp"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);

    // Panel 1: the product's name.
    QFrame* title = panel(QFrame::Raised);
    title->setObjectName(QStringLiteral("SSPanel1"));
    auto* titleLayout = new QVBoxLayout(title);
    auto* name = new QLabel(QStringLiteral("Ｍｏｔｏｒｖａｌｅ"));
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 14);
    big.setBold(true);
    name->setFont(big);
    name->setStyleSheet(QStringLiteral("color: #1d3f8c;"));
    name->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(QStringLiteral("自動車販売店管理システム"));
    QFont mid = subtitle->font();
    mid.setPointSize(mid.pointSize() + 3);
    subtitle->setFont(mid);
    subtitle->setAlignment(Qt::AlignCenter);
    titleLayout->addWidget(name);
    titleLayout->addWidget(subtitle);

    // Panel 2: the road the car drives along. img_Car(0) is at the right end.
    QFrame* road = panel(QFrame::Sunken);
    road->setObjectName(QStringLiteral("SSPanel2"));
    auto* roadLayout = new QHBoxLayout(road);
    roadLayout->setSpacing(2);
    const QPixmap picture = pictures::car(32);
    // Cars are added from index 10 down to 0, so img_Car(0) sits at the right end and the car
    // moves left as the index rises.
    for (int i = 10; i >= 0; --i) {
        auto* car = new QLabel;
        car->setObjectName(QStringLiteral("img_Car(%1)").arg(i));
        car->setFixedSize(32, 32);
        car->setPixmap(picture);
        // Hidden cars keep their place so the row does not move.
        QSizePolicy policy = car->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        car->setSizePolicy(policy);
        // Only img_Car(0) starts visible, matching m_frame starting at 0.
        car->setVisible(i == 0);
        m_cars[i] = car;
        roadLayout->addWidget(car);
    }

    frameLayout->addWidget(title);
    frameLayout->addWidget(road);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(frame);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmr_Car"));
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, &form_StartUp::tick);

    adjustSize();
    shell::Centre_On_Screen(this);
    m_timer->start();
}

void form_StartUp::tick()
{
    // The timer is stopped while a step runs and restarted only when another step follows, so no
    // tick arrives after the main window is made.
    m_timer->stop();
    m_cars[m_frame]->setVisible(false);
    ++m_frame;
    // m_frame runs from 1 to 10 here; at 11 nothing is indexed, since m_cars holds indices 0 to
    // 10.
    if (m_frame <= 10) {
        if (m_frame == 1 || m_frame == 5)
            shell::Play_Sound(0);
        m_cars[m_frame]->setVisible(true);
        m_timer->start();
        return;
    }
    // The eleventh tick: welcome, then the main window takes over.
    shell::Play_Sound(2);
    // Without makeMain, or when it gives null, the window just closes.
    m_main = m_makeMain ? m_makeMain() : nullptr;
    if (m_main && m_main->Start_Proc())
        m_main->show();
    // WA_DeleteOnClose makes this close also delete the widget.
    close();
}

} // namespace mv::app
