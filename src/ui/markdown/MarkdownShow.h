#pragma once

#include "ui/markdown/LazyBlockColumn.h"

#include <QScrollArea>
#include <QTimer>

namespace fenx::ui {

// The message detail page's markdown view: selectable text, code blocks coloured by the language of their
// fence, links that do nothing, all in a vertical scroll view. Only the blocks in view are built at once
// and those around it a slice at a time between frames, so a long answer opens and scrolls as a short
// one does; past kMaxRenderedCharacters the rest of the answer is shown as plain text.
class MarkdownShow : public QScrollArea {
    Q_OBJECT
public:
    // Enough for any ordinary answer; parsing this much takes a few milliseconds.
    static constexpr qsizetype kMaxRenderedCharacters = 256 * 1024;

    explicit MarkdownShow(const QString& markdown, QWidget* parent = nullptr);

    int blockCount() const;
    // Blocks made into views so far.
    int builtBlockCount() const;
    // Whether the blocks around the view are still being built, a slice per turn of the event loop.
    bool buildingAhead() const { return m_ahead.isActive(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Builds what the view shows now and starts building the blocks around it.
    void reveal();
    // Builds one more block around the view.
    void buildAhead();
    // Moves the view to where its content went, and goes on building around it while there is more.
    void follow(const LazyBlockColumn::Revealed& revealed);

    LazyBlockColumn* m_column;
    QTimer m_ahead;
    bool m_revealing = false;
};

} // namespace fenx::ui
