/*
 * Composes canned chat and completion texts from the user's own words and cuts an answer into
 * pieces for streaming. chatAnswer builds the full text, eventsAskedIn reads a requested piece
 * count out of the question, and contentPieces does the cutting, padding the text when a count is
 * given. The functions keep no changing state and use neither clock nor random numbers, so equal
 * input gives equal output. Lengths count Unicode code points, while string positions are UTF-16
 * units.
 */
#include "LocalResponder.h"

#include <QRegularExpression>
#include <algorithm>

namespace localservice::responder {

namespace {

// Long questions (a web-search preamble, say) are echoed only in part.
constexpr qsizetype kEchoLength = 200;
// Pieces would otherwise be unbounded in number.
constexpr int kMaxEvents = 1'000'000;

const char* const kPythonBlock = "```python\n"
                                 "# 本地应答器生成的示例代码\n"
                                 "def local_answer(question):\n"
                                 "    \"\"\"返回问题的字符数。\"\"\"\n"
                                 "    return len(question)\n"
                                 "\n"
                                 "print(local_answer(\"芬铎\"))\n"
                                 "```\n";

const char* const kHtmlBlock = "```html\n"
                               "<!DOCTYPE html>\n"
                               "<html>\n"
                               "<head>\n"
                               "<meta charset=\"utf-8\">\n"
                               "<title>本地应答示例</title>\n"
                               "<style>\n"
                               "body { display: flex; justify-content: center; align-items: center; "
                               "height: 100vh; margin: 0; }\n"
                               "</style>\n"
                               "</head>\n"
                               "<body>\n"
                               "<!-- 本地应答器生成的示例页面 -->\n"
                               "<h1 id=\"title\">本地应答示例页面</h1>\n"
                               "<script>\n"
                               "document.getElementById(\"title\").title = \"本地应答\";\n"
                               "</script>\n"
                               "</body>\n"
                               "</html>\n"
                               "```\n";

// The first n characters, a surrogate pair counting as one.
QString leftCharacters(const QString& text, qsizetype n)
{
    // `end` is a position in UTF-16 units and `count` a number of characters. For a letter
    // followed by an emoji outside the BMP, n = 2 gives end = 3.
    qsizetype end = 0;
    for (qsizetype count = 0; end < text.size() && count < n; ++count)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

QString reversed(const QString& text)
{
    // Reversing whole code points keeps surrogate pairs in order; reversing the QString itself
    // would tear them apart.
    QList<uint> characters = text.toUcs4();
    std::reverse(characters.begin(), characters.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
}

// Matches anywhere inside a word, so "decode" counts as mentioning "code".
bool mentions(const QString& text, const char* word)
{
    return text.contains(QString::fromUtf8(word), Qt::CaseInsensitive);
}

QString echo(const QString& question)
{
    const QString start = leftCharacters(question, kEchoLength);
    // The ellipsis appears only when something was cut: 200 characters are echoed whole, 201 lose
    // the last one and gain the mark.
    return start.size() < question.size() ? start + QStringLiteral("……") : start;
}

} // namespace

QString chatAnswer(const QString& question, const QString& systemMessage)
{
    QString answer =
        QStringLiteral("【本地应答】这是芬铎本地测试服务的应答器给出的回答，不是真实模型的输出。\n\n");
    const QString trimmed = question.trimmed();
    if (trimmed.isEmpty()) {
        answer += QStringLiteral("你没有提出问题。\n");
        return answer;
    }
    answer += QStringLiteral("你的问题是：“%1”。\n").arg(echo(trimmed));
    // The count covers the whole trimmed question even where the echo is shortened. It is filled
    // in before the user's text, so a "%1" typed by the user is not taken for a placeholder.
    answer += QStringLiteral("它共有 %1 个字符，倒过来读是：“%2”。\n")
                  .arg(tokens(trimmed))
                  .arg(echo(reversed(trimmed)));
    // HTML in the system message is enough to get the page, even if the question mentions no code;
    // when Python is mentioned too, HTML wins.
    const bool html = mentions(trimmed, "html") || mentions(systemMessage, "html");
    if (html || mentions(trimmed, "代码") || mentions(trimmed, "code") || mentions(trimmed, "python")) {
        answer += QStringLiteral("\n下面是一段示例代码：\n\n");
        answer += QString::fromUtf8(html ? kHtmlBlock : kPythonBlock);
    }
    answer += QStringLiteral("\n以上内容由本地应答器生成，仅供测试。");
    return answer;
}

QStringList contentPieces(const QString& answer, std::optional<int> events)
{
    // -1 stands for no requested count. A negative request becomes 0, which yields no pieces at
    // all.
    const int wanted = events ? std::clamp(*events, 0, kMaxEvents) : -1;
    QString text = answer;
    if (wanted >= 0) {
        // Pieces are at most four characters, so this much text always gives enough of them.
        text += QLatin1Char('\n');
        // For 10 wanted pieces the text grows to at least 40 characters. Adding each filler's
        // length to the running total avoids counting the whole text again.
        for (qsizetype length = tokens(text), line = 1; length < qsizetype(wanted) * 4; ++line) {
            const QString filler =
                QStringLiteral("第%1句：这是本地应答器为长回答生成的填充内容。\n").arg(line);
            text += filler;
            length += tokens(filler);
        }
    }
    QStringList pieces;
    qsizetype at = 0;
    for (int index = 0; at < text.size() && (wanted < 0 || pieces.size() < wanted); ++index) {
        // Piece sizes cycle through 1, 2, 3 and 4 characters, so ten characters make four pieces.
        // Eight UTF-16 units are enough for four characters even if each is a surrogate pair,
        // which spares copying the rest of the text.
        const QString piece = leftCharacters(text.mid(at, 8), 1 + index % 4);
        pieces.append(piece);
        at += piece.size();
    }
    return pieces;
}

std::optional<int> eventsAskedIn(const QString& question)
{
    // Seven digits at most keep the number within int. "长回答 30" gives 30; of a longer number only
    // the first seven digits are read, and contentPieces limits the result.
    static const QRegularExpression asked(QStringLiteral("长回答\\s*(\\d{1,7})"));
    const auto match = asked.match(question);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

QString completionText(const QString& prompt)
{
    // A blank prompt gets a fixed sentence, so the completion never quotes an empty string.
    const QString trimmed = prompt.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("\n\n【本地应答】本地测试服务的补全。");
    return QStringLiteral("\n\n【本地应答】本地测试服务的补全：“%1”。").arg(echo(trimmed));
}

qsizetype tokens(const QString& text)
{
    qsizetype count = 0;
    // Skipping low surrogates counts each pair once, in step with how leftCharacters advances.
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

} // namespace localservice::responder
