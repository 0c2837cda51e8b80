#pragma once

#include "HttpAnswer.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace localservice::backend {

// The server version the backend routes claim; answers use its wire format.
inline constexpr const char* kVersion = "1.4.13";

// The backend's error answer: {"message", "code", "type", "version"}.
HttpAnswer error(int status, const char* type, const QString& message);
// A JSON answer with the key order of `body`.
HttpAnswer json(int status, const nlohmann::ordered_json& body);

// A time as the backend writes it: "2025-11-28T14:50:39.895+00:00".
QString isoTime(qint64 ms);
qint64 nowMs();
// A fresh id as unique() gives it: 20 lower-case hexadecimal digits.
QString uniqueId();
// n random bytes as hexadecimal text.
QString randomHex(int bytes);

} // namespace localservice::backend
