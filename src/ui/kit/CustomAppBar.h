#pragma once

#include "ui/kit/DragSurface.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace fenx::ui {

class WindowButtons;

// A white bar 56 high with a back button, a title and actions on the right; it moves the window on
// desktop. The back button leaves the page through the navigator that holds it. A bar that runs along
// the top of the frameless window up to its right end (a page over the whole window) ends with the
// window buttons, which the page would otherwise cover.
class CustomAppBar final : public DragSurface {
    Q_OBJECT
public:
    CustomAppBar(std::shared_ptr<WindowManager> windowManager, const QString& title,
                 QWidget* parent = nullptr);

    void addAction(QWidget* action);
    QToolButton* backButton() const { return m_back; }
    QLabel* title() const { return m_title; }
    // The window buttons, or null without a window manager (phones).
    WindowButtons* windowButtons() const { return m_windowButtons; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showWindowButtonsAtTheWindowsCorner();

    QToolButton* m_back;
    QLabel* m_title;
    QHBoxLayout* m_layout;
    WindowButtons* m_windowButtons = nullptr;
};

} // namespace fenx::ui
