#pragma once

#include "ui/kit/DragSurface.h"

namespace fenx::ui {

class LogoWidget;

// The first page: the logo centred on a surface that drags the window.
class SplashPage final : public DragSurface {
    Q_OBJECT
public:
    explicit SplashPage(std::shared_ptr<WindowManager> windowManager, QWidget* parent = nullptr);
    LogoWidget* logo() const { return m_logo; }

private:
    LogoWidget* m_logo;
};

} // namespace fenx::ui
