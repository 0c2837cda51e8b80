/*
 * Turns one parsed markdown block into a text document laid out at a fixed width, then measures,
 * hit-tests, copies and paints from that document. During construction the cmark nodes are walked
 * once by a writer that keeps the nesting it is in (quotes, lists, a waiting task box) as state,
 * so the order of the walk matters. Afterwards the node is not read again. Positions are character
 * positions in the document, table marks included, so a position from a hit test can go straight
 * into word lookup, copying or the painted selection.
 */
#include "ui/chat/RichBlockText.h"

#include "ui/kit/Theme.h"
#include "ui/markdown/CodeTheme.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace fenx::ui {

namespace {

// Left margin for one level of quoting; it is multiplied by the depth, so a quote within a quote
// starts at 28.
constexpr qreal kQuoteIndent = 14;
// The marks a document puts around a table cell's text (non-characters U+FDD0 and U+FDD1).
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;
constexpr qreal kParagraphGap = 6;
// Indexed by heading level minus one; levels 5 and 6 share a size.
const int kHeadingPixels[] = {22, 19, 17, 15, 14, 14};

// Many node types carry no literal and cmark returns null for them, which becomes an empty text
// here.
QString literalOf(cmark_node* node)
{
    const char* text = cmark_node_get_literal(node);
    return text ? QString::fromUtf8(text) : QString();
}

// Extension nodes get their type numbers when the extension is registered, so they cannot be case
// labels and are told apart by name.
std::string_view typeName(cmark_node* node)
{
    const char* name = cmark_node_get_type_string(node);
    return name ? std::string_view(name) : std::string_view();
}

// Writes the parsed nodes into a document through a cursor: text is inserted as text, so nothing in
// it is read as markup.
class Writer {
public:
    Writer(QTextDocument& document, const QFont& font, const QFont& codeFont)
        : m_cursor(&document)
        , m_codeFont(codeFont)
    {
        m_base.setFont(font);
    }

    // Leaf blocks open a text block and write into it. Quotes, lists and items write nothing
    // themselves: they change the nesting state, walk their children and let startBlock and
    // blockFormat apply that state.
    void block(cmark_node* node)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_PARAGRAPH:
            startBlock(blockFormat(), m_base);
            inlines(node, m_base);
            return;
        case CMARK_NODE_HEADING: {
            QTextCharFormat heading = m_base;
            // Keeps the index below within the six sizes: level 2 reads entry 1, 19 pixels.
            const int level = std::clamp(cmark_node_get_heading_level(node), 1, 6);
            QFont font = m_base.font();
            font.setPixelSize(kHeadingPixels[level - 1]);
            font.setBold(true);
            heading.setFont(font);
            QTextBlockFormat format = blockFormat();
            format.setTopMargin(kParagraphGap);
            startBlock(format, heading);
            inlines(node, heading);
            return;
        }
        case CMARK_NODE_BLOCK_QUOTE:
            // Must be paired with the decrement after the children, or the blocks after the quote
            // would be indented and coloured as quoted too.
            ++m_quotes;
            children(node);
            --m_quotes;
            return;
        case CMARK_NODE_LIST: {
            QTextListFormat format;
            const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
            // The marker follows the depth before this list is pushed: disc at the outermost
            // level, circle one level in, disc again at the next.
            format.setStyle(
                ordered ? QTextListFormat::ListDecimal
                        : (m_lists.size() % 2 ? QTextListFormat::ListCircle : QTextListFormat::ListDisc));
            format.setIndent(int(m_lists.size()) + 1);
            // The text list itself is not made yet; startBlock creates it once the first item has
            // a block to put in it.
            m_lists.push_back({format, nullptr, false});
            children(node);
            m_lists.pop_back();
            return;
        }
        case CMARK_NODE_ITEM:
            if (!m_lists.empty())
                m_lists.back().itemStarts = true;
            // A task item still has the plain item type and differs only by name. Its box waits in
            // m_prefix until the item's first block is open.
            if (typeName(node) == "tasklist")
                m_prefix = cmark_gfm_extensions_get_tasklist_item_checked(node) ? QStringLiteral("☑ ")
                                                                                : QStringLiteral("☐ ");
            children(node);
            return;
        case CMARK_NODE_CODE_BLOCK:
            codeLines(node);
            return;
        case CMARK_NODE_HTML_BLOCK:
            startBlock(blockFormat(), m_base);
            // Raw HTML is shown as typed, not interpreted.
            m_cursor.insertText(chopBreaks(literalOf(node)).replace(u'\n', QChar::LineSeparator), m_base);
            return;
        case CMARK_NODE_THEMATIC_BREAK: {
            QTextBlockFormat format = blockFormat();
            // The rule is a property of an otherwise empty block, drawn across the full width.
            format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                               QTextLength(QTextLength::PercentageLength, 100));
            startBlock(format, m_base);
            return;
        }
        default:
            if (typeName(node) == "table") {
                table(node);
                return;
            }
            // An unknown block with children is passed through to them; one without is written as
            // its literal, if it has any.
            if (cmark_node_first_child(node))
                children(node);
            else if (const QString text = literalOf(node); !text.isEmpty()) {
                startBlock(blockFormat(), m_base);
                m_cursor.insertText(text, m_base);
            }
            return;
        }
    }

