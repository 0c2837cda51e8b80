#include "remote/ZHttp.h"

#include "remote/LogsInterceptors.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace fenx {

ZHttp& ZHttp::instance()
{
    // Never destroyed: the clients serve until the process ends.
    static ZHttp* http = new ZHttp;
    return *http;
}

ZHttp::ZHttp()
    : m_main(new QNetworkAccessManager)
    , m_short(new QNetworkAccessManager)
{
    m_main->setTransferTimeout(kMainTimeOutMs);
    m_short->setTransferTimeout(kShortTimeOutMs);
}

QNetworkReply* ZHttp::send(Client client, const QByteArray& verb, const QNetworkRequest& request,
                           const QByteArray& body)
{
    QNetworkAccessManager& manager = client == Client::Main ? *m_main : *m_short;
    QNetworkReply* reply = manager.sendCustomRequest(request, verb, body);
    if (client == Client::Main)
        LogsInterceptors::attach(reply);
    return reply;
}

} // namespace fenx
