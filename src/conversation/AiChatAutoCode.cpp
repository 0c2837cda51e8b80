// The code-generation road: the earlier conversation and the storage credentials handed to the
// AutoCode driver, which answers with files made from the model's answer.
#include "conversation/AiChatBloc.h"

namespace fenx {

QCoro::Task<OpenAiAnswer> AiChatBloc::autoCodeAnswer(QString question, QString key, QString baseUrl,
                                                     QString model, bool useGPT4,
                                                     OpenAiRepository::PreCost onPreCost,
                                                     OpenAiRepository::OnUpdate onUpdate)
{
    // The conversation before the question and its answer placeholder, the last two entries.
    const QList<Message> all = state().messages.messages();
    const qsizetype earlier = std::max<qsizetype>(all.size() - 2, 0);
    AutoCodeInputData input;
    input.generateId = all.size() >= 2 ? all[earlier].generateId : QString();
    input.messages = all.mid(0, earlier);
    const Lifetime::Watch alive = m_lifetime.watch();
    co_await fetchAliOSSData();
    if (!alive)
        co_return OpenAiAnswer{};

    input.key = key;
    input.useGPT4 = useGPT4;
    input.proxyUrl = baseUrl;
    input.model = model;
    input.onPreCost = std::move(onPreCost);
    input.onUpdate = std::move(onUpdate);
    input.onAutoSay = [this](const QString& text, int subType) {
        m_services.platform.clock->singleShot(200, this, [this, text, subType] { system(text, subType); });
    };
    input.onUpdateUserInput =
        m_lifetime.guard([this](const QString& generateId, const QString& realContent, int subType) {
            for (const Message& message : state().messages.messages()) {
                if (message.generateId == generateId) {
                    MessageChanges changes;
                    changes.realContent = realContent;
                    changes.subType = subType;
                    lastMessageUpdate(message.copyWith(changes));
                    return;
                }
            }
        });
    co_return co_await m_autoCode.chat(question, std::move(input));
}

} // namespace fenx
