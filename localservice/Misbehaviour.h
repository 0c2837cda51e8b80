#pragma once

#include <QUrl>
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

// Where a request under "/redirect/<port>/" is sent on, whatever its method: the rest of its path and
// its query on that port of the host it was sent to, which the service answers with 307 (so a client
// that follows it sends the same method, headers and body there). A test points a client at another
// listener of its own, to see what a redirect to another origin carries, or at the service's own port.
std::optional<QUrl> redirectTarget(const QHttpServerRequest& request);

} // namespace localservice
