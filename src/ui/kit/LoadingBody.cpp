/*
 * Switches one stacked slot between the loading view, the content and the error view. finish()
 * stores the content builder and either shows the result at once or leaves it to the timer, which
 * calls showPending() when the minimum is over.
 */
#include "ui/kit/LoadingBody.h"

#include "platform/Clock.h"
#include "ui/kit/LoadingError.h"
#include "ui/kit/PageLoading.h"

#include <QStackedLayout>

namespace fenx::ui {

LoadingBody::LoadingBody(std::function<void()> retry, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_retry(std::move(retry))
    , m_stack(new QStackedLayout(this))
    , m_minimumLoading(clock.timer(this))
{
    m_minimumLoading->setObjectName(QStringLiteral("minimumLoading"));
    m_minimumLoading->setSingleShot(true);
    connect(m_minimumLoading, &ClockTimer::timeout, this, &LoadingBody::showPending);
    showLoading();
}

void LoadingBody::showLoading()
{
    // Stops a result still waiting from an earlier finish() from replacing the new loading view.
    m_minimumLoading->stop();
    m_pending = {};
    show(new PageLoading(this));
}

void LoadingBody::finish(std::function<QWidget*()> makeContent, qint64 elapsedMs, qint64 minimumMs)
{
    m_pending = makeContent ? std::move(makeContent) : std::function<QWidget*()>();
    // With a minimum of 300 and 120 elapsed, the timer runs for 180.
    const qint64 restMs = minimumMs - elapsedMs;
    if (restMs > 0)
        m_minimumLoading->start(restMs);
    else
        showPending();
}

void LoadingBody::showPending()
{
    const auto make = std::move(m_pending);
    m_pending = {};
    show(make ? make() : new LoadingError(m_retry, this));
    emit finished();
}

void LoadingBody::show(QWidget* next)
{
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    // Deletion is deferred because the old view may still be running its handler, as when the
    // retry button leads to showLoading().
    if (m_current)
        m_current->deleteLater();
    m_current = next;
}

} // namespace fenx::ui
