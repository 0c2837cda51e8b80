/*
 * Turns the texts of the chat parameter form into typed values, or into one warning to show. A
 * helper trims, parses and range-checks each text and returns nothing on failure; the first
 * failure ends the check. The ranges that decide also supply the numbers in the warnings and
 * hints, so the wording follows the limits.
 */
#include "ui/settings/ChatParameterCheck.h"

#include <QLocale>
#include <optional>

namespace fenx::ui {

namespace {

bool within(double value, const ParameterRange& range)
{
    // Written so that NaN is outside every range.
    return value >= range.minimum && value <= range.maximum;
}

std::optional<double> decimalIn(const QString& text, const ParameterRange& range)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // A failed parse yields 0, which lies inside the temperature range, so ok has to be tested as
    // well.
    if (!ok || !within(value, range))
        return std::nullopt;
    return value;
}

std::optional<int> integerIn(const QString& text, const ParameterRange& range)
{
    bool ok = false;
    // Clears ok for "12.5" and for numbers too large for an int, so neither is rounded or cut off.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || !within(value, range))
        return std::nullopt;
    return value;
}

QString integerWarning(const QString& name, const ParameterRange& range)
{
    return name + QStringLiteral(" 请输入 ") + range.text() + QStringLiteral(" 之间的整数!");
}

} // namespace

QString ParameterRange::text() const
{
    return QString::number(minimum, 'f', 1) + QStringLiteral(" ~ ") + QString::number(maximum, 'f', 1);
}

QString ParameterRange::hint() const
{
    return QStringLiteral("请输入数字(") + text() + QStringLiteral(")");
}

std::variant<ChatParameters, QString> checkChatParameters(const ChatParameterTexts& texts)
{
    const auto temperature = decimalIn(texts.temperature, ranges::kTemperature);
    if (!temperature)
        return QString(QStringLiteral("Temperature 请输入 ") + ranges::kTemperature.text() +
                       QStringLiteral(" 之间的小数!"));
    const auto maxTokens = integerIn(texts.maxTokens, ranges::kMaxTokens);
    if (!maxTokens)
        return integerWarning(QStringLiteral("MaxToken"), ranges::kMaxTokens);
    const auto coinHint = integerIn(texts.maxFenxCoinHintSize, ranges::kMaxFenxCoinHintSize);
    if (!coinHint)
        return integerWarning(QStringLiteral("铎值大额扣费提示数量"), ranges::kMaxFenxCoinHintSize);
    const auto contextSize = integerIn(texts.contextSize, ranges::kContextSize);
    if (!contextSize)
        return integerWarning(QStringLiteral("上下文联想消息条数"), ranges::kContextSize);
    // Filled by position in the order of the struct, not of the checks; the first three are all
    // int, so a swap would still compile.
    return ChatParameters{*contextSize, *coinHint, *maxTokens, *temperature};
}

QString temperatureText(double temperature)
{
    QString text = QString::number(temperature, 'g', QLocale::FloatingPointShortest);
    // Turns "1" into "1.0" and leaves "0.7" alone; the letters keep "1e-05", "nan" and "inf" from
    // getting a suffix.
    const bool plainInteger = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
                              !text.contains(QLatin1Char('n')) && !text.contains(QLatin1Char('i'));
    if (plainInteger)
        text += QStringLiteral(".0");
    return text;
}

} // namespace fenx::ui
