#pragma once

#include "ui/kit/Theme.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace fenx::ui {

// A small turning arc that says "working"; it turns only while it is visible.
class ActivitySpinner final : public QWidget {
    Q_OBJECT
public:
    explicit ActivitySpinner(int radius, theme::Role color = &theme::Tokens::textSecondary,
                             QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_radius;
    theme::Role m_color;
    QVariantAnimation* m_turn;
};

} // namespace fenx::ui
