/*
 * Builds the error answers of the API. errorObject() gives the JSON its shape and answer() adds
 * status and content type; the named functions supply the wording. Two functions choose among
 * them: byCode() by the name of an error and forStatus() by an HTTP status, falling back to an
 * HTML page for statuses other than 401 and 429. Nothing is kept between calls, so the same
 * arguments give the same answer.
 */
#include "OpenAiErrors.h"

#include "HttpStatus.h"

#include <nlohmann/json.hpp>

namespace localservice::openai {

namespace {

using Json = nlohmann::ordered_json;

// param and code are taken as JSON values so that a caller can pass either a string or nullptr,
// which is written as null rather than left out.
Json errorObject(const QString& message, const char* type, const Json& param, const Json& code)
{
    return Json{{"error",
                 Json{{"message", message.toStdString()}, {"type", type}, {"param", param}, {"code", code}}}};
}

HttpAnswer answer(int status, const Json& error)
{
    return HttpAnswer{status, "application/json; charset=utf-8",
                      QByteArray::fromStdString(error.dump(4)) + '\n'};
}

// The key as the service repeats it: its start and end, the rest starred out.
QString masked(const QString& key)
{
    // A short key shows no end, since start and end together would reveal most of it: "sk-abc"
    // becomes "sk-***". qMax keeps the count from going negative for keys of fewer than three
    // characters, which come back unchanged.
    if (key.size() < 12)
        return key.left(3) + QString(qMax<qsizetype>(key.size() - 3, 0), QLatin1Char('*'));
    // Three characters at the start and four at the end stay readable, and the length is kept: a
    // key of 12 gets 5 stars in between.
    return key.left(3) + QString(key.size() - 7, QLatin1Char('*')) + key.right(4);
}

} // namespace

HttpAnswer invalidApiKey(const QString& key)
{
    // With no key there is nothing to repeat, so the message explains how to send one, and the
    // code is null instead of "invalid_api_key".
    if (key.isEmpty()) {
        return answer(401,
                      errorObject(QStringLiteral(
                                      "You didn't provide an API key. You need to provide your API key in an "
                                      "Authorization header using Bearer auth (i.e. Authorization: Bearer "
                                      "YOUR_KEY), or as the password field (with blank username) if you're "
                                      "accessing the API from your browser and are prompted for a username "
                                      "and password. You can obtain an API key from "
                                      "https://platform.openai.com/account/api-keys."),
                                  "invalid_request_error", nullptr, nullptr));
    }
    return answer(401,
                  errorObject(QStringLiteral("Incorrect API key provided: %1. You can find your API key at "
                                             "https://platform.openai.com/account/api-keys.")
                                  .arg(masked(key)),
                              "invalid_request_error", nullptr, "invalid_api_key"));
}

// Shares status 429 with billingNotActive() and rateLimited(), so a client has to read the type or
// code to tell a used-up quota from a limit that passes with waiting.
HttpAnswer insufficientQuota()
{
    return answer(429,
                  errorObject(QStringLiteral("You exceeded your current quota, please check your plan and "
                                             "billing details. For more information on this error, read the "
                                             "docs: https://platform.openai.com/docs/guides/error-codes/"
                                             "api-errors."),
                              "insufficient_quota", nullptr, "insufficient_quota"));
}

HttpAnswer billingNotActive()
{
    // The code is null here, which leaves the type as the only field that names this error.
    return answer(429, errorObject(QStringLiteral("Your account is not active, please check your billing "
                                                  "details on our website."),
                                   "billing_not_active", nullptr, nullptr));
}

HttpAnswer contextLengthExceeded(int limit, qsizetype used)
{
    // The two arg() calls fill %1 and then %2, so limit must come before used. Nothing compares
    // the numbers here; the caller decides that the limit was exceeded.
    return answer(400,
                  errorObject(QStringLiteral("This model's maximum context length is %1 tokens. However, "
                                             "your messages resulted in %2 tokens. Please reduce the length "
                                             "of the messages.")
                                  .arg(limit)
                                  .arg(used),
                              "invalid_request_error", "messages", "context_length_exceeded"));
}

HttpAnswer rateLimited(const QString& model)
{
    // The limit and the waiting time are fixed text; no requests are counted here. An empty model
    // name is replaced so that the sentence still names one.
    return answer(429,
                  errorObject(QStringLiteral("Rate limit reached for %1 in organization org-local on "
                                             "requests per min. Limit: 3 / min. Please try again in 20s. "
                                             "Contact us through our help center at help.openai.com if you "
                                             "continue to have issues.")
                                  .arg(model.isEmpty() ? QStringLiteral("default-gpt-3.5-turbo") : model),
                              "requests", nullptr, "rate_limit_exceeded"));
}

// For errors that have only a message: param and code are both null.
HttpAnswer invalidRequest(const QString& message)
{
    return answer(400, errorObject(message, "invalid_request_error", nullptr, nullptr));
}

HttpAnswer unparsableBody()
{
    return invalidRequest(QStringLiteral(
        "We could not parse the JSON body of your request. (HINT: This likely means you aren't using your "
        "HTTP "
        "library correctly. The OpenAI API expects a JSON payload, but what was sent was not valid JSON. If "
        "you "
        "have trouble figuring out how to fix this, please contact us through our help center at "
        "help.openai.com.)"));
}

std::optional<HttpAnswer> byCode(const QString& code, const QString& key)
{
    if (code == QLatin1String("invalid_api_key"))
        return invalidApiKey(key.isEmpty() ? QStringLiteral("sk-") : key);
    if (code == QLatin1String("insufficient_quota"))
        return insufficientQuota();
    if (code == QLatin1String("billing_not_active"))
        return billingNotActive();
    // Fixed sample numbers that agree with the message: 4294 tokens are 197 over the limit of
    // 4097.
    if (code == QLatin1String("context_length_exceeded"))
        return contextLengthExceeded(4097, 4294);
    // An unknown code gives no answer, so the caller must check the result before using it.
    return std::nullopt;
}

HttpAnswer forStatus(int status, const QString& key, const QString& model)
{
    // The key goes in as it came, so unlike in byCode() an empty one gets the answer for a missing
    // key.
    if (status == 401)
        return invalidApiKey(key);
    if (status == 429)
        return rateLimited(model);
    // The number and its reason phrase appear both as the page title and as the heading. The body
    // is HTML and not JSON, so a client that parses every error as JSON fails on it.
    const QByteArray title = QByteArray::number(status) + ' ' + reasonPhrase(status);
    return HttpAnswer{status, "text/html",
                      "<html>\r\n<head><title>" + title + "</title></head>\r\n<body>\r\n<center><h1>" +
                          title + "</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n"};
}

QByteArray serverErrorEvent()
{
    // Only the JSON text is returned, with no HTTP status and, unlike the bodies from answer(), on
    // a single line without a newline at its end, to suit an event in a stream.
    return QByteArray::fromStdString(
        errorObject(
            QStringLiteral("The server had an error while processing your request. Sorry about that!"),
            "server_error", nullptr, nullptr)
            .dump());
}

} // namespace localservice::openai
