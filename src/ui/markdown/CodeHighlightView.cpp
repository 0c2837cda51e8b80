/*
 * Shows one block of source code as a rich-text label inside a sideways scroll area, over a
 * background the frame paints itself. The constructor builds the label, themes it and only then
 * measures it for the height. Each theming colours the stored source anew and refreshes the label
 * and the background colour together.
 */
#include "ui/markdown/CodeHighlightView.h"

#include "ui/kit/Theme.h"
#include "ui/markdown/SourceHighlight.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace fenx::ui {
namespace {

constexpr int kInnerMargin = 8;
constexpr int kRadius = 8;

} // namespace

CodeHighlightView::CodeHighlightView(const QString& source, const QString& language, QWidget* parent,
                                     const CodeTheme* theme)
    : QFrame(parent)
    , source_(QString(source).replace(QLatin1Char('\t'), QString(8, QLatin1Char(' '))))
    , language_(language)
{
    // Colours go through palettes and painting, not style sheets: a long answer holds many code blocks and
    // per-widget style sheets make each one costly to build and lay out.
    label_ = new QLabel;
    label_->setTextFormat(Qt::RichText);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (theme)
        applyTheme(*theme);
    else
        theme::follow(this, [this] { applyTheme(CodeTheme::current()); });

    auto* scroll = new QScrollArea;
    // The scroll area takes ownership of the label, which was created without a parent.
    scroll->setWidget(label_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() switches the widget's background filling on, so this must come
    // after it; a filled label would cover the rounded background from paintEvent().
    label_->setAutoFillBackground(false);
    // As tall as the code plus the sideways scroll bar, never scrolling up and down itself.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Measured from the label's text, so applyTheme() must have run by now. The height is set only
    // here: a later theme change leaves it alone.
    scroll->setFixedHeight(label_->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kInnerMargin, kInnerMargin, kInnerMargin, kInnerMargin);
    layout->addWidget(scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CodeHighlightView::applyTheme(const CodeTheme& theme)
{
    // The runs carry the theme's colours, so a new theme needs a new highlighting pass, not just a
    // new palette.
    runs_ = highlightSource(source_, language_, theme);
    background_ = theme.rootBackground();
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, theme.rootForeground());
    palette.setColor(QPalette::Text, theme.rootForeground());
    label_->setPalette(palette);
    label_->setText(QStringLiteral("<pre style=\"margin:0\">%1</pre>").arg(toHtml(runs_)));
    // Setting the label's text does not repaint the frame, whose background colour may have
    // changed too.
    update();
}

QColor CodeHighlightView::rootForeground() const
{
    return label_->palette().color(QPalette::WindowText);
}

void CodeHighlightView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background_);
    painter.drawRoundedRect(rect(), kRadius, kRadius);
}

} // namespace fenx::ui
