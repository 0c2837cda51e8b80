#pragma once

#include "storage/Message.h"
#include "storage/SessionPo.h"

#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

// A saved session as a Markdown document a person reads in any markdown viewer.
namespace fenx::MarkdownExport {

// The session title as one line: line breaks and other control characters count as blanks, runs of
// blanks as one; "未命名对话" when nothing is left.
QString displayTitle(const QString& title);

// Whether a saved session shows the message: plain system texts (greetings, failure texts) are left
// out, system texts of the AutoCode conversation stay.
bool shownInSavedSession(const Message& message);

// The document: the title as a heading, the session's date in the zone, then each shown message under
// a heading naming its speaker. Answers keep their markdown, the blocks they leave open ended after
// them (each message stands alone); AutoCode results give their files as code blocks; questions and system
// texts, shown as plain text in the chat, read the same once rendered. The same session always gives the same
// text, with '\n' line ends and one final line break.
QString sessionMarkdown(const SessionPo& session, const QList<Message>& messages,
                        const QTimeZone& zone = QTimeZone::systemTimeZone());

// The name a picker suggests for the session's document: the title made into one valid file name on
// every desktop system, of bounded length, with ".md".
QString suggestedFileName(const QString& title);

// Writes the document to path, with ".md" added when its name lacks it, all or nothing. The path
// written, or none when it could not be (the reason is logged).
std::optional<QString> writeMarkdownFile(const QString& path, const QString& markdown);

} // namespace fenx::MarkdownExport
