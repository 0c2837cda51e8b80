/*
 * Keeps the GPT-4 access record in the secret store as JSON text; both functions share one key and
 * the model's own conversions, so their formats must change together.
 */
#include "remote/Gpt4RequestData.h"

#include "storage/PreferenceKeys.h"
#include "util/PeerJson.h"

namespace fenx {

std::optional<GPT4DataModel> readGpt4RequestData(const SecretStore& secrets)
{
    // An absent value becomes an empty text, so one test covers both.
    const QString stored = secrets.read(prefkeys::kGPT4RequestData).value.value_or(QString());
    if (stored.isEmpty())
        return std::nullopt;
    const auto json = readPeerJson<nlohmann::ordered_json>(stored.toUtf8(), "the stored GPT-4 access");
    if (json.is_discarded())
        return std::nullopt;
    return GPT4DataModel::fromJson(json);
}

bool storeGpt4RequestData(SecretStore& secrets, const GPT4DataModel& data)
{
    return secrets.write(prefkeys::kGPT4RequestData, QString::fromStdString(data.toJson().dump()));
}

} // namespace fenx
