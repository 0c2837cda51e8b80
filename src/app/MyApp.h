#pragma once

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
    explicit MyApp(QWidget* parent = nullptr);

    ui::Navigator* navigator() const { return m_navigator; }
    ui::SplashPage* splash() const { return m_splash; }

private:
    ui::Navigator* m_navigator;
    ui::SplashPage* m_splash;
};

} // namespace fenx
