#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace fenx {

// Temporary object-storage credentials handed out by the backend for uploads. They are secrets: never
// print them; they are stored only in the secret store.
struct AliyunOSSModel {
    QString accessKeyId;
    QString accessKeySecret;
    QString securityToken;
    QString expiration; // a date-time text
    QString ossEndpoint;
    QString bucketName;

    nlohmann::ordered_json toJson() const;
    // Absent members read as ""; none when json is not an object or a member is not a text.
    static std::optional<AliyunOSSModel> fromJson(const nlohmann::ordered_json& json);

    bool operator==(const AliyunOSSModel&) const = default;
};

} // namespace fenx
