/*
 * Builds the whole view once, in the constructor: pictures in the markdown are rewritten, the
 * result is parsed into blocks, and each block becomes one label in a column inside a scroll area.
 * Text labels and the surrounding surface take their colours from the theme through callbacks,
 * while code blocks keep fixed colours. No member holds any of the widgets, so they live and die
 * with their Qt parents.
 */
#include "ui/markdown/MarkdownWidget.h"

#include "ui/kit/Theme.h"
#include "ui/markdown/Highlighter.h"
#include "util/MarkdownBlocks.h"
#include "util/MarkdownText.h"

#include <QFontDatabase>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace fenx::ui {
namespace {

constexpr int kMargin = 5;

// Body text and headings in the markdown colour, bold strong text, grey inline code, quotes on grey.
QString markdownCss()
{
    // Each label is a rich-text document of its own, so this style block has to stand in front of
    // every label's HTML.
    const theme::Tokens& t = theme::tokens();
    return QStringLiteral("<style>"
                          "body, p, li, td, th { font-size: 14pt; color: %1; }"
                          "strong { font-weight: bold; font-size: 16pt; }"
                          "code { font-size: 14pt; color: %2; font-family: monospace; }"
                          "blockquote { color: %3; font-size: 14pt; background-color: %4; }"
                          "</style>")
        .arg(t.markdownText.name(), t.inlineCode.name(), t.quoteText.name(), t.quoteBackground.name());
}

// Qt's rich text keeps its own relative heading sizes whatever a style sheet says, so headings become
// paragraphs that carry their size inline.
QString styledHeadings(QString html)
{
    // Indexed by level minus one: h1 is 30pt bold, h4 is 16pt normal, and h5 and h6 come down to
    // the 14pt of body text.
    static const struct {
        int size;
        bool bold;
    } headings[] = {{30, true}, {23, true}, {18, true}, {16, false}, {14, false}, {14, false}};
    for (int level = 1; level <= 6; ++level) {
        const auto& h = headings[level - 1];
        // Both tags are matched literally, so the block's HTML must write headings without
        // attributes: a bare h2 becomes a 23pt bold paragraph.
        html.replace(QStringLiteral("</h%1>").arg(level), QStringLiteral("</p>"));
        html.replace(QStringLiteral("<h%1>").arg(level),
                     QStringLiteral("<p style=\"font-size:%1pt; font-weight:%2; color:%3;\">")
                         .arg(h.size)
                         .arg(h.bold ? QStringLiteral("bold") : QStringLiteral("normal"))
                         .arg(theme::tokens().markdownText.name()));
    }
    return html;
}

QLabel* codeBlock(const QString& code)
{
    // The pre element keeps the code's spaces and line breaks, and toHtml escapes the text, so
    // markup inside the code is shown rather than rendered.
    auto* view =
        new QLabel(QStringLiteral("<pre style=\"margin:0\">%1</pre>").arg(toHtml(Highlighter::format(code))));
    view->setObjectName(QStringLiteral("markdownCode"));
    view->setTextFormat(Qt::RichText);
    view->setTextInteractionFlags(Qt::NoTextInteraction);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The selector is the object name set above, so the two must change together. The colours are
    // literals and stay dark in every theme.
    view->setStyleSheet(QStringLiteral("#markdownCode { background: #2B2B2B; border: 0.3px solid #9E9E9E; "
                                       "border-radius: 4px; padding: 8px; }"));
    return view;
}

} // namespace

MarkdownWidget::MarkdownWidget(const QString& markdown, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("markdownWidget"));

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("markdownBody"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // Pictures are rewritten in the markdown source, so this has to happen before it is split into
    // blocks.
    for (const auto& block : parseMarkdownBlocks(rewritePictures(markdown))) {
        if (block.kind == MarkdownBlock::Kind::code) {
            bodyLayout->addWidget(codeBlock(block.code));
            continue;
        }
        auto* text = new QLabel;
        // The callback keeps its own copy of the HTML, because the loop's block is gone when a
        // later theme change runs it. Colours are written into the text, so the text is rebuilt
        // rather than restyled.
        theme::follow(text,
                      [text, html = block.html] { text->setText(markdownCss() + styledHeadings(html)); });
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        text->setOpenExternalLinks(false);
        bodyLayout->addWidget(text);
    }
    // The body is stretched to the height of the viewport; this takes up the spare room so that a
    // short text stays at the top.
    bodyLayout->addStretch(1);

    auto* scroll = new QScrollArea;
    // Gives the body the width of the viewport, which is what the text labels wrap to.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of body, whose layout has to be in place by now for it to be
    // sized properly.
    scroll->setWidget(body);
    theme::follow(this, [this, scroll] {
        const QString surface = theme::tokens().surface.name();
        setStyleSheet(QStringLiteral("#markdownWidget { background: %1; }").arg(surface));
        scroll->setStyleSheet(QStringLiteral("QScrollArea, #markdownBody { background: %1; }").arg(surface));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(scroll);
}

} // namespace fenx::ui
