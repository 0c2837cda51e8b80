/*
 * Wraps text with QTextLayout up to a line limit and paints the result row by row. Both the height
 * reported to the layout and the painting go through lines(), so the space asked for at a width
 * matches what is drawn there.
 */
#include "ui/kit/ElidedLabel.h"

#include "ui/kit/PlainLabel.h"

#include <QPainter>
#include <QTextLayout>

namespace fenx::ui {

// A limit below 1 counts as 1, so lines() has a last line to elide.
ElidedLabel::ElidedLabel(const QString& text, int maxLines, QWidget* parent)
    : QWidget(parent)
    , m_text(shownText(text))
    , m_maxLines(qMax(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList ElidedLabel::lines(int width) const
{
    QStringList result;
    if (width <= 0)
        return result;
    QTextLayout layout(m_text, font());
    layout.beginLayout();
    while (result.size() < m_maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        QString part = m_text.mid(line.textStart(), line.textLength());
        // With a limit of 2, the second row takes everything from its own start to the end of the
        // text, not just its wrapped part; otherwise elidedText would see nothing to cut.
        if (result.size() == m_maxLines - 1) {
            // The last line we show carries the rest of the text, cut with an ellipsis.
            part = fontMetrics().elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
        }
        result << part.trimmed();
    }
    layout.endLayout();
    return result;
}

int ElidedLabel::heightForWidth(int width) const
{
    // One line of height is kept even when lines() is empty, as at width 0.
    return qMax(1, static_cast<int>(lines(width).size())) * fontMetrics().lineSpacing();
}

QSize ElidedLabel::sizeHint() const
{
    const int natural = fontMetrics().horizontalAdvance(m_text) + 1;
    return QSize(natural, heightForWidth(natural));
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout shrink the label freely, since the text elides.
    return QSize(0, fontMetrics().lineSpacing());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Read when painting, so the text follows a change of scheme.
    painter.setPen(palette().color(QPalette::WindowText));
    int y = 0;
    for (const QString& line : lines(width())) {
        painter.drawText(QRect(0, y, width(), fontMetrics().lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += fontMetrics().lineSpacing();
    }
}

} // namespace fenx::ui
