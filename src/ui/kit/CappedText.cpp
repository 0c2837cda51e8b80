#include "ui/kit/CappedText.h"

#include "util/Graphemes.h"

#include <QLabel>
#include <QScrollBar>
#include <algorithm>

namespace fenx::ui {

namespace {
constexpr qsizetype kMostShown = 20000;
} // namespace

CappedText::CappedText(int maxHeight, QWidget* parent)
    : QScrollArea(parent)
    , m_label(new QLabel)
    , m_maxHeight(maxHeight)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // Texts from outside are shown as written, never as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWidget(m_label);
    // The dialog's white shows through (setWidget turns the fill on).
    m_label->setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CappedText::setText(const QString& text)
{
    // Laying out megabytes of text would stall the window; no one reads that far in a dialog.
    m_label->setText(shortenedText(text, kMostShown));
    updateGeometry();
}

int CappedText::heightForWidth(int width) const
{
    return std::min(m_label->heightForWidth(width), m_maxHeight);
}

QSize CappedText::sizeHint() const
{
    const int width = m_label->sizeHint().width();
    m_hintedHeight = heightForWidth(this->width() > 0 ? this->width() : width);
    return {width, m_hintedHeight};
}

void CappedText::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A text that fits has no scroll bar: one left over from a narrower first layout would take the
    // width the text needs and make it scroll for nothing.
    const bool fits = m_label->heightForWidth(width()) <= height();
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Dialogs of a fixed size lay out by size hints, asked before the text knew its width: once it
    // does, the hint is asked again, so that the text is shown whole up to the cap.
    if (m_hintedHeight >= 0 && heightForWidth(width()) != m_hintedHeight)
        updateGeometry();
}

QSize CappedText::minimumSizeHint() const
{
    return {0, std::min(m_label->fontMetrics().height(), m_maxHeight)};
}

} // namespace fenx::ui