private:
    struct ListLevel {
        QTextListFormat format;
        // Owned by the document; null until the first item of this level opens a block.
        QTextList* list;
        // Set when an item begins and cleared by the first block opened in it, so only that block
        // gets a marker.
        bool itemStarts;
    };

    // A code block's literal ends with a line break, which would otherwise show as an empty last
    // line.
    static QString chopBreaks(QString text)
    {
        while (text.endsWith(u'\n'))
            text.chop(1);
        return text;
    }

    void children(cmark_node* node)
    {
        for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child))
            block(child);
    }

    QTextBlockFormat blockFormat() const
    {
        QTextBlockFormat format;
        format.setBottomMargin(kParagraphGap);
        if (m_quotes > 0) {
            format.setLeftMargin(kQuoteIndent * m_quotes);
            format.setBackground(theme::tokens().quoteBackground);
        }
        // A further block of an item, such as its second paragraph, is not in the text list, so it
        // takes the list's indent here to line up with the item's text. The first block gets its
        // indent from the list instead.
        if (!m_lists.empty() && !m_lists.back().itemStarts)
            format.setIndent(m_lists.back().format.indent());
        return format;
    }

    // Applied as text is inserted, so the quote colour replaces the foreground the format came
    // with. Inline code skips this and keeps its own colours.
    QTextCharFormat textFormat(const QTextCharFormat& format) const
    {
        QTextCharFormat text = format;
        if (m_quotes > 0)
            text.setForeground(theme::tokens().quoteText);
        return text;
    }

    // The format has to be built before this call, because blockFormat reads itemStarts and this
    // clears it.
    void startBlock(const QTextBlockFormat& format, const QTextCharFormat& chars)
    {
        // A new document already holds one empty block. It is reused for the first content, since
        // inserting another would leave a blank line at the top.
        if (m_first) {
            m_cursor.setBlockFormat(format);
            m_cursor.setBlockCharFormat(chars);
            m_first = false;
        } else {
            m_cursor.insertBlock(format, chars);
        }
        if (!m_lists.empty() && m_lists.back().itemStarts) {
            ListLevel& level = m_lists.back();
            // Adding to the existing list, not creating one for each item, is what keeps an
            // ordered list counting on.
            if (level.list)
                level.list->add(m_cursor.block());
            else
                level.list = m_cursor.createList(level.format);
            level.itemStarts = false;
        }
        // Taking the prefix out while writing it keeps the box from appearing again in the item's
        // later blocks.
        if (!m_prefix.isEmpty())
            m_cursor.insertText(std::exchange(m_prefix, QString()), textFormat(chars));
    }

    void codeLines(cmark_node* node)
    {
        const CodeTheme& theme = CodeTheme::current();
        QTextCharFormat code = m_base;
        code.setFont(m_codeFont);
        code.setForeground(theme.rootForeground());
        QTextBlockFormat format = blockFormat();
        format.setBackground(theme.rootBackground());
        startBlock(format, code);
        // Line separators keep the code in one block. Plain line breaks would start new blocks,
        // with a paragraph gap between the lines.
        m_cursor.insertText(chopBreaks(literalOf(node)).replace(u'\n', QChar::LineSeparator), code);
    }

    void table(cmark_node* node)
    {
        // The document's table needs its size up front, so rows and cells are counted first. The
        // widest row sets the columns: rows of 2 and 3 cells give 3, and the shorter row ends in
        // an empty cell.
        std::vector<cmark_node*> rows;
        int columns = 0;
        for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
            rows.push_back(row);
            int cells = 0;
            for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell))
                ++cells;
            columns = std::max(columns, cells);
        }
        if (rows.empty() || columns == 0)
            return;
        startBlock(blockFormat(), m_base);
        QTextTableFormat format;
        format.setBorder(1);
        format.setBorderBrush(theme::tokens().border);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(4);
        QTextTable* table = m_cursor.insertTable(int(rows.size()), columns, format);
        for (int r = 0; r < int(rows.size()); ++r) {
            int c = 0;
            for (cmark_node* cell = cmark_node_first_child(rows[size_t(r)]); cell && c < columns;
                 cell = cmark_node_next(cell), ++c) {
                // The shared cursor moves into the cell, so inlines writes there without knowing
                // about tables.
                m_cursor = table->cellAt(r, c).firstCursorPosition();
                QTextCharFormat chars = m_base;
                if (r == 0)
                    chars.setFontWeight(QFont::Bold);
                inlines(cell, chars);
            }
        }
        // Leaves the table; otherwise the next block would be inserted into the last cell written.
        m_cursor.movePosition(QTextCursor::End);
    }

    // Walks inline nodes depth first. Leaves insert text and continue; styled containers change a
    // copy of the format and are walked with it. Siblings therefore do not affect each other: in
    // bold "a b c" with b emphasised, b is bold italic and c is bold again.
    void inlines(cmark_node* node, const QTextCharFormat& format)
    {
        for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
            QTextCharFormat inner = format;
            switch (cmark_node_get_type(child)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_HTML_INLINE:
                m_cursor.insertText(literalOf(child), textFormat(format));
                continue;
            case CMARK_NODE_SOFTBREAK:
            // Soft breaks are shown as line breaks too, so the lines of a paragraph stay as they
            // were written.
            case CMARK_NODE_LINEBREAK:
                m_cursor.insertText(QString(QChar::LineSeparator), textFormat(format));
                continue;
            case CMARK_NODE_CODE: {
                // Replaces the whole font, so code inside a heading or bold text has the code
                // font's own size and weight.
                inner.setFont(m_codeFont);
                const CodeTheme& theme = CodeTheme::current();
                inner.setForeground(theme.rootForeground());
                inner.setBackground(theme.rootBackground());
                m_cursor.insertText(literalOf(child), inner);
                continue;
            }
            case CMARK_NODE_EMPH:
                inner.setFontItalic(true);
                break;
            case CMARK_NODE_STRONG:
                inner.setFontWeight(QFont::Bold);
                break;
            case CMARK_NODE_LINK:
                inner.setAnchor(true);
                inner.setAnchorHref(QString::fromUtf8(cmark_node_get_url(child)));
                inner.setForeground(theme::tokens().link);
                inner.setFontUnderline(true);
                break;
            default:
                // Containers without a case of their own fall through to their children, so an
                // image shows its alternative text.
                if (typeName(child) == "strikethrough")
                    inner.setFontStrikeOut(true);
                else if (!cmark_node_first_child(child)) {
                    m_cursor.insertText(literalOf(child), textFormat(format));
                    continue;
                }
                break;
            }
            inlines(child, inner);
        }
    }

    QTextCursor m_cursor;
    QTextCharFormat m_base;
    QFont m_codeFont;
    std::vector<ListLevel> m_lists;
    int m_quotes = 0;
    bool m_first = true;
    QString m_prefix; // a task item's box, put before its first text
};

} // namespace

