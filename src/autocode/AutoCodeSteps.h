#pragma once

#include "chat/Tuple2.h"

#include <QList>
#include <QString>
#include <QStringList>

// The stateless steps that turn a generated answer into a small web site on disk.
namespace fenx::AutoCodeSteps {

// Cuts an answer into files (name, text): the fenced code blocks with the names written before them.
// An answer holding Python gives the single file "python.py" with all of its Python blocks.
QList<Tuple2> parseChat(const QString& answer);

// The local stylesheets and scripts an HTML page refers to, in document order (stylesheets first).
QStringList parseHtmlLink(const QString& html);

// The page with <meta charset="UTF-8"> added as the last child of its head, written back as text.
QString fixHtml(const QString& html);

// "fenx_auto_code_" followed by the lower-case hex MD5 of the answer's UTF-8 bytes.
QString spellFolderName(const QString& answer);

// Writes the answer's files and the entry pages to its spell folder in the application support
// directory, once per distinct answer. Returns (spell folder path, entry file name), or ("", "") when
// the answer holds no file that can be written inside the folder or the folder could not be written.
Tuple2 chatToFiles(const QString& answer);

// The framed page with banner and footer; title and addresses are escaped for the page.
QString buildEnterHtml(const QString& bannerImageUrl, const QString& frameUrl, const QString& title);
// Only the frame, filling the window.
QString buildEmptyEnterHtml(const QString& frameUrl);
// A PyScript page that runs the given Python code.
QString buildPyEmptyEnterHtml(const QString& pythonCode);

} // namespace fenx::AutoCodeSteps
