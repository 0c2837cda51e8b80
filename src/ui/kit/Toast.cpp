#include "ui/kit/Toast.h"

#include "platform/Clock.h"
#include "ui/kit/PlainLabel.h"
#include "ui/kit/Theme.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <algorithm>

namespace fenx::ui {

namespace {

QPointer<QWidget> g_host;
std::shared_ptr<Clock> g_clock;
QPointer<Toast> g_toast;
constexpr int kAnimationMs = 250;
constexpr int kFontPixels = 15;
constexpr int kPaddingX = 20;
constexpr int kPaddingY = 12;
constexpr int kRadius = 10;

} // namespace

void Toast::setHost(QWidget* host, std::shared_ptr<Clock> clock)
{
    if (g_toast)
        g_toast->deleteLater();
    g_toast = nullptr;
    g_host = host;
    g_clock = host ? std::move(clock) : nullptr;
}

Toast* Toast::current()
{
    return g_toast;
}

QColor Toast::successColor()
{
    return theme::tokens().success;
}

QColor Toast::errorColor()
{
    return theme::tokens().error;
}

QColor Toast::warningColor()
{
    return theme::tokens().warning;
}

void Toast::toast(const QString& text, const QColor& color, double seconds)
{
    qDebug().noquote() << "toast:" << text;
    if (!g_host)
        return;
    if (!g_toast)
        g_toast = new Toast(g_host, g_clock);
    g_toast->offer({text, color, static_cast<qint64>(seconds * 1000)});
}

void Toast::successLong(const QString& officialWebsite)
{
    toast(
        QStringLiteral(
            "正在跳转浏览器，自动下载最新版本应用，请允许浏览器下载。如果下载失败，请到官网下载最新版本：") +
            officialWebsite,
        successColor(), 10);
}

Toast::Toast(QWidget* host, std::shared_ptr<Clock> clock)
    : QWidget(host, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                        Qt::WindowTransparentForInput)
    , m_host(host)
    , m_label(new QLabel(this))
    , m_clock(std::move(clock))
    , m_timer(m_clock->timer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    // The font is set on the label itself, not through a style sheet, so that the width measured for
    // the text is the width it is drawn with.
    QFont font(theme::kFontFamily);
    font.setPixelSize(kFontPixels);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, theme::tokens().onPrimary);
    m_label->setPalette(palette);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    layout->addWidget(m_label);
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.0);
    setGraphicsEffect(effect);
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, &Toast::end);
    host->installEventFilter(this);
    if (host->window() != host)
        host->window()->installEventFilter(this);
}

QString Toast::text() const
{
    return m_label->text();
}

void Toast::offer(const ToastQueue::Notice& notice)
{
    if (const auto shown = m_queue.offer(notice, m_clock->nowMs()))
        display(*shown);
    scheduleEnd();
}

void Toast::display(const ToastQueue::Notice& notice)
{
    // Backend messages land here: plain and cut, whatever the peer sent.
    setPlainText(m_label, notice.text);
    m_color = notice.color;
    place();
    QWidget::show();
    fadeTo(1.0);
}

void Toast::scheduleEnd()
{
    if (const auto endsAt = m_queue.endsAtMs())
        m_timer->start(std::max<qint64>(0, *endsAt - m_clock->nowMs()));
}

void Toast::end()
{
    // Faded out first; the next notice, if one waits, comes in once this one has gone.
    fadeTo(0.0);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (const auto next = m_queue.next(m_clock->nowMs())) {
            display(*next);
            scheduleEnd();
        } else {
            hide();
        }
    });
}

void Toast::place()
{
    if (!m_host)
        return;
    const int maxWidth = std::max(200, m_host->width() * 2 / 3);
    // One line when it fits, wrapped within two thirds of the window otherwise; the label breaks lines only
    // where the text allows a break (between words, or between CJK characters but not before "!").
    const int textWidth = QFontMetrics(m_label->font()).horizontalAdvance(m_label->text()) + 2;
    m_label->setFixedWidth(std::min(textWidth, maxWidth - 2 * kPaddingX));
    m_label->setFixedHeight(m_label->heightForWidth(m_label->width()));
    adjustSize();
    const QPoint centre = m_host->mapToGlobal(m_host->rect().center());
    move(centre - QPoint(width() / 2, height() / 2));
}

void Toast::fadeTo(qreal opacity)
{
    if (m_fade)
        m_fade->stop();
    auto* effect = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    m_fade = new QPropertyAnimation(effect, "opacity", this);
    m_fade->setDuration(kAnimationMs);
    m_fade->setStartValue(effect->opacity());
    m_fade->setEndValue(opacity);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool Toast::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_host || !isVisible())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        place();
        break;
    case QEvent::Hide:
        // A notice does not float over other programs once its window is gone.
        if (watched == m_host->window())
            hide();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Toast::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Cut to its rounded shape, so that no square corner shows where the desktop does not blend windows.
    QPainterPath outline;
    outline.addRoundedRect(rect(), kRadius, kRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), kRadius, kRadius);
    // Dark translucent ground with the notice's colour on top, so every colour stays readable.
    painter.fillPath(path, theme::tokens().toast);
    QColor tint = m_color;
    tint.setAlpha(220);
    painter.fillPath(path, tint);
}

} // namespace fenx::ui
