#include "ui/kit/AfterHandler.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

namespace fenx::ui {

void runAfterHandler(QObject* context, std::function<void()> action)
{
    // Delivered to the application object, so that no widget's event handler is on the stack while the
    // action runs, even when the action deletes its context.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context = QPointer<QObject>(context), action = std::move(action)] {
            if (context)
                action();
        },
        Qt::QueuedConnection);
}

QAction* addMenuEntry(QMenu* menu, const QIcon& icon, const QString& text, QObject* context,
                      std::function<void()> action)
{
    QAction* entry = menu->addAction(icon, text);
    QObject::connect(entry, &QAction::triggered, context,
                     [context, action = std::move(action)] { runAfterHandler(context, action); });
    return entry;
}

QAction* addMenuEntry(QMenu* menu, const QString& text, QObject* context, std::function<void()> action)
{
    return addMenuEntry(menu, QIcon(), text, context, std::move(action));
}

} // namespace fenx::ui
