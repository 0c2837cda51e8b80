#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

namespace fenx {

// A request of the HTTP wrapper that failed: cancelled, answered with an error status (with the
// answer's text and its error type), or without any answer (connection refused, timed out, cut).
class HttpRequestError : public std::runtime_error {
public:
    struct Response {
        int status = 0;
        QString data;      // the answer's text
        QString errorType; // "error.type" of an OpenAI error answer, when there is one
    };

    HttpRequestError(QString message, std::optional<Response> response = {}, bool cancelled = false,
                     bool connectionTimeout = false)
        : std::runtime_error(message.toStdString())
        , m_message(std::move(message))
        , m_response(std::move(response))
        , m_cancelled(cancelled)
        , m_connectionTimeout(connectionTimeout)
    {}

    const QString& message() const { return m_message; }
    const std::optional<Response>& response() const { return m_response; }
    bool cancelled() const { return m_cancelled; }
    bool connectionTimeout() const { return m_connectionTimeout; }

private:
    QString m_message;
    std::optional<Response> m_response;
    bool m_cancelled;
    bool m_connectionTimeout;
};

} // namespace fenx
