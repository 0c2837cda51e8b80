/*
 * Turns mouse input around a child into requests to open or close a menu. A right click opens it
 * on release; on phones a left press starts a timer that opens it, unless the pointer wanders or
 * the button is released first. The menu is handed to ContextMenuController with this region as
 * its owner, so closing from here leaves other regions' menus alone.
 */
#include "ui/kit/ContextMenuRegion.h"

#include "platform/Clock.h"
#include "ui/kit/ContextMenuController.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

// How far a finger may wander before a press stops being a long press.
constexpr int kTouchSlop = 18;

} // namespace

ContextMenuRegion::ContextMenuRegion(MenuBuilder contextMenuBuilder, QWidget* child, bool phone, Clock& clock,
                                     QWidget* parent)
    : QWidget(parent)
    , m_contextMenuBuilder(std::move(contextMenuBuilder))
    , m_phone(phone)
    , m_longPress(clock.timer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    m_longPress->setSingleShot(true);
    connect(m_longPress, &ClockTimer::timeout, this, &ContextMenuRegion::longPressRecognised);
}

ContextMenuRegion::~ContextMenuRegion()
{
    // The controller keeps its owner as a bare pointer, so the menu must go before the region
    // does.
    ContextMenuController::instance().hideIfOwnedBy(this);
}

void ContextMenuRegion::showMenuAt(const QPoint& globalPosition)
{
    if (!m_contextMenuBuilder)
        return;
    // The builder runs before the controller closes the previous menu. If it returns null, the
    // previous menu still closes and no new one opens.
    ContextMenuController::instance().show(this, m_contextMenuBuilder(this, globalPosition), globalPosition);
}

void ContextMenuRegion::hideMenu()
{
    ContextMenuController::instance().hideIfOwnedBy(this);
}

bool ContextMenuRegion::isMenuShown() const
{
    return ContextMenuController::instance().isShownBy(this);
}

void ContextMenuRegion::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_longPressFired = false;
        if (m_phone) {
            m_longPressPosition = event->globalPosition().toPoint();
            m_longPress->start(kLongPressMs);
        }
        // An accepted press keeps the moves and the release coming to this widget; an ignored one
        // would pass to the parent.
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ContextMenuRegion::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both axes: 9 right and 9 down gives 18 and still holds, 10 and 9
    // gives 19 and cancels the long press.
    if (m_longPressPosition &&
        (event->globalPosition().toPoint() - *m_longPressPosition).manhattanLength() > kTouchSlop) {
        m_longPress->stop();
        m_longPressPosition.reset();
    }
    QWidget::mouseMoveEvent(event);
}

void ContextMenuRegion::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        showMenuAt(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        m_longPress->stop();
        m_longPressPosition.reset();
        // Without this check, lifting the finger would close the menu that the long press has just
        // opened.
        if (!m_longPressFired)
            hideMenu();
        m_longPressFired = false;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ContextMenuRegion::longPressRecognised()
{
    if (!m_longPressPosition)
        return;
    const QPoint position = *m_longPressPosition;
    m_longPressPosition.reset();
    m_longPressFired = true;
    showMenuAt(position);
}

} // namespace fenx::ui
