/*
 * Keeps the views of all pages in one row and shows those of the current page. addPageViews places
 * widgets in the leading or trailing group and records their page number; setPage then switches
 * visibility through that list.
 */
#include "ui/shell/TopBar.h"

#include "ui/kit/Theme.h"
#include "ui/kit/WindowButtons.h"

#include <QHBoxLayout>

namespace fenx::ui {

TopBar::TopBar(std::shared_ptr<WindowManager> windowManager, QWidget* parent)
    : DragSurface(windowManager, parent)
    , m_leading(new QHBoxLayout)
    , m_trailing(new QHBoxLayout)
    , m_windowButtons(new WindowButtons(windowManager, this))
{
    setFixedHeight(50);
    theme::windowColor(this, &theme::Tokens::surface);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 10, 0);
    row->setSpacing(12);
    m_leading->setSpacing(12);
    m_trailing->setSpacing(8);
    row->addLayout(m_leading);
    row->addStretch(1);
    row->addLayout(m_trailing);
    row->addSpacing(8);
    row->addWidget(m_windowButtons);
}

void TopBar::addPageViews(int page, QWidget* leading, QWidget* trailing)
{
    // Either side may be null; a page can have views on one side or none.
    if (leading) {
        leading->setParent(this);
        m_leading->addWidget(leading);
        m_views.append({page, leading});
    }
    if (trailing) {
        trailing->setParent(this);
        m_trailing->addWidget(trailing);
        m_views.append({page, trailing});
    }
    // Reapplies the current page, because setParent hides a widget: new views of this page appear
    // at once, others stay hidden.
    setPage(m_page);
}

void TopBar::setPage(int page)
{
    m_page = page;
    for (const PageViews& views : std::as_const(m_views))
        views.view->setVisible(views.page == page);
}

} // namespace fenx::ui
