#include "conversation/MarkdownExport.h"

#include "autocode/AutoCodeSteps.h"
#include "chat/StreamMarkers.h"
#include "util/MarkdownClosers.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace fenx::MarkdownExport {

namespace {

const QString kUntitled = QStringLiteral("未命名对话");
const QString kAskerHeading = QStringLiteral("## 我");
const QString kAnswererHeading = QStringLiteral("## 芬铎");
const QString kSystemHeading = QStringLiteral("## 系统");
const QString kFailedAnswer = QStringLiteral("*（回答失败，未收到内容）*");
const QString kDateFormat = QStringLiteral("yyyy年MM月dd日 HH:mm");

QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// One line of plain text written so that a markdown renderer shows exactly it: every character that
// could start markup is escaped, as are the marks that open a block at the start of a line (list
// items, setext underlines), and leading blanks, which would make a code block or vanish, become
// no-break spaces.
QString plainLine(QStringView line)
{
    QString out;
    qsizetype at = 0;
    for (; at < line.size() && isBlank(line[at]); ++at)
        out += QString(line[at] == u'\t' ? 4 : 1, QChar(0xA0));
    const qsizetype start = at;
    if (at < line.size() && QStringView(u"+-=").contains(line[at]))
        out += u'\\';
    qsizetype digitsEnd = start;
    while (digitsEnd < line.size() && isAsciiDigit(line[digitsEnd]))
        ++digitsEnd;
    const bool orderedItem =
        digitsEnd > start && digitsEnd < line.size() && (line[digitsEnd] == u'.' || line[digitsEnd] == u')');
    for (; at < line.size(); ++at) {
        if ((orderedItem && at == digitsEnd) || QStringView(u"\\`*_[]<>|~&#").contains(line[at]))
            out += u'\\';
        out += line[at];
    }
    return out;
}

// Text the chat shows as plain text (questions, system texts), line by line: consecutive lines are
// joined by hard line breaks, blank lines separate paragraphs.
QString plainText(const QString& text)
{
    QStringList lines = withLineFeeds(text).split(u'\n');
    const auto blank = [](const QString& line) { return line.trimmed().isEmpty(); };
    while (!lines.isEmpty() && blank(lines.front()))
        lines.removeFirst();
    while (!lines.isEmpty() && blank(lines.back()))
        lines.removeLast();
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += u'\n';
        if (blank(lines[i]))
            continue;
        out += plainLine(lines[i]);
        if (i + 1 < lines.size() && !blank(lines[i + 1]))
            out += u'\\';
    }
    return out;
}

// An answer's markdown as written, with whatever blocks it leaves open ended (a code block of a
// cancelled answer, an unclosed HTML comment), so that the next message starts afresh.
QString answerMarkdown(const QString& content)
{
    QString text = withLineFeeds(content);
    while (text.endsWith(u'\n'))
        text.chop(1);
    const QString closers = markdownClosers(text);
    if (!closers.isEmpty())
        text += u'\n' + closers;
    return text;
}

// The fence language for a file: its extension, under the usual name of the language where it has a
// shorter one; none when the extension is not a plain word, which could end the fence's line.
QString fenceLanguage(const QString& fileName)
{
    static const QList<std::pair<QString, QString>> kNames = {
        {QStringLiteral("htm"), QStringLiteral("html")},
        {QStringLiteral("js"), QStringLiteral("javascript")},
        {QStringLiteral("mjs"), QStringLiteral("javascript")},
        {QStringLiteral("ts"), QStringLiteral("typescript")},
        {QStringLiteral("py"), QStringLiteral("python")},
        {QStringLiteral("md"), QStringLiteral("markdown")},
        {QStringLiteral("yml"), QStringLiteral("yaml")},
        {QStringLiteral("sh"), QStringLiteral("bash")},
    };
    QString suffix = QFileInfo(fileName).suffix().toLower();
    const bool plainWord = std::all_of(suffix.cbegin(), suffix.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || isAsciiDigit(c) || c == u'+' || c == u'#' || c == u'-';
    });
    if (!plainWord)
        return {};
    for (const auto& [extension, language] : kNames) {
        if (suffix == extension)
            return language;
    }
    return suffix;
}

// A code block that holds the code whole: its fence is longer than any run of backticks in the code.
QString codeBlock(const QString& code, const QString& language)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : code) {
        run = c == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const QString fence(std::max<qsizetype>(3, longest + 1), u'`');
    QString text = withLineFeeds(code);
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    return fence + language + u'\n' + text + fence;
}

// An AutoCode answer: its files, each under its name, as the spell folder gets them; the answer as
// written when it gives none (a failed generation, or a page too large to take apart).
QString autoCodeAnswer(const QString& content)
{
    const QList<Tuple2> files = AutoCodeSteps::parseChat(content);
    if (files.isEmpty())
        return answerMarkdown(content);
    QStringList parts;
    for (const Tuple2& file : files)
        parts << QStringLiteral("### ") + plainLine(file.item1) + u'\n' + u'\n' +
                     codeBlock(file.item2, fenceLanguage(file.item1));
    return parts.join(QStringLiteral("\n\n"));
}

QString answerBody(const Message& message)
{
    if (markers::isFailure(message.content))
        return kFailedAnswer;
    return message.subType != 0 ? autoCodeAnswer(message.content) : answerMarkdown(message.content);
}

} // namespace

QString displayTitle(const QString& title)
{
    QString line = title;
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = u' ';
    }
    line = line.simplified();
    return line.isEmpty() ? kUntitled : line;
}

bool shownInSavedSession(const Message& message)
{
    return !(message.type == kMessageTypeSystem && message.subType == 0);
}

QString sessionMarkdown(const SessionPo& session, const QList<Message>& messages, const QTimeZone& zone)
{
    QStringList blocks;
    blocks << QStringLiteral("# ") + plainLine(displayTitle(session.title));
    blocks << QDateTime::fromMSecsSinceEpoch(session.createAt, zone).toString(kDateFormat);
    for (const Message& message : messages) {
        if (!shownInSavedSession(message))
            continue;
        QString body;
        if (message.type == kMessageTypeAsk) {
            blocks << kAskerHeading;
            body = plainText(message.content);
        } else if (message.type == kMessageTypeSystem) {
            blocks << kSystemHeading;
            body = plainText(message.content);
        } else {
            blocks << kAnswererHeading;
            body = answerBody(message);
        }
        if (!body.isEmpty())
            blocks << body;
    }
    return blocks.join(QStringLiteral("\n\n")) + u'\n';
}

} // namespace fenx::MarkdownExport
