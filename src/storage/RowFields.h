#pragma once

#include "storage/Database.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace fenx {

// The columns of a stored record are listed once, in a table of its own (MessageColumns,
// SessionColumns): the SQL column lists, the keys of its JSON row map and of a backup, and what each
// value may be all come from that table. Column order is key order: stored files and other clients
// rely on both.

// What a column holds, and how its JSON value reads.
enum class FieldKind {
    id,             // integer; JSON null (and the row value -1) stands for a row not stored yet
    integer,        // 64-bit integer, required
    smallInteger,   // integer within int, required
    smallIntegerOr, // within int; a missing or null key keeps the row default
    text,           // text, required and never null
    textOr,         // text; a missing or null key reads as ""
};

struct RowField {
    std::string_view name; // the column, and the key in JSON
    FieldKind kind;
};

// "a, b, c"
std::string columnList(std::span<const RowField> fields);
// "?, ?, ?" for as many columns
std::string placeholders(std::size_t count);
// "a = ?, b = ?"
std::string assignments(std::span<const RowField> fields);
// Inserts or replaces a whole row of table.
std::string insertStatement(std::string_view table, std::span<const RowField> fields);

namespace rowfields {

using Json = nlohmann::ordered_json;

inline Json jsonValue(const RowField& field, qint64 value)
{
    return field.kind == FieldKind::id && value == -1 ? Json() : Json(value);
}
inline Json jsonValue(const RowField&, int value)
{
    return Json(value);
}
inline Json jsonValue(const RowField&, const QString& value)
{
    return Json(value.toStdString());
}

// Required keys throw nlohmann::json::exception when missing or of a wrong type; optional ones keep
// the row default when missing or null.
void readJson(const Json& json, const RowField& field, qint64& value);
void readJson(const Json& json, const RowField& field, int& value);
void readJson(const Json& json, const RowField& field, QString& value);

inline void bindValue(Query& q, const RowField& field, qint64 value)
{
    if (field.kind == FieldKind::id && value == -1)
        q.bindNull(); // the database assigns one
    else
        q.bind(value);
}
inline void bindValue(Query& q, const RowField&, int value)
{
    q.bind(value);
}
inline void bindValue(Query& q, const RowField&, const QString& value)
{
    q.bind(value);
}
inline void bindValue(Query& q, const RowField&, std::string_view utf8)
{
    q.bind(utf8);
}

// NULL keeps the row default.
inline void readColumn(const Query& q, int column, qint64& value)
{
    value = q.integerOr(column, value);
}
inline void readColumn(const Query& q, int column, int& value)
{
    value = static_cast<int>(q.integerOr(column, value));
}
inline void readColumn(const Query& q, int column, QString& value)
{
    value = q.text(column);
}

} // namespace rowfields

// The row map of row: every column under its key, in column order.
template <class Columns, class Row>
nlohmann::ordered_json rowToJson(const Row& row)
{
    nlohmann::ordered_json json;
    Columns::visit(
        [&json](const RowField& field, const auto& value) {
            json[std::string(field.name)] = rowfields::jsonValue(field, value);
        },
        row);
    return json;
}

template <class Columns, class Row>
Row rowFromJson(const nlohmann::ordered_json& json)
{
    Row row;
    Columns::visit([&json](const RowField& field, auto& value) { rowfields::readJson(json, field, value); },
                   row);
    return row;
}

// Binds the columns of row in column order; the id column only when withId.
template <class Columns, class Row>
void bindColumns(Query& q, const Row& row, bool withId)
{
    Columns::visit(
        [&q, withId](const RowField& field, const auto& value) {
            if (withId || field.kind != FieldKind::id)
                rowfields::bindValue(q, field, value);
        },
        row);
}

// Runs an insertStatement of Columns with the values of row.
template <class Columns, class Row>
void insertRow(Database& db, const std::string& statement, const Row& row)
{
    Query q = db.query(statement);
    bindColumns<Columns>(q, row, true);
    q.run();
}

// Reads the current result row, selected with columnList(Columns::fields).
template <class Columns, class Row>
Row readRow(const Query& q)
{
    Row row;
    int column = 0;
    Columns::visit([&q, &column](const RowField&, auto& value) { rowfields::readColumn(q, column++, value); },
                   row);
    return row;
}

} // namespace fenx
