#include "ui/kit/Routes.h"

#include "ui/kit/OverlayFocus.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QResizeEvent>

namespace fenx::ui {

namespace {

// Material's "fast out, slow in" cubic.
QEasingCurve fastOutSlowIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

Route FadeRouter(QWidget* page, int durationMs)
{
    return Route{page, Route::Transition::Fade, durationMs, true};
}

Route Right2LeftRouter(QWidget* page)
{
    return Route{page, Route::Transition::RightToLeft, 500, true};
}

Route NoAnimRouter(QWidget* page)
{
    return Route{page, Route::Transition::None, 0, false};
}

Navigator::Navigator(QWidget* parent)
    : QWidget(parent)
{}

Navigator* Navigator::of(const QWidget* widget)
{
    // The search starts at the parent, so a navigator passed in finds an enclosing one, not
    // itself.
    for (QWidget* ancestor = widget ? widget->parentWidget() : nullptr; ancestor;
         ancestor = ancestor->parentWidget())
        if (auto* navigator = qobject_cast<Navigator*>(ancestor))
            return navigator;
    return nullptr;
}

QWidget* Navigator::top() const
{
    // Null also when the page was deleted elsewhere, as entries hold guarded pointers.
    return m_pages.isEmpty() ? nullptr : m_pages.last().page.data();
}

void Navigator::push(const Route& route)
{
    enter(route, {});
}

void Navigator::pushReplacement(const Route& route)
{
    QList<Entry> leaving;
    if (!m_pages.isEmpty())
        leaving.append(m_pages.takeLast());
    enter(route, leaving);
}

void Navigator::pushAndRemoveAll(const Route& route)
{
    QList<Entry> leaving = std::exchange(m_pages, {});
    enter(route, leaving);
}

bool Navigator::pop()
{
    if (m_pages.size() <= 1)
        return false;
    const Entry entry = m_pages.takeLast();
    if (entry.page)
        entry.page->deleteLater();
    updateVisibility();
    focusTop();
    emit topChanged(top());
    return true;
}

void Navigator::enter(const Route& route, QList<Entry> leaving)
{
    QWidget* page = route.page;
    if (!m_pages.isEmpty() && m_pages.last().page) {
        QWidget* focused = window()->focusWidget();
        if (focused && m_pages.last().page->isAncestorOf(focused))
            m_pages.last().focus = focused;
    }
    page->setParent(this);
    page->setGeometry(rect());
    m_pages.append(Entry{page, route.opaque, {}});
    page->show();
    page->raise();
    focusTop();

    // The pages being replaced stay on screen underneath until the new page has fully entered.
    auto dropLeaving = [leaving, this] {
        for (const Entry& entry : leaving)
            if (entry.page)
                entry.page->deleteLater();
        updateVisibility();
    };

    switch (route.transition) {
    case Route::Transition::None:
        dropLeaving();
        break;
    case Route::Transition::Fade: {
        auto* effect = new QGraphicsOpacityEffect(page);
        page->setGraphicsEffect(effect);
        auto* animation = new QPropertyAnimation(effect, "opacity", page);
        animation->setDuration(route.durationMs);
        animation->setStartValue(0.1);
        animation->setEndValue(1.0);
        animation->setEasingCurve(fastOutSlowIn());
        connect(animation, &QPropertyAnimation::finished, page, [page, dropLeaving] {
            page->setGraphicsEffect(nullptr);
            dropLeaving();
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        break;
    }
    case Route::Transition::RightToLeft: {
        auto* animation = new QPropertyAnimation(page, "pos", page);
        animation->setDuration(route.durationMs);
        animation->setStartValue(QPoint(width(), 0));
        animation->setEndValue(QPoint(0, 0));
        animation->setEasingCurve(fastOutSlowIn());
        connect(animation, &QPropertyAnimation::finished, page, dropLeaving);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        break;
    }
    }
    emit topChanged(page);
}

void Navigator::updateVisibility()
{
    // Pages under an opaque page are hidden; a non-opaque page lets the one below show through.
    bool covered = false;
    // Goes from the top down: with opaque A, non-opaque B above it and opaque C on top, only C
    // shows; after C is popped, both B and A do.
    for (auto it = m_pages.rbegin(); it != m_pages.rend(); ++it) {
        if (!it->page)
            continue;
        it->page->setVisible(!covered);
        covered = covered || it->opaque;
    }
}

void Navigator::focusTop()
{
    if (m_pages.isEmpty() || !m_pages.last().page)
        return;
    const Entry& entry = m_pages.last();
    QWidget* focused = window()->focusWidget();
    if (focused && entry.page->isAncestorOf(focused))
        return;
    // Where it was, else the page's first field to type in (a sign-in page's phone number), else the page
    // itself, from which Tab goes on to its first control.
    QWidget* target = entry.focus && entry.focus->isVisibleTo(entry.page) ? entry.focus.data() : nullptr;
    if (!target)
        target = firstTextField(entry.page);
    (target ? target : entry.page.data())->setFocus(Qt::OtherFocusReason);
}

void Navigator::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && pop())
        return;
    QWidget::keyPressEvent(event);
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    // Hidden pages are resized too, so they fit when uncovered.
    for (const Entry& entry : std::as_const(m_pages))
        if (entry.page)
            entry.page->setGeometry(QRect(QPoint(0, 0), event->size()));
    QWidget::resizeEvent(event);
}

} // namespace fenx::ui
