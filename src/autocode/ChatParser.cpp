/*
 * Cuts a model answer into named files. Three expressions run over the whole answer, and their
 * matches are joined by index into blocks with a name, a language, the code and the text before
 * it. HTML blocks are measured and rewritten on the way, and blocks whose name does not fit their
 * language can borrow one from the links of the first HTML page, which is why naming waits until
 * all blocks are read. A single Python block changes the outcome: the answer then yields one
 * Python program and nothing else.
 */
#include "autocode/AutoCodeSteps.h"
#include "autocode/ChatFiles.h"
#include "autocode/HtmlBounds.h"
#include "chat/CodeData.h"

#include <QRegularExpression>

namespace fenx::AutoCodeSteps {

namespace {

// The dot has to match line breaks so that a lazy group can span many lines of code, and the caret
// has to match at each line start so that the text before a later block is found as well.
constexpr auto kPatternOptions =
    QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption;

// Gives the matches in text order and without overlap; pairing the three lists by index relies on
// that order.
QList<QRegularExpressionMatch> allMatches(const QRegularExpression& expression, const QString& text)
{
    QList<QRegularExpressionMatch> matches;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext())
        matches.append(it.next());
    return matches;
}

// The name as the model wrote it, without markup around it and without anything after the extension.
QString cleanFileName(QString name)
{
    // Removes these characters anywhere in the name, which also takes off bold markers:
    // "**style.css**:" becomes "style.css:" here, and the extension step below drops the colon.
    name.removeIf(
        [](QChar c) { return c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*'; });
    const auto enclosedIn = [&name](QChar open, QChar close) {
        return name.size() >= 2 && name.front() == open && name.back() == close;
    };
    // Brackets go before backquotes, so a name in backquotes inside brackets loses both layers.
    if (enclosedIn(u'[', u']'))
        name = name.mid(1, name.size() - 2);
    if (enclosedIn(u'`', u'`'))
        name = name.mid(1, name.size() - 2);
    if (name.endsWith(u']'))
        name.chop(1);
    for (const QLatin1StringView extension :
         {QLatin1StringView(".html"), QLatin1StringView(".css"), QLatin1StringView(".js")}) {
        const qsizetype at = name.indexOf(extension);
        if (at >= 0)
            name = name.left(at) + extension;
    }
    return name;
}

bool startsWithWordOrSpace(const QString& name)
{
    if (name.isEmpty())
        return false;
    // A letter outside the basic plane takes two UTF-16 units, and half of such a pair is not a
    // letter, so the pair is joined before the test.
    char32_t first = name.front().unicode();
    if (name.front().isHighSurrogate() && name.size() > 1)
        first = QChar::surrogateToUcs4(name.at(0), name.at(1));
    return QChar::isLetter(first) || QChar::isDigit(first) || first == U'_' || QChar::isSpace(first);
}

bool fileNameFits(const CodeData& block)
{
    // The name must agree with the language: an html block called "style.css" does not fit. The
    // comparison is in lower case, so the caller lowers the fence's language first.
    const bool fits = (block.type == u"html" && block.fileName.contains(u".html")) ||
                      (block.type == u"javascript" && block.fileName.contains(u".js")) ||
                      (block.type == u"css" && block.fileName.contains(u".css"));
    return fits && startsWithWordOrSpace(block.fileName);
}

// Names the blocks without a usable name after the local files the first HTML page refers to.
void nameFromLinks(QList<CodeData>& blocks, qsizetype firstHtml)
{
    CodeData& page = blocks[firstHtml];
    if (!page.fileNameOk) {
        page.fileName = QStringLiteral("index.html");
        page.fileNameOk = true;
    }
    const QStringList links = page.linkCodePathNameList;
    for (CodeData& block : blocks) {
        if (block.fileNameOk || block.type == u"html")
            continue;
        // A link matches if the text before the block mentions it or, for scripts and stylesheets,
        // if it is of the same kind. Say the page links only app.js and a javascript block follows
        // "Put this in app.js please": its name was read as "please", which does not fit, and it
        // becomes app.js. A block without a match keeps the name it had.
        for (const QString& link : links) {
            if (block.preLine.contains(link) || (block.type == u"javascript" && link.contains(u".js")) ||
                (block.type == u"css" && link.contains(u".css"))) {
                block.fileName = link;
                block.fileNameOk = true;
            }
        }
    }
}

} // namespace

ChatFiles cutChatIntoFiles(const QString& answer)
{
    // A name line, then a fenced block; the text before a block; the language of an opening fence.
    // The i-th block goes with the i-th match of the other two.
    static const QRegularExpression blockExpression(QStringLiteral("(\\S+)\\n\\s*```[^\\n]*\\n(.+?)```"),
                                                    kPatternOptions);
    static const QRegularExpression precedingExpression(QStringLiteral("^(.*?)\\n\\s*```[^\\n]*\\n(.+?)```"),
                                                        kPatternOptions);
    static const QRegularExpression languageExpression(QStringLiteral("```(\\w+)\\n"), kPatternOptions);

    const QList<QRegularExpressionMatch> blocks = allMatches(blockExpression, answer);
    const QList<QRegularExpressionMatch> preceding = allMatches(precedingExpression, answer);
    const QList<QRegularExpressionMatch> languages = allMatches(languageExpression, answer);

    QList<CodeData> kept;
    qsizetype firstHtml = -1;
    qsizetype htmlBytes = 0;
    QString python;
    bool hasPython = false;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        CodeData block;
        block.fileName = cleanFileName(blocks[i].captured(1));
        block.code = blocks[i].captured(2);
        if (i < languages.size()) {
            block.type = languages[i].captured(1).toLower();
            if (block.type == u"python") {
                python += u'\n' + block.code;
                hasPython = true;
                continue;
            }
            if (block.type == u"html") {
                // The sizes add up over the whole answer, so several medium pages can pass the
                // limit together. The check comes before fixHtml so that an oversized page is
                // never parsed.
                htmlBytes += block.code.toUtf8().size();
                if (htmlBytes > kMaxAnswerHtmlBytes)
                    return ChatFiles{{}, false, true};
                std::optional<FixedHtml> fixed = fixHtml(block.code);
                if (!fixed)
                    return ChatFiles{{}, false, true};
                block.code = std::move(fixed->page);
                block.linkCodePathNameList = std::move(fixed->links);
            }
            block.fileNameOk = fileNameFits(block);
            if (i < preceding.size())
                block.preLine = preceding[i].captured(1);
        }
        // Once Python has been seen, other blocks are no longer kept, but HTML has already been
        // checked above, so a page beyond the bounds still refuses the whole answer.
        if (hasPython)
            continue;
        kept.append(block);
        if (firstHtml < 0 && block.type == u"html")
            firstHtml = kept.size() - 1;
    }

    // Every Python block was added with a line break in front, so blocks "a = 1" and "b = 2" stay
    // on separate lines. Blocks kept before the first Python one are dropped here.
    if (hasPython)
        return ChatFiles{{Tuple2{QStringLiteral("python.py"), python}}, true};
    if (firstHtml >= 0)
        nameFromLinks(kept, firstHtml);
    ChatFiles result;
    for (const CodeData& block : kept)
        result.files.append(Tuple2{block.fileName, block.code});
    return result;
}

QList<Tuple2> parseChat(const QString& answer)
{
    // Drops the flags, so a refused page and an answer without code blocks both show as an empty
    // list. Callers that must tell them apart need cutChatIntoFiles.
    return cutChatIntoFiles(answer).files;
}

} // namespace fenx::AutoCodeSteps
