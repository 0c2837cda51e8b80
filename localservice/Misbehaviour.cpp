/*
 * Turns what a request itself carries into a redirect target or test switches, keeping no state
 * between requests; LocalHttpServer asks for the redirect first and reads the switches only once a
 * GET route has matched.
 */
#include "Misbehaviour.h"

#include <QHttpServerRequest>
#include <QUrlQuery>

namespace localservice {

namespace {

// The header wins over the query item.
std::optional<int> number(const QHttpServerRequest& request, const char* name)
{
    QByteArray text = request.value(name);
    // Only an empty or absent header falls back to the query; a non-numeric header still hides the
    // item and yields nothing.
    if (text.isEmpty())
        text = request.query().queryItemValue(QString::fromLatin1(name)).toUtf8();
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QUrl> redirectTarget(const QHttpServerRequest& request)
{
    static const QString prefix = QStringLiteral("/redirect/");
    const QString path = request.url().path();
    if (!path.startsWith(prefix))
        return std::nullopt;
    const qsizetype slash = path.indexOf(QLatin1Char('/'), prefix.size());
    bool ok = false;
    // Without a second slash, -1 takes the rest: "/redirect/8081" gives port 8081 and path "/",
    // "/redirect/8081/v1/x" gives "/v1/x".
    const int port = path.mid(prefix.size(), slash < 0 ? -1 : slash - prefix.size()).toInt(&ok);
    if (!ok || port <= 0 || port > 65535)
        return std::nullopt;
    QUrl target = request.url();
    target.setPort(port);
    target.setPath(slash < 0 ? QStringLiteral("/") : path.mid(slash));
    return target;
}

Misbehaviour Misbehaviour::of(const QHttpServerRequest& request)
{
    Misbehaviour misbehaviour;
    // A status outside 100 to 599, such as 600, is ignored and the route answers normally.
    if (const auto status = number(request, "fenx-fail"); status && *status >= 100 && *status <= 599)
        misbehaviour.failStatus = status;
    if (const auto delay = number(request, "fenx-delay-ms"); delay && *delay > 0)
        misbehaviour.delayMs = *delay;
    return misbehaviour;
}

} // namespace localservice
