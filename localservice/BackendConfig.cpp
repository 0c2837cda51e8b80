/*
 * Builds the backend's settings by starting from the struct's defaults and replacing those that
 * backend.json sets with a usable value. A missing file is normal and leaves *problem untouched,
 * while an unreadable or malformed one sets *problem and still returns usable defaults.
 */
#include "BackendConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace localservice {

BackendConfig BackendConfig::load(const QString& dataDir, QString* problem)
{
    BackendConfig config;
    QFile file(QDir(dataDir).filePath(QStringLiteral("backend.json")));
    if (!file.exists())
        return config;
    // A file that can't be opened yields an empty document, so it ends in the same branch as
    // broken JSON.
    const QJsonDocument document =
        file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
    if (!document.isObject()) {
        *problem = file.fileName() + QStringLiteral(" is not a readable JSON object");
        return config;
    }
    const QJsonObject values = document.object();
    // The type of the default decides the result type. A missing or non-numeric value keeps the
    // default, and a fraction is cut: 90.7 becomes 90.
    const auto number = [&values](const char* name, auto fallback) {
        return static_cast<decltype(fallback)>(
            values.value(QLatin1String(name)).toDouble(static_cast<double>(fallback)));
    };
    config.projectId = values.value(QStringLiteral("projectId")).toString(config.projectId);
    config.sessionSeconds = number("sessionSeconds", config.sessionSeconds);
    config.signInAttemptsPerHour = number("signInAttemptsPerHour", config.signInAttemptsPerHour);
    config.dailyFenxCoin = number("dailyFenxCoin", config.dailyFenxCoin);
    config.inviteRewardFenxCoinVip = number("inviteRewardFenxCoinVip", config.inviteRewardFenxCoinVip);
    config.inviteMaxTimes = number("inviteMaxTimes", config.inviteMaxTimes);
    config.smsResendSeconds = number("smsResendSeconds", config.smsResendSeconds);
    config.gpt4TotalLimit = number("gpt4TotalLimit", config.gpt4TotalLimit);
    config.gpt4DailyLimit = number("gpt4DailyLimit", config.gpt4DailyLimit);
    config.gpt4VipLimit = number("gpt4VipLimit", config.gpt4VipLimit);
    config.ossCredentialSeconds = number("ossCredentialSeconds", config.ossCredentialSeconds);
    // Kept as compact text, which BackendAccounts::create parses for each new account. Anything
    // but an object leaves the default in place.
    if (values.value(QStringLiteral("newAccountPrefs")).isObject())
        config.newAccountPrefs =
            QString::fromUtf8(QJsonDocument(values.value(QStringLiteral("newAccountPrefs")).toObject())
                                  .toJson(QJsonDocument::Compact));
    return config;
}

} // namespace localservice
