#pragma once

#include <QString>
#include <optional>

namespace fenx {

// The fields OpenAiAnswer::copyWith may replace.
struct OpenAiAnswerChanges {
    std::optional<int> subType;
    std::optional<QString> showResult;
    std::optional<QString> realResult;
    std::optional<QString> extraJson;
};

// The result of one model request. Only the AutoCode mode sets the last three fields.
struct OpenAiAnswer {
    int totalTokens = 0; // estimated tokens of prompt plus answer
    QString showResult;  // the answer, or an error marker
    int subType = 0;
    QString realResult;
    QString extraJson;

    OpenAiAnswer copyWith(const OpenAiAnswerChanges& changes) const
    {
        OpenAiAnswer answer = *this;
        answer.subType = changes.subType.value_or(subType);
        answer.showResult = changes.showResult.value_or(showResult);
        answer.realResult = changes.realResult.value_or(realResult);
        answer.extraJson = changes.extraJson.value_or(extraJson);
        return answer;
    }

    bool operator==(const OpenAiAnswer&) const = default;
};

} // namespace fenx
