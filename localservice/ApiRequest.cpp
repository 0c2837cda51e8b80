/*
 * Turns a Qt HTTP request into a plain ApiRequest with method, query, lower-cased headers, body
 * and a path freed of its steering prefixes. Mode texts are gathered from the path, the query and
 * two headers into one list, in that order. They are stored unparsed. The key and connection
 * helpers read the stored headers afterwards, so they work only on a filled object.
 */
#include "ApiRequest.h"

#include "FormQuery.h"

#include <QHttpServerRequest>

namespace localservice {

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

} // namespace

ApiRequest ApiRequest::of(const QHttpServerRequest& request)
{
    ApiRequest api;
    api.method = methodName(request.method());
    api.query = formQuery(request.url());
    // Names are lower-cased here because the look-ups below use lower-case names.
    for (const auto& [name, value] : request.headers())
        api.headers.insert(name.toLower(), value);
    api.body = request.body();

    static const QString security = QStringLiteral("/security");
    static const QString mode = QStringLiteral("/mode/");
    QString path = request.url().path();
    // Prefixes may come in any order and number. "/mode/status=500/security/v1/x" gives the mode
    // text "status=500" and leaves "/v1/x".
    while (true) {
        // The character after the prefix must be a slash or the end, so "/securityx" stays whole.
        if (path.startsWith(security) && (path.size() == security.size() || path[security.size()] == u'/')) {
            path.remove(0, security.size());
        } else if (path.startsWith(mode)) {
            const qsizetype end = path.indexOf(QLatin1Char('/'), mode.size());
            // Without a further slash the rest of the path is the mode text, and the path becomes
            // empty, which ends the loop.
            api.modeTexts.append(path.mid(mode.size(), end < 0 ? -1 : end - mode.size()));
            path = end < 0 ? QString() : path.mid(end);
        } else {
            break;
        }
    }
    api.path = path;
    const QString queryModes = api.query.queryItemValue(QStringLiteral("fenx-mode"), QUrl::FullyDecoded);
    if (!queryModes.isEmpty())
        api.modeTexts.append(queryModes);
    const QByteArray headerModes = api.header("fenx-mode");
    if (!headerModes.isEmpty())
        api.modeTexts.append(QString::fromUtf8(headerModes));
    const QByteArray events = api.header("fenx-events");
    if (!events.isEmpty())
        api.modeTexts.append(QStringLiteral("events=") + QString::fromUtf8(events));
    return api;
}

QString ApiRequest::bearerKey() const
{
    // The scheme matches in any case: "BEARER  abc" gives "abc". Another scheme, or "Bearer"
    // without a key, gives an empty string.
    const QByteArray value = header("authorization").trimmed();
    static const QByteArray bearer = "bearer ";
    if (!value.toLower().startsWith(bearer))
        return {};
    return QString::fromUtf8(value.mid(bearer.size()).trimmed());
}

bool ApiRequest::closeAfterAnswer() const
{
    return header("connection").trimmed().toLower() == "close";
}

} // namespace localservice
