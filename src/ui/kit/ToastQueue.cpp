/*
 * Decides which notice shows and until when, purely from the times passed in; it runs no timer, so
 * callers must ask endsAtMs() again after offer() or next().
 */
#include "ui/kit/ToastQueue.h"

#include <algorithm>

namespace fenx::ui {

std::optional<ToastQueue::Notice> ToastQueue::offer(const Notice& notice, qint64 nowMs)
{
    // While others wait, a repeat of the shown text queues behind them instead of extending its
    // time.
    if (!m_shown || (m_shown->text == notice.text && m_waiting.isEmpty())) {
        m_shown = notice;
        m_shownAtMs = nowMs;
        return m_shown;
    }
    if (std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                    [&](const Notice& waiting) { return waiting.text == notice.text; }))
        return std::nullopt;
    m_waiting.append(notice);
    if (m_waiting.size() > kMaxWaiting)
        m_waiting.removeFirst();
    return std::nullopt;
}

std::optional<qint64> ToastQueue::endsAtMs() const
{
    if (!m_shown)
        return std::nullopt;
    const qint64 own = m_shownAtMs + m_shown->durationMs;
    // Shown at 0 for 2000 ms, a notice ends at 1500 once another waits; one of 1000 ms still ends
    // at 1000.
    return m_waiting.isEmpty() ? own : std::min(own, m_shownAtMs + kMinShownMs);
}

std::optional<ToastQueue::Notice> ToastQueue::next(qint64 nowMs)
{
    m_shown.reset();
    if (m_waiting.isEmpty())
        return std::nullopt;
    m_shown = m_waiting.takeFirst();
    m_shownAtMs = nowMs;
    return m_shown;
}

} // namespace fenx::ui
