#pragma once

#include <QByteArray>
#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;

namespace fenx {

// One-shot requests over the run's network access manager: completions and translations (Main, whose
// failures are printed) and the web search (Short). No base URL or default headers: callers pass full
// URLs and their own headers. The time-outs apply to connecting, sending and receiving alike (no bytes
// moving for that long).
class ZHttp {
public:
    enum class Client { Main, Short };

    static constexpr int kMainTimeOutMs = 20000;
    static constexpr int kShortTimeOutMs = 10000;

    explicit ZHttp(QNetworkAccessManager& network)
        : m_network(network)
    {}

    // Starts a request as one of the clients; the caller owns the reply. A request without its own
    // transfer time-out gets the client's.
    QNetworkReply* send(Client client, const QByteArray& verb, QNetworkRequest request,
                        const QByteArray& body = {});

private:
    QNetworkAccessManager& m_network;
};

} // namespace fenx
