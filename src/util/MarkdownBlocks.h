#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace fenx {

// A run of the rendered markdown: either HTML of consecutive text blocks (paragraphs, headings, lists,
// tables, quotes...), or one top-level code block with the language of its fence.
struct MarkdownBlock {
    enum class Kind { html, code };
    Kind kind = Kind::html;
    QString html;     // Kind::html: rich text Qt's text engine can show
    QString code;     // Kind::code: the code without its final line breaks
    QString language; // Kind::code: the first word of the fence's info text, may be empty
    // The lines of the markdown the block comes from, counted from 1, both included.
    int firstLine = 0;
    int lastLine = 0;
};

// What becomes of HTML written in the markdown: left out, or shown as the text it is (an answer's
// "<script>" reads as such and is never interpreted).
enum class RawHtml { leftOut, shownAsText };

// Parses GitHub-flavoured markdown (tables, strikethrough, autolinks, task lists) and cuts it into blocks.
// Pictures are shown by their alternative text.
std::vector<MarkdownBlock> parseMarkdownBlocks(const QString& markdown, RawHtml rawHtml = RawHtml::leftOut);

// Whether bare addresses in the UTF-8 text can be made links at a bounded cost. The library looks ahead
// from every "@" and "www." to the end of the run of address characters it stands in, which is quadratic
// in a long run with many of them (a megabyte of "8@8@..." took 40 s); such a text keeps its addresses
// as plain text.
bool autolinksAffordable(QByteArrayView utf8);

} // namespace fenx
