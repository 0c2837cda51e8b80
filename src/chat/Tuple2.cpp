/*
 * Converts a pair of texts to and from a JSON object with the members item1 and item2; both
 * members are read through one helper.
 */
#include "chat/Tuple2.h"

namespace fenx {

namespace {

QString textOr(const nlohmann::ordered_json& json, const char* key)
{
    if (!json.is_object())
        return {};
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return {};
    // Any other non-string value, such as a number, makes get throw.
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

nlohmann::ordered_json Tuple2::toJson() const
{
    nlohmann::ordered_json json;
    json["item1"] = item1.toStdString();
    json["item2"] = item2.toStdString();
    return json;
}

Tuple2 Tuple2::fromJson(const nlohmann::ordered_json& json)
{
    return Tuple2{textOr(json, "item1"), textOr(json, "item2")};
}

} // namespace fenx
