/*
 * Runs one AutoCode question from the typed text to the files on disk. The stored messages decide
 * whether it opens a new spell or gives feedback on the current one; the request is then assembled
 * as system prompt, earlier messages and question, and streamed through the repository. A usable
 * answer is written to a spell folder and followed by a hint, while a marker is passed on
 * untouched. The counter and sub-type kept here are recomputed for each question.
 */
#include "autocode/AutoCodeContext.h"

#include "remote/Services.h"

#include "autocode/AutoCodeSteps.h"
#include "autocode/AutoCodeTexts.h"
#include "chat/ChatSession.h"
#include "chat/StreamMarkers.h"
#include "remote/GlobalRemoteConfig.h"
#include "texts/SystemMessageTable.h"

namespace fenx {

AutoCodeContext::AutoCodeContext(Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_repository(services)
{}

QList<Message> AutoCodeContext::getLastRealMessageContext(const QList<Message>& messages)
{
    QList<Message> tagged;
    for (const Message& message : messages)
        if (message.subType != 0)
            tagged.append(message);

    // Searches from the end, so only the most recent spell counts when the session holds several.
    qsizetype start = -1;
    for (qsizetype i = tagged.size() - 1; i >= 0; --i) {
        if (tagged[i].subType == kMSTACUseMainPrompt) {
            start = i;
            break;
        }
    }
    // No opening prompt, or an end message as the last tagged one, means there is no spell to
    // continue. The start test must come first: it guarantees that tagged is not empty when last()
    // is called.
    if (start < 0 || tagged.last().subType == kMSTACEnd) {
        m_userFeedBackTimes = 0;
        return {};
    }

    const QList<Message> spell = tagged.mid(start);
    qsizetype newestResult = -1;
    int feedbacks = 0;
    for (qsizetype i = 0; i < spell.size(); ++i) {
        if (spell[i].subType == kMSTACUserFeedback)
            ++feedbacks;
        if (spell[i].subType == kMSTACResult)
            newestResult = i;
    }
    m_userFeedBackTimes = feedbacks;
    // Only the newest generated result goes back to the model; every question stays.
    QList<Message> kept;
    // For prompt, result, feedback, result the feedback count is 1 and the first result is
    // dropped, leaving prompt, feedback and the second result. Without a result newestResult stays
    // -1 and nothing is dropped.
    for (qsizetype i = 0; i < spell.size(); ++i)
        if (spell[i].subType != kMSTACResult || i == newestResult)
            kept.append(spell[i]);
    return kept;
}

// Works on a copy; an empty text adds no message.
nlohmann::ordered_json AutoCodeContext::userNext(const nlohmann::ordered_json& context, const QString& text)
{
    nlohmann::ordered_json next = context;
    if (!text.isEmpty())
        next.push_back(roleMessage("user", text));
    return next;
}

nlohmann::ordered_json AutoCodeContext::fsystem(const QString& text)
{
    return roleMessage("system", text);
}

QString AutoCodeContext::resultHint(int userFeedBackTimes, int hintTimes) const
{
    // -1 reminds after every feedback result; 0 is taken as "never remind".
    bool remind = false;
    // The test for 0 also keeps the modulo below from dividing by zero. With hintTimes 3, the
    // third feedback gives remainder 0 and reminds, while the fourth gives (1 + 3) % 3 = 1 and
    // does not.
    if (userFeedBackTimes >= 1 && hintTimes != 0) {
        const int remainder =
            hintTimes == -1 ? 0
                            : ((userFeedBackTimes % hintTimes) + std::abs(hintTimes)) % std::abs(hintTimes);
        remind = remainder == 0;
    }
    return remind ? m_services.texts.randomOneCopywritingMessageP(
                        autocodetexts::kResultHint2Key, autocodetexts::kResultHint2, autocodetexts::kNewSpell)
                  : m_services.texts.randomOneCopywritingMessageP(
                        autocodetexts::kResultHintKey, autocodetexts::kResultHint, autocodetexts::kNewSpell);
}

// The parameters are taken by value because the coroutine outlives the caller's expression while
// it is suspended.
QCoro::Task<OpenAiAnswer> AutoCodeContext::chat(QString text, AutoCodeInputData input)
{
    const QList<Message> spell = getLastRealMessageContext(input.messages);
    m_context = ChatSession::getContextFromMessageList(spell);
    // An empty context means a new spell, so the text gets the requirement prefix; otherwise it is
    // worked into a feedback prompt.
    m_userInputSubType = m_context.empty() ? kMSTACUseMainPrompt : kMSTACUserFeedback;
    const QString question =
        m_userInputSubType == kMSTACUseMainPrompt
            ? autocodetexts::kRequirementPrefix + text
            : m_services.texts.randomOneCopywritingMessageP(autocodetexts::kFeedbackPromptKey,
                                                            autocodetexts::kFeedbackPrompt, text);
    const int subType = m_userInputSubType;
    co_return co_await generateAIResult(question, std::move(input), subType);
}

QCoro::Task<OpenAiAnswer> AutoCodeContext::generateAIResult(QString question, AutoCodeInputData input,
                                                            int subType)
{
    // Taken before the wait, since this object may be destroyed while the answer streams.
    const Lifetime::Watch alive = m_lifetime.watch();
    m_context = userNext(m_context, question);
    // The system prompt goes in front of the history and is added anew for each request, because
    // the context is rebuilt from the session's messages.
    m_context.insert(m_context.begin(),
                     fsystem(m_services.texts.randomOneCopywritingMessage(autocodetexts::kGeneratePromptKey,
                                                                          autocodetexts::kGeneratePrompt)));
    // Reports the full question rather than the typed text, before the request goes out. Both this
    // callback and onAutoSay may be empty.
    if (input.onUpdateUserInput)
        input.onUpdateUserInput(input.generateId, question, subType);

    const nlohmann::ordered_json request = m_context;
    const OpenAiAnswer answer = co_await m_repository.chatStream(
        input.key, input.onPreCost, input.onUpdate, request, input.proxyUrl, input.useGPT4, input.model);
    // The liveness test must precede any use of a member after the wait. Markers also leave here,
    // so no files are made from them.
    if (!alive || answer.showResult.startsWith(markers::kPrefix))
        co_return answer;
    m_context.push_back(roleMessage("assistant", answer.showResult));

    const AutoCodeSteps::SpellFolderResult spell =
        AutoCodeSteps::makeSpellFolder(m_services, answer.realResult);
    const Tuple2& folder = spell.folder;
    if (folder.item1.isEmpty()) {
        OpenAiAnswerChanges failed;
        failed.subType = kMSTACResultError;
        failed.showResult = spell.pageRefused
                                ? autocodetexts::kResultPageRefused
                                : m_services.texts.randomOneCopywritingMessage(
                                      autocodetexts::kResultErrorHintKey, autocodetexts::kResultErrorHint);
        // The error text takes the place of the shown answer, so what the model wrote is kept in
        // the real result.
        failed.realResult = answer.showResult;
        co_return answer.copyWith(failed);
    }

    const int hintTimes = m_services.remote.current()->autoCodeParam.userFeedBackHintTimes;
    // Only reached when a folder exists. The count covers feedback before the present question, so
    // a new spell passes 0 and gets the plain hint.
    if (input.onAutoSay)
        input.onAutoSay(resultHint(m_userFeedBackTimes, hintTimes), kMSTACResultHint);

    OpenAiAnswerChanges made;
    made.subType = kMSTACResult;
    made.extraJson = QString::fromStdString(folder.toJson().dump());
    co_return answer.copyWith(made);
}

} // namespace fenx
