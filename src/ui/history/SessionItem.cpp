/*
 * Paints one row of the session list from static functions that keep no state. paint fills the
 * background and the dividing line, then draws the date, the title in the width the date leaves,
 * and the preview through drawLines. The caller chooses the rectangle and may have moved the
 * painter, as the list does for a row that is slid aside.
 */
#include "ui/history/SessionItem.h"

#include "ui/kit/Hairline.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"
#include "util/DateParser.h"

#include <QDateTime>
#include <QPainter>
#include <QTextLayout>

namespace fenx::ui {

namespace {

constexpr int kPadding = 16;
constexpr int kGap = 6;

// Draws text in at most maxLines lines of width, the last one cut with an ellipsis when the text goes on.
void drawLines(QPainter& painter, const QString& text, const QPointF& origin, qreal width, int maxLines)
{
    QTextLayout layout(text, painter.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetricsF metrics(painter.font());
    layout.beginLayout();
    qreal y = 0;
    for (int line = 0; line < maxLines; ++line) {
        QTextLine next = layout.createLine();
        if (!next.isValid())
            break;
        next.setLineWidth(width);
        const bool last = line == maxLines - 1;
        // Lines before the last take just the characters the layout gave them. The last takes
        // everything left, so that elidedText can see that the text goes on: if the first of two
        // lines ends after 40 of 100 characters, the second is cut from the other 60.
        const QString part = text.mid(next.textStart(), last ? -1 : next.textLength());
        // simplified turns line breaks in the rest into spaces, which keeps it on one line.
        const QString shown = last ? metrics.elidedText(part.simplified(), Qt::ElideRight, width) : part;
        // drawText at a point takes the baseline, so the ascent is added to the line's top.
        painter.drawText(QPointF(origin.x(), origin.y() + y + metrics.ascent()), shown.trimmed());
        y += metrics.lineSpacing();
    }
    layout.endLayout();
}

} // namespace

QString SessionItem::titleText(const SessionPo& session)
{
    return shownText(session.title).simplified();
}

QString SessionItem::previewText(const SessionPo& session)
{
    // The placeholder depends on the stored description, before shownText cuts it.
    return session.description.isEmpty() ? QStringLiteral("暂无消息") : shownText(session.description);
}

void SessionItem::paint(QPainter& painter, const QRect& rect, const SessionPo& session, bool hovered)
{
    painter.save();
    const theme::Tokens& t = theme::tokens();
    painter.fillRect(rect, hovered ? t.surfaceHover : t.surface);
    painter.fillRect(QRectF(rect.left() + kPadding,
                            rect.bottom() + 1 - 1.0 / painter.device()->devicePixelRatioF(),
                            rect.width() - kPadding, 1.0 / painter.device()->devicePixelRatioF()),
                     Hairline::color());

    // Kept because each setFont below changes the painter's font, and all sizes are derived from
    // the caller's.
    const QFont base = painter.font();
    const QRect inner = rect.adjusted(kPadding, 12, -kPadding, -10);

    painter.setFont(theme::pixelFont(base, 12, false));
    const QString date = DateParser::commonDate2Str(QDateTime::fromMSecsSinceEpoch(session.createAt));
    // The date is measured first since the title gets what remains: in a row 300 wide the inner
    // width is 268, and a date of 60 leaves 268 - 60 - 12 = 196.
    const int dateWidth = painter.fontMetrics().horizontalAdvance(date);
    painter.setPen(t.textSecondary);
    painter.drawText(QRect(inner.right() - dateWidth, inner.top(), dateWidth, 20),
                     Qt::AlignRight | Qt::AlignVCenter, date);

    painter.setFont(theme::pixelFont(base, 14, true));
    painter.setPen(t.text);
    const int titleWidth = inner.width() - dateWidth - 12;
    painter.drawText(QRect(inner.left(), inner.top(), titleWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(titleText(session), Qt::ElideRight, titleWidth));

    painter.setFont(theme::pixelFont(base, 12, false));
    painter.setPen(t.textSecondary);
    // The preview starts 26 below the inner top, which is the 20 of the title line and the gap of
    // 6.
    drawLines(painter, previewText(session), QPointF(inner.left(), inner.top() + 20 + kGap), inner.width(),
              2);
    painter.restore();
}

} // namespace fenx::ui
