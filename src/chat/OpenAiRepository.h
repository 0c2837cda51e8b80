#pragma once

#include "chat/ChatCompletionStream.h"
#include "chat/OpenAiAnswer.h"
#include "chat/OpenAiConfig.h"
#include "chat/PrivateEndpoint.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>
#include <nlohmann/json.hpp>

namespace fenx {

class Services;

// Sends one chat question to an OpenAI-compatible endpoint and receives the answer as it streams,
// reporting the growing answer with a running token estimate. Failures come back as error markers,
// never as exceptions, except a proxy that may not carry the key (plain http to another host), which
// is refused with an exception before anything is sent. Also offers the web-search summary and the
// one-shot key test.
class OpenAiRepository final : public QObject {
    Q_OBJECT
public:
    // Asked once before sending (isTest true; may refuse) and once when the first answer text arrives
    // (isTest false; the caller charges then, its answer is not used).
    using PreCost = ChatCompletionStream::PreCost;
    using OnUpdate = ChatCompletionStream::OnUpdate;

    explicit OpenAiRepository(Services& services, QObject* parent = nullptr);
    ~OpenAiRepository() override;

    // contextList: {"role", "content"} objects, the new question last. baseUrl: scheme and host of the
    // endpoint (no trailing path). model: the model asked for, or "" for the one the token estimate
    // picks. A new call closes the request in progress.
    QCoro::Task<OpenAiAnswer> chatStream(OpenAiConfig config, PreCost onPreCost, OnUpdate onUpdate,
                                         nlohmann::ordered_json contextList, QString baseUrl, QString key,
                                         bool useApp, bool useGPT4, bool useNet, QString model = {});
    // Closes the request in progress: its answer ends as cancelled.
    void cancelRequest();

    // A numbered summary of web-search results for query, "" on any failure.
    QCoro::Task<QString> getNetContent(QString query, int maxResults);
    // The content strings found in raw stream data, concatenated.
    static QString extractContent(const QString& text);

    // The one-shot completion that tests a key at endpoint (a random proxy of the service when its base
    // URL is empty; its model when one is named); throws on any failure.
    QCoro::Task<OpenAiAnswer> question(QString key, PrivateEndpoint endpoint = {});
    // Whether the key passes the test; failures are printed, never thrown.
    QCoro::Task<bool> setToken(QString key, PrivateEndpoint endpoint = {});

private:
    Services& m_services;
    ChatCompletionStream m_stream;
};

} // namespace fenx
