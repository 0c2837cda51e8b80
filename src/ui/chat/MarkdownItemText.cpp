/*
 * Lays markdown out as a vertical stack of blocks and passes drawing, hits and selection on to
 * each block's body. The constructor decides which blocks of an earlier layout stay, parse()
 * builds those after them, text past the limit becomes one last plain block, and stack() then sets
 * tops and positions. Two kinds of offset must not be mixed: sourceStart counts in the markdown,
 * start in the shown text. A block's kind tells the concrete type of its body, and the static
 * casts rest on it. Bodies are shared between layouts through shared pointers.
 */
#include "ui/chat/MarkdownItemText.h"

#include "ui/chat/CodeBlockText.h"
#include "ui/chat/ItemText.h"
#include "ui/chat/RichBlockText.h"
#include "util/GfmParse.h"
#include "util/MarkdownText.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace fenx::ui {

namespace {

constexpr qreal kBlockGap = 8;

bool sameFonts(const MarkdownItemText::Fonts& a, const MarkdownItemText::Fonts& b)
{
    return a.text == b.text && a.code == b.code && a.button == b.button;
}

// Where the offsets of fixed (raw with fixCodeFences applied, which only puts line breaks in) lie in
// raw; offsets ascending.
std::vector<qsizetype> rawOffsets(QStringView raw, QStringView fixed, const std::vector<qsizetype>& offsets)
{
    std::vector<qsizetype> out;
    out.reserve(offsets.size());
    qsizetype i = 0;
    qsizetype j = 0;
    // One walk serves all offsets. i moves on only where the characters agree, so an inserted line
    // break advances j alone: for raw "a```" and fixed "a\n```", offset 2 becomes 1.
    for (const qsizetype offset : offsets) {
        for (; j < offset && j < fixed.size(); ++j)
            if (i < raw.size() && raw[i] == fixed[j])
                ++i;
        out.push_back(i);
    }
    return out;
}

} // namespace

MarkdownItemText::MarkdownItemText(const QString& markdown, const Fonts& fonts, qreal width,
                                   const MarkdownItemText* earlier, bool streaming)
    : m_source(markdown)
    , m_fonts(fonts)
    , m_width(width)
{
    // The cut falls just after the last line feed within the limit: one at index 262000 gives end
    // 262001. Without any, lastIndexOf() gives -1, end becomes 0, and the cut is made at the limit
    // itself.
    qsizetype end = markdown.size();
    if (end > kMarkdownLimit) {
        end = markdown.lastIndexOf(u'\n', kMarkdownLimit - 1) + 1;
        if (end == 0)
            end = kMarkdownLimit;
    }
    // Every measure depends on the width and the fonts, so nothing of a layout made with others
    // can be kept.
    if (earlier && (earlier->m_width != width || !sameFonts(earlier->m_fonts, fonts)))
        earlier = nullptr;

    // While the text before the earlier layout's last markdown block is unchanged, its blocks before
    // that one stay: a block is closed once another has begun after it.
    size_t kept = 0;
    qsizetype from = 0;
    if (earlier) {
        // A Rest block can only be the last one, so this count less one is the index of the last
        // markdown block.
        const auto markdownBlocks =
            size_t(std::count_if(earlier->m_blocks.begin(), earlier->m_blocks.end(),
                                 [](const Block& b) { return b.kind != Block::Kind::Rest; }));
        if (markdownBlocks > 0) {
            const qsizetype lastStart = earlier->m_blocks[markdownBlocks - 1].sourceStart;
            // With blocks starting at 0, 10 and 25 and the first 25 characters unchanged, two
            // blocks are kept and parsing resumes at 25. A last block starting beyond the new cut
            // rules this out.
            if (lastStart <= end &&
                QStringView(markdown).left(lastStart) == QStringView(earlier->m_source).left(lastStart)) {
                kept = markdownBlocks - 1;
                from = lastStart;
            }
        }
    }
    // The copies share their bodies and bring their tops and starts along, which is why stack()
    // may begin at kept.
    if (earlier)
        m_blocks.assign(earlier->m_blocks.begin(), earlier->m_blocks.begin() + qsizetype(kept));
    parse(markdown, from, end, earlier, kept, streaming);

    if (end < markdown.size()) {
        // The earlier plain tail is offered for reuse even if the cut has moved, since ItemText
        // finds paragraphs by their text and not by their offset.
        const ItemText* plain = nullptr;
        if (earlier && !earlier->m_blocks.empty() && earlier->m_blocks.back().kind == Block::Kind::Rest)
            plain = static_cast<const ItemText*>(earlier->m_blocks.back().body.get());
        Block rest;
        rest.kind = Block::Kind::Rest;
        rest.sourceStart = end;
        rest.body = std::make_shared<ItemText>(markdown.mid(end), fonts.text, width, plain);
        m_blocks.push_back(std::move(rest));
    }
    stack(kept);
}

