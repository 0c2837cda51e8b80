/*
 * Builds the JSON texts of chat and text completions, streamed or whole. One AnswerHead made at
 * the start of an answer is passed to each function, which gives the chunks of a stream the same
 * id, time and model. The chunk functions share one frame and differ in their choices, with usage
 * added in one of them. The ordered JSON type writes fields in the order they are listed here, so
 * reordering a list changes the output.
 */
#include "OpenAiBodies.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <nlohmann/json.hpp>

namespace localservice::openai {

namespace {

using Json = nlohmann::ordered_json;

// The total is computed here, so it cannot disagree with its two parts: 12 and 30 give 42.
Json usageObject(const Usage& usage)
{
    return Json{{"prompt_tokens", usage.promptTokens},
                {"completion_tokens", usage.completionTokens},
                {"total_tokens", usage.promptTokens + usage.completionTokens}};
}

Json chunk(const AnswerHead& head, Json choices)
{
    return Json{{"id", head.id.toStdString()},
                {"object", "chat.completion.chunk"},
                {"created", head.created},
                {"model", head.model.toStdString()},
                {"choices", std::move(choices)}};
}

// A null finishReason marks an answer still in progress. dump() without an indent keeps the chunk
// on one line, which lets it serve as the data line of an event.
QByteArray choiceChunk(const AnswerHead& head, Json delta, const Json& finishReason)
{
    Json choice{{"index", 0}, {"delta", std::move(delta)}, {"finish_reason", finishReason}};
    return QByteArray::fromStdString(chunk(head, Json::array({std::move(choice)})).dump());
}

} // namespace

AnswerHead AnswerHead::make(const char* idPrefix, const QString& model)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id = QString::fromLatin1(idPrefix);
    // The array's size is 63 with its closing NUL, so the bound is 62 and the index runs from 0 to
    // 61; the NUL is not picked.
    for (int i = 0; i < 29; ++i)
        id += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    return AnswerHead{id, QDateTime::currentSecsSinceEpoch(), model};
}

QByteArray roleChunk(const AnswerHead& head)
{
    return choiceChunk(head, Json{{"role", "assistant"}, {"content", ""}}, nullptr);
}

QByteArray contentChunk(const AnswerHead& head, const QString& content)
{
    return choiceChunk(head, Json{{"content", content.toStdString()}}, nullptr);
}

QByteArray finalChunk(const AnswerHead& head)
{
    // Json::object() writes an empty "{}", where a default Json value would write null.
    return choiceChunk(head, Json::object(), "stop");
}

QByteArray usageChunk(const AnswerHead& head, const Usage& usage)
{
    // The choices are an empty list here, so readers of the stream must not count on a first
    // element.
    Json body = chunk(head, Json::array());
    body["usage"] = usageObject(usage);
    return QByteArray::fromStdString(body.dump());
}

QByteArray chatCompletion(const AnswerHead& head, const QString& content, const Usage& usage)
{
    const Json body{
        {"id", head.id.toStdString()},
        {"object", "chat.completion"},
        {"created", head.created},
        {"model", head.model.toStdString()},
        {"choices",
         Json::array({Json{{"index", 0},
                           {"message", {{"role", "assistant"}, {"content", content.toStdString()}}},
                           {"finish_reason", "stop"}}})},
        {"usage", usageObject(usage)}};
    // Whole answers are indented and end in a newline, unlike the chunks, which have to stay on
    // one line.
    return QByteArray::fromStdString(body.dump(2)) + '\n';
}

// Differs from the chat form in its choice: the text stands directly in it instead of inside a
// message, next to a null "logprobs".
QByteArray textCompletion(const AnswerHead& head, const QString& text, const Usage& usage)
{
    const Json body{
        {"id", head.id.toStdString()},
        {"object", "text_completion"},
        {"created", head.created},
        {"model", head.model.toStdString()},
        {"choices",
         Json::array({Json{
             {"text", text.toStdString()}, {"index", 0}, {"logprobs", nullptr}, {"finish_reason", "stop"}}})},
        {"usage", usageObject(usage)}};
    return QByteArray::fromStdString(body.dump(2)) + '\n';
}

} // namespace localservice::openai