RichBlockText::RichBlockText(cmark_node* node, const QFont& font, const QFont& codeFont, qreal width)
    : m_document(std::make_unique<QTextDocument>())
{
    // The document is written once here, so no undo steps need to be recorded.
    m_document->setUndoRedoEnabled(false);
    m_document->setDefaultFont(font);
    m_document->setDocumentMargin(0);
    m_document->setTextWidth(width);
    Writer(*m_document, font, codeFont).block(node);
    // The last block's margin below is the gap to the next block, which the answer's layout adds.
    QTextCursor last(m_document.get());
    last.movePosition(QTextCursor::End);
    QTextBlockFormat format = last.blockFormat();
    format.setBottomMargin(0);
    last.setBlockFormat(format);
    m_height = std::ceil(m_document->size().height());
    // The width the text needs, never above the width given: at 300, an ideal width of 182.4 gives
    // 183 and one of 320 gives 300.
    m_naturalWidth = std::min(width, std::ceil(m_document->idealWidth()));
}

qsizetype RichBlockText::length() const
{
    // The count includes the document's final paragraph mark, which is not text: an empty document
    // counts 1 and has length 0.
    return m_document->characterCount() - 1;
}

qsizetype RichBlockText::positionAt(const QPointF& point) const
{
    // A point above or below the block selects to its start or end, whatever its x, so a drag
    // leaving the block takes in all the text on that side.
    if (point.y() < 0)
        return 0;
    if (point.y() >= m_height)
        return length();
    // The fuzzy hit gives the nearest position; the lower bound covers the -1 that stands for no
    // hit.
    return std::max(0, m_document->documentLayout()->hitTest(point, Qt::FuzzyHit));
}

