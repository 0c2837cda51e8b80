#pragma once

#include "storage/Message.h"
#include "storage/RowFields.h"

#include <QString>
#include <array>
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

    // A row to insert for message under the session, created at createAt (ms since the epoch).
    static MessagePo newRow(const Message& message, qint64 sessionId, qint64 createAt);

    // The keys of MessageColumns in column order; "id" is null when -1.
    nlohmann::ordered_json toJson() const;
    nlohmann::ordered_json toJsonNoId() const;
    // As MessageColumns says: a missing or null "multiple" reads as 1, "sub_type" as 0, the optional
    // texts as "". Throws nlohmann::json::exception on a missing required key or a wrong type.
    static MessagePo fromJson(const nlohmann::ordered_json& json);

    // The chat entry of this row, status success.
    Message toMessage() const;

    bool operator==(const MessagePo&) const = default;
};

// The columns of `chat_message`, which are also the keys of a message in a backup, in column order.
struct MessageColumns {
    static constexpr std::array<RowField, 11> fields = {{
        {"id", FieldKind::id},
        {"content", FieldKind::text},
        {"create_at", FieldKind::integer},
        {"cost", FieldKind::smallInteger},
        {"session_id", FieldKind::integer},
        {"type", FieldKind::smallInteger},
        {"multiple", FieldKind::smallIntegerOr},
        {"sub_type", FieldKind::smallIntegerOr},
        {"real_context", FieldKind::textOr},
        {"extra_json", FieldKind::textOr},
        {"generate_id", FieldKind::textOr},
    }};

    // Calls visit(field, member...) for each column, with that column's member of every row given:
    // any type that names its members as MessagePo does (the backup reader's rows too).
    template <class Visit, class... Rows>
    static void visit(Visit&& visit, Rows&... rows)
    {
        visit(fields[0], rows.id...);
        visit(fields[1], rows.content...);
        visit(fields[2], rows.createAt...);
        visit(fields[3], rows.cost...);
        visit(fields[4], rows.sessionId...);
        visit(fields[5], rows.type...);
        visit(fields[6], rows.multiple...);
        visit(fields[7], rows.subType...);
        visit(fields[8], rows.realContent...);
        visit(fields[9], rows.extraJson...);
        visit(fields[10], rows.generateId...);
    }
};

} // namespace fenx
