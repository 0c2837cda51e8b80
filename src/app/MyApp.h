#pragma once

#include "platform/HostServices.h"

#include "ui/shell/SplashPage.h"

#include <QPointer>
#include <QWidget>

namespace fenx {

namespace ui {
class Navigator;
class SplashPage;
} // namespace ui

// The application view: the page stack starting at the splash, with the toast overlay above it.
class MyApp final : public QWidget {
    Q_OBJECT
public:
    // The splash moves the window through windowManager where there is one.
    explicit MyApp(std::shared_ptr<WindowManager> windowManager, QWidget* parent = nullptr);

    ui::Navigator* navigator() const { return m_navigator; }
    // Null once a page has taken the splash's place.
    ui::SplashPage* splash() const { return m_splash.data(); }

private:
    ui::Navigator* m_navigator;
    QPointer<ui::SplashPage> m_splash;
};

} // namespace fenx
