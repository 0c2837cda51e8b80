#pragma once

namespace fenx {

struct Platform;

// Sets up the desktop window: no smaller than 900 × 660, the program's own title area; at the first start
// 900 × 660 and centred, afterwards where it was when last closed (kept on the screens there are now).
// Phones have no window to set up.
namespace WindowsAdapter {
void setSize(const Platform& platform);
}

} // namespace fenx
