#pragma once

#include "HttpAnswer.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace localservice {

// What the local responder needs of a chat completions body.
struct ChatRequest {
    QString model;
    bool stream = false;
    bool includeUsage = false; // stream_options.include_usage: a usage chunk ends the stream
    QString question;          // the last user message
    QString systemMessage;     // the first system message
    QStringList answers;       // the assistant messages, oldest first
    qsizetype promptTokens = 0;

    // Nothing, with the service's error answer in *error, for a body the service would refuse.
    static std::optional<ChatRequest> parse(const QByteArray& body, HttpAnswer* error);
};

// What the local responder needs of a legacy completions body.
struct CompletionRequest {
    QString model;
    QString prompt;

    static std::optional<CompletionRequest> parse(const QByteArray& body, HttpAnswer* error);
};

// The context of a model in tokens (characters here): 16000 for "gpt-3.5-turbo-16k…", 32768 for
// "gpt-4-32k…", 8192 for other "gpt-4…", 4097 for the rest.
int contextLimit(const QString& model);

} // namespace localservice
