/*
 * Builds a row of minimise, maximise and close buttons that act through a WindowManager. refresh()
 * keeps the middle icon in step with the window: it runs after the first two buttons' clicks, on
 * show, on a scheme change, and when an event filter sees the window's state change. It also moves
 * that filter whenever the manager reports a different window.
 */
#include "ui/kit/WindowButtons.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace fenx::ui {

namespace {

constexpr int kButtonSize = 30;
constexpr int kIconSize = 18;

QToolButton* windowButton(const QString& iconName, const QString& hover, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // The button is the context, so this ends with it. Each run draws the icon named at creation,
    // which for the maximise button may not match the window's state; the constructor's own
    // handler corrects that.
    theme::follow(button, [button, iconName, hover] {
        button->setIcon(icon(iconName, theme::tokens().iconMuted));
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: none; border-radius: 4px; background: transparent; }"
                           "QToolButton:hover { background: %1; }"
                           // Reached with Tab (never by a click): the keyboard's place must show.
                           "QToolButton:focus { border: 1px solid %2; }")
                .arg(hover, theme::tokens().primary.name()));
    });
    return button;
}

} // namespace

WindowButtons::WindowButtons(std::shared_ptr<WindowManager> manager, QWidget* parent)
    : QWidget(parent)
    , m_windowManager(std::move(manager))
    , m_minimize(windowButton(QStringLiteral("minimize"), QStringLiteral("rgba(0, 0, 0, 20)"), this))
    , m_maximize(windowButton(QStringLiteral("maximize"), QStringLiteral("rgba(0, 0, 0, 20)"), this))
    , m_close(windowButton(QStringLiteral("close"), QStringLiteral("rgba(224, 60, 49, 60)"), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(m_minimize);
    layout->addWidget(m_maximize);
    layout->addWidget(m_close);

    connect(m_minimize, &QToolButton::clicked, this, [this] {
        WindowManager* manager = windowManager();
        if (!manager)
            return;
        QWidget* window = manager->window();
        if (window && window->isMinimized())
            manager->restore();
        else
            manager->minimize();
        // Updates the icon at once rather than relying on a state change event alone.
        refresh();
    });
    connect(m_maximize, &QToolButton::clicked, this, [this] {
        WindowManager* manager = windowManager();
        if (!manager)
            return;
        if (manager->isMaximized())
            manager->restore();
        else
            manager->maximize();
        refresh();
    });
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (WindowManager* manager = windowManager())
            manager->close();
    });
    refresh();
    // The maximise button's own icon was drawn again in the new colours: show the window's state on it.
    connect(&theme::notifier(), &theme::Notifier::changed, this, [this] {
        // Without clearing the remembered name, a maximised window would still compare equal to
        // "restore", and refresh() would leave the plain maximise icon in place. This connection
        // is made after the buttons' own, so it runs after they have redrawn.
        m_maximizeImage.clear();
        refresh();
    });
}

void WindowButtons::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Picks up a window or state that the manager reports only after construction.
    refresh();
}

bool WindowButtons::eventFilter(QObject* watched, QEvent* event)
{
    // The window may also change state from outside (double click on the bar, system shortcuts).
    if (watched == m_watched.data() && event->type() == QEvent::WindowStateChange)
        refresh();
    // The event is only observed here, and the base class decides whether it goes on to the
    // window.
    return QWidget::eventFilter(watched, event);
}

void WindowButtons::refresh()
{
    WindowManager* manager = windowManager();
    QWidget* window = manager ? manager->window() : nullptr;
    // The filter is taken off the old window before the new one gets it, so state changes come
    // from the current window only. Without a manager or window, nothing new is watched.
    if (window != m_watched.data()) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = window;
        if (window)
            window->installEventFilter(this);
    }
    const QString image =
        manager && manager->isMaximized() ? QStringLiteral("restore") : QStringLiteral("maximize");
    // Skips drawing the icon again when the state is unchanged, since many refreshes find nothing
    // new.
    if (image != m_maximizeImage) {
        m_maximizeImage = image;
        m_maximize->setIcon(icon(image, theme::tokens().iconMuted));
    }
}

} // namespace fenx::ui
