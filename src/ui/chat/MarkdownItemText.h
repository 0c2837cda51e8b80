#pragma once

#include "ui/chat/TextBody.h"

#include <QFont>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace fenx::ui {

class CodeBlockText;
class ItemText;
class RichBlockText;

// An answer laid out as markdown for the list: one laid-out block per top-level markdown block (rich
// text, or a fenced code block with its "复制" button), stacked. Built over an earlier layout of the
// same growing answer, only the changed tail is parsed and laid out again: every block before the
// earlier last one is taken over as it is, and a growing code block keeps its earlier lines. Past
// kMarkdownLimit characters the rest of the answer is plain text.
class MarkdownItemText final : public TextBody {
public:
    struct Fonts {
        QFont text;
        QFont code;
        QFont button;
    };
    // Characters of an answer laid out as markdown at most; the text after the last line break before
    // it is plain.
    static constexpr qsizetype kMarkdownLimit = 256 * 1024;
    // A text block of more markdown than this is shown as plain text, line by line: one long paragraph
    // laid out whole again at every piece would make streaming it quadratic.
    static constexpr qsizetype kRichBlockLimit = 16 * 1024;

    // streaming: the answer is still growing (its last block is likely to change again).
    MarkdownItemText(const QString& markdown, const Fonts& fonts, qreal width,
                     const MarkdownItemText* earlier = nullptr, bool streaming = false);
    ~MarkdownItemText() override;

    struct Block {
        // Plain: a text block too long to lay out as rich text; Rest: the answer past kMarkdownLimit.
        enum class Kind { Rich, Code, Plain, Rest };
        Kind kind = Kind::Rich;
        QString source; // the markdown the block was made of, its blank lines after it included
        std::shared_ptr<TextBody> body;
        qsizetype sourceStart = 0; // in the answer's text
        qsizetype start = 0;       // its first position in the shown text
        qreal top = 0;
    };
    int blockCount() const { return int(m_blocks.size()); }
    const Block& block(int index) const { return m_blocks[size_t(index)]; }
    const CodeBlockText* codeBlock(int index) const;

    // The code of the block whose "复制" button is at point (relative to the text's origin).
    std::optional<QString> codeCopyAt(const QPointF& point) const;
    // The address of the link at point, or an empty text.
    QString linkAt(const QPointF& point) const;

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
    void parse(const QString& markdown, qsizetype from, qsizetype to, const MarkdownItemText* earlier,
               size_t earlierLast, bool streaming);
    void stack(size_t from);
    const Block* blockAt(qreal y) const;
    const Block& blockHolding(qsizetype position) const;

    QString m_source;
    Fonts m_fonts;
    qreal m_width;
    std::vector<Block> m_blocks;
    qreal m_naturalWidth = 0;
    qreal m_height = 0;
};

} // namespace fenx::ui
