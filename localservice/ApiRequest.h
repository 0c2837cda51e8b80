#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

class QHttpServerRequest;

namespace localservice {

// What the OpenAI-compatible routes need of a request, copied out of it: the server reuses its
// request object for the next request on the connection while an answer may still be streaming.
struct ApiRequest {
    QByteArray method;
    // The path without the prefixes a base URL may carry: "/security" (the security proxy) and
    // "/mode/<modes>" (misbehaviour chosen by base URL), in any order and number.
    QString path;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    // The mode texts of the request, weakest first: path prefixes, the query item, the header
    // (fenx-events: N stands for the mode events=N).
    QStringList modeTexts;

    static ApiRequest of(const QHttpServerRequest& request);

    QByteArray header(const QByteArray& lowerCaseName) const { return headers.value(lowerCaseName); }
    // The key of "Authorization: Bearer <key>"; empty when there is none.
    QString bearerKey() const;
    // The client asked to close the connection after this answer.
    bool closeAfterAnswer() const;
};

} // namespace localservice
