#pragma once

#include <QFrame>

namespace fenx::ui {

// A frame that reports a click released inside it, with the pointing-hand cursor: a card or row that
// opens something as a whole.
class TapArea : public QFrame {
    Q_OBJECT
public:
    explicit TapArea(QWidget* parent = nullptr);

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace fenx::ui
