/*
 * Builds answers for the common content types; JSON bodies are compact UTF-8, and neither helper
 * sets further headers.
 */
#include "HttpAnswer.h"

#include <QJsonDocument>

namespace localservice {

HttpAnswer HttpAnswer::json(int status, const QJsonObject& object)
{
    return HttpAnswer{status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

HttpAnswer HttpAnswer::text(int status, const QByteArray& text)
{
    return HttpAnswer{status, "text/plain; charset=utf-8", text};
}

} // namespace localservice
