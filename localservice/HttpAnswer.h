#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace localservice {

// One complete answer of the service.
struct HttpAnswer {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;

    static HttpAnswer json(int status, const QJsonObject& object);
    static HttpAnswer text(int status, const QByteArray& text);
};

} // namespace localservice