bool RichBlockText::onText(const QPointF& point) const
{
    // An exact hit gives -1 beside or between the text, unlike the nearest position that
    // positionAt looks for.
    return m_document->documentLayout()->hitTest(point, Qt::ExactHit) >= 0;
}

QString RichBlockText::textBetween(TextSpan span) const
{
    QTextCursor cursor(m_document.get());
    // Clamped because setting a cursor outside the document is refused and would leave it where it
    // was.
    cursor.setPosition(int(std::clamp<qsizetype>(span.from, 0, length())));
    cursor.setPosition(int(std::clamp<qsizetype>(span.to, 0, length())), QTextCursor::KeepAnchor);
    // Table cells are framed by marks of their own: one line break between cells, none at the ends.
    QString text;
    // A mark only notes that a break is due; the next real character writes it. Marks around "a"
    // and "b" thus give "a", a line break and "b": the leading mark finds no text yet, and the
    // closing one is followed by nothing.
    bool cellBreak = false;
    for (const QChar c : cursor.selectedText()) {
        if (c.unicode() == kFrameStart || c.unicode() == kFrameEnd) {
            cellBreak = true;
            continue;
        }
        if (c == QChar::ObjectReplacementCharacter)
            continue;
        if (cellBreak && !text.isEmpty() && !text.endsWith(u'\n'))
            text += u'\n';
        cellBreak = false;
        text += c == QChar::ParagraphSeparator || c == QChar::LineSeparator ? QChar(u'\n') : c;
    }
    return text;
}

TextSpan RichBlockText::wordAt(qsizetype position) const
{
    const QTextBlock block = m_document->findBlock(int(position));
    // The word is looked up within its block and shifted back: with a block starting at 10,
    // position 14 is looked up as 4, and a word from 3 to 7 is returned as 13 to 17.
    const TextSpan word = wordIn(block.text(), position - block.position());
    return {block.position() + word.from, block.position() + word.to};
}

QString RichBlockText::linkAt(const QPointF& point) const
{
    // Empty when there is no link at the point.
    return m_document->documentLayout()->anchorAt(point);
}

void RichBlockText::draw(QPainter* painter, const QPointF& origin, const QRectF& clip, TextSpan selection,
                         const SelectionLook& look) const
{
    painter->save();
    painter->translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    // The painter now has its zero at the block's corner, so the clip must move the other way:
    // with the origin at y 100, a clip starting at 150 starts at 50 here.
    context.clip = clip.translated(-origin);
    // Text without a colour of its own is drawn in the caller's pen colour.
    context.palette.setColor(QPalette::Text, painter->pen().color());
    const qsizetype from = std::max<qsizetype>(0, selection.from);
    const qsizetype to = std::min(length(), selection.to);
    // An empty or reversed span, or one wholly outside this block's text, paints no selection.
    if (from < to) {
        QAbstractTextDocumentLayout::Selection chosen;
        chosen.cursor = QTextCursor(m_document.get());
        chosen.cursor.setPosition(int(from));
        chosen.cursor.setPosition(int(to), QTextCursor::KeepAnchor);
        chosen.format.setBackground(look.background);
        chosen.format.setForeground(look.foreground);
        context.selections.append(chosen);
    }
    m_document->documentLayout()->draw(painter, context);
    painter->restore();
}

} // namespace fenx::ui
