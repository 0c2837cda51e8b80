#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace fenx {

// The GPT-4 access the backend hands out with a GPT-4 key: the key, the proxies for GPT-4 requests
// (ordinary and in security mode) and the balances a user must hold to use it.
struct GPT4DataModel {
    QString key;
    QString url;
    QString securityUrl;
    int type = -1;
    // Least sum of the free and the permanent balance.
    int fenxCoinTotalLimit = -1;
    // Least free (daily) balance.
    int fenxCoinLimit = -1;
    // Least permanent balance.
    int fenxCoinVipLimit = -1;

    nlohmann::ordered_json toJson() const;
    // Missing or null members read as "" and -1. None when json is not an object, a text member is
    // not a string, or an integer member is not an integer that fits.
    static std::optional<GPT4DataModel> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const GPT4DataModel&) const = default;
};

} // namespace fenx
