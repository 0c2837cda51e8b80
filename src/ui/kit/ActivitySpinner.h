#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace fenx::ui {

// A small turning arc that says "working"; it turns only while it is visible.
class ActivitySpinner final : public QWidget {
    Q_OBJECT
public:
    explicit ActivitySpinner(int radius, QColor color = QColor(0x8A, 0x8F, 0x99), QWidget* parent = nullptr);

    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_radius;
    QColor m_color;
    QVariantAnimation* m_turn;
};

} // namespace fenx::ui
