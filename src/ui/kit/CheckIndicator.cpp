/*
 * Paints a fixed-size round mark from a single flag. setSelected schedules a repaint only when the
 * flag really changes, and paintEvent reads its colours from the theme on each paint.
 */
#include "ui/kit/CheckIndicator.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Theme.h"

#include <QPainter>

namespace fenx::ui {

namespace {

constexpr int kSize = 20;
constexpr int kCheckSize = 16;

} // namespace

CheckIndicator::CheckIndicator(bool selected, QWidget* parent)
    : QWidget(parent)
    , m_selected(selected)
{
    setFixedSize(kSize, kSize);
}

void CheckIndicator::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void CheckIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_selected) {
        painter.setPen(QPen(theme::tokens().ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Half of the 1.5 pen width is 0.75, so this inset keeps the whole stroke inside the
        // widget instead of cutting it at the edge.
        painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::tokens().link);
    painter.drawEllipse(rect());
    const QPixmap check =
        iconPixmap(QStringLiteral("check"), theme::tokens().onPrimary, kCheckSize, devicePixelRatioF());
    // (20 - 16) / 2 leaves 2 pixels on each side, which centres the check.
    const int inset = (kSize - kCheckSize) / 2;
    painter.drawPixmap(QRect(inset, inset, kCheckSize, kCheckSize), check);
}

} // namespace fenx::ui
