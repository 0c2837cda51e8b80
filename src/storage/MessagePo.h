#pragma once

#include "storage/Message.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace fenx {

// A `chat_message` row.
struct MessagePo {
    qint64 id = -1; // -1: not stored yet, the database assigns one
    qint64 sessionId = 0;
    QString content;
    qint64 createAt = 0;
    int type = 0;
    int cost = 0;
    int multiple = 1;
    int subType = 0;
    QString realContent; // column "real_context"
    QString extraJson;
    QString generateId;

    // A row to insert for message under the session, created now.
    static MessagePo newRow(const Message& message, qint64 sessionId);

    // Keys in column order: "id" (null when -1), "content", "create_at", "cost", "session_id", "type",
    // "multiple", "sub_type", "real_context", "extra_json", "generate_id".
    nlohmann::ordered_json toJson() const;
    nlohmann::ordered_json toJsonNoId() const;
    // "id" (may be null), "cost", "session_id", "content", "create_at" and "type" are required; a missing
    // or null "multiple" reads as 1, "sub_type" as 0, the other texts as "".
    // Throws nlohmann::json::exception on a missing required key or a wrong type.
    static MessagePo fromJson(const nlohmann::ordered_json& json);

    // The chat entry of this row, status success.
    Message toMessage() const;

    bool operator==(const MessagePo&) const = default;
};

} // namespace fenx
