#include "remote/Gpt4RequestData.h"

#include "storage/PreferenceKeys.h"

namespace fenx {

std::optional<GPT4DataModel> readGpt4RequestData(const SecretStore& secrets)
{
    const QString stored = secrets.read(prefkeys::kGPT4RequestData).value.value_or(QString());
    if (stored.isEmpty())
        return std::nullopt;
    const auto json = nlohmann::ordered_json::parse(stored.toStdString(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return GPT4DataModel::fromJson(json);
}

bool storeGpt4RequestData(SecretStore& secrets, const GPT4DataModel& data)
{
    return secrets.write(prefkeys::kGPT4RequestData, QString::fromStdString(data.toJson().dump()));
}

} // namespace fenx
