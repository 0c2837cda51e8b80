#pragma once

#include "chat/ChatSession.h"
#include "chat/OpenAiConfig.h"
#include "remote/AliyunOSSModel.h"
#include "storage/SessionPo.h"

#include <QList>
#include <optional>

namespace fenx {

// The fields AiChatState::copyWith may replace; a given message list becomes a new ChatSession.
struct AiChatStateChanges {
    std::optional<QList<Message>> messages;
    std::optional<QList<SessionPo>> sessions;
    std::optional<QList<int>> selects;
    std::optional<bool> selectMode;
    std::optional<OpenAiConfig> openAiConfig;
    std::optional<int> sessionMessageCost;
    std::optional<std::optional<AliyunOSSModel>> aliyunOSSModel;
};

// The published state of the chat controller.
struct AiChatState {
    ChatSession messages;
    QList<SessionPo> sessions; // newest first; the first is the current conversation
    QList<int> selects;        // positions chosen in select mode
    bool selectMode = false;
    OpenAiConfig openAiConfig;
    // Tokens reported by the latest answer, or the running total while it arrives.
    int sessionMessageCost = 0;
    // Object-storage credentials for AutoCode uploads; none until fetched.
    std::optional<AliyunOSSModel> aliyunOSSModel;

    AiChatState copyWith(const AiChatStateChanges& changes) const;

    QList<Message> realMessages() const { return messages.realMessages(); }
    // The chosen messages in conversation order, whatever the order of choosing; positions no longer
    // in the conversation are skipped.
    QList<Message> selectMessages() const;

    bool operator==(const AiChatState&) const = default;
};

} // namespace fenx
