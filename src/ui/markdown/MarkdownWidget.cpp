/*
 * Builds a read-only page out of markdown in the constructor and keeps no state of its own
 * afterwards. The text is split into blocks, and each block becomes a label in one vertical
 * column: code blocks go through Highlighter and toHtml into a dark box, the others get the shared
 * style sheet in front of their HTML and restyled headings. The column sits in a borderless scroll
 * area that fills the frame except for a small margin.
 */
#include "ui/markdown/MarkdownWidget.h"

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

// Near-black body text and headings, bold strong text, grey inline code, white quotes on grey.
const QString& markdownCss()
{
    static const QString css =
        QStringLiteral("<style>"
                       "body, p, li, td, th { font-size: 14pt; color: #212121; }"
                       "strong { font-weight: bold; font-size: 16pt; }"
                       "code { font-size: 14pt; color: #9E9E9E; font-family: monospace; }"
                       "blockquote { color: #FFFFFF; font-size: 14pt; background-color: #9E9E9E; }"
                       "</style>");
    return css;
}

// Qt's rich text keeps its own relative heading sizes whatever a style sheet says, so headings become
// paragraphs that carry their size inline.
QString styledHeadings(QString html)
{
    // Indexed by level minus one: level 1 gives 30pt bold, level 4 gives 16pt normal.
    static const struct {
        int size;
        bool bold;
    } headings[] = {{30, true}, {23, true}, {18, true}, {16, false}, {14, false}, {14, false}};
    for (int level = 1; level <= 6; ++level) {
        const auto& h = headings[level - 1];
        html.replace(QStringLiteral("</h%1>").arg(level), QStringLiteral("</p>"));
        html.replace(QStringLiteral("<h%1>").arg(level),
                     QStringLiteral("<p style=\"font-size:%1pt; font-weight:%2; color:#212121;\">")
                         .arg(h.size)
                         .arg(h.bold ? QStringLiteral("bold") : QStringLiteral("normal")));
    }
    return html;
}

QLabel* codeBlock(const QString& code)
{
    // The pre element keeps the line breaks and indentation that toHtml passes through as bare
    // characters; its zero margin leaves the spacing to the label's padding.
    auto* view =
        new QLabel(QStringLiteral("<pre style=\"margin:0\">%1</pre>").arg(toHtml(Highlighter::format(code))));
    view->setObjectName(QStringLiteral("markdownCode"));
    view->setTextFormat(Qt::RichText);
    view->setTextInteractionFlags(Qt::NoTextInteraction);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setStyleSheet(QStringLiteral("#markdownCode { background: #2B2B2B; border: 0.3px solid #9E9E9E; "
                                       "border-radius: 4px; padding: 8px; }"));
    return view;
}

} // namespace

MarkdownWidget::MarkdownWidget(const QString& markdown, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("markdownWidget"));
    setStyleSheet(QStringLiteral("#markdownWidget { background: white; }"));

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("markdownBody"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto& block : parseMarkdownBlocks(rewritePictures(markdown))) {
        if (block.kind == MarkdownBlock::Kind::code) {
            bodyLayout->addWidget(codeBlock(block.code));
            continue;
        }
        // Each label holds a document of its own, so the style sheet has to be repeated in every
        // one.
        auto* text = new QLabel(markdownCss() + styledHeadings(block.html));
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        text->setOpenExternalLinks(false);
        bodyLayout->addWidget(text);
    }
    // Takes up the spare height when the text is shorter than the view, so the blocks stay at the
    // top.
    bodyLayout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body must have its layout before it is handed over, or the scroll area would not show
    // it; from here on the scroll area owns it.
    scroll->setWidget(body);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #markdownBody { background: white; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(scroll);
}

} // namespace fenx::ui
