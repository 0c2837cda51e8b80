#pragma once

#include <QAbstractButton>

namespace fenx::ui {

// An on/off switch: a rounded track in the primary colour when on, grey when off, with a white knob.
class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {44, 24}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace fenx::ui
