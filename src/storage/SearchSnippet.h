#pragma once

#include <QList>
#include <QString>

namespace fenx {

// A stretch of a text, in UTF-16 units.
struct TextSpan {
    int start = 0;
    int length = 0;
    bool operator==(const TextSpan&) const = default;
};

// A piece of a text around the first match of a search, for one line of a result list.
struct SearchSnippet {
    QString text;            // line breaks and tabs shown as spaces; "…" where the text goes on
    QList<TextSpan> matches; // every match inside text, clipped to it
};

// The text with ASCII letters lowered, which is how the search compares texts.
QString foldAscii(const QString& text);

// At most kSnippetLength characters of text (plus the "…" marks) starting a little before the first
// occurrence of foldedQuery in the folded text; from the start of text when there is none.
SearchSnippet makeSnippet(const QString& text, const QString& foldedQuery);

constexpr int kSnippetLength = 96;

} // namespace fenx
