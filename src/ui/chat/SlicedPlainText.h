#pragma once

#include <QPlainTextEdit>

namespace fenx::ui {

// Read-only, selectable plain text that takes a long text in slices: the first slice at once, the rest
// appended between frames, so a megabyte opens within a frame and no slice holds the event loop up for
// more than a few milliseconds. The view keeps its place as the document grows below it; select-all, copy
// and moving to the end take in the rest first, so they always see the whole text.
class SlicedPlainText final : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr qsizetype kSliceCharacters = 16 * 1024;

    explicit SlicedPlainText(const QString& text, QWidget* parent = nullptr);

    bool complete() const { return m_fed == m_text.size(); }
    // Takes in the rest of the text now.
    void completeNow();
    // Blocks of the document laid out so far; the rest are laid out as they are scrolled to.
    int laidOutBlocks() const;

signals:
    void completed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // One slice on each turn of the event loop, until the text is in.
    void feed();
    void appendSlice();

    QString m_text;
    qsizetype m_fed = 0;
};

} // namespace fenx::ui
