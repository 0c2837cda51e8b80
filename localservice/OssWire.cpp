/*
 * Provides the wire formats of the object store: request ids, XML error answers and HTTP dates.
 * The two date functions share one format, so what httpDate() writes parseHttpDate() reads back.
 */
#include "OssWire.h"

#include "BackendWire.h"

#include <QDateTime>
#include <QLocale>
#include <QXmlStreamWriter>

namespace localservice::oss {

namespace {

// GMT is quoted to be taken literally; a bare M would stand for the month.
const QString kHttpDateFormat = QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'");

} // namespace

QByteArray newRequestId()
{
    return backend::randomHex(12).toUpper().toLatin1();
}

HttpAnswer error(int status, const QByteArray& code, const QString& message, const QByteArray& requestId,
                 const QByteArray& hostId, const HeaderList& details)
{
    // The writer escapes the texts, so a message or detail may contain markup characters. Detail
    // names become element names and must be valid as such.
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Error"));
    xml.writeTextElement(QStringLiteral("Code"), QString::fromLatin1(code));
    xml.writeTextElement(QStringLiteral("Message"), message);
    xml.writeTextElement(QStringLiteral("RequestId"), QString::fromLatin1(requestId));
    xml.writeTextElement(QStringLiteral("HostId"), QString::fromUtf8(hostId));
    for (const auto& [name, value] : details)
        xml.writeTextElement(QString::fromLatin1(name), QString::fromUtf8(value));
    xml.writeEndElement();
    xml.writeEndDocument();
    return HttpAnswer{status, "application/xml", body, {{"x-oss-request-id", requestId}}};
}

std::optional<qint64> parseHttpDate(const QByteArray& text)
{
    // The C locale keeps day and month names English whatever the system language.
    QDateTime time = QLocale::c().toDateTime(QString::fromLatin1(text.trimmed()), kHttpDateFormat);
    if (!time.isValid())
        return std::nullopt;
    // The fields are those of UTC, not of the local zone.
    time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch();
}

QByteArray httpDate(qint64 ms)
{
    // The format has no fraction, so milliseconds are lost: 1999 is written as 00:00:01 and reads
    // back as 1000.
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), kHttpDateFormat).toLatin1();
}

} // namespace localservice::oss
