#pragma once

#include <QWidget>

namespace fenx::ui {

// A white surface with rounded corners that the content is laid out on.
class WhiteCard final : public QWidget {
    Q_OBJECT
public:
    explicit WhiteCard(qreal radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
};

} // namespace fenx::ui
