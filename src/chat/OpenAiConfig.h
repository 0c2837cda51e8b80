#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace fenx {

// The fields OpenAiConfig::copyWith may replace.
struct OpenAiConfigChanges {
    std::optional<int> maxTokens;
    std::optional<double> temperature;
    std::optional<int> maxFenxCoinHintSize;
    std::optional<int> contextSize;
};

// The chat parameters.
struct OpenAiConfig {
    int maxTokens = 2048;
    double temperature = 0.7;
    // Not stored and not used for chat requests: the model is chosen per request.
    QString model = QStringLiteral("text-davinci-003");
    // The coin amount from which the user is warned before a question is charged.
    int maxFenxCoinHintSize = 100000;
    // Earlier context entries sent with a question.
    int contextSize = 40;

    // Keys in order "temperature", "max_tokens", "max_fenx_coin_hint_size", "context_size".
    nlohmann::ordered_json toJson() const;
    // Each missing or null key (or a JSON that is not an object) reads as its default.
    // Throws nlohmann::json::exception when a present value has the wrong type.
    static OpenAiConfig fromJson(const nlohmann::ordered_json& json);

    OpenAiConfig copyWith(const OpenAiConfigChanges& changes) const;

    bool operator==(const OpenAiConfig&) const = default;
};

} // namespace fenx
