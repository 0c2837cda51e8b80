#pragma once

#include "ui/chat/TextBody.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace fenx::ui {

// A message's text laid out paragraph by paragraph: a growing answer lays out only its changed last
// paragraph again, and painting touches only the paragraphs in view.
class ItemText final : public TextBody {
public:
    // Lays text out in lines at most maxWidth wide. Paragraphs that reuse holds with the same text, font
    // and width are taken over as they are.
    ItemText(const QString& text, const QFont& font, qreal maxWidth, const ItemText* reuse = nullptr);

    // Colours the characters [start, start + length) (within one paragraph) and lays that paragraph out
    // again; the rectangle they take, relative to the text's origin.
    QRectF colorRange(qsizetype start, qsizetype length, const QColor& color);

    qreal naturalWidth() const override { return m_naturalWidth; }
    qreal height() const override { return m_height; }
    QString text() const;
    int lineCount() const;
    // Draws the paragraphs that meet clip (in painter coordinates).
    void draw(QPainter* painter, const QPointF& origin, const QRectF& clip) const;

    qsizetype length() const override;
    qsizetype positionAt(const QPointF& point) const override;
    bool onText(const QPointF& point) const override;
    QString textBetween(TextSpan span) const override;
    TextSpan wordAt(qsizetype position) const override;
    void draw(QPainter* painter, const QPointF& origin, const QRectF& clip, TextSpan selection,
              const SelectionLook& look) const override;

private:
    struct Paragraph {
        QString text;
        qsizetype start = 0; // in the whole text
        std::shared_ptr<QTextLayout> layout;
        qreal top = 0;
        qreal height = 0;
        qreal natural = 0;
        bool coloured = false; // carries its own formats: not shared with plain paragraphs
    };
    void layOut(Paragraph& paragraph) const;
    void stack();
    // The paragraph at the height y, the first or last beyond them.
    const Paragraph& paragraphAt(qreal y) const;
    const Paragraph& paragraphHolding(qsizetype position) const;

    QFont m_font;
    qreal m_maxWidth;
    std::vector<Paragraph> m_paragraphs;
    qreal m_naturalWidth = 0;
    qreal m_height = 0;
};

} // namespace fenx::ui
