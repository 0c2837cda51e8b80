#include "ui/kit/ProgressBar.h"

#include "ui/kit/Theme.h"

#include <QPainter>
#include <algorithm>

namespace fenx::ui {

namespace {

constexpr int kHeight = 6;

} // namespace

ProgressBar::ProgressBar(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setShare(double share)
{
    // Clamped before the comparison, so 1.2 after 1.0 changes nothing.
    share = std::clamp(share, 0.0, 1.0);
    if (share == m_share)
        return;
    m_share = share;
    update();
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    painter.setBrush(theme::tokens().hairline);
    painter.drawRoundedRect(track, radius, radius);
    if (m_share > 0) {
        QRectF done = track;
        done.setWidth(std::max(track.height(), track.width() * m_share));
        painter.setBrush(theme::tokens().primary);
        painter.drawRoundedRect(done, radius, radius);
    }
}

} // namespace fenx::ui
