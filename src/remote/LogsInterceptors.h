#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QNetworkReply;

namespace fenx {

// Prints failed requests of the main HTTP client. Requests, answers and errors pass on unchanged.
class LogsInterceptors {
public:
    // Watches reply and prints its failure when it finishes with one. Attach before the caller awaits
    // the reply, so the answer text is still unread when it is printed.
    static void attach(QNetworkReply* reply);

    // The lines printed for a failure: the error's text, then the answer's text when the server answered.
    static QStringList failureLines(const QString& error, const std::optional<QString>& response);
};

} // namespace fenx
