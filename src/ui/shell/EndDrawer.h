#pragma once

#include <QPointer>
#include <QWidget>

namespace fenx::ui {

class OverlayFocus;

// A panel that slides in at the right edge of its host over a dimmed scrim; tapping the scrim or Escape
// closes it, and the keyboard stays in the panel while it is open. The drawer covers its host and follows
// its size.
class EndDrawer final : public QWidget {
    Q_OBJECT
public:
    EndDrawer(QWidget* host, int panelWidth = 304);

    // Shows panel in the drawer (the drawer owns it from now on) and slides it in.
    void open(QWidget* panel);
    void close();
    bool isOpen() const { return isVisible(); }
    QWidget* panel() const { return m_panel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect panelRect() const;

    int m_panelWidth;
    QPointer<QWidget> m_panel;
    OverlayFocus* m_keyboard;
};

} // namespace fenx::ui
