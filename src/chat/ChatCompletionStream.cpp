#include "chat/ChatCompletionStream.h"

#include "chat/ChatStreamSession.h"
#include "chat/StreamMarkers.h"
#include "util/Graphemes.h"
#include "util/JsonTextCount.h"
#include "util/SecretSafeUrl.h"

#include <QDebug>
#include <stdexcept>

namespace fenx {

namespace {

// The cast drops the fraction: a prompt of 1001, an answer of 200, a larger maxTokens and a factor
// of 0.5 give 600, not 600.5.
int estimate(qsizetype promptCount, qsizetype answerCount, int maxTokens, double factor)
{
    return static_cast<int>(static_cast<double>(promptCount + std::min<qsizetype>(answerCount, maxTokens)) *
                            factor);
}

} // namespace

ChatCompletionStream::ChatCompletionStream(Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{}

ChatCompletionStream::~ChatCompletionStream()
{
    // Ends a request in progress while this object is whole, so its caller resumes with a cancel.
    cancel();
}

void ChatCompletionStream::cancel()
{
    if (m_current)
        m_current->cancel();
}

QCoro::Task<OpenAiAnswer> ChatCompletionStream::run(CompletionPlan plan, PreCost onPreCost, OnUpdate onUpdate,
                                                    QString baseUrl, QString key)
{
    QPointer<ChatCompletionStream> self(this);
    cancel();
    const QUrl url(baseUrl + QStringLiteral("/v1/chat/completions"));
    if (!maySendSecrets(url))
        throw std::runtime_error(insecureUrlError(url).toStdString());

    const qsizetype promptCount = graphemeCount(QString::fromStdString(plan.messages.dump()));
    const int usedTokens = static_cast<int>(static_cast<double>(promptCount) * plan.factor);
    if (usedTokens >= plan.streamLimit)
        co_return OpenAiAnswer{0, markers::kContextFull};
    if (onPreCost && !onPreCost(usedTokens, true))
        co_return OpenAiAnswer{0, markers::kPreCostError};

    const CompletionPlan::Shape shape = plan.shape(usedTokens);
    qDebug().noquote() << "chatStream" << loggedUrl(url) << "usedTokens:" << usedTokens
                       << "messages:" << plan.messages.size() << "maxTokens:" << shape.maxTokens
                       << "model:" << shape.model;

    nlohmann::ordered_json body;
    body["model"] = shape.model.toStdString();
    body["stream"] = true;
    body["messages"] = std::move(plan.messages);
    body["max_tokens"] = shape.maxTokens;
    body["temperature"] = shape.temperature;
    body["top_p"] = 1;
    body["frequency_penalty"] = 0;
    body["presence_penalty"] = 0;

    ChatStreamSession::Request request;
    request.url = url;
    request.key = key;
    request.body = QByteArray::fromStdString(body.dump());
    request.headTimeoutMs = plan.headTimeoutMs;
    request.gapTimeoutMs = plan.gapTimeoutMs;
    request.totalTimeoutMs = plan.totalTimeoutMs;

    const double factor = plan.factor;
    const int maxTokens = shape.maxTokens;
    JsonTextCount answerCount;
    bool charged = false;
    auto onRead = [&](const QString& piece, const QString& answer) {
        answerCount.append(piece);
        if (!charged && !answer.isEmpty()) {
            charged = true;
            if (onPreCost)
                onPreCost(usedTokens, false);
        }
        if (onUpdate)
            onUpdate(OpenAiAnswer{estimate(promptCount, answerCount.count(), maxTokens, factor), answer});
    };
    // Not a child of this stream: the session resumes its caller through a queued signal, which must
    // still arrive when this stream goes first, or the frames waiting on it would never end.
    auto* session = new ChatStreamSession(m_services, std::move(request), onRead);
    m_current = session;
    const QString result = co_await session->run();
    session->deleteLater();
    if (!self)
        co_return OpenAiAnswer{0, result};

    if (result.isEmpty())
        co_return OpenAiAnswer{0, markers::kContentEmpty};
    qsizetype resultCount = answerCount.count();
    if (result != session->answer()) {
        JsonTextCount markerCount;
        markerCount.append(result);
        resultCount = markerCount.count();
    }
    co_return OpenAiAnswer{estimate(promptCount, resultCount, maxTokens, factor), result};
}

} // namespace fenx
