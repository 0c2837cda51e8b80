/*
 * Converts a set of storage access fields to a JSON object and back. Both directions spell out the
 * same six keys, so a key renamed in one must be renamed in the other.
 */
#include "remote/AliyunOSSModel.h"

#include "storage/JsonFields.h"

namespace fenx {

nlohmann::ordered_json AliyunOSSModel::toJson() const
{
    nlohmann::ordered_json json;
    json["accessKeyId"] = accessKeyId.toStdString();
    json["accessKeySecret"] = accessKeySecret.toStdString();
    json["securityToken"] = securityToken.toStdString();
    json["expiration"] = expiration.toStdString();
    json["ossEndpoint"] = ossEndpoint.toStdString();
    json["bucketName"] = bucketName.toStdString();
    return json;
}

std::optional<AliyunOSSModel> AliyunOSSModel::fromJson(const nlohmann::ordered_json& json)
{
    if (!json.is_object())
        return std::nullopt;
    using jsonfields::textOr;
    // A JSON exception from any field gives up the whole model, so a half-filled one is not
    // returned.
    try {
        // The values are matched to the members by position, not by key.
        return AliyunOSSModel{textOr(json, "accessKeyId"),   textOr(json, "accessKeySecret"),
                              textOr(json, "securityToken"), textOr(json, "expiration"),
                              textOr(json, "ossEndpoint"),   textOr(json, "bucketName")};
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace fenx
