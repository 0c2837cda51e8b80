#pragma once

#include <QString>
#include <gumbo.h>

namespace fenx {

// Markup to place after the last child of one element while writing a tree out.
struct HtmlAppend {
    const GumboNode* element = nullptr;
    QString html;
};

// Writes a parsed tree (a document or any node of it) back to HTML text the way browsers serialise a
// document: void elements without end tags, attribute values and text escaped, the contents of script,
// style and the other raw-text elements kept literally, comments and the doctype kept.
QString serializeHtml(const GumboNode* node, const HtmlAppend& append = {});

// Text as element content: & < > and no-break spaces escaped.
QString escapeHtmlText(const QString& text);
// Text as a double-quoted attribute value: & " < > and no-break spaces escaped.
QString escapeHtmlAttribute(const QString& text);

} // namespace fenx
