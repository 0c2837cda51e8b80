/*
 * Sets up the application view as a page stack that fills it without margins, with the splash as
 * its first page.
 */
#include "app/MyApp.h"

#include "ui/kit/Routes.h"
#include "ui/kit/Toast.h"
#include "ui/shell/SplashPage.h"

#include <QVBoxLayout>

namespace fenx {

MyApp::MyApp(const Platform& platform, QWidget* parent)
    : QWidget(parent)
    , m_navigator(new ui::Navigator(this))
    , m_splash(new ui::SplashPage(platform.windowManager))
{
    setObjectName(QStringLiteral("MyApp"));
    setWindowTitle(QStringLiteral("芬铎"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    m_navigator->push(ui::NoAnimRouter(m_splash));
    // Set for the toast class as a whole, so notices need no pointer to this view.
    ui::Toast::setHost(this, platform.clock);
}

} // namespace fenx
