/*
 * Puts a LogoWidget in the middle of a draggable surface; callers reach its failure display and
 * repair signal through logo().
 */
#include "ui/shell/SplashPage.h"

#include "ui/shell/LogoWidget.h"

#include <QVBoxLayout>

namespace fenx::ui {

SplashPage::SplashPage(std::shared_ptr<WindowManager> windowManager, QWidget* parent)
    : DragSurface(std::move(windowManager), parent)
    , m_logo(new LogoWidget(this))
{
    setObjectName(QStringLiteral("SplashPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_logo, 0, Qt::AlignCenter);
}

} // namespace fenx::ui
