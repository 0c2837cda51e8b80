#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace localservice::autocode {

// The stand-in model's side of the client's code generation ("dudo"): a request whose system message is
// the generation prompt gets a complete web application, written as that prompt asks (a line with the
// file name, then a fenced block tagged with the language), so that the client can cut it into files.

// Whether a chat's first system message is the generation prompt.
bool isAutoCodeRequest(const QString& systemMessage);

// The answer to a code-generation chat whose last user message is `question`; `answers` are the
// chat's assistant messages, oldest first. A question in the feedback form changes the newest
// application among the answers, or starts anew from the feedback when there is none; any other
// question is a requirement, with or without its "My requirement is:" line.
QString answer(const QString& question, const QStringList& answers);

// A new application built from the user's requirement.
QString requirementAnswer(const QString& requirement);

// The application of `previous` changed after the feedback, with its version raised; nothing when
// `previous` holds no application.
std::optional<QString> feedbackAnswer(const QString& feedback, const QString& previous);

} // namespace localservice::autocode
