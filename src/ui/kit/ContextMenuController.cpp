/*
 * Keeps at most one menu open by holding the current menu and its owner in one shared instance.
 * show closes the previous menu and then watches the new one, so a menu that hides itself gets the
 * same cleanup as an explicit hide.
 */
#include "ui/kit/ContextMenuController.h"

#include <QEvent>
#include <QMenu>

namespace fenx::ui {

ContextMenuController& ContextMenuController::instance()
{
    static ContextMenuController controller;
    return controller;
}

void ContextMenuController::show(const QObject* owner, QWidget* menu, const QPoint& globalPosition)
{
    hide();
    if (!menu)
        return;
    m_menu = menu;
    m_owner = owner;
    menu->installEventFilter(this);
    if (auto* popup = qobject_cast<QMenu*>(menu))
        popup->popup(globalPosition);
    else
        menu->show();
}

void ContextMenuController::hide()
{
    QWidget* menu = m_menu;
    // Cleared before menu->hide() below, because the Hide event it causes would otherwise lead
    // eventFilter back into this method.
    m_menu = nullptr;
    m_owner = nullptr;
    if (!menu)
        return;
    menu->removeEventFilter(this);
    menu->hide();
    menu->deleteLater();
}

void ContextMenuController::hideIfOwnedBy(const QObject* owner)
{
    if (isShownBy(owner))
        hide();
}

bool ContextMenuController::eventFilter(QObject* watched, QEvent* event)
{
    // Deleted later, not at once: the menu hides from inside its own mouse handler.
    if (event->type() == QEvent::Hide && watched == m_menu.data())
        hide();
    return QObject::eventFilter(watched, event);
}

} // namespace fenx::ui
