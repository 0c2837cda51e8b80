#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace localservice {

// The string queries of a document listing: equal("attr", [values]) (or one value), notEqual, limit(n),
// offset(n). Other methods are refused.
struct DocumentQuery {
    struct Condition {
        std::string attribute;
        bool equal = true;     // false: notEqual
        nlohmann::json values; // an array
    };
    std::vector<Condition> conditions;
    int limit = 25;
    int offset = 0;

    // The queries of the texts; none with the reason in *problem.
    static std::optional<DocumentQuery> parse(const QStringList& texts, QString* problem);
    bool matches(const nlohmann::json& document) const;
};

} // namespace localservice
