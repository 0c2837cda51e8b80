/*
 * Decides from scheme and host whether a URL may carry credentials, and builds the request, error
 * text and log text for such URLs. secretRequest does not check the URL, so maySendSecrets has to
 * be asked before it.
 */
#include "util/SecretSafeUrl.h"

#include <QHostAddress>

namespace fenx {

namespace {

bool isLoopback(const QString& host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

} // namespace

bool maySendSecrets(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url.host()));
}

QString insecureUrlError(const QUrl& url)
{
    const QString where = url.host().isEmpty() ? QStringLiteral("(无主机)") : url.host();
    return QStringLiteral("请求未发送: 服务器地址 %1 不是 https 地址, 不能经由它传送密钥或登录信息。")
        .arg(where);
}

QNetworkRequest secretRequest(const QUrl& url, SecretRedirects redirects)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         redirects == SecretRedirects::SameOrigin ? QNetworkRequest::SameOriginRedirectPolicy
                                                                  : QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QString loggedUrl(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

} // namespace fenx
