#pragma once

#include <QWidget>
#include <functional>

class QStackedLayout;

namespace fenx {
class Clock;
class ClockTimer;
} // namespace fenx

namespace fenx::ui {

// The body of a page that loads its content from a peer: PageLoading while the load runs, held for at
// least a minimum time so it does not flash; then the content, or LoadingError whose "点击重试" runs
// retry.
class LoadingBody final : public QWidget {
    Q_OBJECT
public:
    // The minimum is timed on clock.
    LoadingBody(std::function<void()> retry, Clock& clock, QWidget* parent = nullptr);

    // The loading view, now.
    void showLoading();
    // Once the load has taken minimumMs (elapsedMs so far): the content makeContent builds, or the error
    // view when makeContent is empty.
    void finish(std::function<QWidget*()> makeContent, qint64 elapsedMs, qint64 minimumMs);

    // The view on show: a PageLoading, a LoadingError or the content.
    QWidget* current() const { return m_current; }
    // Holds the loading view up when the answer came early (single shot, for the rest of the minimum).
    ClockTimer* minimumLoadingTimer() const { return m_minimumLoading; }

signals:
    // The content or the error view is on show.
    void finished();

private:
    void showPending();
    void show(QWidget* next);

    std::function<void()> m_retry;
    std::function<QWidget*()> m_pending;
    QStackedLayout* m_stack;
    QWidget* m_current = nullptr;
    ClockTimer* m_minimumLoading;
};

} // namespace fenx::ui
