#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// Reading row maps: required keys throw when missing, optional ones fall back when missing or null.
namespace fenx::jsonfields {

// "id" must be present; null means a row not stored yet (-1).
inline qint64 idOrNew(const nlohmann::ordered_json& json)
{
    const auto& id = json.at("id");
    return id.is_null() ? -1 : id.get<qint64>();
}

inline QString requiredText(const nlohmann::ordered_json& json, const char* key)
{
    return QString::fromStdString(json.at(key).get<std::string>());
}

inline QString textOr(const nlohmann::ordered_json& json, const char* key, const QString& fallback = {})
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return fallback;
    return QString::fromStdString(found->get<std::string>());
}

inline qint64 integerOr(const nlohmann::ordered_json& json, const char* key, qint64 fallback)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return fallback;
    return found->get<qint64>();
}

inline bool boolOr(const nlohmann::ordered_json& json, const char* key, bool fallback)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return fallback;
    return found->get<bool>();
}

} // namespace fenx::jsonfields
