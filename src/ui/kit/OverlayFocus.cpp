#include "ui/kit/OverlayFocus.h"

#include <QKeyEvent>

namespace fenx::ui {

namespace {

bool takesTab(const QWidget* widget)
{
    return widget->isVisibleTo(widget->window()) && widget->isEnabled() &&
           (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

} // namespace

namespace {

// The first control inside widget that Tab reaches and that the test accepts, or none.
template <typename Accept>
QWidget* firstInside(QWidget* widget, Accept accept)
{
    for (QWidget* candidate = widget->nextInFocusChain(); candidate && candidate != widget;
         candidate = candidate->nextInFocusChain()) {
        if (widget->isAncestorOf(candidate) && takesTab(candidate) && accept(candidate))
            return candidate;
    }
    return nullptr;
}

} // namespace

QWidget* firstTextField(QWidget* widget)
{
    // A field to type in takes input methods; buttons and lists do not.
    return firstInside(
        widget, [](QWidget* candidate) { return candidate->testAttribute(Qt::WA_InputMethodEnabled); });
}

QWidget* firstTabStop(QWidget* widget)
{
    // A field to type in comes first: a sheet that asks for a text has the cursor in it.
    if (QWidget* field = firstTextField(widget))
        return field;
    return firstInside(widget, [](QWidget*) { return true; });
}

OverlayFocus::OverlayFocus(QWidget* overlay, std::function<void()> close)
    : QObject(overlay)
    , m_overlay(overlay)
    , m_close(std::move(close))
{
    overlay->installEventFilter(this);
}

void OverlayFocus::enter()
{
    QWidget* focused = m_overlay->window()->focusWidget();
    if (focused && m_overlay->isAncestorOf(focused))
        return;
    m_previous = focused;
    if (QWidget* first = firstTabStop(m_overlay))
        first->setFocus(Qt::OtherFocusReason);
    else
        m_overlay->setFocus(Qt::OtherFocusReason);
}

void OverlayFocus::leave()
{
    QWidget* focused = m_overlay->window()->focusWidget();
    const bool focusInside = !focused || focused == m_overlay || m_overlay->isAncestorOf(focused);
    if (focusInside && m_previous && m_previous->isVisible())
        m_previous->setFocus(Qt::OtherFocusReason);
    m_previous = nullptr;
}

bool OverlayFocus::focusNext(bool next)
{
    QWidget* from = m_overlay->window()->focusWidget();
    if (!from || (from != m_overlay && !m_overlay->isAncestorOf(from)))
        from = m_overlay;
    QWidget* candidate = from;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate != m_overlay && m_overlay->isAncestorOf(candidate) && takesTab(candidate)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate && candidate != from);
    return true; // nothing to reach: the focus stays inside all the same
}

bool OverlayFocus::eventFilter(QObject* watched, QEvent* event)
{
    // Escape reaches the overlay when the control that had it does not use it.
    if (watched == m_overlay && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            key->accept();
            m_close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fenx::ui