MarkdownItemText::~MarkdownItemText() = default;

void MarkdownItemText::parse(const QString& markdown, qsizetype from, qsizetype to,
                             const MarkdownItemText* earlier, size_t earlierLast, bool streaming)
{
    const QString tail = markdown.mid(from, to - from);
    if (tail.isEmpty())
        return;
    const QString fixed = fixCodeFences(tail);
    // The nodes collected below point into this document, so it has to live until the last block
    // is built.
    const GfmDocument parsed = parseGfm(fixed.toUtf8());

    std::vector<qsizetype> lineStarts{0};
    for (qsizetype at = fixed.indexOf(u'\n'); at >= 0; at = fixed.indexOf(u'\n', at + 1))
        lineStarts.push_back(at + 1);
    std::vector<cmark_node*> nodes;
    std::vector<qsizetype> starts;
    for (cmark_node* node = cmark_node_first_child(parsed.root.get()); node; node = cmark_node_next(node)) {
        // The clamp keeps the table index in range, and the maximum below keeps the starts from
        // descending, as rawOffsets() needs.
        const int line = std::clamp(cmark_node_get_start_line(node), 1, int(lineStarts.size()));
        nodes.push_back(node);
        starts.push_back(std::max(starts.empty() ? 0 : starts.back(), lineStarts[size_t(line - 1)]));
    }
    // Block sources are cut from the unaltered markdown, so the starts have to be carried back
    // from the fixed text.
    std::vector<qsizetype> rawStarts = rawOffsets(tail, fixed, starts);
    if (!rawStarts.empty())
        rawStarts.front() = 0; // blank lines before the first block belong to it

    // Blocks of the earlier layout that were parsed again, found by their markdown.
    QHash<QString, const Block*> earlierBlocks;
    // The earlier block that began exactly where this parse begins. The first new block may be a
    // longer form of it, which a search by source would not find.
    const Block* growing = nullptr;
    if (earlier) {
        for (size_t i = earlierLast; i < earlier->m_blocks.size(); ++i)
            if (earlier->m_blocks[i].kind != Block::Kind::Rest)
                earlierBlocks.insert(earlier->m_blocks[i].source, &earlier->m_blocks[i]);
        if (earlierLast < earlier->m_blocks.size() && earlier->m_blocks[earlierLast].sourceStart == from)
            growing = &earlier->m_blocks[earlierLast];
    }

    for (size_t k = 0; k < nodes.size(); ++k) {
        Block block;
        block.sourceStart = from + rawStarts[k];
        // Each block runs up to the start of the next, so the sources cover the parsed range
        // without gaps: "a\n\nb" gives "a\n\n" and "b".
        const qsizetype sourceEnd = k + 1 < nodes.size() ? from + rawStarts[k + 1] : to;
        block.source = markdown.mid(block.sourceStart, sourceEnd - block.sourceStart);
        const bool code = cmark_node_get_type(nodes[k]) == CMARK_NODE_CODE_BLOCK;
        // Code is tested first, so a code block stays Code at any length. A text block of exactly
        // kRichBlockLimit characters is still Rich.
        block.kind = code                                    ? Block::Kind::Code
                     : block.source.size() > kRichBlockLimit ? Block::Kind::Plain
                                                             : Block::Kind::Rich;
        // A block can still change while it is the last of a growing answer.
        const bool whole = !streaming || k + 1 < nodes.size();
        // Equal markdown is not enough: the kind must match too, because the body is cast by it
        // below.
        const Block* same = earlierBlocks.value(block.source);
        if (same && same->kind != block.kind)
            same = nullptr;
        if (code) {
            QString text = QString::fromUtf8(cmark_node_get_literal(nodes[k]));
            // The literal ends with a line feed, which would show as an empty last line.
            while (text.endsWith(u'\n'))
                text.chop(1);
            const QString info = QString::fromUtf8(cmark_node_get_fence_info(nodes[k])).trimmed();
            const auto* sameCode = same ? static_cast<const CodeBlockText*>(same->body.get()) : nullptr;
            // A body that reports piecewise() is taken over as it is only while its block may
            // still grow. Once the block is whole, a new body is built with the old one as its
            // base.
            if (sameCode && (!whole || !sameCode->piecewise())) {
                block.body = same->body;
            } else {
                const CodeBlockText* earlierCode = sameCode;
                // Only the first parsed block can continue the growing one; any later block began
                // after it.
                if (!earlierCode && k == 0 && growing && growing->kind == Block::Kind::Code)
                    earlierCode = static_cast<const CodeBlockText*>(growing->body.get());
                // The language is the first word of the fence info: "cpp title" gives "cpp".
                block.body = std::make_shared<CodeBlockText>(text, info.section(u' ', 0, 0), m_fonts.code,
                                                             m_fonts.button, m_width, earlierCode, whole);
            }
        } else if (same) {
            block.body = same->body;
        } else if (block.kind == Block::Kind::Plain) {
            QString text = block.source;
            while (text.endsWith(u'\n'))
                text.chop(1);
            // ItemText takes unchanged lines over from the growing block, so a long text that
            // grows lays out only its new or changed lines.
            const bool grew = k == 0 && growing && growing->kind == Block::Kind::Plain;
            block.body = std::make_shared<ItemText>(text, m_fonts.text, m_width,
                                                    grew ? static_cast<const ItemText*>(growing->body.get())
                                                         : nullptr);
        } else {
            block.body = std::make_shared<RichBlockText>(nodes[k], m_fonts.text, m_fonts.code, m_width);
        }
        m_blocks.push_back(std::move(block));
    }
}

