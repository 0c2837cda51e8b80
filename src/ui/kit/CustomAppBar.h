#pragma once

#include "ui/kit/DragSurface.h"

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace fenx::ui {

// A white bar 56 high with a back button, a title and actions on the right; it moves the window on
// desktop. The back button leaves the page through the navigator that holds it.
class CustomAppBar final : public DragSurface {
    Q_OBJECT
public:
    CustomAppBar(std::shared_ptr<WindowManager> windowManager, const QString& title, QWidget* parent = nullptr);

    void addAction(QWidget* action);
    QToolButton* backButton() const { return m_back; }
    QLabel* title() const { return m_title; }

private:
    QToolButton* m_back;
    QLabel* m_title;
    QHBoxLayout* m_layout;
};

} // namespace fenx::ui
