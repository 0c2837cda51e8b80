#pragma once

#include "ui/kit/DragSurface.h"

#include <QList>

class QHBoxLayout;

namespace fenx::ui {

class WindowButtons;

// The desktop window's top bar: the current page's leading views at the left, its actions at the right,
// then the window buttons. It moves the window when dragged.
class TopBar final : public DragSurface {
    Q_OBJECT
public:
    explicit TopBar(std::shared_ptr<WindowManager> windowManager, QWidget* parent = nullptr);

    // Views shown only while page is current.
    void addPageViews(int page, QWidget* leading, QWidget* trailing);
    void setPage(int page);
    WindowButtons* windowButtons() const { return m_windowButtons; }

private:
    struct PageViews {
        int page;
        QWidget* view;
    };
    QHBoxLayout* m_leading;
    QHBoxLayout* m_trailing;
    WindowButtons* m_windowButtons;
    QList<PageViews> m_views;
    int m_page = 0;
};

} // namespace fenx::ui
