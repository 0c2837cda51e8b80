#include "ui/markdown/MarkdownShow.h"

#include "ui/kit/Theme.h"
#include "ui/markdown/CodeElementBuilder.h"
#include "ui/markdown/CodeHighlightView.h"
#include "ui/markdown/CodeTheme.h"
#include "ui/markdown/LazyBlockColumn.h"
#include "util/MarkdownBlocks.h"
#include "util/MarkdownText.h"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <limits>

namespace fenx::ui {
namespace {

// A run of plain text shown by one view: at most this many lines and about this many characters.
constexpr int kPlainLinesPerBlock = 100;
constexpr qsizetype kPlainCharactersPerBlock = 8 * 1024;
// Rich text larger than this is shown as its plain source: laying it out would hold the view up.
constexpr qsizetype kMaxBlockHtml = 32 * 1024;
constexpr int kCodeInnerMargin = 8;

QString markdownCss()
{
    const auto& theme = CodeTheme::current();
    // Inline code is shown plain, in the code theme's root colours.
    return QStringLiteral("<style>code { font-family: monospace; color: %1; background-color: %2; }</style>")
        .arg(theme.rootForeground().name(), theme.rootBackground().name());
}

QLabel* selectableLabel(const QString& text, Qt::TextFormat format)
{
    auto* label = new QLabel(text);
    label->setTextFormat(format);
    label->setWordWrap(true);
    // Selecting only: without link interaction a tapped link does nothing.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setOpenExternalLinks(false);
    return label;
}

// Wrapped lines of text at width, counting wide (CJK) characters twice the average width.
int wrappedLines(const QString& text, int width, const QFontMetrics& metrics)
{
    const int charWidth = std::max(1, metrics.averageCharWidth());
    const int perLine = std::max(1, width / charWidth);
    int lines = 0;
    int run = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            lines += 1 + run / perLine;
            run = 0;
            continue;
        }
        run += c.unicode() < 0x80 ? 1 : 2;
    }
    return lines + 1 + run / perLine;
}

// The visible characters of an HTML text, with a line break for every block element.
QString roughText(const QString& html)
{
    QString text;
    text.reserve(html.size() / 2);
    bool inTag = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            inTag = true;
            const QStringView tag =
                QStringView(html).sliced(i + 1, std::min<qsizetype>(3, html.size() - i - 1));
            if (tag.startsWith(u"p>") || tag.startsWith(u"li") || tag.startsWith(u"tr") ||
                (tag.startsWith(u'h') && tag.size() > 1 && tag[1].isDigit()))
                text += QLatin1Char('\n');
        } else if (c == QLatin1Char('>')) {
            inTag = false;
        } else if (!inTag && c != QLatin1Char('\n')) {
            text += c;
        }
    }
    return text;
}

// The rendered part: at most kMaxRenderedCharacters, cut at a line break.
qsizetype renderedLength(const QString& markdown)
{
    if (markdown.size() <= MarkdownShow::kMaxRenderedCharacters)
        return markdown.size();
    const qsizetype cut = markdown.lastIndexOf(QLatin1Char('\n'), MarkdownShow::kMaxRenderedCharacters);
    return cut > 0 ? cut + 1 : MarkdownShow::kMaxRenderedCharacters;
}

// Where the plain run from from ends: after kPlainLinesPerBlock lines, or within a line once it has
// about kPlainCharactersPerBlock characters (never between the halves of a surrogate pair).
qsizetype plainRunEnd(QStringView text, qsizetype from)
{
    qsizetype to = from;
    for (int line = 0; line < kPlainLinesPerBlock && to < text.size(); ++line) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), to);
        to = end < 0 ? text.size() : end + 1;
        if (to - from > kPlainCharactersPerBlock) {
            to = from + kPlainCharactersPerBlock;
            if (text[to - 1].isHighSurrogate())
                ++to;
            break;
        }
    }
    return to;
}

// The offset at which each line of text begins.
QList<qsizetype> lineStartsOf(const QString& text)
{
    QList<qsizetype> starts{0};
    for (qsizetype i = text.indexOf(QLatin1Char('\n')); i >= 0; i = text.indexOf(QLatin1Char('\n'), i + 1))
        starts.append(i + 1);
    return starts;
}

} // namespace

