#pragma once

#include <QColor>
#include <QWidget>

namespace fenx::ui {

// A divider one device pixel thick along the top of a one-pixel strip on white.
class Hairline final : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(QWidget* parent = nullptr);

    static QColor color() { return {0xE6, 0xE8, 0xEC}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace fenx::ui
