#pragma once

#include <QScrollArea>

namespace fenx::ui {

class LazyBlockColumn;

// The message detail page's markdown view: selectable text, code blocks coloured by the language of their
// fence, links that do nothing, all in a vertical scroll view. Blocks are built as they come near the
// view, so a long answer opens as fast as a short one; past kMaxRenderedCharacters the rest of the
// answer is shown as plain text.
class MarkdownShow : public QScrollArea {
    Q_OBJECT
public:
    // Enough for any ordinary answer; parsing this much takes a few milliseconds.
    static constexpr qsizetype kMaxRenderedCharacters = 256 * 1024;

    explicit MarkdownShow(const QString& markdown, QWidget* parent = nullptr);

    int blockCount() const;
    // Blocks made into views so far.
    int builtBlockCount() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reveal();

    LazyBlockColumn* m_column;
    bool m_revealing = false;
};

} // namespace fenx::ui
