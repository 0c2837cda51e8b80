#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

namespace fenx {
class Clock;
class ClockTimer;
} // namespace fenx

namespace fenx::ui {

// An area around a child that opens a context menu: on a right click everywhere, and on a long press on
// phones. The builder makes the menu for a global screen position (see ContextMenuController for how it is
// shown); only one menu is open in the whole program.
class ContextMenuRegion final : public QWidget {
    Q_OBJECT
public:
    using MenuBuilder = std::function<QWidget*(QWidget* context, const QPoint& globalPosition)>;

    // How long a press must be held to count as a long press.
    static constexpr int kLongPressMs = 500;

    // On phones a long press, timed on clock, opens the menu too.
    ContextMenuRegion(MenuBuilder contextMenuBuilder, QWidget* child, bool phone, Clock& clock,
                      QWidget* parent);
    ~ContextMenuRegion() override;

    void showMenuAt(const QPoint& globalPosition);
    void hideMenu();
    bool isMenuShown() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void longPressRecognised();

    MenuBuilder m_contextMenuBuilder;
    bool m_phone;
    ClockTimer* m_longPress;
    std::optional<QPoint> m_longPressPosition;
    // The release ending a recognised long press is not a tap.
    bool m_longPressFired = false;
};

} // namespace fenx::ui
