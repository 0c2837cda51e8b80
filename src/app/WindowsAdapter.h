#pragma once

namespace fenx {

struct Platform;

// Sets up the desktop window: 900 × 660, centred, no smaller than that, the program's own title area.
// Phones have no window to set up.
namespace WindowsAdapter {
void setSize(const Platform& platform);
}

} // namespace fenx
