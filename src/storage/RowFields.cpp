/*
 * Builds SQL text and reads JSON values from a list of RowFields. The statement builders emit only
 * names and placeholders; bindColumns later supplies the values in the same column order. For
 * readJson the member's C++ type picks the overload, and the field's kind then chooses between
 * required and optional.
 */
#include "storage/RowFields.h"

#include "storage/JsonFields.h"

namespace fenx {

namespace {

std::string joined(std::span<const RowField> fields, std::string_view after)
{
    std::string out;
    for (const RowField& field : fields) {
        if (!out.empty())
            out += ", ";
        out += field.name;
        out += after;
    }
    return out;
}

} // namespace

std::string columnList(std::span<const RowField> fields)
{
    return joined(fields, "");
}

std::string placeholders(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += i == 0 ? "?" : ", ?";
    return out;
}

std::string assignments(std::span<const RowField> fields)
{
    return joined(fields, " = ?");
}

std::string insertStatement(std::string_view table, std::span<const RowField> fields)
{
    // REPLACE drops a row whose id is already taken, so the new row's defaults overwrite old
    // values too.
    return "INSERT OR REPLACE INTO " + std::string(table) + " (" + columnList(fields) + ") VALUES (" +
           placeholders(fields.size()) + ")";
}

namespace rowfields {

void readJson(const Json& json, const RowField& field, qint64& value)
{
    const std::string key(field.name);
    if (field.kind == FieldKind::id)
        value = jsonfields::idOrNew(json);
    else
        value = json.at(key).get<qint64>();
}

void readJson(const Json& json, const RowField& field, int& value)
{
    const std::string key(field.name);
    // The value passed in is the fallback: rowFromJson starts from a fresh row, so a missing
    // "multiple" stays 1.
    if (field.kind == FieldKind::smallIntegerOr)
        value = static_cast<int>(jsonfields::integerOr(json, key.c_str(), value));
    else
        value = json.at(key).get<int>();
}

void readJson(const Json& json, const RowField& field, QString& value)
{
    const std::string key(field.name);
    if (field.kind == FieldKind::text)
        value = jsonfields::requiredText(json, key.c_str());
    else
        value = jsonfields::textOr(json, key.c_str());
}

} // namespace rowfields

} // namespace fenx
