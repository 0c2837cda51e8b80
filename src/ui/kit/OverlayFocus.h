#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace fenx::ui {

// The keyboard of a widget laid over a window (a sheet over a dimmed cover, a drawer): while it is open
// the keyboard stays in it — it takes the focus, Tab and Shift+Tab cycle through its own controls, Escape
// closes it — and once it closes the focus goes back where it was.
class OverlayFocus final : public QObject {
    Q_OBJECT
public:
    OverlayFocus(QWidget* overlay, std::function<void()> close);

    // Call when the overlay has been shown: remembers the window's focus and moves it into the overlay.
    void enter();
    // Call when the overlay closes: gives the focus back.
    void leave();
    // For the overlay's focusNextPrevChild: the next control inside it.
    bool focusNext(bool next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_overlay;
    std::function<void()> m_close;
    QPointer<QWidget> m_previous;
};

// The control inside widget that takes the keyboard first: its first text field, else the first control
// that Tab reaches, or none.
QWidget* firstTabStop(QWidget* widget);
// The first text field inside widget that Tab reaches, or none.
QWidget* firstTextField(QWidget* widget);

} // namespace fenx::ui
