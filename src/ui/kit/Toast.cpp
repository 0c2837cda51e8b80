/*
 * Shows one notice at a time over a host window, using a single Toast widget that is created on
 * first need as the host's child and then reused. A call to toast() sets text and colour, centres
 * the widget, fades it in and starts a timer whose end fades it out and hides it. The host and the
 * current toast are shared by all callers through two file-level pointers, so setHost() has to
 * come before a notice can appear.
 */
#include "ui/kit/Toast.h"

#include "ui/kit/Theme.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>

namespace fenx::ui {

namespace {

// Guarded pointers: when the host window is destroyed it takes its child toast with it, and both
// become null instead of dangling. Later toasts are then only logged.
QPointer<QWidget> g_host;
QPointer<Toast> g_toast;
constexpr int kAnimationMs = 250;

} // namespace

void Toast::setHost(QWidget* host)
{
    if (g_toast)
        g_toast->deleteLater();
    g_host = host;
}

Toast* Toast::current()
{
    return g_toast;
}

QColor Toast::successColor()
{
    return theme::kSuccess;
}

QColor Toast::errorColor()
{
    return theme::kError;
}

QColor Toast::warningColor()
{
    return theme::kWarning;
}

void Toast::toast(const QString& text, const QColor& color, double seconds)
{
    qDebug().noquote() << "toast:" << text;
    if (!g_host)
        return;
    if (!g_toast)
        g_toast = new Toast(g_host);
    g_toast->show(text, color, seconds);
}

void Toast::successLong(const QString& officialWebsite)
{
    toast(
        QStringLiteral(
            "正在跳转浏览器，自动下载最新版本应用，请允许浏览器下载。如果下载失败，请到官网下载最新版本：") +
            officialWebsite,
        successColor(), 10);
}

Toast::Toast(QWidget* host)
    : QWidget(host)
    , m_label(new QLabel(this))
    , m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    layout->addWidget(m_label);
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.0);
    setGraphicsEffect(effect);
    m_timer->setSingleShot(true);
    // The timer starts the fade-out and does not hide the widget itself; hiding waits for the end
    // of that fade.
    connect(m_timer, &QTimer::timeout, this, [this] { fadeTo(0.0); });
    // Lets eventFilter() see the host's resizes, since a child widget is not moved when its parent
    // changes size.
    host->installEventFilter(this);
}

QString Toast::text() const
{
    return m_label->text();
}

void Toast::show(const QString& text, const QColor& color, double seconds)
{
    m_label->setText(text);
    m_color = color;
    place();
    // Siblings added to the host after the toast was created would otherwise cover it.
    raise();
    // Qualified because the three-argument show() hides the inherited one.
    QWidget::show();
    fadeTo(1.0);
    // Restarting a running timer drops the time left from the notice before, so the new one gets
    // its full duration. The default of 2 seconds gives 2000 ms, which includes the fade-in; the
    // fade-out comes on top.
    m_timer->start(static_cast<int>(seconds * 1000));
}

void Toast::place()
{
    QWidget* host = parentWidget();
    const int maxWidth = qMax(200, host->width() * 2 / 3);
    // One line when it fits, wrapped at two thirds of the window otherwise.
    const int textWidth = m_label->fontMetrics().horizontalAdvance(m_label->text()) + 2;
    // The 40 is the layout's left and right margins of 20 each. In a host 900 wide the toast may
    // take 600, so the label wraps at 560; in one 240 wide the floor of 200 applies and the label
    // gets at most 160.
    m_label->setFixedWidth(qMin(textWidth, maxWidth - 40));
    adjustSize();
    const QSize size = sizeHint().boundedTo(QSize(maxWidth, host->height()));
    resize(size);
    move((host->width() - size.width()) / 2, (host->height() - size.height()) / 2);
}

void Toast::fadeTo(qreal opacity)
{
    // The cast relies on the constructor having installed an opacity effect; putting another kind
    // of effect on this widget would break it.
    auto* effect = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    // Stopping a fade before its end does not emit finished(), so a fade-out cut short by a new
    // notice cannot hide that notice.
    if (m_fade)
        m_fade->stop();
    m_fade = new QPropertyAnimation(effect, "opacity", this);
    m_fade->setDuration(kAnimationMs);
    // Starting from the present opacity avoids a jump: a notice arriving when the old one has
    // faded to 0.4 goes from 0.4 to 1.
    m_fade->setStartValue(effect->opacity());
    m_fade->setEndValue(opacity);
    if (opacity == 0.0)
        connect(m_fade, &QPropertyAnimation::finished, this, &QWidget::hide);
    // The animation deletes itself once stopped, which is why m_fade is a guarded pointer.
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool Toast::eventFilter(QObject* watched, QEvent* event)
{
    // A hidden toast needs no move here, because show() places it again anyway.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), 10, 10);
    // Dark translucent ground with the notice's colour on top, so every colour stays readable.
    painter.fillPath(path, QColor(0, 0, 0, 150));
    QColor tint = m_color;
    tint.setAlpha(220);
    painter.fillPath(path, tint);
}

} // namespace fenx::ui
