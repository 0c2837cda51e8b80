/*
 * Logs failed network replies as warnings, one line for the error and one more for the answer's
 * text if there was an answer.
 */
#include "remote/LogsInterceptors.h"

#include <QDebug>
#include <QNetworkReply>

namespace fenx {

void LogsInterceptors::attach(QNetworkReply* reply)
{
    // Passing reply as the context object ties the connection to its lifetime.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        if (reply->error() == QNetworkReply::NoError)
            return;
        std::optional<QString> response;
        // Without a status code no HTTP answer arrived, and response stays unset. peek() leaves
        // the bytes in the reply for the caller to read.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            response = QString::fromUtf8(reply->peek(reply->bytesAvailable()));
        for (const QString& line : failureLines(reply->errorString(), response))
            qWarning().noquote() << line;
    });
}

QStringList LogsInterceptors::failureLines(const QString& error, const std::optional<QString>& response)
{
    QStringList lines{QStringLiteral("==========请求异常: ") + error + QStringLiteral("==========")};
    if (response)
        lines.append(QStringLiteral("==========请求异常信息: ") + *response + QStringLiteral("=========="));
    return lines;
}

} // namespace fenx
