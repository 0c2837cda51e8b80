#pragma once

#include "chat/AiChatState.h"

#include <optional>
#include <utility>

namespace fenx {

class Services;

// The user's switches that decide what the next question may cost.
struct CostSwitches {
    bool useContext = false;
    bool useGPT4 = false;
    bool usePrivateKey = false;
    bool useApp = false;
};

// The range (low, high) of coins the next question may cost, shown as a hint in the input box; none
// when such questions cost no coins, when the remote switch hides the hint, or on any error.
std::optional<std::pair<qint64, qint64>> mayNextTokenCost(const Services& services, const AiChatState& state,
                                                          const CostSwitches& switches);

} // namespace fenx
