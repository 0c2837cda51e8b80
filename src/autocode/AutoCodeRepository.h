#pragma once

#include "chat/ChatCompletionStream.h"

#include <QObject>

namespace fenx {

class Services;

// Sends one AutoCode request and streams the answer back, over the chat client's machinery. The
// message list goes out exactly as given (it brings its own system message), always to the
// large-context model, with the fixed answer budget and temperature of the AutoCode settings.
class AutoCodeRepository final : public QObject {
    Q_OBJECT
public:
    using PreCost = ChatCompletionStream::PreCost;
    using OnUpdate = ChatCompletionStream::OnUpdate;

    explicit AutoCodeRepository(Services& services, QObject* parent = nullptr);

    // The answer with showResult and realResult both the full text, or a marker in both. Never throws.
    // model: the model asked for, or "" for the large-context one.
    QCoro::Task<OpenAiAnswer> chatStream(QString key, PreCost onPreCost, OnUpdate onUpdate,
                                         nlohmann::ordered_json messages, QString baseUrl, bool useGPT4,
                                         QString model = {});
    // Closes the request in progress: its answer ends as cancelled.
    void cancelRequest();

private:
    Services& m_services;
    ChatCompletionStream m_stream;
};

} // namespace fenx
