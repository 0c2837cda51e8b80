#pragma once

#include "ui/chat/TextBody.h"

#include <QFont>
#include <QTextDocument>
#include <memory>

struct cmark_node;

namespace fenx::ui {

// One top-level markdown block of an answer other than a fenced code block (a paragraph, heading,
// list, quote, table, rule) laid out as a rich text. The text is built from the parsed nodes, never
// from HTML, so markup written in the answer (<b>, <img>, <script>) shows as written.
class RichBlockText final : public TextBody {
public:
    RichBlockText(cmark_node* node, const QFont& font, const QFont& codeFont, qreal width);

    // The address of the link at point (relative to the block's origin), or an empty text.
    QString linkAt(const QPointF& point) const;
    const QTextDocument& document() const { return *m_document; }

    qreal naturalWidth() const override { return m_naturalWidth; }
    qreal height() const override { return m_height; }
    qsizetype length() const override;
    qsizetype positionAt(const QPointF& point) const override;
    bool onText(const QPointF& point) const override;
    QString textBetween(TextSpan span) const override;
    TextSpan wordAt(qsizetype position) const override;
    void draw(QPainter* painter, const QPointF& origin, const QRectF& clip, TextSpan selection,
              const SelectionLook& look) const override;

private:
    std::unique_ptr<QTextDocument> m_document;
    qreal m_naturalWidth = 0;
    qreal m_height = 0;
};

} // namespace fenx::ui
