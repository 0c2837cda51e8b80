#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace fenx::ui {

// Runs an action at most once a frame: at once when it has not run within the frame, otherwise once
// more when the frame ends. A streaming answer changes the chat state far more often than a screen can
// show, and the screens need only the latest state.
class FrameThrottle final : public QObject {
    Q_OBJECT
public:
    // A frame of a 60 Hz screen, rounded up to whole milliseconds: runs are never closer than 1/60 s.
    static constexpr int kFrameMs = 17;

    explicit FrameThrottle(std::function<void()> action, QObject* parent = nullptr);

    void request();

private:
    std::function<void()> m_action;
    QTimer m_frame;
    bool m_pending = false;
};

} // namespace fenx::ui
