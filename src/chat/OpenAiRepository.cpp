/*
 * Sends three kinds of request to OpenAI-style servers and a search service: a streamed chat
 * answer, a web search and a key test. For a chat answer the context is trimmed, given a system
 * message where the host calls for one, optionally enriched with search results, and handed as a
 * plan to m_stream, which does the streaming. The plan carries a callback that settles token
 * budget and model from the used token count. A search that fails yields an empty string, so the
 * answer goes on without it; a key test that fails throws, and setToken turns that into false.
 */
#include "chat/OpenAiRepository.h"

#include "chat/ChatSession.h"
#include "chat/ChatStreamDecoder.h"
#include "chat/StreamMarkers.h"
#include "remote/BoundedRead.h"
#include "remote/FunctionSwitch.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/LastElements.h"
#include "remote/ProxySelection.h"
#include "remote/Services.h"
#include "remote/ZHttp.h"
#include "texts/PromptKeys.h"
#include "texts/SystemMessageTable.h"
#include "util/PeerJson.h"
#include "util/SecretSafeUrl.h"

#include <QDebug>
#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>
#include <stdexcept>

namespace fenx {

namespace {

// A one-shot answer (a search, a completion) may take this long as a whole.
constexpr int kOneShotTotalTimeOutMs = 60000;

// The app prompt wins when both switches are on.
QString systemPrompt(const SystemMessageTable& texts, bool useApp, bool useGPT4)
{
    if (useApp)
        return texts.randomOneCopywritingMessage(prompts::kAppContentPromptKey,
                                                 prompts::kAppContentPromptDefault);
    if (useGPT4)
        return texts.randomOneCopywritingMessage(prompts::kGPT4SystemPromptKey,
                                                 prompts::kGPT4SystemPromptDefault);
    return texts.randomOneCopywritingMessage(prompts::kGPT35SystemPromptKey,
                                             prompts::kGPT35SystemPromptDefault);
}

// The system message goes only to the service's own proxies and its relay.
bool isServiceHost(const DeploymentSettings& settings, const QString& baseUrl)
{
    // QString::contains is true for an empty argument, so without the isEmpty test an unset suffix
    // would match every base URL.
    for (const QString& suffix : {settings.proxyHostSuffix(), settings.relayHostSuffix()})
        if (!suffix.isEmpty() && baseUrl.contains(suffix))
            return true;
    return false;
}

// The total is the prompt's tokens plus the answer budget, not the prompt alone. A total equal to
// the divide already takes the big model's key: with a divide of 4000, 3999 stays on the ordinary
// key and 4000 moves to the big one.
QString chooseModel(const SystemMessageTable& texts, bool useGPT4, int total, const LimitParam& limits)
{
    if (useGPT4)
        return texts.getModelName(total < limits.gpt4BigDivide ? QStringLiteral("kGPT4ModelKey")
                                                               : QStringLiteral("kGPT4ModelBigKey"),
                                  QStringLiteral("gpt-4-0613"));
    return texts.getModelName(total < limits.gpt35BigDivide ? QStringLiteral("kGPT35TurboModelKey")
                                                            : QStringLiteral("kGPT35TurboBigModelKey"),
                              QStringLiteral("gpt-3.5-turbo-0613"));
}

} // namespace

OpenAiRepository::OpenAiRepository(Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_stream(services)
{}

OpenAiRepository::~OpenAiRepository() = default;

void OpenAiRepository::cancelRequest()
{
    m_stream.cancel();
}

QString OpenAiRepository::extractContent(const QString& text)
{
    return ChatStreamDecoder::extractContent(text);
}

QCoro::Task<OpenAiAnswer> OpenAiRepository::chatStream(OpenAiConfig config, PreCost onPreCost,
                                                       OnUpdate onUpdate, nlohmann::ordered_json contextList,
                                                       QString baseUrl, QString key, bool useApp,
                                                       bool useGPT4, bool useNet, QString model)
{
    QPointer<OpenAiRepository> self(this);
    const auto remote = m_services.remote.current();
    // An earlier answer still streaming ends here, before the search below is waited for, so it
    // does not run on during the search.
    m_stream.cancel();

    // The extra one is the question itself, the last entry: a context size of 40 asks for 41
    // entries. A negative size counts as 0 and still sends the question. The system message is
    // added after the trimming, so it takes no place from the context.
    nlohmann::ordered_json messages = getLastNElements(contextList, std::max(config.contextSize, 0) + 1);
    if (isServiceHost(m_services.settings, baseUrl))
        messages.insert(messages.begin(),
                        roleMessage("system", systemPrompt(m_services.texts, useApp, useGPT4)));

    if (useNet && !messages.empty()) {
        // This reference is held across the wait below. It stays valid because messages lives in
        // the coroutine frame and nothing is inserted or removed until the search text has been
        // stored.
        auto& last = messages.back();
        const QString question = QString::fromStdString(last.value("content", std::string()));
        const QString search = co_await getNetContent(question, remote->defaultNetResultSize);
        // The repository may have been destroyed during the search; from here on m_services and
        // m_stream may be used only if it still exists.
        if (!self)
            co_return OpenAiAnswer{0, markers::kCancel};
        if (!search.isEmpty())
            last["content"] = (QStringLiteral("下面是来自网络的最新信息, 请尽量参考后, 再进行的回答:") +
                               QStringLiteral(" \n ") + search + QStringLiteral(" \n ") + question)
                                  .toStdString();
    }

    CompletionPlan plan;
    plan.messages = std::move(messages);
    // Fee, stream limit and token limits follow useGPT4 even when the caller names a model, so the
    // switch has to match that model.
    plan.factor = useGPT4 ? remote->gpt4StreamFee : remote->gpt35StreamFee;
    plan.streamLimit = useGPT4 ? remote->streamUsedMaxTokenLimitGPT4 : remote->streamUsedMaxTokenLimitGPT35;
    plan.headTimeoutMs = remote->networkParam.streamRequestTimeOutMil;
    plan.gapTimeoutMs = remote->networkParam.streamReceiveTimeOutMil;
    plan.totalTimeoutMs = remote->networkParam.streamTotalTimeOutMil;
    // Copied so that the callback below holds its own limits and does not depend on the
    // configuration object.
    const LimitParam limits = remote->limitParam;
    // The text table lives as long as the services, which outlive every answer.
    plan.shape = [texts = &m_services.texts, limits, useGPT4, config, model](int usedTokens) {
        const int limit = useGPT4 ? limits.gpt4TokenMaxLimit : limits.gpt35TokenMaxLimit;
        const int minimum = useGPT4 ? limits.gpt4TokenMinLimit : limits.gpt35TokenMinLimit;
        // The budget may exceed the user's setting and even the room left below the limit.
        const int maxTokens = std::max(std::min(limit - usedTokens, config.maxTokens), minimum);
        // With a limit of 4096, a setting of 2048 and a minimum of 500, 3000 used tokens leave a
        // budget of 1096 and a total of 4096; 4000 used tokens leave only 96, so the minimum of
        // 500 applies and the total becomes 4500. A model named by the caller skips the choice by
        // size.
        return CompletionPlan::Shape{
            model.isEmpty() ? chooseModel(*texts, useGPT4, maxTokens + usedTokens, limits) : model, maxTokens,
            config.temperature};
    };
    qDebug().noquote() << "chatStream useNet:" << useNet << "useGPT4:" << useGPT4;
    co_return co_await m_stream.run(std::move(plan), std::move(onPreCost), std::move(onUpdate), baseUrl, key);
}

// Returns the results as numbered lines, such as "1.first" and "2.second", each ending in a line
// break. Failures are logged and give an empty string, which chatStream takes as no search.
QCoro::Task<QString> OpenAiRepository::getNetContent(QString query, int maxResults)
{
    const QString base = getNetUrl(m_services);
    QUrl url(base + QStringLiteral("/search"));
    QUrlQuery params;
    // Encoded beforehand so that "&", "+" or "%" in the question stays part of the value instead
    // of being read as a separator, a space or the start of an escape.
    params.addQueryItem(QStringLiteral("q"), QString::fromUtf8(QUrl::toPercentEncoding(query)));
    params.addQueryItem(QStringLiteral("max_results"), QString::number(maxResults));
    url.setQuery(params);
    std::unique_ptr<QNetworkReply> reply(
        ZHttp(m_services.network).send(ZHttp::Client::Short, QByteArrayLiteral("GET"), QNetworkRequest(url)));
    const BoundedBody body = co_await readBounded(
        reply.get(), {kMaxJsonAnswerBytes, ZHttp::kShortTimeOutMs, kOneShotTotalTimeOutMs});
    // Two separate failures: the read may not have completed, or it completed but Qt reports an
    // error for the reply, as it does for HTTP error statuses.
    if (!body.ok() || reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << "getNetContent failed:" << (body.ok() ? reply->errorString() : body.failure);
        co_return QString();
    }
    const nlohmann::json results = readPeerJson(body.bytes, "getNetContent: the answer");
    if (!results.is_array()) {
        qWarning().noquote() << "getNetContent: the answer is not a list";
        co_return QString();
    }
    QString summary;
    int index = 0;
    for (const auto& entry : results) {
        const auto body = entry.is_object() ? entry.find("body") : entry.end();
        // The type test comes first because the iterator of an entry that is no object must not be
        // dereferenced. One bad entry discards the whole summary, including the entries already
        // added.
        if (!entry.is_object() || body == entry.end() || !body->is_string()) {
            qWarning().noquote() << "getNetContent: an entry without a body";
            co_return QString();
        }
        summary += QString::number(++index) + QLatin1Char('.') +
                   QString::fromStdString(body->get_ref<const std::string&>()) + QLatin1Char('\n');
    }
    co_return summary;
}

// Tests a key by asking for a completion of a single token and reading the usage back. An empty
// base URL in the endpoint means one of the service's proxies is used. Every failure is thrown, so
// callers need a catch.
QCoro::Task<OpenAiAnswer> OpenAiRepository::question(QString key, PrivateEndpoint endpoint)
{
    const QString base = endpoint.baseUrl.isEmpty() ? randomOneProxyUrl(m_services) : endpoint.baseUrl;
    const QUrl url(base + QStringLiteral("/v1/completions"));
    // Checked before the key is put into a header, so a URL that is turned down never gets a
    // request carrying it.
    if (!maySendSecrets(url))
        throw std::runtime_error(insecureUrlError(url).toStdString());
    QNetworkRequest request = secretRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    nlohmann::ordered_json body;
    // A server of the user's own choosing may know only the model named for it.
    body["model"] = endpoint.model.isEmpty() ? std::string("text-ada-001") : endpoint.model.toStdString();
    body["prompt"] = "\n";
    body["max_tokens"] = 1;
    body["temperature"] = 0.7;
    body["top_p"] = 1;
    body["frequency_penalty"] = 0;
    body["presence_penalty"] = 0;
    // Two plain strings in braces become a JSON array; nlohmann builds an object only from a list
    // of key and value pairs.
    body["stop"] = {" Q:", " A:"};
    std::unique_ptr<QNetworkReply> reply(ZHttp(m_services.network)
                                             .send(ZHttp::Client::Main, QByteArrayLiteral("POST"), request,
                                                   QByteArray::fromStdString(body.dump())));
    const BoundedBody read = co_await readBounded(
        reply.get(), {kMaxJsonAnswerBytes, ZHttp::kMainTimeOutMs, kOneShotTotalTimeOutMs});
    if (!read.ok())
        throw std::runtime_error("key test failed: " + read.failure.toStdString());
    // A refused key usually lands here: the error answer was read in full, but Qt reports its 4xx
    // status as an error.
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error("key test failed: " + reply->errorString().toStdString());
    const nlohmann::json answer = parsePeerJson(read.bytes);
    const nlohmann::json& total = answer.at("usage").at("total_tokens");
    // get<int>() would quietly turn 1.5 or true into 1, so other types are rejected first. Missing
    // fields need no test of their own, because at() throws for them.
    if (!total.is_number_integer())
        throw std::runtime_error("key test failed: the token count is not a whole number");
    co_return OpenAiAnswer{total.get<int>(),
                           QString::fromStdString(answer.at("choices").at(0).at("text").get<std::string>())};
}

// The answer's content is dropped; only whether question() threw counts. JSON exceptions derive
// from std::exception too, so a malformed answer also gives false, just as a network failure does.
QCoro::Task<bool> OpenAiRepository::setToken(QString key, PrivateEndpoint endpoint)
{
    try {
        co_await question(key, std::move(endpoint));
        co_return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << "setToken:" << error.what();
        co_return false;
    }
}

} // namespace fenx
