#pragma once

#include "storage/Message.h"

#include "util/Lifetime.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace fenx {

class Services;

class AiChatBloc;
class AppWriterRepository;
class RemoteConfigRepository;
class UserBloc;

// The chat screens' entry: asks questions with the refreshes that fall due, the analytics and request
// logs, the charges reaching the user state and one automatic resend; and exports conversations as text.
class ChatLogic {
public:
    ChatLogic(Services& services, AiChatBloc& chat, UserBloc& user, AppWriterRepository& appWriter,
              RemoteConfigRepository& remoteConfig);

    // The task ends when the answer (or its resend) has ended.
    QCoro::Task<> sendMessage(QString question);
    // The refreshes whose periods have passed: daily coins, remote configuration, proxy, automatic
    // security mode, service and GPT-4 keys, system messages.
    QCoro::Task<> chatUpdate();
    // Writes the messages as text: into a folder the user picks on desktops, shared on phones.
    void shareSaveMessage(const QList<Message>& messages);
    // The export's text: one line per message, by speaker.
    static QString shareText(const QList<Message>& messages, const QString& userName);

private:
    Services& m_services;
    AiChatBloc& m_chat;
    UserBloc& m_user;
    AppWriterRepository& m_appWriter;
    RemoteConfigRepository& m_remoteConfig;
    // Last, so the callbacks it handed to the chat controller end before anything else goes.
    Lifetime m_lifetime;
};

} // namespace fenx
