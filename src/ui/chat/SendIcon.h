#pragma once

#include <QTimer>
#include <QWidget>

namespace fenx::ui {

// The send button in the input's corner: a paper plane pointing up and to the right, primary-coloured
// under the pointer or with the keyboard focus (reached with Tab; Space or Enter sends); a spinner without
// action while the conversation is busy.
class SendIcon final : public QWidget {
    Q_OBJECT
public:
    explicit SendIcon(QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_busy = false;
    bool m_hovered = false;
    int m_angle = 0;
    QTimer m_spin;
};

} // namespace fenx::ui
