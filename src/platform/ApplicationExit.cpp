#include "platform/ApplicationExit.h"

#include "platform/AppContext.h"

#include <QCoreApplication>
#include <QTimer>

namespace fenx {

void closeApplicationLater(int delayMs)
{
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
        const auto& windowManager = AppContext::instance().platform.windowManager;
        if (windowManager)
            windowManager->close();
        else
            QCoreApplication::quit();
    });
}

} // namespace fenx
