#include "remote/Gpt4RequestData.h"

#include "storage/PreferenceKeys.h"
#include "util/Salsa20Util.h"

namespace fenx {

std::optional<GPT4DataModel> readGpt4RequestData(const Preferences& store)
{
    const QString stored = store.getString(prefkeys::kGPT4RequestData).value_or(QString());
    if (stored.isEmpty())
        return std::nullopt;
    const auto plain = Salsa20Util::decrypt(stored);
    if (!plain)
        return std::nullopt;
    const auto json = nlohmann::ordered_json::parse(plain->toStdString(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return GPT4DataModel::fromJson(json);
}

bool storeGpt4RequestData(Preferences& store, const GPT4DataModel& data)
{
    const auto cipher = Salsa20Util::encrypt(QString::fromStdString(data.toJson().dump()));
    if (!cipher)
        return false;
    store.setString(prefkeys::kGPT4RequestData, *cipher);
    return true;
}

} // namespace fenx
