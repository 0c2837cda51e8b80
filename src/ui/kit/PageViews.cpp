/*
 * Watches a page's show and hide events with an event filter and turns them into the start and end
 * of a view, without the page taking part.
 */
#include "ui/kit/PageViews.h"

#include "remote/LoggingUploader.h"

#include <QEvent>
#include <QWidget>

namespace fenx::ui {

namespace {

class PageViewFilter final : public QObject {
public:
    // The page owns the filter, so reporting stops with it.
    PageViewFilter(QWidget* page, const LoggingUploader& log, const QString& name)
        : QObject(page)
        , m_views(log, name)
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_views.startPage();
        else if (event->type() == QEvent::Hide)
            m_views.endPage();
        return QObject::eventFilter(watched, event);
    }

private:
    UmengMixin m_views;
};

} // namespace

void reportPageViews(QWidget* page, const LoggingUploader& log, const QString& name)
{
    page->installEventFilter(new PageViewFilter(page, log, name));
}

} // namespace fenx::ui
