/*
 * Creates session rows and converts them to and from JSON, both directions following
 * SessionColumns so that the keys agree.
 */
#include "storage/SessionPo.h"

namespace fenx {

SessionPo SessionPo::newRow(const QString& title, const QString& description, qint64 createAt, qint64 id)
{
    return SessionPo{id, title, description, createAt};
}

nlohmann::ordered_json SessionPo::toJson() const
{
    return rowToJson<SessionColumns>(*this);
}

SessionPo SessionPo::fromJson(const nlohmann::ordered_json& json)
{
    return rowFromJson<SessionColumns, SessionPo>(json);
}

} // namespace fenx
