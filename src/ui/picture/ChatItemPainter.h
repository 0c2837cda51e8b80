#pragma once

#include "storage/Message.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QTextLayout>

class QPainter;

namespace fenx::ui {

// Draws chosen messages as a chat transcript: the assistant's bubbles on the left beside the logo, the
// user's on the right beside the avatar, and a footer with the download QR code. Works in logical
// pixels; the caller scales the canvas for the pixel ratio.
class ChatItemPainter {
public:
    // qrCaption: the footer's text beside the QR code.
    ChatItemPainter(QList<Message> messages, QImage logo, QImage qrCode, QImage avatar, QString qrCaption);

    // Paints onto painter for a canvas W wide and a screen H high (size), and sets height.
    void paint(QPainter& painter, const QSizeF& size);
    // The height a paint with size uses, found without drawing anything; sets height.
    qreal measure(const QSizeF& size);
    // The height used by the latest paint or measure, in logical pixels.
    qreal height() const { return m_height; }

    // The text as laid out for the picture at most maxWidth wide: its box (the longest line by the
    // height of all lines). Tests use it to predict the layout.
    static QSizeF textBox(const QString& text, qreal maxWidth);
    static QFont textFont();

private:
    // The whole walk over the messages; draws only when painter is given.
    void walk(QPainter* painter, const QSizeF& size);
    QSizeF layOut(const QString& text, qreal maxWidth);
    QSizeF paintAIItem(QPainter& painter, const QString& text, qreal width);
    QSizeF paintUserItem(QPainter& painter, const QString& text, qreal width);
    void paintQr(QPainter& painter, qreal width);

    QList<Message> m_messages;
    QImage m_logo;
    QImage m_qrCode;
    QImage m_avatar;
    QString m_qrCaption;
    // One layout object reused for every text.
    QTextLayout m_layout;
    qreal m_height = 0;
};

} // namespace fenx::ui
