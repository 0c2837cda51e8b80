#pragma once

#include <QScrollArea>

class QLabel;

namespace fenx::ui {

// Plain text that grows with its lines up to a height, then scrolls: a long text from a peer (release
// notes, an announcement) never pushes a dialog's buttons off the screen. Past 20,000 characters the
// rest is left out.
class CappedText final : public QScrollArea {
    Q_OBJECT
public:
    explicit CappedText(int maxHeight, QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    void setText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_label;
    int m_maxHeight;
    // The height the last size hint offered, for the width known then.
    mutable int m_hintedHeight = -1;
};

} // namespace fenx::ui
