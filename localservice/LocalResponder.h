#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace localservice {

// The deterministic stand-in for a model: the same question always gets the same answer, labelled so
// that nobody mistakes it for a real one.
namespace responder {

// The answer to a chat whose last user message is `question`. A question that mentions code
// ("代码", "code", "python", "html") gets a fenced code block, an HTML page when it or the system
// message mentions HTML.
QString chatAnswer(const QString& question, const QString& systemMessage);

// The answer cut into content pieces of a few characters each, never inside a character. With
// `events`, exactly that many pieces: the answer continues with numbered filler sentences as long
// as needed and stops after the last piece. "长回答 N" in the question asks for N pieces as well.
QStringList contentPieces(const QString& answer, std::optional<int> events);
std::optional<int> eventsAskedIn(const QString& question);

// The text of a legacy completion for `prompt`.
QString completionText(const QString& prompt);

// The tokens the service charges for a text: one a character.
qsizetype tokens(const QString& text);

} // namespace responder

} // namespace localservice
