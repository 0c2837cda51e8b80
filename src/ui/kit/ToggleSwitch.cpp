/*
 * Paints a checkable button as a track and knob; QAbstractButton keeps the checked state, and
 * colours are read from the theme at each paint.
 */
#include "ui/kit/ToggleSwitch.h"

#include "ui/kit/Theme.h"

#include <QPainter>

namespace fenx::ui {

ToggleSwitch::ToggleSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    theme::repaintOnChange(this);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const theme::Tokens& t = theme::tokens();
    QColor fill = isChecked() ? t.primary : t.trackOff;
    if (!isEnabled())
        fill.setAlpha(110);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // At 44 by 24 the track is 42 by 22 and the knob 18 wide, with a gap of 2 around it: its left
    // edge is at 3 when off and 23 when on.
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(t.onPrimary);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace fenx::ui
