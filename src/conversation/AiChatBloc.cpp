// The controller's construction and the program's own texts in the conversation.
#include "conversation/AiChatBloc.h"

#include "remote/Services.h"

namespace fenx {

const QString AiChatBloc::kGreeting = QStringLiteral(
    "欢迎来到芬铎，我是一个全平台的 AI 社区，这是我的智能对话系统。zu很柔弱，还请多多爱护，文明发言哦～");

// The state starts empty. init() later fills in the stored conversation, the sessions and the chat
// parameters.
AiChatBloc::AiChatBloc(Services& services, AppWriterRepository& appWriter, QObject* parent)
    : QObject(parent)
    , StateHolder<AiChatState>(AiChatState{})
    , m_services(services)
    , m_appWriter(appWriter)
    , m_store(services.database, services)
    , m_openAi(services)
    , m_autoCode(services)
{}

Preferences& AiChatBloc::store() const
{
    return m_services.preferences();
}

// Cancels on both roads, the plain chat request and the code-generation driver's own repository,
// because nothing here records which of them is answering.
void AiChatBloc::cancelSend()
{
    m_openAi.cancelRequest();
    m_autoCode.repository().cancelRequest();
}

void AiChatBloc::typeDone()
{
    const QList<Message>& messages = state().messages.messages();
    if (messages.isEmpty())
        return;
    // A hint posted right after an answer may already follow it while it is still being written out.
    qsizetype typing = messages.size() - 1;
    // Searches from the end for the newest entry still being written out. With question, answer
    // (typing) and hint (success), the hint is passed over and the answer is marked. When no entry
    // is typing, the last one is marked.
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (messages[i].status == MsgStatus::typing) {
            typing = i;
            break;
        }
    }
    QList<Message> changed = messages;
    changed[typing] = changed[typing].copyWith({.status = MsgStatus::success});
    AiChatStateChanges changes;
    changes.messages = changed;
    publish(state().copyWith(changes));
}

void AiChatBloc::sayHello()
{
    // init() replaces the whole state, so a greeting added before it ends would vanish. The wish
    // is kept and init() calls again.
    if (!m_initialized) {
        m_helloPending = true;
        return;
    }
    if (!state().messages.isEmpty())
        return;
    if (m_services.user.useAutoCode()) {
        system(m_services.texts.randomOneCopywritingMessage(
                   QStringLiteral("kAutoCodeInitCKey"),
                   QStringLiteral("试试发送：\"写一个计算器\" 吧！\n如果觉得有意思，可以分享给朋友哦！")),
               kMSTACInit);
        return;
    }
    const auto hint = m_services.texts.randomOneHint();
    QString text = hint && !hint->answer.isEmpty() ? hint->answer : kGreeting;
    // The closing text goes only below a hint from the table. The built-in greeting stands alone.
    if (hint && !hint->answer.isEmpty()) {
        if (const auto end = m_services.texts.randomOneHintEnd(); end && !end->answer.isEmpty())
            text += QStringLiteral("\n\n") + end->answer;
    }
    system(text);
}

void AiChatBloc::system(const QString& text, int subType)
{
    lastMessageSave(Message::system(text, MsgStatus::success, subType));
}

void AiChatBloc::askSystem(const QString& text)
{
    lastMessageSave(Message::ask(text));
}

void AiChatBloc::sayNoKey()
{
    system(QStringLiteral("当前你处于私有模式，需要密钥才能对话，点击 这里 配置。"));
}

void AiChatBloc::onsetKeySuccess()
{
    system(QStringLiteral("您的密钥已生效，欢迎体验~"));
}

// User "u1", session time 1000 and session id 7 give "u1-1000-7".
QString AiChatBloc::requestSessionId() const
{
    return m_services.user.id() + QLatin1Char('-') + QString::number(m_store.sessionTime()) +
           QLatin1Char('-') + QString::number(m_store.sessionId());
}

} // namespace fenx
