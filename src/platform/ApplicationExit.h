#pragma once

#include "platform/Platform.h"

namespace fenx {

// Ends the program delayMs later on the platform's clock: closes the main window through the platform's
// window manager (which quits the application), or quits the event loop where there is no window manager.
void closeApplicationLater(const Platform& platform, int delayMs);

} // namespace fenx
