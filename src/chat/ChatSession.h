#pragma once

#include "storage/Message.h"

#include <QList>
#include <nlohmann/json.hpp>

namespace fenx {

// One {"role", "content"} entry of a request's message list.
nlohmann::ordered_json roleMessage(const char* role, const QString& content);

// The conversation in memory, oldest entry first.
class ChatSession {
public:
    ChatSession() = default;
    explicit ChatSession(QList<Message> messages)
        : m_messages(std::move(messages))
    {}

    const QList<Message>& messages() const { return m_messages; }
    bool isEmpty() const { return m_messages.isEmpty(); }
    // Every entry but the program's system texts.
    QList<Message> realMessages() const;
    nlohmann::ordered_json contextApiData() const { return getContextFromMessageList(m_messages); }

    // The conversation as the model sees it: an array of {"role", "content"} objects in conversation
    // order. Questions are "user", finished answers "assistant"; system texts and answers that did not
    // finish (still arriving, failed, cancelled) are left out. The shown content is sent, not realContent.
    static nlohmann::ordered_json getContextFromMessageList(const QList<Message>& messages);

    bool operator==(const ChatSession&) const = default;

private:
    QList<Message> m_messages;
};

} // namespace fenx
