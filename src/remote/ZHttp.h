#pragma once

#include <QByteArray>
#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;

namespace fenx {

// The process-wide pair of HTTP clients for one-shot requests, created together on first use and kept
// for the whole run. Neither has a base URL or default headers: callers pass full URLs and their own
// headers. The time-outs apply to connecting, sending and receiving alike (no bytes moving for that long).
class ZHttp {
public:
    enum class Client { Main, Short };

    static constexpr int kMainTimeOutMs = 20000;
    static constexpr int kShortTimeOutMs = 10000;

    static ZHttp& instance();

    // One-shot completion and translation requests; failures are printed (LogsInterceptors).
    QNetworkAccessManager& main() { return *m_main; }
    // The web-search request.
    QNetworkAccessManager& shortClient() { return *m_short; }

    // Starts a request on one of the clients; the caller owns the reply. A request without its own
    // transfer time-out gets the client's.
    QNetworkReply* send(Client client, const QByteArray& verb, const QNetworkRequest& request,
                        const QByteArray& body = {});

private:
    ZHttp();

    QNetworkAccessManager* m_main;
    QNetworkAccessManager* m_short;
};

} // namespace fenx
