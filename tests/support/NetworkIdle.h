#pragma once

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <algorithm>

namespace fenx::test {

// Waits until none of the manager's requests is on the wire, and none has started in the turn of the
// event loop after (the next step of a coroutine that awaited the last one). A peer's answer is awaited,
// never a fixed time.
[[nodiscard]] inline bool waitForRequestsToEnd(QNetworkAccessManager& network, int capMs = 20000)
{
    const auto idle = [&] {
        const auto replies = network.findChildren<QNetworkReply*>();
        return std::ranges::none_of(replies, [](const QNetworkReply* reply) { return reply->isRunning(); });
    };
    return QTest::qWaitFor(
        [&] {
            if (!idle())
                return false;
            QCoreApplication::processEvents();
            return idle();
        },
        capMs);
}

} // namespace fenx::test
