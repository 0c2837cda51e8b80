#pragma once

#include "platform/Platform.h"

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
    // The splash moves the window through the platform's window manager where there is one; the
    // notices count their time on the platform's clock.
    explicit MyApp(const Platform& platform, QWidget* parent = nullptr);

    ui::Navigator* navigator() const { return m_navigator; }
    // Null once a page has taken the splash's place.
    ui::SplashPage* splash() const { return m_splash.data(); }

private:
    ui::Navigator* m_navigator;
    QPointer<ui::SplashPage> m_splash;
};

} // namespace fenx
