#pragma once

#include "autocode/AutoCodeRepository.h"
#include "storage/Message.h"
#include "util/Lifetime.h"

#include <QList>
#include <QObject>
#include <functional>
#include <nlohmann/json.hpp>

namespace fenx {

class Services;

// What the chat controller hands the AutoCode driver for one question.
struct AutoCodeInputData {
    QString key;
    // The session's messages before the present question (neither it nor the answer placeholder).
    QList<Message> messages;
    bool useGPT4 = false;
    QString proxyUrl;
    QString model;      // "" for the large-context model of the text table
    QString generateId; // of the present question
    AutoCodeRepository::PreCost onPreCost;
    AutoCodeRepository::OnUpdate onUpdate;
    // Posts a system text with this sub-type shortly after the answer is stored.
    std::function<void(const QString& text, int subType)> onAutoSay;
    // Stores what was really sent for the question with this generate id, and its sub-type.
    std::function<void(const QString& generateId, const QString& realContent, int subType)> onUpdateUserInput;
};

// Drives the AutoCode conversation: whether a question starts a spell or asks for changes to the current
// one, the request for the model, the files made from its answer and the hint that follows. Everything
// that decides the flow is read again from the session's messages for every question.
class AutoCodeContext final : public QObject {
    Q_OBJECT
public:
    explicit AutoCodeContext(Services& services, QObject* parent = nullptr);

    // One question, as typed. The answer: a marker from the client, a 601 answer when no files could be
    // made, or a 600 answer whose extra JSON names the spell folder and its entry page.
    QCoro::Task<OpenAiAnswer> chat(QString text, AutoCodeInputData input);

    // The messages of the current spell (empty when there is none); sets userFeedBackTimes.
    QList<Message> getLastRealMessageContext(const QList<Message>& messages);
    static nlohmann::ordered_json userNext(const nlohmann::ordered_json& context, const QString& text);
    static nlohmann::ordered_json fsystem(const QString& text);
    // The hint after a result when userFeedBackTimes feedback questions preceded the present one.
    QString resultHint(int userFeedBackTimes, int hintTimes) const;

    AutoCodeRepository& repository() { return m_repository; }
    int userFeedBackTimes() const { return m_userFeedBackTimes; }
    int userInputSubType() const { return m_userInputSubType; }

private:
    QCoro::Task<OpenAiAnswer> generateAIResult(QString question, AutoCodeInputData input, int subType);

    Services& m_services;
    AutoCodeRepository m_repository;
    nlohmann::ordered_json m_context = nlohmann::ordered_json::array();
    int m_userFeedBackTimes = 0;
    int m_userInputSubType = kMSTACUseMainPrompt;
    // Last: the stream's cancel on the way out resumes the generation, which must see this gone.
    Lifetime m_lifetime;
};

} // namespace fenx
