/*
 * Keeps one JSON record on disk and serves it as the single object of a queryable REST class.
 * ensureRecord must have created the file before query has anything to return. From then on query
 * checks the credentials, parses the `where` filter, builds the object from the file's text and
 * timestamps, and answers a list of one or none. The methods share only the data directory and the
 * configuration, so no state passes from one request to the next.
 */
#include "FenxInitClass.h"

#include "FormQuery.h"
#include "RestClassCredentials.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUrlQuery>

namespace localservice {

namespace {

const QString kObjectId = QStringLiteral("64f1c2a9e4b0d7a35c8e9b12");

QString timestamp(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Numbers compare by value, whether written as 1 or 1.0.
bool sameValue(const QJsonValue& a, const QJsonValue& b)
{
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    return a == b;
}

// Tests top-level fields for equality. A field missing from the object fails the match, and an
// empty `where` matches because the loop never runs.
bool matches(const QJsonObject& object, const QJsonObject& where)
{
    for (auto it = where.begin(); it != where.end(); ++it) {
        if (!object.contains(it.key()) || !sameValue(object.value(it.key()), it.value()))
            return false;
    }
    return true;
}

// Statuses without a case of their own, 500 and 418 alike, share the default text.
QString errorText(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("Bad request.");
    case 401:
        return QStringLiteral("Unauthorized.");
    case 403:
        return QStringLiteral("Forbidden to find by class permissions.");
    case 404:
        return QStringLiteral("Resource not found.");
    case 429:
        return QStringLiteral("Too many requests.");
    case 502:
    case 503:
    case 504:
        return QStringLiteral("The service is under maintenance.");
    default:
        return QStringLiteral("Internal server error.");
    }
}

} // namespace

FenxInitClass::FenxInitClass(QString dataDir, ServiceConfig config)
    : m_dataDir(std::move(dataDir))
    , m_config(std::move(config))
{}

QString FenxInitClass::recordPath() const
{
    return QDir(m_dataDir).filePath(QStringLiteral("FenxInit.json"));
}

bool FenxInitClass::ensureRecord(const QString& serviceOrigin, QString* problem) const
{
    // An existing file is left as it is, so edits to the record survive a restart.
    if (QFileInfo::exists(recordPath()))
        return true;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no half-written record. The directory has to exist before open, hence mkpath comes
    // first.
    QSaveFile file(recordPath());
    if (!QDir().mkpath(m_dataDir) || !file.open(QIODevice::WriteOnly) ||
        file.write(defaultFenxInitRecord(serviceOrigin)) < 0 || !file.commit()) {
        *problem = recordPath() + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

HttpAnswer FenxInitClass::error(int status)
{
    return HttpAnswer::json(
        status, QJsonObject{{QStringLiteral("code"), status}, {QStringLiteral("error"), errorText(status)}});
}

HttpAnswer FenxInitClass::query(const QHttpServerRequest& request) const
{
    if (!RestClassCredentials(m_config).accepts(request, QDateTime::currentMSecsSinceEpoch()))
        return error(401);

    QJsonObject where;
    // formQuery has already turned "+" into an encoded space, so FullyDecoded below yields the
    // JSON text as the client wrote it.
    const QUrlQuery query = formQuery(request.url());
    if (query.hasQueryItem(QStringLiteral("where"))) {
        const QString text = query.queryItemValue(QStringLiteral("where"), QUrl::FullyDecoded);
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        // Text that does not parse, an empty value and a JSON array all end here with 400; `{}`
        // passes and filters nothing.
        if (!document.isObject()) {
            return HttpAnswer::json(
                400, QJsonObject{{QStringLiteral("code"), 107},
                                 {QStringLiteral("error"),
                                  QStringLiteral("Invalid value for where: a JSON object is expected.")}});
        }
        where = document.object();
    }

    QJsonArray results;
    QFile file(recordPath());
    // A record that is missing or cannot be opened gives an empty list with status 200, not an
    // error.
    if (file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(file);
        // Not every file system records a birth time; the modification time then stands in for it.
        const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
        const QJsonObject object{
            {QStringLiteral("InitJson"), QString::fromUtf8(file.readAll())},
            {QStringLiteral("type"), 1},
            {QStringLiteral("createdAt"), timestamp(created)},
            {QStringLiteral("updatedAt"), timestamp(info.lastModified())},
            {QStringLiteral("objectId"), kObjectId},
        };
        // The filter runs on the finished object, so `where` may name any of its five fields, the
        // timestamps included.
        if (matches(object, where))
            results.append(object);
    }
    return HttpAnswer::json(200, QJsonObject{{QStringLiteral("results"), results}});
}

} // namespace localservice
