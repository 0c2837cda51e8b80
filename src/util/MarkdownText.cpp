/*
 * Rewrites markdown text with plain replacements and regular expressions, without parsing it.
 * rewritePictures() makes two passes through replaceMatches(), which copies the text between
 * matches and hands each match to one of the two link functions. What such a function returns
 * replaces the whole match, so an empty string deletes the picture and the unchanged input keeps
 * it.
 */
#include "util/MarkdownText.h"

#include <QRegularExpression>
#include <exception>
#include <functional>

namespace fenx {
namespace {

// Replaces every match by what `replace` makes of it.
QString replaceMatches(const QString& text, const QRegularExpression& pattern,
                       const std::function<QString(const QString&)>& replace)
{
    if (!pattern.isValid())
        throw std::runtime_error("invalid pattern");
    QString out;
    qsizetype last = 0;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        out += replace(match.captured());
        last = match.capturedEnd();
    }
    // The text after the last match, or all of it when nothing matched.
    out += QStringView(text).mid(last);
    return out;
}

QString linkMarkdownPicture(const QString& picture)
{
    if (picture.contains(QLatin1String(".svg")))
        return picture;
    QString rewritten = picture;
    // With A as an http address, ![p](A) becomes ![p](A?raw=true) here, and the result is
    // [![p](A?raw=true)](A?raw=true).
    rewritten.replace(QLatin1String(")"), QLatin1String("?raw=true)"));
    if (!rewritten.contains(QLatin1String("http")))
        return {};
    QString address = rewritten.mid(rewritten.indexOf(QLatin1Char('(')) + 1);
    address.remove(QLatin1Char(')'));
    return QLatin1Char('[') + rewritten + QLatin1String("](") + address + QLatin1Char(')');
}

QString linkHtmlPicture(const QString& tag)
{
    static const QRegularExpression src(QStringLiteral(R"(src=['"]?([^'"]*)['"]?)"));
    auto it = src.globalMatch(tag);
    while (it.hasNext()) {
        // The whole attribute, so that dropping its last character drops the closing quote.
        const QString value = it.next().captured();
        const qsizetype http = value.indexOf(QLatin1String("http"));
        // A src without an http address is passed over; if no src in the tag has one, the tag
        // stays as it is.
        if (http < 0)
            continue;
        const QString address = value.mid(http, value.size() - 1 - http) + QLatin1String("?raw=true");
        return QLatin1String("[![](") + address + QLatin1String(")](") + address + QLatin1Char(')');
    }
    return tag;
}

} // namespace

QString fixCodeFences(const QString& markdown)
{
    QString out = markdown;
    // A fence already at the start of a line gains an empty line before it.
    out.replace(QLatin1String("```"), QLatin1String("\n```"));
    return out;
}

QString rewritePictures(const QString& markdown)
{
    static const QRegularExpression markdownPicture(QStringLiteral(R"(!\[.*\]\((.+)\))"));
    static const QRegularExpression htmlPicture(QStringLiteral(R"(<img.*?(?:>|/>))"));
    try {
        const QString withLinks = replaceMatches(markdown, markdownPicture, linkMarkdownPicture);
        // HTML pictures come second: their replacement is itself a markdown picture, which the
        // first pattern would match and wrap in a link again.
        return replaceMatches(withLinks, htmlPicture, linkHtmlPicture);
    } catch (const std::exception&) {
        // Returns the input, so a failure in the second pass also drops the changes of the first.
        return markdown;
    }
}

} // namespace fenx
