/*
 * Converts the chat parameters to and from JSON and makes changed copies. The model is left out of
 * the JSON, so a config read back has the default model, while copyWith keeps the current one.
 */
#include "chat/OpenAiConfig.h"

namespace fenx {

namespace {

template <typename T>
T valueOr(const nlohmann::ordered_json& json, const char* key, T fallback)
{
    if (!json.is_object())
        return fallback;
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return fallback;
    // A number of another kind is converted, not refused: 40.9 reads as 40 for an int field. A
    // string throws.
    return found->get<T>();
}

} // namespace

nlohmann::ordered_json OpenAiConfig::toJson() const
{
    nlohmann::ordered_json json;
    json["temperature"] = temperature;
    json["max_tokens"] = maxTokens;
    json["max_fenx_coin_hint_size"] = maxFenxCoinHintSize;
    json["context_size"] = contextSize;
    return json;
}

OpenAiConfig OpenAiConfig::fromJson(const nlohmann::ordered_json& json)
{
    const OpenAiConfig defaults;
    OpenAiConfig config;
    config.temperature = valueOr(json, "temperature", defaults.temperature);
    config.maxTokens = valueOr(json, "max_tokens", defaults.maxTokens);
    config.maxFenxCoinHintSize = valueOr(json, "max_fenx_coin_hint_size", defaults.maxFenxCoinHintSize);
    config.contextSize = valueOr(json, "context_size", defaults.contextSize);
    return config;
}

OpenAiConfig OpenAiConfig::copyWith(const OpenAiConfigChanges& changes) const
{
    // Starting from a full copy carries the model over. A change that holds 0 still replaces the
    // value; an empty one keeps it.
    OpenAiConfig config = *this;
    config.maxTokens = changes.maxTokens.value_or(maxTokens);
    config.temperature = changes.temperature.value_or(temperature);
    config.maxFenxCoinHintSize = changes.maxFenxCoinHintSize.value_or(maxFenxCoinHintSize);
    config.contextSize = changes.contextSize.value_or(contextSize);
    return config;
}

} // namespace fenx
