#pragma once

#include <QList>
#include <QString>

namespace localservice::autocode {

// One file of a generated application: the name written on the line before a fenced block, the
// block's language tag and the block's text.
struct CodeFile {
    QString name;
    QString language;
    QString code;

    bool operator==(const CodeFile&) const = default;
};

// The fenced blocks of an answer with the names written before them. A block without a usable name
// is named after its language ("index.html", "style.css", "script.js"); a block without a tag takes
// the tag its name's extension calls for.
QList<CodeFile> filesIn(const QString& answer);

// The files in the shape the generation prompt asks for: the name on a line of its own, then the
// fenced block tagged with the language, blocks separated by a blank line.
QString filesText(const QList<CodeFile>& files);

} // namespace localservice::autocode
