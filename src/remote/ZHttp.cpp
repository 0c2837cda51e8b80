/*
 * Sends a request through the shared network manager, with a default time-out and, for Main,
 * LogsInterceptors attached.
 */
#include "remote/ZHttp.h"

#include "remote/LogsInterceptors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace fenx {

QNetworkReply* ZHttp::send(Client client, const QByteArray& verb, QNetworkRequest request,
                           const QByteArray& body)
{
    // Zero means no time-out was set, so a caller's own value stays.
    if (request.transferTimeout() == 0)
        request.setTransferTimeout(client == Client::Main ? kMainTimeOutMs : kShortTimeOutMs);
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
    if (client == Client::Main)
        LogsInterceptors::attach(reply);
    return reply;
}

} // namespace fenx
