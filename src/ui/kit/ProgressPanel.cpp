#include "ui/kit/ProgressPanel.h"

#include "ui/kit/DialogSupport.h"
#include "ui/kit/Theme.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace fenx::ui {

namespace {

constexpr int kWidth = 350;
constexpr int kMargin = 20;
constexpr int kBarHeight = 6;
constexpr int kBarGap = 14;
const QColor kTrack(0xE6, 0xE8, 0xEC);

// Keeps a dialog open against Escape and the close button while its work runs.
class StayOpen final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

ProgressPanel::ProgressPanel(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(kWidth);
    auto* heading = new QLabel(title, this);
    heading->setFont(theme::pixelFont(font(), 16, true));
    auto* line = new QLabel(text, this);
    line->setWordWrap(true);
    line->setFont(theme::pixelFont(font(), 14, false));
    m_percent = new QLabel(QStringLiteral("0%"), this);
    m_percent->setObjectName(QStringLiteral("progressPercent"));
    m_percent->setFont(theme::pixelFont(font(), 12, false));
    m_percent->setAlignment(Qt::AlignRight);
    QPalette palette = m_percent->palette();
    palette.setColor(QPalette::WindowText, theme::kGreyText);
    m_percent->setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(0);
    column->addWidget(heading);
    column->addSpacing(12);
    column->addWidget(line);
    // The bar is painted in the gap.
    column->addSpacing(kBarGap + kBarHeight + 8);
    column->addWidget(m_percent);
}

void ProgressPanel::setShare(double share)
{
    share = std::clamp(share, 0.0, 1.0);
    if (share <= m_share)
        return;
    m_share = share;
    m_percent->setText(QString::number(int(std::floor(share * 100))) + QLatin1Char('%'));
    update(barRect());
}

QRect ProgressPanel::barRect() const
{
    const int top = m_percent->geometry().top() - 8 - kBarHeight;
    return QRect(kMargin, top, width() - 2 * kMargin, kBarHeight);
}

void ProgressPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bar = barRect();
    const qreal radius = kBarHeight / 2.0;
    painter.setBrush(kTrack);
    painter.drawRoundedRect(bar, radius, radius);
    if (m_share > 0) {
        QRectF done = bar;
        done.setWidth(std::max(qreal(kBarHeight), bar.width() * m_share));
        painter.setBrush(theme::kPrimary);
        painter.drawRoundedRect(done, radius, radius);
    }
}

QDialog* showProgress(ProgressPanel* panel, QWidget* parent)
{
    QDialog* dialog = plainDialog(panel, parent ? parent->window() : nullptr);
    dialog->installEventFilter(new StayOpen(dialog));
    dialog->open();
    return dialog;
}

} // namespace fenx::ui
