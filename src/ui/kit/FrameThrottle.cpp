#include "ui/kit/FrameThrottle.h"

#include <utility>

namespace fenx::ui {

FrameThrottle::FrameThrottle(std::function<void()> action, QObject* parent)
    : QObject(parent)
    , m_action(std::move(action))
{
    m_frame.setSingleShot(true);
    m_frame.setInterval(kFrameMs);
    // A coarse timer may fire up to 5% early, which would let more than one run into a frame.
    m_frame.setTimerType(Qt::PreciseTimer);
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
