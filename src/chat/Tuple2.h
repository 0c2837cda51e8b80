#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace fenx {

// A pair of texts: a file (name, text), a folder and its entry page, an address and an error text.
struct Tuple2 {
    QString item1;
    QString item2;

    nlohmann::ordered_json toJson() const;
    // Missing or null members read as "".
    static Tuple2 fromJson(const nlohmann::ordered_json& json);

    bool operator==(const Tuple2&) const = default;
};

} // namespace fenx
