#pragma once

#include "chat/OpenAiAnswer.h"
#include "remote/GlobalRemoteConfig.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <nlohmann/json.hpp>

namespace fenx {

class Services;

class ChatStreamSession;

// What a streamed chat completion is sent with once its messages are final. The two chat clients
// differ only in how they build this.
struct CompletionPlan {
    // The answer budget and the model follow from the estimated prompt tokens.
    struct Shape {
        QString model;
        int maxTokens = 0;
        double temperature = 0;
    };

    nlohmann::ordered_json messages = nlohmann::ordered_json::array();
    double factor = 1;   // user-perceived characters of JSON text to tokens
    int streamLimit = 0; // an estimate at or above it is refused before sending
    std::function<Shape(int usedTokens)> shape;
    int headTimeoutMs = NetworkParam{}.streamRequestTimeOutMil;
    int gapTimeoutMs = NetworkParam{}.streamReceiveTimeOutMil;
    int totalTimeoutMs = NetworkParam{}.streamTotalTimeOutMil;
};

// The streaming machinery both chat clients share: the prompt estimate and its limit, the pre-cost
// test, the request body, the streamed answer with a running token estimate, the charge when the first
// text arrives, and the final estimate. One request at a time; a new one closes the one in progress.
class ChatCompletionStream final : public QObject {
    Q_OBJECT
public:
    // Asked once before sending (isTest true; may refuse) and once when the first answer text arrives
    // (isTest false; the caller charges then, its answer is not used).
    using PreCost = std::function<bool(int usedTokens, bool isTest)>;
    using OnUpdate = std::function<void(const OpenAiAnswer& answer)>;

    explicit ChatCompletionStream(Services& services, QObject* parent = nullptr);
    ~ChatCompletionStream() override;

    // Posts the plan to baseUrl + "/v1/chat/completions". The answer text, or a marker (context full,
    // pre-cost refused, empty answer, the transport's markers). Never throws for a failed request; a
    // base URL that may not carry the key (see maySendSecrets) throws before anything is sent or charged.
    QCoro::Task<OpenAiAnswer> run(CompletionPlan plan, PreCost onPreCost, OnUpdate onUpdate, QString baseUrl,
                                  QString key);
    // Closes the request in progress: its answer ends as cancelled.
    void cancel();

private:
    Services& m_services;
    QPointer<ChatStreamSession> m_current;
};

} // namespace fenx
