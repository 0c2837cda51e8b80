/*
 * Derives new values from a chat state without changing it: a copy with some fields replaced, and
 * the messages standing at the chosen positions.
 */
#include "chat/AiChatState.h"

#include <algorithm>

namespace fenx {

AiChatState AiChatState::copyWith(const AiChatStateChanges& changes) const
{
    AiChatState state = *this;
    if (changes.messages)
        state.messages = ChatSession(*changes.messages);
    if (changes.sessions)
        state.sessions = *changes.sessions;
    if (changes.selects)
        state.selects = *changes.selects;
    if (changes.selectMode)
        state.selectMode = *changes.selectMode;
    if (changes.openAiConfig)
        state.openAiConfig = *changes.openAiConfig;
    if (changes.sessionMessageCost)
        state.sessionMessageCost = *changes.sessionMessageCost;
    // Two optionals are nested here: an empty inner one clears the stored credentials, an empty
    // outer one keeps them.
    if (changes.aliyunOSSModel)
        state.aliyunOSSModel = *changes.aliyunOSSModel;
    return state;
}

QList<Message> AiChatState::selectMessages() const
{
    // Sorting works on a copy; a position chosen twice yields its message twice.
    QList<int> positions = selects;
    std::sort(positions.begin(), positions.end());
    const QList<Message>& all = messages.messages();
    QList<Message> chosen;
    for (int position : positions) {
        if (position >= 0 && position < all.size())
            chosen.append(all.at(position));
    }
    return chosen;
}

} // namespace fenx
