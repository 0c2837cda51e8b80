/*
 * Estimates the coin range of the next question from the text of the context entries to be sent
 * and the user's answer limit, weighted by fees from the remote configuration. Questions that cost
 * nothing return before that configuration is read.
 */
#include "chat/NextTokenCost.h"

#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/LastElements.h"
#include "remote/Services.h"
#include "util/Graphemes.h"

#include <QDebug>
#include <exception>

namespace fenx {

std::optional<std::pair<qint64, qint64>> mayNextTokenCost(const Services& services, const AiChatState& state,
                                                          const CostSwitches& switches)
{
    // AutoCode questions and private-key questions without GPT-4 cost no coins.
    if (switches.useApp || (switches.usePrivateKey && !switches.useGPT4))
        return std::nullopt;
    try {
        // Evaluated with an empty user id: with an entry for the switch the hint is never shown.
        if (!funcEnable(services, funckeys::kEnableFenxCoinCostHint, QString(), true, true))
            return std::nullopt;
        const auto config = services.remote.current();
        const double factor = switches.useGPT4 ? config->gpt4StreamFee : config->gpt35StreamFee;
        const nlohmann::ordered_json sent =
            getLastNElements(state.messages.contextApiData(), state.openAiConfig.contextSize);
        // The whole JSON dump is measured, so keys, quotes and roles count too. The cast cuts the
        // fraction: 1001 graphemes at a factor of 1.5 give 1501.
        const auto prompt = static_cast<qint64>(
            static_cast<double>(graphemeCount(QString::fromStdString(sent.dump()))) * factor);
        const qint64 maxTokens = state.openAiConfig.maxTokens;
        // The low end assumes no answer text, the high end an answer that fills maxTokens: a
        // prompt of 1200 with 2048 tokens gives 1200 to 3248.
        qint64 low = switches.useContext ? prompt : 0;
        qint64 high = switches.useContext ? maxTokens + prompt : maxTokens;
        if (switches.useGPT4) {
            low *= config->gpt4Fee;
            high *= config->gpt4Fee;
        }
        return std::make_pair(low, high);
    } catch (const std::exception& error) {
        qDebug() << "mayNextTokenCost:" << error.what();
        return std::nullopt;
    }
}

} // namespace fenx
