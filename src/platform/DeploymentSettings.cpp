/*
 * Holds the settings as one JSON object: the defaults built into the binary, with the keys of an
 * optional override file laid over them. Lookups read the merged object by key. An override file
 * that cannot be used leaves the defaults in force, while missing defaults end the program.
 */
#include "platform/DeploymentSettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>

namespace fenx {

namespace {

QJsonObject builtInDefaults()
{
    QFile file(QStringLiteral(":/fenx/deployment.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the built-in deployment settings are missing from the binary");
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

DeploymentSettings::DeploymentSettings()
    : m_values(builtInDefaults())
{}

DeploymentSettings DeploymentSettings::load(const QString& overridePath, QString* problem)
{
    DeploymentSettings settings;
    QFile file(overridePath);
    // Having no override file is a normal case: nothing is logged and *problem keeps what the
    // caller put there.
    if (overridePath.isEmpty() || !file.exists())
        return settings;
    auto report = [&](const QString& why) {
        if (problem)
            *problem = why;
        qWarning().noquote() << "deployment settings:" << why << "- using the built-in defaults";
    };
    if (!file.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("cannot read %1: %2").arg(overridePath, file.errorString()));
        return settings;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        report(QStringLiteral("%1 is not a JSON object (%2)").arg(overridePath, error.errorString()));
        return settings;
    }
    const QJsonObject overrides = doc.object();
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        // The ids are merged one by one, so a file may name just those it changes: defaults
        // {"a":"1","b":"2"} with {"b":"3"} give a=1, b=3. A plain insert would drop a.
        if (it.key() == QLatin1String("backendIds") && it.value().isObject()) {
            QJsonObject ids = settings.m_values.value(it.key()).toObject();
            const QJsonObject given = it.value().toObject();
            for (auto id = given.begin(); id != given.end(); ++id)
                ids.insert(id.key(), id.value());
            settings.m_values.insert(it.key(), ids);
        } else {
            // Other values replace the default whole, nested objects included.
            settings.m_values.insert(it.key(), it.value());
        }
    }
    return settings;
}

QString DeploymentSettings::defaultOverridePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/deployment.json");
}

QString DeploymentSettings::text(const QString& key) const
{
    // An unknown key or a value that is not a JSON string gives an empty text; the number 8080
    // must be written as "8080".
    return m_values.value(key).toString();
}

QString DeploymentSettings::backendId(const QString& role) const
{
    // A role without an id of its own answers with the role name itself.
    return m_values.value(QStringLiteral("backendIds")).toObject().value(role).toString(role);
}

} // namespace fenx
