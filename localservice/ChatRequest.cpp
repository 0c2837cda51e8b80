/*
 * Reads the JSON bodies of chat and legacy completion requests into the few fields the responder
 * uses. Both parsers first pass the body through the same check, which demands an object with a
 * string model, and on refusal they fill *error and return nothing. Beyond that they are lenient:
 * optional fields of the wrong type are ignored.
 */
#include "ChatRequest.h"

#include "JsonText.h"
#include "LocalResponder.h"
#include "OpenAiErrors.h"

namespace localservice {

namespace {

using Json = nlohmann::json;

// A message's content: a text, or a list of parts whose texts count.
QString contentOf(const Json& message)
{
    const auto content = message.find("content");
    if (content == message.end())
        return {};
    if (!content->is_array())
        return textOf(*content);
    QString joined;
    for (const Json& part : *content)
        joined += textField(part, "text");
    return joined;
}

std::optional<Json> object(const QByteArray& body, HttpAnswer* error)
{
    // Parsing without exceptions turns malformed text into a discarded value, so it is refused
    // along with arrays and plain values.
    Json parsed = Json::parse(body.toStdString(), nullptr, false);
    if (!parsed.is_object()) {
        *error = openai::unparsableBody();
        return std::nullopt;
    }
    // contains has to be asked first, as operator[] would insert a missing key.
    if (!parsed.contains("model") || !parsed["model"].is_string()) {
        *error = openai::invalidRequest(QStringLiteral("you must provide a model parameter"));
        return std::nullopt;
    }
    return parsed;
}

} // namespace

std::optional<ChatRequest> ChatRequest::parse(const QByteArray& body, HttpAnswer* error)
{
    const auto parsed = object(body, error);
    if (!parsed)
        return std::nullopt;
    const auto messages = parsed->find("messages");
    if (messages == parsed->end() || !messages->is_array()) {
        *error = openai::invalidRequest(QStringLiteral("'messages' is a required property"));
        return std::nullopt;
    }
    ChatRequest request;
    request.model = textField(*parsed, "model");
    const auto stream = parsed->find("stream");
    // Only a JSON true counts; 1 or "true" leaves streaming off.
    request.stream = stream != parsed->end() && stream->is_boolean() && stream->get<bool>();
    const auto streamOptions = parsed->find("stream_options");
    if (streamOptions != parsed->end() && streamOptions->is_object()) {
        const auto includeUsage = streamOptions->find("include_usage");
        request.includeUsage =
            includeUsage != streamOptions->end() && includeUsage->is_boolean() && includeUsage->get<bool>();
    }
    // A flag is needed because the first system message may be empty, and testing the text would
    // let a later one take its place.
    bool systemSeen = false;
    for (const Json& message : *messages) {
        if (!message.is_object())
            continue;
        const QString role = textField(message, "role");
        const QString content = contentOf(message);
        // Counts every message object, whatever its role. For system A, user B, assistant C,
        // system D, user E, all five add tokens, while the question is E, the system message A and
        // the answers just C.
        request.promptTokens += responder::tokens(content);
        if (role == QLatin1String("user")) {
            request.question = content;
        } else if (role == QLatin1String("assistant")) {
            request.answers.append(content);
        } else if (role == QLatin1String("system") && !systemSeen) {
            request.systemMessage = content;
            systemSeen = true;
        }
    }
    return request;
}

std::optional<CompletionRequest> CompletionRequest::parse(const QByteArray& body, HttpAnswer* error)
{
    const auto parsed = object(body, error);
    if (!parsed)
        return std::nullopt;
    CompletionRequest request;
    request.model = textField(*parsed, "model");
    // Unlike messages in a chat body, a missing prompt is accepted and stays empty. List parts are
    // joined without a separator: ["ab", "cd"] gives "abcd".
    const auto prompt = parsed->find("prompt");
    if (prompt != parsed->end() && prompt->is_array()) {
        for (const Json& part : *prompt)
            request.prompt += textOf(part);
    } else if (prompt != parsed->end()) {
        request.prompt = textOf(*prompt);
    }
    return request;
}

int contextLimit(const QString& model)
{
    // Longer prefixes must be tested before shorter ones: "gpt-4-32k-0613" also starts with
    // "gpt-4" and would get 8192 instead of 32768 if the order were reversed.
    if (model.startsWith(QLatin1String("gpt-3.5-turbo-16k")))
        return 16000;
    if (model.startsWith(QLatin1String("gpt-4-32k")))
        return 32768;
    if (model.startsWith(QLatin1String("gpt-4")))
        return 8192;
    return 4097;
}

} // namespace localservice
