#pragma once

#include <QString>
#include <variant>

namespace fenx::ui {

// The inclusive range a chat parameter may take.
struct ParameterRange {
    double minimum;
    double maximum;
    // "<minimum> ~ <maximum>", each with one fractional digit ("5000.0 ~ 5000000.0").
    QString text() const;
    // "请输入数字(<range>)".
    QString hint() const;
};

namespace ranges {
inline constexpr ParameterRange kContextSize{0, 99999};
inline constexpr ParameterRange kMaxFenxCoinHintSize{5000, 5000000};
inline constexpr ParameterRange kMaxTokens{1, 12000};
inline constexpr ParameterRange kTemperature{0.0, 1.0};
} // namespace ranges

// The texts of the four fields as the user left them.
struct ChatParameterTexts {
    QString contextSize;
    QString maxFenxCoinHintSize;
    QString maxTokens;
    QString temperature;
};

struct ChatParameters {
    int contextSize = 0;
    int maxFenxCoinHintSize = 0;
    int maxTokens = 0;
    double temperature = 0;
};

// The parameters when every field holds a number in its range (the integers whole), else the warning for
// the first field that does not, checked in the order temperature, max tokens, coin hint, context size.
std::variant<ChatParameters, QString> checkChatParameters(const ChatParameterTexts& texts);

// A temperature as its field shows it: the shortest exact decimal, with at least one fractional digit.
QString temperatureText(double temperature);

} // namespace fenx::ui
