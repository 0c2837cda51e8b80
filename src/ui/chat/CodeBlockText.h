#pragma once

#include "ui/chat/TextBody.h"

#include <QFont>
#include <QString>
#include <memory>
#include <vector>

namespace fenx::ui {

// One fenced code block of an answer in the list: coloured by highlightSource in the code theme in use,
// in a monospace font, long lines wrapped, on the theme's background with a "复制" button at its top
// right. Lines are laid out one by one, so a block that grows while the answer streams keeps its earlier
// lines and colours only its new ones, reading a few lines before them for the context of strings and
// comments that span lines.
class CodeBlockText final : public TextBody {
public:
    // growing: the same block laid out before it grew; whole: colour every line with its full context
    // again when the growing block was coloured piece by piece (the block is complete now).
    CodeBlockText(const QString& code, const QString& language, const QFont& font, const QFont& buttonFont,
                  qreal width, const CodeBlockText* growing = nullptr, bool whole = false);

    const QString& code() const { return m_code; }
    const QString& language() const { return m_language; }
    // The "复制" button, relative to the block's origin.
    QRectF copyRect() const { return m_copy; }
    // How many lines this layout sent to the highlighter.
    int highlightedLines() const { return m_highlighted; }
    // Whether some lines were coloured without all of the lines before them.
    bool piecewise() const { return m_piecewise; }
    int lineCount() const { return int(m_lines.size()); }
    const QTextLayout* lineLayout(int index) const { return m_lines[index].layout.get(); }
    // Whether this layout can stand for code at this width and in these fonts.
    bool fits(const QString& code, const QFont& font, qreal width) const;

    qreal naturalWidth() const override { return m_width; }
    qreal height() const override { return m_height; }
    qsizetype length() const override { return m_code.size(); }
    qsizetype positionAt(const QPointF& point) const override;
    bool onText(const QPointF& point) const override;
    QString textBetween(TextSpan span) const override;
    TextSpan wordAt(qsizetype position) const override;
    void draw(QPainter* painter, const QPointF& origin, const QRectF& clip, TextSpan selection,
              const SelectionLook& look) const override;

private:
    struct Line {
        qsizetype start = 0;
        qsizetype size = 0;
        std::shared_ptr<QTextLayout> layout;
        qreal top = 0; // below the header
        qreal height = 0;
    };
    // Lays out the lines from first on (starts: where every line begins), coloured by formats.
    void layOut(const std::vector<qsizetype>& starts, int first,
                const std::vector<QList<QTextLayout::FormatRange>>& formats);
    const Line& lineAt(qreal y) const;
    QPointF codeOrigin() const;

    QString m_code;
    QString m_language;
    QFont m_font;
    QFont m_buttonFont;
    qreal m_width;
    std::vector<Line> m_lines;
    qreal m_height = 0;
    QRectF m_copy;
    QColor m_background;
    QColor m_foreground;
    int m_highlighted = 0;
    bool m_piecewise = false;
};

} // namespace fenx::ui
