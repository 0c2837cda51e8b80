/*
 * Keeps only the upper-cased first character of the text and paints it centred on a filled rounded
 * shape. setText works it out once, and each repaint uses the stored result.
 */
#include "ui/kit/FirstCharHead.h"

#include <QPainter>
#include <QPainterPath>

namespace fenx::ui {

namespace {

constexpr qreal kCornerRadius = 35;
const QColor kFill(0x51, 0x51, 0x51);

// The first character as the reader sees it: a surrogate pair stays whole.
QString firstCharacter(const QString& text)
{
    if (text.isEmpty())
        return {};
    // A high surrogate at the very end has no partner and is taken alone. The result can be longer
    // than the input, as "ß" becomes "SS".
    const int length = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return text.left(length).toUpper();
}

} // namespace

FirstCharHead::FirstCharHead(const QString& text, int size, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(size, size);
    setText(text);
}

void FirstCharHead::setText(const QString& text)
{
    m_letter = firstCharacter(text);
    update();
}

void FirstCharHead::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A size of 40 gives radius 20, a full circle; a size of 100 stops at 35, a rounded square.
    const qreal radius = qMin(kCornerRadius, qMin(width(), height()) / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, kFill);
    QFont font = this->font();
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 179));
    painter.drawText(rect(), Qt::AlignCenter, m_letter);
}

} // namespace fenx::ui