MarkdownShow::MarkdownShow(const QString& markdown, QWidget* parent)
    : QScrollArea(parent)
    , m_column(new LazyBlockColumn)
{
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column->setObjectName(QStringLiteral("markdownBody"));
    // The surface of the plain body, so that switching between the two does not change the page.
    viewport()->setBackgroundRole(QPalette::Base);
    m_column->setBackgroundRole(QPalette::Base);
    m_column->setAutoFillBackground(true);

    const QFontMetrics textMetrics(font());
    const QFontMetrics codeMetrics(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const int codeChrome = 4 * kCodeInnerMargin + style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    // Plain text in runs of lines, each small enough to build in a fraction of a frame.
    const auto appendPlain = [this, textMetrics](QStringView text) {
        for (qsizetype from = 0; from < text.size();) {
            const qsizetype to = plainRunEnd(text, from);
            QString part = text.sliced(from, to - from).toString();
            if (part.endsWith(QLatin1Char('\n')))
                part.chop(1);
            m_column->append({[part, textMetrics](int width) {
                                  return wrappedLines(part, width, textMetrics) * textMetrics.lineSpacing();
                              },
                              [part] { return selectableLabel(part, Qt::PlainText); }});
            from = to;
        }
    };

    const qsizetype rendered = renderedLength(markdown);
    const QString parsed = fixCodeFences(markdown.left(rendered));
    QList<qsizetype> lineStarts; // of parsed, made when a block is too large to render
    for (auto& block : parseMarkdownBlocks(parsed, RawHtml::shownAsText)) {
        if (block.kind == MarkdownBlock::Kind::code) {
            const int lines = int(block.code.count(QLatin1Char('\n'))) + 1;
            CodeElement element{block.code, block.language.isEmpty()
                                                ? QString()
                                                : QStringLiteral("language-") + block.language};
            m_column->append({[lines, codeChrome, line = codeMetrics.lineSpacing()](int) {
                                  return lines * line + codeChrome;
                              },
                              [element] { return CodeElementBuilder::visitElementAfter(element); }});
            continue;
        }
        if (block.html.size() > kMaxBlockHtml && block.firstLine > 0) {
            // One paragraph, list or table too large to lay out at once: its source as plain text.
            if (lineStarts.isEmpty())
                lineStarts = lineStartsOf(parsed);
            const qsizetype from = lineStarts.value(block.firstLine - 1, parsed.size());
            const qsizetype to = lineStarts.value(block.lastLine, parsed.size());
            appendPlain(QStringView(parsed).sliced(from, to - from));
            continue;
        }
        const QString text = roughText(block.html);
        m_column->append({[text, textMetrics](int width) {
                              return wrappedLines(text, width, textMetrics) * textMetrics.lineSpacing() * 5 /
                                     4;
                          },
                          [html = block.html] {
                              QLabel* label = selectableLabel(QString(), Qt::RichText);
                              // The inline code's colours are those of the scheme in use.
                              theme::follow(label, [label, html] { label->setText(markdownCss() + html); });
                              return label;
                          }});
    }
    // The rest, past the bound.
    appendPlain(QStringView(markdown).sliced(rendered));
    setWidget(m_column);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MarkdownShow::reveal);
    m_ahead.setSingleShot(true);
    m_ahead.setInterval(0);
    connect(&m_ahead, &QTimer::timeout, this, &MarkdownShow::buildAhead);
    // The first view's worth and what lies around it at once, so the view is whole before it is shown.
    follow(m_column->reveal(viewport()->width(), 0, viewport()->height(), viewport()->height(),
                            std::numeric_limits<int>::max()));
}

int MarkdownShow::blockCount() const
{
    return m_column->blockCount();
}

int MarkdownShow::builtBlockCount() const
{
    return m_column->builtCount();
}

void MarkdownShow::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    reveal();
}

void MarkdownShow::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    reveal();
}

void MarkdownShow::reveal()
{
    if (m_revealing)
        return;
    follow(m_column->reveal(viewport()->width(), verticalScrollBar()->value(), viewport()->height(), 0,
                            std::numeric_limits<int>::max()));
    m_ahead.start();
}

void MarkdownShow::buildAhead()
{
    follow(m_column->reveal(viewport()->width(), verticalScrollBar()->value(), viewport()->height(),
                            viewport()->height(), 1));
}

void MarkdownShow::follow(const LazyBlockColumn::Revealed& revealed)
{
    m_revealing = true;
    QScrollBar* bar = verticalScrollBar();
    // The scroll bar's range follows the column's new height before the view is moved to keep its top.
    bar->setRange(0, std::max(0, m_column->height() - viewport()->height()));
    bar->setValue(revealed.top);
    m_revealing = false;
    if (revealed.more)
        m_ahead.start();
}

} // namespace fenx::ui
