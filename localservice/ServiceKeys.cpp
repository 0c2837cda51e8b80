/*
 * Decides which API keys are accepted and which mode text each one brings along. The list lives in
 * keys.json, which ensureFile creates from the built-in text and modesOf parses again on each
 * call, so an edit takes effect without a restart.
 */
#include "ServiceKeys.h"

#include "JsonText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace localservice {

namespace {

const QString kLocalPrefix = QStringLiteral("sk-local-");

// Local keys only: none of them is a secret.
const char* const kDefaultKeys = R"({
  "acceptPrefix": "sk-local-",
  "keys": {
    "sk-local-test-key-0001": {},
    "sk-local-test-key-0002": {},
    "sk-local-test-key-0003": {},
    "sk-local-revoked-0001": {"error": "invalid_api_key"},
    "sk-local-quota-0001": {"error": "insufficient_quota"},
    "sk-local-billing-0001": {"error": "billing_not_active"},
    "sk-local-stall": {"mode": "stall-ms=30000"},
    "sk-local-drop": {"mode": "drop-after=3"},
    "sk-local-slow": {"mode": "event-delay-ms=200"}
  }
}
)";

} // namespace

ServiceKeys::ServiceKeys(QString dataDir)
    : m_dataDir(std::move(dataDir))
{}

QString ServiceKeys::path() const
{
    return QDir(m_dataDir).filePath(QStringLiteral("keys.json"));
}

bool ServiceKeys::ensureFile(QString* problem) const
{
    if (QFileInfo::exists(path()))
        return true;
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // half-written key list behind. The folder is made first because open needs it to exist.
    QSaveFile file(path());
    if (!QDir().mkpath(m_dataDir) || !file.open(QIODevice::WriteOnly) || file.write(kDefaultKeys) < 0 ||
        !file.commit()) {
        *problem = path() + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

std::optional<QString> ServiceKeys::modesOf(const QString& key, QString* problem) const
{
    QFile file(path());
    // When the file cannot be opened, the built-in list is used instead. Parsing runs without
    // exceptions: malformed text gives a discarded value, which fails the is_object check.
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(kDefaultKeys);
    const nlohmann::json list = nlohmann::json::parse(content.toStdString(), nullptr, false);
    if (!list.is_object()) {
        *problem = path() + QStringLiteral(" is not a JSON object");
        return std::nullopt;
    }
    if (key.isEmpty())
        return std::nullopt;

    // Listed keys go before the prefix rule: "sk-local-quota-0001" also begins with "sk-local-",
    // but has to answer with its error.
    const auto keys = list.find("keys");
    if (keys != list.end() && keys->is_object()) {
        const auto entry = keys->find(key.toStdString());
        if (entry != keys->end()) {
            QStringList modes;
            if (const QString error = textField(*entry, "error"); !error.isEmpty())
                modes.append(QStringLiteral("error=") + error);
            if (const QString mode = textField(*entry, "mode"); !mode.isEmpty())
                modes.append(mode);
            // An entry with both fields gives, for instance,
            // "error=insufficient_quota,stall-ms=300"; an empty entry {} gives "", which still
            // means accepted.
            return modes.join(QLatin1Char(','));
        }
    }
    const QString prefix = list.contains("acceptPrefix") ? textField(list, "acceptPrefix") : kLocalPrefix;
    if (!prefix.isEmpty() && key.startsWith(prefix))
        return QString();
    return std::nullopt;
}

} // namespace localservice
