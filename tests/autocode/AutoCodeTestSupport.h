/*
 * Shared helpers for the autocode tests: readable failure output for QString and Tuple2, loading
 * of sample answers, and text extraction from a parsed HTML tree.
 */
#pragma once

#include "autocode/HtmlDocument.h"
#include "chat/Tuple2.h"
#include "platform/HostServices.h"
#include "support/FakeHost.h"
#include "support/TestPaths.h"

#include <QString>
#include <ostream>

// GoogleTest finds PrintTo through the argument's namespace, so this one must stay global and the
// Tuple2 one in fenx.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace fenx {

inline void PrintTo(const Tuple2& pair, std::ostream* out)
{
    *out << "(\"" << pair.item1.toStdString() << "\", \"" << pair.item2.toStdString() << "\")";
}

namespace test {

// A sample model answer of tests/data/autocode.
inline QString autoCodeAnswer(const QString& name)
{
    return QString::fromUtf8(dataFile(QStringLiteral("autocode/") + name));
}

// The text content of a parsed node, as a browser's textContent gives it.
inline QString textContent(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
        node->type == GUMBO_NODE_CDATA)
        return QString::fromUtf8(node->v.text.text);
    // Comments and other remaining node types add nothing. Elements and templates join their
    // children's text in document order.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
        return {};
    QString text;
    for (unsigned int i = 0; i < node->v.element.children.length; ++i)
        text += textContent(static_cast<const GumboNode*>(node->v.element.children.data[i]));
    return text;
}

} // namespace test
} // namespace fenx
