#include "storage/MessagePo.h"

#include "platform/AppContext.h"
#include "storage/JsonFields.h"

namespace fenx {

MessagePo MessagePo::newRow(const Message& message, qint64 sessionId)
{
    MessagePo row;
    row.sessionId = sessionId;
    row.content = message.content;
    row.createAt = appContext().platform.clock->nowMs();
    row.type = message.type;
    row.cost = message.cost;
    row.multiple = message.multiple;
    row.subType = message.subType;
    row.realContent = message.realContent;
    row.extraJson = message.extraJson;
    row.generateId = message.generateId;
    return row;
}

namespace {

// The columns after "id", in column order, added to json in place (a backup holds many rows).
void putColumnsAfterId(const MessagePo& row, nlohmann::ordered_json& json)
{
    json["content"] = row.content.toStdString();
    json["create_at"] = row.createAt;
    json["cost"] = row.cost;
    json["session_id"] = row.sessionId;
    json["type"] = row.type;
    json["multiple"] = row.multiple;
    json["sub_type"] = row.subType;
    json["real_context"] = row.realContent.toStdString();
    json["extra_json"] = row.extraJson.toStdString();
    json["generate_id"] = row.generateId.toStdString();
}

} // namespace

nlohmann::ordered_json MessagePo::toJson() const
{
    nlohmann::ordered_json json;
    json["id"] = id == -1 ? nlohmann::ordered_json() : nlohmann::ordered_json(id);
    putColumnsAfterId(*this, json);
    return json;
}

nlohmann::ordered_json MessagePo::toJsonNoId() const
{
    nlohmann::ordered_json json;
    putColumnsAfterId(*this, json);
    return json;
}

MessagePo MessagePo::fromJson(const nlohmann::ordered_json& json)
{
    MessagePo row;
    row.id = jsonfields::idOrNew(json);
    row.cost = json.at("cost").get<int>();
    row.sessionId = json.at("session_id").get<qint64>();
    row.content = jsonfields::requiredText(json, "content");
    row.createAt = json.at("create_at").get<qint64>();
    row.type = json.at("type").get<int>();
    row.multiple = static_cast<int>(jsonfields::integerOr(json, "multiple", 1));
    row.subType = static_cast<int>(jsonfields::integerOr(json, "sub_type", 0));
    row.realContent = jsonfields::textOr(json, "real_context");
    row.extraJson = jsonfields::textOr(json, "extra_json");
    row.generateId = jsonfields::textOr(json, "generate_id");
    return row;
}

Message MessagePo::toMessage() const
{
    Message m;
    m.content = content;
    m.cost = cost;
    m.type = type;
    m.status = MsgStatus::success;
    m.multiple = multiple;
    m.id = id;
    m.createAt = createAt;
    m.subType = subType;
    m.realContent = realContent;
    m.extraJson = extraJson;
    m.generateId = generateId;
    return m;
}

} // namespace fenx
