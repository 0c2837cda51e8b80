#pragma once

#include <optional>

class QHttpServerRequest;

namespace localservice {

// How a test asks the service to misbehave, by request header or query item:
// fenx-fail=<status> answers with that status and the route's error body instead;
// fenx-delay-ms=<n> holds the answer back for n milliseconds.
struct Misbehaviour {
    std::optional<int> failStatus;
    int delayMs = 0;

    static Misbehaviour of(const QHttpServerRequest& request);
};

} // namespace localservice
