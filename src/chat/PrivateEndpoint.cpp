/*
 * Reads a typed base URL by running checks from its overall shape to the narrower rules; the first
 * check that fails supplies the refusal text, and a URL that passes them all is normalised.
 */
#include "chat/PrivateEndpoint.h"

#include "util/SecretSafeUrl.h"

#include <QUrl>

namespace fenx {

namespace {

BaseUrlReading refused(const QString& why)
{
    return BaseUrlReading{QString(), why};
}

} // namespace

BaseUrlReading readBaseUrl(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        url.host().isEmpty())
        return refused(QStringLiteral("接口地址无效：请填写以 https:// 或 http:// 开头、带主机名的完整地址"));
    if (!url.userInfo().isEmpty())
        return refused(QStringLiteral("接口地址不能包含用户名或密码，密钥请填写在上方的密钥栏"));
    if (url.hasQuery() || url.hasFragment())
        return refused(QStringLiteral("接口地址不能包含 ? 或 # 之后的部分"));
    if (!maySendSecrets(url))
        return refused(
            QStringLiteral("http 地址只能指向本机（127.0.0.1 或 localhost），其他服务器请使用 https://"));

    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The slashes are already gone here, so a path of "/v1/" first becomes "/v1" and then "", and
    // appending "/v1/chat/completions" cannot double the version.
    if (path.endsWith(QLatin1String("/v1")))
        path.chop(3);
    QUrl normalised = url.adjusted(QUrl::RemovePath);
    normalised.setPath(path);
    return BaseUrlReading{normalised.toString(QUrl::FullyEncoded), QString()};
}

} // namespace fenx
