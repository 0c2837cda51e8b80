#pragma once

#include <QWidget>
#include <functional>
#include <vector>

namespace fenx::ui {

// A column of blocks (paragraphs, code views, runs of plain text) whose widgets are made only when the
// block comes near the view; until then a block stands in with an estimated height. A long answer holds
// thousands of blocks, and making and laying out all of them before the first frame took seconds.
class LazyBlockColumn final : public QWidget {
    Q_OBJECT
public:
    struct Block {
        std::function<int(int width)> estimate; // the height the block is given until it is built
        std::function<QWidget*()> build;
    };

    explicit LazyBlockColumn(QWidget* parent = nullptr);

    void append(Block block);
    int blockCount() const { return int(m_blocks.size()); }
    int builtCount() const { return m_built; }
    // The block's widget, or null while it is not built.
    QWidget* widgetAt(int index) const { return m_blocks[size_t(index)].widget; }

    struct Revealed {
        int top;   // where the content that was at the view's top lies now
        bool more; // blocks of the band are still to be built
    };
    // Lays the column out at width and builds at most `most` of the blocks that reach into the band from
    // top - reach to top + height + reach. Estimates replaced above top move the content shown there;
    // the view follows it to the returned top so as not to jump.
    Revealed reveal(int width, int top, int height, int reach, int most);

private:
    struct Entry {
        Block block;
        QWidget* widget = nullptr;
        int height = 0;
        bool stale = false; // built, but measured at another width
    };

    void measure(Entry& entry) const;
    void placeAll();
    int indexAt(int y) const;
    // Whether every block reaching into [from, to) is built and measured at the current width.
    bool ready(int from, int to) const;

    std::vector<Entry> m_blocks;
    std::vector<int> m_tops;
    int m_width = -1;
    int m_built = 0;
};

} // namespace fenx::ui
