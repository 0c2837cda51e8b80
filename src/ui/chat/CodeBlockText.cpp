#include "ui/chat/CodeBlockText.h"

#include "ui/kit/Theme.h"
#include "ui/markdown/CodeTheme.h"
#include "ui/markdown/SourceHighlight.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace fenx::ui {

namespace {

constexpr qreal kPadding = 8;
constexpr qreal kHeader = 26;
// Lines before the first new one that are coloured with it, for constructs that span lines.
constexpr int kContextLines = 8;
// A complete block coloured piece by piece is coloured again whole up to this size.
constexpr qsizetype kWholeLimit = 32 * 1024;
const QString kCopy = QStringLiteral("复制");

// The colours of each of count lines from first on, out of the coloured text of the lines from
// windowFirst on (joined by line breaks); none when the highlighter changed the text.
std::vector<QList<QTextLayout::FormatRange>> lineFormats(const StyledText& styled, const QString& window,
                                                         int windowFirst, int first, int count)
{
    std::vector<QList<QTextLayout::FormatRange>> formats(size_t(std::max(0, count)));
    if (plainText(styled) != window)
        return formats;
    int line = windowFirst;
    int column = 0;
    for (const StyledRun& run : styled) {
        qsizetype at = 0;
        while (at <= run.text.size()) {
            const qsizetype end = run.text.indexOf(u'\n', at);
            const qsizetype pieceEnd = end < 0 ? run.text.size() : end;
            const int length = int(pieceEnd - at);
            if (length > 0 && line >= first && line < first + count && run.format.propertyCount() > 0)
                formats[size_t(line - first)].append({column, length, run.format});
            column += length;
            if (end < 0)
                break;
            ++line;
            column = 0;
            at = end + 1;
        }
    }
    return formats;
}

} // namespace

CodeBlockText::CodeBlockText(const QString& code, const QString& language, const QFont& font,
                             const QFont& buttonFont, qreal width, const CodeBlockText* growing, bool whole)
    : m_code(code)
    , m_language(language)
    , m_font(font)
    , m_buttonFont(buttonFont)
    , m_width(width)
{
    const CodeTheme& theme = CodeTheme::current();
    m_background = theme.rootBackground();
    m_foreground = theme.rootForeground();

    // The line starts of the code.
    std::vector<qsizetype> starts{0};
    for (qsizetype at = code.indexOf(u'\n'); at >= 0; at = code.indexOf(u'\n', at + 1))
        starts.push_back(at + 1);
    const int count = int(starts.size());

    // Lines of the earlier layout before its last (which may have grown) are taken over when unchanged.
    int kept = 0;
    if (growing && growing->m_language == language && growing->m_font == font && growing->m_width == width &&
        !(whole && growing->m_piecewise && code.size() <= kWholeLimit)) {
        const int candidates = std::min(int(growing->m_lines.size()) - 1, count - 1);
        if (candidates > 0) {
            const qsizetype prefix = growing->m_lines[size_t(candidates)].start;
            if (QStringView(code).left(prefix) == QStringView(growing->m_code).left(prefix)) {
                kept = candidates;
                m_lines.assign(growing->m_lines.begin(), growing->m_lines.begin() + kept);
                m_piecewise = growing->m_piecewise;
            }
        }
    }

    const int windowFirst = std::max(0, kept - kContextLines);
    m_piecewise = m_piecewise || windowFirst > 0;
    const QString window = code.mid(starts[size_t(windowFirst)]);
    m_highlighted = count - windowFirst;
    const StyledText styled = highlightSource(window, language, theme);
    layOut(starts, kept, lineFormats(styled, window, windowFirst, kept, count - kept));

    const QFontMetricsF buttonMetrics(m_buttonFont);
    const qreal buttonWidth = std::ceil(buttonMetrics.horizontalAdvance(kCopy)) + 16;
    m_copy = QRectF(m_width - buttonWidth - 4, 3, buttonWidth, kHeader - 6);
}

