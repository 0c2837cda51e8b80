/*
 * Reads the service's credentials from config.json on top of the built-in defaults. A config comes
 * back on each path, so the caller has to look at *problem to learn that an existing file could
 * not be opened or parsed.
 */
#include "ServiceConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace localservice {

ServiceConfig ServiceConfig::load(const QString& dataDir, QString* problem)
{
    ServiceConfig config;
    QFile file(QDir(dataDir).filePath(QStringLiteral("config.json")));
    if (!file.exists())
        return config;
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.fileName() + QStringLiteral(": ") + file.errorString();
        return config;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        *problem = file.fileName() + QStringLiteral(" is not a JSON object");
        return config;
    }
    const QJsonObject values = document.object();
    // A missing or non-string value keeps the default: {"leanCloudAppId": 5} leaves the built-in
    // id in place.
    config.leanCloudAppId = values.value(QStringLiteral("leanCloudAppId")).toString(config.leanCloudAppId);
    config.leanCloudAppKey = values.value(QStringLiteral("leanCloudAppKey")).toString(config.leanCloudAppKey);
    config.leanCloudMasterKey = values.value(QStringLiteral("leanCloudMasterKey")).toString();
    return config;
}

} // namespace localservice
