#include "ui/markdown/MarkdownShow.h"

#include "ui/markdown/CodeElementBuilder.h"
#include "ui/markdown/CodeHighlightView.h"
#include "ui/markdown/CodeTheme.h"
#include "util/MarkdownBlocks.h"
#include "util/MarkdownText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace fenx::ui {
namespace {

QString markdownCss()
{
    const auto& theme = CodeTheme::current();
    // Inline code is shown plain, in the code theme's root colours.
    return QStringLiteral("<style>code { font-family: monospace; color: %1; background-color: %2; }</style>")
        .arg(theme.rootForeground().name(), theme.rootBackground().name());
}

} // namespace

MarkdownShow::MarkdownShow(const QString& markdown, QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("markdownBody"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString css = markdownCss();
    for (const auto& block : parseMarkdownBlocks(fixCodeFences(markdown))) {
        if (block.kind == MarkdownBlock::Kind::code) {
            const QString classAttribute =
                block.language.isEmpty() ? QString() : QStringLiteral("language-") + block.language;
            layout->addWidget(CodeElementBuilder::visitElementAfter({block.code, classAttribute}));
            continue;
        }
        auto* text = new QLabel(css + block.html);
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        // Selecting only: without link interaction a tapped link does nothing.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setOpenExternalLinks(false);
        layout->addWidget(text);
    }
    layout->addStretch(1);
    setWidget(body);
}

} // namespace fenx::ui
