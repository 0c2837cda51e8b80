#include "remote/Gpt4RequestData.h"

#include "storage/PreferenceKeys.h"

namespace fenx {

std::optional<GPT4DataModel> readGpt4RequestData(const Preferences& store)
{
    const QString stored = store.getString(prefkeys::kGPT4RequestData).value_or(QString());
    if (stored.isEmpty())
        return std::nullopt;
    // Plain JSON until the key cipher (Salsa20Util) exists; from then on the text is stored enciphered
    // and is deciphered here, before the parse.
    const auto json = nlohmann::ordered_json::parse(stored.toStdString(), nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return GPT4DataModel::fromJson(json);
}

} // namespace fenx
