/*
 * Lays out and paints a chat transcript in one walk over the messages, run with a painter or
 * without. Without one it only adds up heights, so a caller can size a canvas before painting on
 * it. Both runs use the same text width and the same step per message, which keeps the measured
 * height equal to the painted one. One text layout is shared by all texts, so each text must be
 * drawn before the next is laid out.
 */
#include "ui/picture/ChatItemPainter.h"

#include "ui/kit/Theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <cmath>

namespace fenx::ui {

namespace {

const QColor kUserBubble = QColor(0x21, 0x96, 0xF3);

// Text is measured against an image so that the layout matches the picture it is drawn on (both use
// the same resolution), whatever screen the program runs on.
const QPaintDevice* metricsDevice()
{
    // One pixel is enough, since only the resolution of the image matters.
    static const QImage device(1, 1, QImage::Format_RGB32);
    return &device;
}

// Plain text with its line breaks as the layout understands them.
QString plainText(QString text)
{
    // QTextLayout breaks lines at the line separator, not at a newline. Dropping carriage returns
    // first makes a CRLF pair a single break.
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// The height of a text as the layout of one message advances the picture.
qreal itemStep(const QSizeF& box)
{
    // The 20 covers the bubble's padding of 10 above and below the text, the 15 is the gap to the
    // next message: a text 33.4 high advances by 34 + 35 = 69.
    return std::ceil(box.height()) + 20 + 15;
}

void drawBubble(QPainter& painter, const QSizeF& box, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The bubble reaches 10 beyond the text on each side, so the text itself is drawn at the
    // origin.
    painter.drawRoundedRect(QRectF(QPointF(0, 0), box).adjusted(-10, -10, 10, 10), 8, 8);
}

} // namespace

ChatItemPainter::ChatItemPainter(QList<Message> messages, QImage logo, QImage qrCode, QImage avatar,
                                 QString qrCaption)
    : m_messages(std::move(messages))
    , m_logo(std::move(logo))
    , m_qrCode(std::move(qrCode))
    , m_avatar(std::move(avatar))
    , m_qrCaption(std::move(qrCaption))
    , m_layout(QString(), textFont(), metricsDevice())
{
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    // Lets a long unbroken string, such as a web address, break inside a word instead of running
    // past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(option);
}

QFont ChatItemPainter::textFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(14);
    return font;
}

QSizeF ChatItemPainter::textBox(const QString& text, qreal maxWidth)
{
    // An empty painter will do, as layOut uses nothing but the layout object and its options.
    ChatItemPainter painter({}, {}, {}, {}, {});
    return painter.layOut(text, maxWidth);
}

// Leaves the lines in m_layout for the caller to draw, and returns the longest line's natural
// width, at most maxWidth, by the sum of the line heights.
QSizeF ChatItemPainter::layOut(const QString& text, qreal maxWidth)
{
    m_layout.setText(plainText(text));
    qreal width = 0;
    qreal y = 0;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        // The width comes first: it decides which text falls on the line, and so the height read
        // below.
        line.setLineWidth(maxWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, line.naturalTextWidth());
    }
    m_layout.endLayout();
    return QSizeF(std::min(width, maxWidth), y);
}

void ChatItemPainter::paint(QPainter& painter, const QSizeF& size)
{
    // walk leaves the origin at the footer, so the caller's transform is saved here and put back
    // afterwards.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    walk(&painter, size);
    painter.restore();
}

qreal ChatItemPainter::measure(const QSizeF& size)
{
    walk(nullptr, size);
    return m_height;
}

void ChatItemPainter::walk(QPainter* painter, const QSizeF& size)
{
    const qreal width = size.width();
    const qreal screenHeight = size.height();
    m_height = 40;
    if (painter)
        painter->translate(35, 40);
    for (const Message& message : std::as_const(m_messages)) {
        QSizeF box;
        // The 110 is the left margin of 35, the bubble's offset of 40 and 35 on the right: at
        // width 360 a text gets 250. The paint functions must use the same figure, or the measured
        // height goes wrong.
        if (!painter)
            box = layOut(message.content, width - 110);
        else if (message.type == kMessageTypeAsk)
            box = paintUserItem(*painter, message.content, width);
        else
            box = paintAIItem(*painter, message.content, width);
        const qreal step = itemStep(box);
        if (painter)
            painter->translate(0, step);
        m_height += step;
    }
    // Takes back the left margin, as the footer spans the full width.
    if (painter)
        painter->translate(-35, 0);
    // A short picture is as tall as the screen less 80, with the footer at its bottom edge; when the
    // footer does not fit below the messages there, it follows them directly.
    if (m_height + 80 < screenHeight - 80) {
        const qreal contentHeight = m_height;
        m_height = screenHeight - 80;
        // With a screen height of 800 and content of 300, the height becomes 720 and the origin
        // moves down by 340, so the footer fills 640 to 720.
        if (painter)
            painter->translate(0, m_height - contentHeight - 80);
    } else {
        m_height += 80;
    }
    if (painter)
        paintQr(*painter, width);
}

QSizeF ChatItemPainter::paintAIItem(QPainter& painter, const QString& text, qreal width)
{
    painter.drawImage(QRectF(-25, -15, 50, 50), m_logo);
    const QSizeF box = layOut(text, width - 110);
    painter.save();
    painter.translate(40, 0);
    drawBubble(painter, box, Qt::white);
    painter.setPen(Qt::black);
    m_layout.draw(&painter, QPointF(0, 0));
    painter.restore();
    return box;
}

QSizeF ChatItemPainter::paintUserItem(QPainter& painter, const QString& text, qreal width)
{
    const QRectF avatarRect(width - 70 - 20, 10 - 20, 40, 40);
    painter.save();
    QPainterPath circle;
    circle.addEllipse(avatarRect);
    // The clip makes the avatar round; the restore below lifts it before the bubble is drawn.
    painter.setClipPath(circle);
    painter.drawImage(avatarRect, m_avatar);
    painter.restore();

    const QSizeF box = layOut(text, width - 110);
    painter.save();
    // Aligns the bubble to the right: at width 360 a text 100 wide starts at 150 and its bubble
    // ends at 260, 10 short of the avatar at 270.
    painter.translate(width - std::ceil(box.width()) - 110, 0);
    drawBubble(painter, box, kUserBubble);
    painter.setPen(Qt::white);
    m_layout.draw(&painter, QPointF(0, 0));
    painter.restore();
    return box;
}

void ChatItemPainter::paintQr(QPainter& painter, qreal width)
{
    painter.fillRect(QRectF(0, 0, width, 80), Qt::white);
    painter.drawImage(QRectF(10, 10, 60, 60), m_qrCode);
    layOut(m_qrCaption, width - 110);
    // The footer is white whatever theme the application shows, so its text takes the light
    // theme's colour.
    painter.setPen(theme::light().textSecondary);
    m_layout.draw(&painter, QPointF(80, 30));
}

} // namespace fenx::ui
