#include "chat/OpenAiRepository.h"

#include "chat/ChatStreamDecoder.h"
#include "chat/ChatStreamSession.h"
#include "chat/StreamMarkers.h"
#include "platform/AppContext.h"
#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/LastElements.h"
#include "remote/ProxySelection.h"
#include "remote/ZHttp.h"
#include "texts/PromptKeys.h"
#include "texts/SystemMessageTable.h"
#include "util/Graphemes.h"
#include "util/JsonTextCount.h"

#include <QCoro/QCoroNetworkReply>
#include <QDebug>
#include <QNetworkReply>
#include <QUrlQuery>
#include <stdexcept>

namespace fenx {

namespace {

nlohmann::ordered_json message(const char* role, const QString& content)
{
    nlohmann::ordered_json entry;
    entry["role"] = role;
    entry["content"] = content.toStdString();
    return entry;
}

QString systemPrompt(bool useApp, bool useGPT4)
{
    if (useApp)
        return randomOneCopywritingMessage(prompts::kAppContentPromptKey, prompts::kAppContentPromptDefault);
    if (useGPT4)
        return randomOneCopywritingMessage(prompts::kGPT4SystemPromptKey, prompts::kGPT4SystemPromptDefault);
    return randomOneCopywritingMessage(prompts::kGPT35SystemPromptKey, prompts::kGPT35SystemPromptDefault);
}

// The system message goes only to the service's own proxies and its relay.
bool isServiceHost(const QString& baseUrl)
{
    const DeploymentSettings& settings = AppContext::instance().settings;
    for (const QString& suffix : {settings.proxyHostSuffix(), settings.relayHostSuffix()})
        if (!suffix.isEmpty() && baseUrl.contains(suffix))
            return true;
    return false;
}

QString chooseModel(bool useGPT4, int total, const LimitParam& limits)
{
    if (useGPT4)
        return getModelName(total < limits.gpt4BigDivide ? QStringLiteral("kGPT4ModelKey")
                                                         : QStringLiteral("kGPT4ModelBigKey"),
                            QStringLiteral("gpt-4-0613"));
    return getModelName(total < limits.gpt35BigDivide ? QStringLiteral("kGPT35TurboModelKey")
                                                      : QStringLiteral("kGPT35TurboBigModelKey"),
                        QStringLiteral("gpt-3.5-turbo-0613"));
}

int estimate(qsizetype promptCount, qsizetype answerCount, int maxTokens, double factor)
{
    return static_cast<int>(static_cast<double>(promptCount + std::min<qsizetype>(answerCount, maxTokens)) *
                            factor);
}

} // namespace

OpenAiRepository::OpenAiRepository(QObject* parent)
    : QObject(parent)
{}

OpenAiRepository::~OpenAiRepository()
{
    // Ends a request in progress while this object is whole, so its caller resumes with a cancel.
    cancelRequest();
}

void OpenAiRepository::cancelRequest()
{
    if (m_current)
        m_current->cancel();
}

QString OpenAiRepository::extractContent(const QString& text)
{
    return ChatStreamDecoder::extractContent(text);
}

QCoro::Task<OpenAiAnswer> OpenAiRepository::chatStream(OpenAiConfig config, PreCost onPreCost,
                                                       OnUpdate onUpdate, nlohmann::ordered_json contextList,
                                                       QString baseUrl, QString key, bool useApp,
                                                       bool useGPT4, bool useNet)
{
    QPointer<OpenAiRepository> self(this);
    const auto remote = GlobalRemoteConfig::current();
    if (m_current)
        m_current->cancel();

    nlohmann::ordered_json messages = getLastNElements(contextList, std::max(config.contextSize, 0) + 1);
    if (isServiceHost(baseUrl))
        messages.insert(messages.begin(), message("system", systemPrompt(useApp, useGPT4)));

    if (useNet && !messages.empty()) {
        auto& last = messages.back();
        const QString question = QString::fromStdString(last.value("content", std::string()));
        const QString search = co_await getNetContent(question, remote->defaultNetResultSize);
        if (!self)
            co_return OpenAiAnswer{0, markers::kCancel};
        if (!search.isEmpty())
            last["content"] = (QStringLiteral("下面是来自网络的最新信息, 请尽量参考后, 再进行的回答:") +
                               QStringLiteral(" \n ") + search + QStringLiteral(" \n ") + question)
                                  .toStdString();
    }

    const double factor = useGPT4 ? remote->gpt4StreamFee : remote->gpt35StreamFee;
    const qsizetype promptCount = graphemeCount(QString::fromStdString(messages.dump()));
    const int usedTokens = static_cast<int>(static_cast<double>(promptCount) * factor);
    const int streamLimit =
        useGPT4 ? remote->streamUsedMaxTokenLimitGPT4 : remote->streamUsedMaxTokenLimitGPT35;
    if (usedTokens >= streamLimit)
        co_return OpenAiAnswer{0, markers::kContextFull};
    if (onPreCost && !onPreCost(usedTokens, true))
        co_return OpenAiAnswer{0, markers::kPreCostError};

    const LimitParam& limits = remote->limitParam;
    const int limit = useGPT4 ? limits.gpt4TokenMaxLimit : limits.gpt35TokenMaxLimit;
    const int minimum = useGPT4 ? limits.gpt4TokenMinLimit : limits.gpt35TokenMinLimit;
    // The budget may exceed the user's setting and even the room left below the limit.
    const int maxTokens = std::max(std::min(limit - usedTokens, config.maxTokens), minimum);
    const int total = maxTokens + usedTokens;
    const QString model = chooseModel(useGPT4, total, limits);
    const QString url = baseUrl + QStringLiteral("/v1/chat/completions");
    qDebug().noquote() << "chatStream" << url << "useNet:" << useNet << "useGPT4:" << useGPT4
                       << "usedTokens:" << usedTokens << "messages:" << messages.size()
                       << "maxTokens:" << maxTokens << "model:" << model << "total:" << total;

    nlohmann::ordered_json body;
    body["model"] = model.toStdString();
    body["stream"] = true;
    body["messages"] = messages;
    body["max_tokens"] = maxTokens;
    body["temperature"] = config.temperature;
    body["top_p"] = 1;
    body["frequency_penalty"] = 0;
    body["presence_penalty"] = 0;

    ChatStreamSession::Request request;
    request.url = QUrl(url);
    request.key = key;
    request.body = QByteArray::fromStdString(body.dump());
    request.headTimeoutMs = remote->networkParam.streamRequestTimeOutMil;
    request.gapTimeoutMs = remote->networkParam.streamReceiveTimeOutMil;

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
    auto* session = new ChatStreamSession(m_network, std::move(request), onRead, this);
    m_current = session;
    const QString result = co_await session->run();
    if (!self)
        co_return OpenAiAnswer{0, result};
    session->deleteLater();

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

QCoro::Task<QString> OpenAiRepository::getNetContent(QString query, int maxResults)
{
    const QString base = getNetUrl();
    QUrl url(base + QStringLiteral("/search"));
    QUrlQuery params;
    params.addQueryItem(QStringLiteral("q"), QString::fromUtf8(QUrl::toPercentEncoding(query)));
    params.addQueryItem(QStringLiteral("max_results"), QString::number(maxResults));
    url.setQuery(params);
    std::unique_ptr<QNetworkReply> reply(
        ZHttp::instance().send(ZHttp::Client::Short, QByteArrayLiteral("GET"), QNetworkRequest(url)));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << "getNetContent failed:" << reply->errorString();
        co_return QString();
    }
    const nlohmann::json results = nlohmann::json::parse(reply->readAll().toStdString(), nullptr, false);
    if (!results.is_array()) {
        qWarning().noquote() << "getNetContent: the answer is not a list";
        co_return QString();
    }
    QString summary;
    int index = 0;
    for (const auto& entry : results) {
        const auto body = entry.is_object() ? entry.find("body") : entry.end();
        if (!entry.is_object() || body == entry.end() || !body->is_string()) {
            qWarning().noquote() << "getNetContent: an entry without a body";
            co_return QString();
        }
        summary += QString::number(++index) + QLatin1Char('.') +
                   QString::fromStdString(body->get_ref<const std::string&>()) + QLatin1Char('\n');
    }
    co_return summary;
}

QCoro::Task<OpenAiAnswer> OpenAiRepository::question(QString key)
{
    QNetworkRequest request(QUrl(randomOneProxyUrl() + QStringLiteral("/v1/completions")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    nlohmann::ordered_json body;
    body["model"] = "text-ada-001";
    body["prompt"] = "\n";
    body["max_tokens"] = 1;
    body["temperature"] = 0.7;
    body["top_p"] = 1;
    body["frequency_penalty"] = 0;
    body["presence_penalty"] = 0;
    body["stop"] = {" Q:", " A:"};
    std::unique_ptr<QNetworkReply> reply(ZHttp::instance().send(
        ZHttp::Client::Main, QByteArrayLiteral("POST"), request, QByteArray::fromStdString(body.dump())));
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("key test failed: " + reply->errorString().toStdString());
    const nlohmann::json answer = nlohmann::json::parse(reply->readAll().toStdString());
    co_return OpenAiAnswer{answer.at("usage").at("total_tokens").get<int>(),
                           QString::fromStdString(answer.at("choices").at(0).at("text").get<std::string>())};
}

QCoro::Task<bool> OpenAiRepository::setToken(QString key)
{
    try {
        co_await question(key);
        co_return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << "setToken:" << error.what();
        co_return false;
    }
}

} // namespace fenx
