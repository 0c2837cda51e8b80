#pragma once

#include <QIcon>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QObject;

namespace fenx::ui {

// The rule for actions offered by a menu, a sheet or a dialog's button: the action runs on a later turn
// of the event loop, once the menu or sheet has closed and the handler that took the click has returned.
//
// Why: an action may open a modal dialog (a file picker, a message box) or otherwise spin a nested event
// loop. Qt runs deleteLater() requests inside such a loop, so a menu closed by the click (the context
// menu controller deletes it when it hides, a dialog deletes itself on close) would be deleted while its
// own mouse handler is still on the stack, and that handler then writes into freed memory. Run through
// runAfterHandler, nothing of the menu is on the stack any more when the loop spins.
//
// Inside the action, whatever may be deleted during the nested loop (the page, the button) is reached
// again through a QPointer after the dialog returns, never through a bare this.

// Runs action once the current handler has returned, unless context is gone by then.
void runAfterHandler(QObject* context, std::function<void()> action);

// Adds an entry to menu whose action runs after the menu has closed (runAfterHandler with context).
QAction* addMenuEntry(QMenu* menu, const QIcon& icon, const QString& text, QObject* context,
                      std::function<void()> action);
QAction* addMenuEntry(QMenu* menu, const QString& text, QObject* context, std::function<void()> action);

} // namespace fenx::ui
