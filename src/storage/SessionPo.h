#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace fenx {

// A `chat_session` row.
struct SessionPo {
    qint64 id = -1; // -1: not stored yet, the database assigns one
    QString title;
    QString description;
    qint64 createAt = 0;

    // A row to insert, created now; id -1 lets the database choose.
    static SessionPo newRow(const QString& title, const QString& description, qint64 id = -1);

    // Keys "id" (null when -1), "title", "description", "create_at".
    nlohmann::ordered_json toJson() const;
    // "id" and "create_at" are required ("id" may be null); missing or null texts read as "".
    // Throws nlohmann::json::exception on a missing required key or a wrong type.
    static SessionPo fromJson(const nlohmann::ordered_json& json);

    bool operator==(const SessionPo&) const = default;
};

} // namespace fenx
