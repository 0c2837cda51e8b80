#pragma once

#include "platform/Clock.h"
#include "platform/MemoryPreferences.h"
#include "remote/Services.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace fenx::bench {

// A run for the stall benchmarks: the system clock, preferences in memory, no backend (the credentials
// request at start fails at once), the record's defaults, and the logs quiet.
inline void prepareQuietRun(Services& services)
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    AppContext& context = services;
    context.platform.clock = std::make_shared<SystemClock>();
    context.platform.preferences = std::make_shared<MemoryPreferences>();
    context.settings.set(QStringLiteral("backendEndpoint"), QStringLiteral("http://127.0.0.1:9/v1"));
    services.remote.resetToDefaults();
}

// The stall a person would feel: asks for a turn of the event loop every millisecond and keeps the
// longest gap between two turns while it runs.
class StallMeter {
public:
    StallMeter()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestNs = std::max(m_longestNs, m_sinceLastTurn.nsecsElapsed());
            m_sinceLastTurn.restart();
        });
    }
    void start()
    {
        m_sinceLastTurn.start();
        m_timer.start(1);
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return double(m_longestNs) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLastTurn;
    qint64 m_longestNs = 0;
};

} // namespace fenx::bench
