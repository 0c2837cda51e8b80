#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <utility>

namespace localservice {

// One complete answer of the service.
struct HttpAnswer {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    // Further header lines, written in this order (an answer on its connection only).
    QList<std::pair<QByteArray, QByteArray>> headers;

    static HttpAnswer json(int status, const QJsonObject& object);
    static HttpAnswer text(int status, const QByteArray& text);
};

} // namespace localservice
