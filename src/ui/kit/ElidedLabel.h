#pragma once

#include <QString>
#include <QWidget>

namespace fenx::ui {

// Wrapped plain text cut to a number of lines, the last one ending in an ellipsis when the text is longer.
// Only what the lines can show is kept (see PlainLabel.h).
class ElidedLabel final : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(const QString& text, int maxLines, QWidget* parent = nullptr);

    QString text() const { return m_text; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The lines shown at the width, the last one elided when needed.
    QStringList lines(int width) const;

    QString m_text;
    int m_maxLines;
};

} // namespace fenx::ui
