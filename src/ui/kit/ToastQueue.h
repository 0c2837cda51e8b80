#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace fenx::ui {

// The order and timing of toasts, apart from any widget. Notices that arrive together are shown one after
// another, so that none is covered before it can be read: the one on screen stays at least
// kMinShownMs once another waits, and then gives way. The same text again only restarts its time. At most
// kMaxWaiting notices wait; past that the oldest waiting one is dropped.
class ToastQueue {
public:
    static constexpr qint64 kMinShownMs = 1500;
    static constexpr int kMaxWaiting = 3;

    struct Notice {
        QString text;
        QColor color;
        qint64 durationMs = 2000;
    };

    // Takes a notice at nowMs; gives the notice to show now, if the screen changes at once.
    std::optional<Notice> offer(const Notice& notice, qint64 nowMs);
    // When the notice on screen should end (its own time, or sooner when another waits); none when idle.
    std::optional<qint64> endsAtMs() const;
    // The notice on screen ended at nowMs: gives the next one to show, or none.
    std::optional<Notice> next(qint64 nowMs);

    const std::optional<Notice>& shown() const { return m_shown; }
    int waiting() const { return static_cast<int>(m_waiting.size()); }

private:
    std::optional<Notice> m_shown;
    qint64 m_shownAtMs = 0;
    QList<Notice> m_waiting;
};

} // namespace fenx::ui
