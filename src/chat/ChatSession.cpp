/*
 * Turns the in-memory conversation into the message list a request carries, and filters it for
 * callers that want no system entries.
 */
#include "chat/ChatSession.h"

namespace fenx {

nlohmann::ordered_json roleMessage(const char* role, const QString& content)
{
    nlohmann::ordered_json entry;
    entry["role"] = role;
    entry["content"] = content.toStdString();
    return entry;
}

QList<Message> ChatSession::realMessages() const
{
    QList<Message> real;
    for (const Message& m : m_messages) {
        if (m.type != kMessageTypeSystem)
            real.append(m);
    }
    return real;
}

nlohmann::ordered_json ChatSession::getContextFromMessageList(const QList<Message>& messages)
{
    // Built as an array from the start, so that an empty conversation gives [] and not null.
    auto context = nlohmann::ordered_json::array();
    for (const Message& m : messages) {
        const char* role = nullptr;
        if (m.type == kMessageTypeAsk)
            role = "user";
        else if (m.type == kMessageTypeAnswer && m.status == MsgStatus::success)
            role = "assistant";
        // A null role marks an entry the model must not see.
        if (!role)
            continue;
        context.push_back(roleMessage(role, m.content));
    }
    return context;
}

} // namespace fenx
