/*
 * The single-shot timer marks the running frame: while it is idle a request runs the action, while
 * it runs a request only sets m_pending. Requests at 0, 5 and 10 ms thus give runs at 0 and about
 * 16 ms.
 */
#include "ui/kit/FrameThrottle.h"

#include <utility>

namespace fenx::ui {

namespace {

constexpr int kFrameMs = 16;

} // namespace

FrameThrottle::FrameThrottle(std::function<void()> action, QObject* parent)
    : QObject(parent)
    , m_action(std::move(action))
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(kFrameMs);
    connect(&m_frame, &QTimer::timeout, this, [this] {
        if (std::exchange(m_pending, false)) {
            m_action();
            m_frame.start();
        }
    });
}

void FrameThrottle::request()
{
    if (m_frame.isActive()) {
        m_pending = true;
        return;
    }
    m_action();
    m_frame.start();
}

} // namespace fenx::ui
