#pragma once

#include "HttpAnswer.h"

#include <QString>
#include <optional>

namespace localservice::openai {

// The error answers of the OpenAI API: {"error": {"message", "type", "param", "code"}}, indented the
// way the real service writes them.

// 401; with no key at all, the "You didn't provide an API key" answer instead.
HttpAnswer invalidApiKey(const QString& key);
HttpAnswer insufficientQuota();
HttpAnswer billingNotActive();
// 400 for messages of `used` tokens against a context of `limit`.
HttpAnswer contextLengthExceeded(int limit, qsizetype used);
HttpAnswer rateLimited(const QString& model);
HttpAnswer invalidRequest(const QString& message);
HttpAnswer unparsableBody();

// The answer for an error code named by a key or a mode (invalid_api_key, insufficient_quota,
// billing_not_active, context_length_exceeded); nothing for another code.
std::optional<HttpAnswer> byCode(const QString& code, const QString& key);

// The answer for status=N: the OpenAI error for 401 and 429, otherwise the HTML page a front proxy
// writes for that status.
HttpAnswer forStatus(int status, const QString& key, const QString& model);

// The data of the error event a stream may end with.
QByteArray serverErrorEvent();

} // namespace localservice::openai
