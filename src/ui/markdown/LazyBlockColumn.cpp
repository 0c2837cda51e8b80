#include "ui/markdown/LazyBlockColumn.h"

#include <algorithm>

namespace fenx::ui {
namespace {

constexpr int kSpacing = 8;
// Passes of building and measuring per reveal: real heights smaller than their estimates can pull
// further blocks into the band, which are then built in the next pass.
constexpr int kMaxPasses = 8;

} // namespace

LazyBlockColumn::LazyBlockColumn(QWidget* parent)
    : QWidget(parent)
{}

void LazyBlockColumn::append(Block block)
{
    m_blocks.push_back(Entry{std::move(block), nullptr, 0});
    m_width = -1; // laid out again at the next reveal
}

void LazyBlockColumn::measure(Entry& entry) const
{
    if (!entry.widget) {
        entry.height = std::max(1, entry.block.estimate(m_width));
        return;
    }
    QWidget* widget = entry.widget;
    entry.height =
        widget->hasHeightForWidth() ? widget->heightForWidth(m_width) : widget->sizeHint().height();
}

void LazyBlockColumn::placeAll()
{
    m_tops.resize(m_blocks.size());
    int y = 0;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        m_tops[i] = y;
        Entry& entry = m_blocks[i];
        if (entry.widget)
            entry.widget->setGeometry(0, y, m_width, entry.height);
        y += entry.height + kSpacing;
    }
    resize(m_width, std::max(0, y - kSpacing));
}

int LazyBlockColumn::indexAt(int y) const
{
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    return std::max(0, int(after - m_tops.begin()) - 1);
}

bool LazyBlockColumn::ready(int from, int to) const
{
    for (int i = indexAt(std::max(0, from)); i < blockCount() && m_tops[size_t(i)] < to; ++i)
        if (!m_blocks[size_t(i)].widget || m_blocks[size_t(i)].stale)
            return false;
    return true;
}

LazyBlockColumn::Revealed LazyBlockColumn::reveal(int width, int top, int height, int reach, int most)
{
    if (m_blocks.empty())
        return {0, false};
    // The content at top is followed through this call as an offset into the block holding it.
    const int anchor = m_tops.size() == m_blocks.size() ? indexAt(top) : 0;
    const int within = m_tops.size() == m_blocks.size() ? top - m_tops[size_t(anchor)] : top;
    if (width != m_width) {
        // Estimates follow the width at once; built blocks keep their height until they are near the
        // view again, so a resize costs the same after reading the whole answer as before.
        m_width = width;
        for (Entry& entry : m_blocks) {
            if (entry.widget)
                entry.stale = true;
            else
                measure(entry);
        }
        placeAll();
    }
    int made = 0;
    for (int pass = 0; pass < kMaxPasses && made < most; ++pass) {
        top = std::max(0, m_tops[size_t(anchor)] + within);
        const int to = top + height + reach;
        bool changed = false;
        for (int i = indexAt(std::max(0, top - reach));
             i < blockCount() && m_tops[size_t(i)] < to && made < most; ++i) {
            Entry& entry = m_blocks[size_t(i)];
            if (entry.widget && !entry.stale)
                continue;
            if (!entry.widget) {
                entry.widget = entry.block.build();
                entry.widget->setParent(this);
                entry.block = {};
                entry.widget->show();
                ++m_built;
            }
            entry.stale = false;
            measure(entry);
            ++made;
            changed = true;
        }
        if (!changed)
            break;
        placeAll();
    }
    top = std::max(0, m_tops[size_t(anchor)] + within);
    return {top, !ready(top - reach, top + height + reach)};
}

} // namespace fenx::ui
