#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace localservice {

// A JSON string as text; "" for anything else.
inline QString textOf(const nlohmann::json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The text of an object's string field; "" when the value is no object or the field no string.
inline QString textField(const nlohmann::json& object, const char* name)
{
    if (!object.is_object())
        return {};
    const auto field = object.find(name);
    return field == object.end() ? QString() : textOf(*field);
}

} // namespace localservice
