#include "storage/SessionPo.h"

#include "platform/AppContext.h"
#include "storage/JsonFields.h"

namespace fenx {

SessionPo SessionPo::newRow(const QString& title, const QString& description, qint64 id)
{
    return SessionPo{id, title, description, appContext().platform.clock->nowMs()};
}

nlohmann::ordered_json SessionPo::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = id == -1 ? nlohmann::ordered_json() : nlohmann::ordered_json(id);
    json["title"] = title.toStdString();
    json["description"] = description.toStdString();
    json["create_at"] = createAt;
    return json;
}

SessionPo SessionPo::fromJson(const nlohmann::ordered_json& json)
{
    SessionPo row;
    row.id = jsonfields::idOrNew(json);
    row.title = jsonfields::textOr(json, "title");
    row.description = jsonfields::textOr(json, "description");
    row.createAt = json.at("create_at").get<qint64>();
    return row;
}

} // namespace fenx
