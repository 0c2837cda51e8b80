#pragma once

#include "storage/RowFields.h"

#include <QString>
#include <array>
#include <nlohmann/json.hpp>

namespace fenx {

// A `chat_session` row.
struct SessionPo {
    qint64 id = -1; // -1: not stored yet, the database assigns one
    QString title;
    QString description;
    qint64 createAt = 0;

    // A row to insert, created at createAt; id -1 lets the database choose.
    static SessionPo newRow(const QString& title, const QString& description, qint64 createAt,
                            qint64 id = -1);

    // The keys of SessionColumns in column order; "id" is null when -1.
    nlohmann::ordered_json toJson() const;
    // As SessionColumns says: "id" and "create_at" are required ("id" may be null); missing or null
    // texts read as "".
    // Throws nlohmann::json::exception on a missing required key or a wrong type.
    static SessionPo fromJson(const nlohmann::ordered_json& json);

    bool operator==(const SessionPo&) const = default;
};

// The columns of `chat_session`, which are also the keys of a session in a backup, in column order.
struct SessionColumns {
    static constexpr std::array<RowField, 4> fields = {{
        {"id", FieldKind::id},
        {"title", FieldKind::textOr},
        {"description", FieldKind::textOr},
        {"create_at", FieldKind::integer},
    }};

    // Calls visit(field, member...) for each column, with that column's member of every row given.
    template <class Visit, class... Rows>
    static void visit(Visit&& visit, Rows&... rows)
    {
        visit(fields[0], rows.id...);
        visit(fields[1], rows.title...);
        visit(fields[2], rows.description...);
        visit(fields[3], rows.createAt...);
    }
};

} // namespace fenx