void MarkdownItemText::stack(size_t from)
{
    // Needs the blocks before from to be placed already. Bodies 20 and 30 high get tops 0 and 28,
    // and a third would get 66. The 1 added to start is the line break between blocks, so after a
    // first block of length 5 the next starts at 6.
    for (size_t i = from; i < m_blocks.size(); ++i) {
        Block& block = m_blocks[i];
        if (i == 0) {
            block.top = 0;
            block.start = 0;
            continue;
        }
        const Block& before = m_blocks[i - 1];
        block.top = before.top + before.body->height() + kBlockGap;
        block.start = before.start + before.body->length() + 1;
    }
    // The width is taken over all blocks, the kept ones too, because the replaced tail may have
    // been the widest.
    m_naturalWidth = 0;
    for (const Block& block : m_blocks)
        m_naturalWidth = std::max(m_naturalWidth, block.body->naturalWidth());
    m_naturalWidth = std::ceil(m_naturalWidth);
    m_height = m_blocks.empty() ? 0 : std::ceil(m_blocks.back().top + m_blocks.back().body->height());
}

const CodeBlockText* MarkdownItemText::codeBlock(int index) const
{
    // The index is not checked and must lie from 0 up to blockCount() - 1.
    const Block& b = block(index);
    return b.kind == Block::Kind::Code ? static_cast<const CodeBlockText*>(b.body.get()) : nullptr;
}

const MarkdownItemText::Block* MarkdownItemText::blockAt(qreal y) const
{
    // Bottoms ascend, so a binary search finds the first block ending below y. The test after it
    // rejects a y in the gap above that block: with a first block 20 high, y 24 gives null.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), y, [](qreal at, const Block& b) {
        return at < b.top + b.body->height();
    });
    if (after == m_blocks.end() || y < after->top)
        return nullptr;
    return &*after;
}

