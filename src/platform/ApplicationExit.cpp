/*
 * Ends the program from a one-shot timer, so the call returns at once and the exit needs a running
 * event loop.
 */
#include "platform/ApplicationExit.h"

#include <QCoreApplication>
#include <QTimer>

namespace fenx {

void closeApplicationLater(const Platform& platform, int delayMs)
{
    // The lambda holds its own windowManager, because the platform reference may be gone when the
    // timer fires.
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [windowManager = platform.windowManager] {
        if (windowManager)
            windowManager->close();
        else
            QCoreApplication::quit();
    });
}

} // namespace fenx
