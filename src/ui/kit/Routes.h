#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;

namespace fenx::ui {

// How a page enters the screen.
struct Route {
    enum class Transition { Fade, RightToLeft, None };
    QWidget* page = nullptr;
    Transition transition = Transition::None;
    int durationMs = 0;
    // A non-opaque route leaves the page below it painted.
    bool opaque = true;
};

// Fades the page in from opacity 0.1 to 1.0 along a fast-out-slow-in curve.
Route FadeRouter(QWidget* page, int durationMs = 500);
// Slides the page in from the right edge along the same curve in 500 ms.
Route Right2LeftRouter(QWidget* page);
// Shows the page at once, as a non-opaque route.
Route NoAnimRouter(QWidget* page);

// A stack of full-size pages; the last one is on top. Removed pages are deleted. Escape leaves the top page
// as its back button does; a page coming on top takes the keyboard focus (unless it placed it inside
// itself): its first text field, or the page itself; the page it covered gets back the focus it had when it
// is on top again.
class Navigator final : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    // The nearest navigator holding widget, or none.
    static Navigator* of(const QWidget* widget);

    void push(const Route& route);
    // Replaces the top page.
    void pushReplacement(const Route& route);
    // Removes every page, then shows the route's page.
    void pushAndRemoveAll(const Route& route);
    bool pop();

    QWidget* top() const;
    int depth() const { return static_cast<int>(m_pages.size()); }

signals:
    void topChanged(QWidget* page);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> page;
        bool opaque;
        // Where the focus was inside the page when another covered it.
        QPointer<QWidget> focus;
    };
    void focusTop();
    void enter(const Route& route, QList<Entry> leaving);
    void updateVisibility();

    QList<Entry> m_pages;
};

} // namespace fenx::ui
