/*
 * Converts a chat message between its in-memory form, its stored row and its JSON map: both JSON
 * directions walk MessageColumns, while the copies from and to Message name each member by hand.
 */
#include "storage/MessagePo.h"

namespace fenx {

MessagePo MessagePo::newRow(const Message& message, qint64 sessionId, qint64 createAt)
{
    MessagePo row;
    // message.id is not carried over: id stays -1, which bindValue turns into NULL so that the
    // database assigns one.
    row.sessionId = sessionId;
    row.content = message.content;
    row.createAt = createAt;
    row.type = message.type;
    row.cost = message.cost;
    row.multiple = message.multiple;
    row.subType = message.subType;
    row.realContent = message.realContent;
    row.extraJson = message.extraJson;
    row.generateId = message.generateId;
    return row;
}

nlohmann::ordered_json MessagePo::toJson() const
{
    return rowToJson<MessageColumns>(*this);
}

nlohmann::ordered_json MessagePo::toJsonNoId() const
{
    nlohmann::ordered_json json = toJson();
    json.erase("id");
    return json;
}

MessagePo MessagePo::fromJson(const nlohmann::ordered_json& json)
{
    return rowFromJson<MessageColumns, MessagePo>(json);
}

Message MessagePo::toMessage() const
{
    Message m;
    m.content = content;
    m.cost = cost;
    m.type = type;
    // The row has no status column, so success is set here.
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
