/*
 * Converts the GPT-4 access record to ordered JSON and back. Decoding starts from a default record
 * and lets the two member readers overwrite only what is present, so absent members keep their
 * defaults. The first member refused rejects the whole record.
 */
#include "remote/Gpt4DataModel.h"

#include <limits>

namespace fenx {

namespace {

using Json = nlohmann::ordered_json;

// Reads one member into *out; false when it is present with the wrong type.
bool readText(const Json& json, const char* key, QString* out)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return true;
    if (!found->is_string())
        return false;
    *out = QString::fromStdString(found->get<std::string>());
    return true;
}

// Accepts only integers that fit int: 3000000000 and 2.5 are both refused, and *out then stays
// untouched.
bool readInt(const Json& json, const char* key, int* out)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return true;
    // Unsigned values are tested first because is_number_integer() is true for them as well, and
    // reading 18446744073709551615 as a signed 64-bit value would wrap to -1 and pass the range
    // check below.
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<int>::max()))
            return false;
        *out = int(value);
        return true;
    }
    if (!found->is_number_integer())
        return false;
    const auto value = found->get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    *out = int(value);
    return true;
}

} // namespace

Json GPT4DataModel::toJson() const
{
    Json json;
    json["key"] = key.toStdString();
    json["url"] = url.toStdString();
    json["securityUrl"] = securityUrl.toStdString();
    json["type"] = type;
    json["fenxCoinTotalLimit"] = fenxCoinTotalLimit;
    json["fenxCoinLimit"] = fenxCoinLimit;
    json["fenxCoinVipLimit"] = fenxCoinVipLimit;
    return json;
}

std::optional<GPT4DataModel> GPT4DataModel::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    GPT4DataModel data;
    // The && chain stops at the first refusal, and the half-filled record is then dropped.
    const bool ok = readText(json, "key", &data.key) && readText(json, "url", &data.url) &&
                    readText(json, "securityUrl", &data.securityUrl) && readInt(json, "type", &data.type) &&
                    readInt(json, "fenxCoinTotalLimit", &data.fenxCoinTotalLimit) &&
                    readInt(json, "fenxCoinLimit", &data.fenxCoinLimit) &&
                    readInt(json, "fenxCoinVipLimit", &data.fenxCoinVipLimit);
    if (!ok)
        return std::nullopt;
    return data;
}

} // namespace fenx