const MarkdownItemText::Block& MarkdownItemText::blockHolding(qsizetype position) const
{
    // Needs at least one block; wordAt() checks that before calling. The position just after a
    // block, its line break, counts as part of that block.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), position,
                                        [](qsizetype at, const Block& b) { return at < b.start; });
    return after == m_blocks.begin() ? m_blocks.front() : *(after - 1);
}

std::optional<QString> MarkdownItemText::codeCopyAt(const QPointF& point) const
{
    const Block* b = blockAt(point.y());
    if (!b || b->kind != Block::Kind::Code)
        return std::nullopt;
    const auto* code = static_cast<const CodeBlockText*>(b->body.get());
    // The button's rectangle is in the block's own coordinates, so the point is shifted by the
    // block's top. Returning no value rather than an empty text tells a miss from a code block
    // without code.
    if (!code->copyRect().contains(point - QPointF(0, b->top)))
        return std::nullopt;
    return code->code();
}

QString MarkdownItemText::linkAt(const QPointF& point) const
{
    const Block* b = blockAt(point.y());
    if (!b || b->kind != Block::Kind::Rich)
        return {};
    return static_cast<const RichBlockText*>(b->body.get())->linkAt(point - QPointF(0, b->top));
}

qsizetype MarkdownItemText::length() const
{
    return m_blocks.empty() ? 0 : m_blocks.back().start + m_blocks.back().body->length();
}

qsizetype MarkdownItemText::positionAt(const QPointF& point) const
{
    if (m_blocks.empty())
        return 0;
    // Unlike blockAt(), this always settles on a block, so a drag through a gap or below the end
    // still has a position: the start of the block under the gap, or a place in the last block.
    const auto after =
        std::upper_bound(m_blocks.begin(), m_blocks.end(), point.y(),
                         [](qreal at, const Block& b) { return at < b.top + b.body->height(); });
    const Block& b = after == m_blocks.end() ? m_blocks.back() : *after;
    if (point.y() < b.top)
        return b.start; // in the gap above the block
    return b.start + b.body->positionAt(point - QPointF(0, b.top));
}

bool MarkdownItemText::onText(const QPointF& point) const
{
    const Block* b = blockAt(point.y());
    return b && b->body->onText(point - QPointF(0, b->top));
}

QString MarkdownItemText::textBetween(TextSpan span) const
{
    QString out;
    bool any = false;
    for (const Block& b : m_blocks) {
        const qsizetype end = b.start + b.body->length();
        // The test is strict so that a span starting right at a block's end still yields the line
        // break after it. With "abc" at 0 and "de" at 4, the span 2 to 5 gives "c\nd".
        if (end < span.from)
            continue;
        if (b.start >= span.to)
            break;
        // The position after a block stands for the line break between it and the next.
        if (any)
            out += u'\n';
        out +=
            b.body->textBetween({std::max(span.from, b.start) - b.start, std::min(span.to, end) - b.start});
        // A flag is needed because the first piece may be empty, and out alone would not show that
        // a block came before.
        any = true;
    }
    return out;
}

TextSpan MarkdownItemText::wordAt(qsizetype position) const
{
    if (m_blocks.empty())
        return {};
    const Block& b = blockHolding(position);
    const TextSpan word = b.body->wordAt(position - b.start);
    return {b.start + word.from, b.start + word.to};
}

void MarkdownItemText::draw(QPainter* painter, const QPointF& origin, const QRectF& clip, TextSpan selection,
                            const SelectionLook& look) const
{
    // The clip is in painter coordinates, so its top is shifted by origin before the search.
    // Blocks that end above it are skipped without being visited.
    const auto first =
        std::upper_bound(m_blocks.begin(), m_blocks.end(), clip.top() - origin.y(),
                         [](qreal at, const Block& b) { return at < b.top + b.body->height(); });
    for (auto it = first; it != m_blocks.end(); ++it) {
        const Block& b = *it;
        const qreal top = origin.y() + b.top;
        if (top > clip.bottom())
            break;
        // Each body gets the selection in its own positions, which may be negative or reach past
        // its end.
        b.body->draw(painter, QPointF(origin.x(), top), clip,
                     {selection.from - b.start, selection.to - b.start}, look);
    }
}

} // namespace fenx::ui
