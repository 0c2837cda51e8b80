/*
 * Covers the host with a scrim and shows one panel at its right edge. open() takes over the panel,
 * fits the drawer to the host and starts the slide; close() hides the drawer and disposes of the
 * panel.
 */
#include "ui/shell/EndDrawer.h"

#include "ui/kit/OverlayFocus.h"
#include "ui/kit/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace fenx::ui {

EndDrawer::EndDrawer(QWidget* host, int panelWidth)
    : QWidget(host)
    , m_panelWidth(panelWidth)
    , m_keyboard(new OverlayFocus(this, [this] { close(); }))
{
    hide();
    // A child is not told when its parent is resized, so the host's events are watched instead.
    host->installEventFilter(this);
}

QRect EndDrawer::panelRect() const
{
    // In a host 1000 wide, a 304 panel starts at x = 696; in one 280 wide it shrinks to 280 and
    // starts at 0.
    const int panelWidth = qMin(m_panelWidth, width());
    return QRect(width() - panelWidth, 0, panelWidth, height());
}

void EndDrawer::open(QWidget* panel)
{
    if (m_panel)
        m_panel->deleteLater();
    m_panel = panel;
    panel->setParent(this);
    // Must come before panelRect(), which measures the drawer itself.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    panel->show();
    const QRect target = panelRect();
    // The animation is a child of the panel, so it ends with it if the panel is deleted during the
    // slide.
    auto* slide = new QPropertyAnimation(panel, "geometry", panel);
    slide->setDuration(250);
    slide->setStartValue(target.translated(target.width(), 0));
    slide->setEndValue(target);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    m_keyboard->enter();
}

void EndDrawer::close()
{
    m_keyboard->leave();
    hide();
    // Deletion is deferred because a signal of the panel itself may have led here.
    if (m_panel)
        m_panel->deleteLater();
    m_panel = nullptr;
}

bool EndDrawer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        if (m_panel)
            m_panel->setGeometry(panelRect());
    }
    return QWidget::eventFilter(watched, event);
}

bool EndDrawer::focusNextPrevChild(bool next)
{
    return m_keyboard->focusNext(next);
}

void EndDrawer::mousePressEvent(QMouseEvent* event)
{
    // Presses the panel leaves unhandled also arrive here, so the position decides whether the
    // scrim was hit.
    if (!panelRect().contains(event->position().toPoint()))
        close();
}

void EndDrawer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::tokens().scrim);
}

} // namespace fenx::ui
