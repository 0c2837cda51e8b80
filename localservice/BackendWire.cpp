/*
 * Builds the backend's JSON answers and its times, ids and random hexadecimal text.
 */
#include "BackendWire.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace localservice::backend {

HttpAnswer error(int status, const char* type, const QString& message)
{
    nlohmann::ordered_json body;
    body["message"] = message.toStdString();
    body["code"] = status;
    body["type"] = type;
    body["version"] = kVersion;
    return json(status, body);
}

HttpAnswer json(int status, const nlohmann::ordered_json& body)
{
    return HttpAnswer{status, "application/json", QByteArray::fromStdString(body.dump()), {}};
}

QString isoTime(qint64 ms)
{
    // The time is already UTC, so the offset is a fixed suffix: 0 gives
    // "1970-01-01T00:00:00.000+00:00".
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QStringLiteral("+00:00");
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString uniqueId()
{
    return randomHex(10);
}

QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    // bounded(256) yields 0 to 255 from the operating system's generator; each byte becomes two
    // digits, so 10 bytes give 20.
    for (char& byte : data)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(data.toHex());
}

} // namespace localservice::backend
