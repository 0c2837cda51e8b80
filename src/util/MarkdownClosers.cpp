#include "util/MarkdownClosers.h"

#include "util/GfmParse.h"

#include <QStringList>

namespace fenx {

namespace {

// A heading after a blank line, as the next part of a document starts; it is a heading exactly when
// nothing before it is open.
const QByteArray kProbe = "\n\n#";

// The end mark of an HTML block of the first five kinds, by its start; none for the others.
QString htmlEndMark(const QString& literal)
{
    const QString start = literal.trimmed().left(16).toLower();
    for (const char* tag : {"script", "pre", "style", "textarea"}) {
        const QString open = QStringLiteral("<") + QLatin1String(tag);
        const QChar after = start.size() > open.size() ? start[open.size()] : QChar(u'\n');
        if (start.startsWith(open) && (after.isSpace() || after == u'>'))
            return QStringLiteral("</") + QLatin1String(tag) + u'>';
    }
    if (start.startsWith(QLatin1String("<!--")))
        return QStringLiteral("-->");
    if (start.startsWith(QLatin1String("<?")))
        return QStringLiteral("?>");
    if (start.startsWith(QLatin1String("<![cdata[")))
        return QStringLiteral("]]>");
    if (start.size() > 2 && start.startsWith(QLatin1String("<!")) && start[2] >= u'a' && start[2] <= u'z')
        return QStringLiteral(">");
    return {};
}

// What ends the block that took the probe in, or nothing when the probe is a heading of its own.
QString closerOf(cmark_node* document)
{
    cmark_node* last = cmark_node_last_child(document);
    if (!last)
        return {};
    switch (cmark_node_get_type(last)) {
    case CMARK_NODE_HEADING:
        return {};
    case CMARK_NODE_CODE_BLOCK: {
        int length = 0;
        int offset = 0;
        char character = 0;
        if (!cmark_node_get_fenced(last, &length, &offset, &character) || length < 3)
            return {};
        return QString(length, QLatin1Char(character));
    }
    case CMARK_NODE_HTML_BLOCK:
        return htmlEndMark(QString::fromUtf8(cmark_node_get_literal(last)));
    default:
        return {};
    }
}

} // namespace

QString markdownClosers(const QString& markdown)
{
    QByteArray text = markdown.toUtf8();
    QStringList closers;
    // A closed block can only uncover another where the closer itself opened one, which none does;
    // the bound is for safety.
    for (int round = 0; round < 4; ++round) {
        const QString closer = closerOf(parseGfm(text + kProbe).root.get());
        if (closer.isEmpty())
            break;
        closers << closer;
        text += '\n' + closer.toUtf8();
    }
    return closers.join(u'\n');
}

} // namespace fenx
