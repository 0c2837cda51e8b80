/*
 * Ends the program through the platform's clock, so a manual clock decides when that happens;
 * nothing happens if the application object is gone by then.
 */
#include "platform/ApplicationExit.h"

#include <QCoreApplication>

namespace fenx {

void closeApplicationLater(const Platform& platform, int delayMs)
{
    platform.clock->singleShot(delayMs, QCoreApplication::instance(),
                               [windowManager = platform.windowManager] {
                                   if (windowManager)
                                       windowManager->close();
                                   else
                                       QCoreApplication::quit();
                               });
}

} // namespace fenx
