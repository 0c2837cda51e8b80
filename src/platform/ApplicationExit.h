#pragma once

namespace fenx {

// Ends the program after delayMs: closes the main window through the window manager (which quits the
// application), or quits the event loop where there is no window manager.
void closeApplicationLater(int delayMs);

} // namespace fenx
