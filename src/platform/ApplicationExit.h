#pragma once

#include "platform/Platform.h"

namespace fenx {

// How long the program stays up after telling the user it is about to close (the notices say 3 seconds).
inline constexpr int kCloseDelayMs = 3000;

// Ends the program delayMs later on the platform's clock: closes the main window through the platform's
// window manager (which quits the application), or quits the event loop where there is no window manager.
void closeApplicationLater(const Platform& platform, int delayMs);

} // namespace fenx
