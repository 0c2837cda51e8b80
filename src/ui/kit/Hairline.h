#pragma once

#include "ui/kit/Theme.h"

#include <QColor>
#include <QWidget>

namespace fenx::ui {

// A divider one device pixel thick along the top of a one-pixel strip on white.
class Hairline final : public QWidget {
    Q_OBJECT
public:
    explicit Hairline(QWidget* parent = nullptr);

    static QColor color() { return theme::tokens().hairline; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace fenx::ui
