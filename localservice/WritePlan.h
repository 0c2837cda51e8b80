#pragma once

#include "ChatEvents.h"
#include "RequestModes.h"

#include <QList>

namespace localservice {

// One write on the connection (one chunk of the chunked body), what follows it, and whether the
// connection is cut after it.
struct StreamStep {
    QByteArray bytes;
    int pauseAfterMs = 0;
    bool cutAfter = false;
};

// Lays the events out as writes: one event a write; or coalesce=N events a write, counted back from the
// end so that the last write ends with [DONE]; or, taking precedence, split pieces that cut anywhere,
// even inside a character. A stall and a cut fall right after the K-th content event (K = 0: after the
// role event) whatever the writes; event-delay-ms pauses between writes.
QList<StreamStep> planWrites(const QList<SseEvent>& events, const RequestModes& modes);

} // namespace localservice