void CodeBlockText::layOut(const std::vector<qsizetype>& starts, int first,
                           const std::vector<QList<QTextLayout::FormatRange>>& formats)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(QFontMetricsF(m_font).horizontalAdvance(u' ') * 8);
    qreal top = m_lines.empty() ? 0 : m_lines.back().top + m_lines.back().height;
    for (size_t i = size_t(first); i < starts.size(); ++i) {
        Line line;
        line.start = starts[i];
        line.size = (i + 1 < starts.size() ? starts[i + 1] - 1 : m_code.size()) - starts[i];
        line.layout = std::make_shared<QTextLayout>(m_code.mid(line.start, line.size), m_font);
        line.layout->setTextOption(option);
        line.layout->setCacheEnabled(true);
        if (i - size_t(first) < formats.size())
            line.layout->setFormats(formats[i - size_t(first)]);
        std::tie(line.height, std::ignore) = layOutLines(*line.layout, m_width - 2 * kPadding);
        line.top = top;
        top += line.height;
        m_lines.push_back(std::move(line));
    }
    m_height = std::ceil(kHeader + top + kPadding);
}

bool CodeBlockText::fits(const QString& code, const QFont& font, qreal width) const
{
    return code == m_code && font == m_font && width == m_width;
}

QPointF CodeBlockText::codeOrigin() const
{
    return {kPadding, kHeader};
}

const CodeBlockText::Line& CodeBlockText::lineAt(qreal y) const
{
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), y, [](qreal at, const Line& line) {
        return at < line.top + line.height;
    });
    return after == m_lines.end() ? m_lines.back() : *after;
}

qsizetype CodeBlockText::positionAt(const QPointF& point) const
{
    const QPointF inCode = point - codeOrigin();
    if (inCode.y() < 0)
        return 0;
    const Line& line = lineAt(inCode.y());
    return line.start + layoutPositionAt(*line.layout, inCode - QPointF(0, line.top));
}

bool CodeBlockText::onText(const QPointF& point) const
{
    const QPointF inCode = point - codeOrigin();
    if (inCode.y() < 0)
        return false;
    const Line& line = lineAt(inCode.y());
    return layoutOnText(*line.layout, inCode - QPointF(0, line.top));
}

QString CodeBlockText::textBetween(TextSpan span) const
{
    return m_code.mid(span.from, span.to - span.from);
}

TextSpan CodeBlockText::wordAt(qsizetype position) const
{
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), position,
                                        [](qsizetype at, const Line& line) { return at < line.start; });
    const Line& line = after == m_lines.begin() ? m_lines.front() : *(after - 1);
    const TextSpan word = wordIn(m_code.mid(line.start, line.size), position - line.start);
    return {line.start + word.from, line.start + word.to};
}

void CodeBlockText::draw(QPainter* painter, const QPointF& origin, const QRectF& clip, TextSpan selection,
                         const SelectionLook& look) const
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_background);
    painter->drawRoundedRect(QRectF(origin, QSizeF(m_width, m_height)), theme::kCodeRadius,
                             theme::kCodeRadius);
    painter->setFont(m_buttonFont);
    QColor quiet = m_foreground;
    quiet.setAlphaF(0.6);
    painter->setPen(quiet);
    if (!m_language.isEmpty())
        painter->drawText(QRectF(origin + QPointF(kPadding, 0), QSizeF(m_width / 2, kHeader)),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_language.left(40));
    const QRectF copy = m_copy.translated(origin);
    painter->setPen(QPen(quiet, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(copy.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter->setPen(m_foreground);
    painter->drawText(copy, Qt::AlignCenter, kCopy);

    const QPointF code = origin + codeOrigin();
    for (const Line& line : m_lines) {
        const qreal top = code.y() + line.top;
        if (top > clip.bottom())
            break;
        if (top + line.height < clip.top())
            continue;
        const TextSpan own{selection.from - line.start, selection.to - line.start};
        line.layout->draw(painter, QPointF(code.x(), top), selectionRanges(own, line.size, look));
    }
    painter->restore();
}

} // namespace fenx::ui
