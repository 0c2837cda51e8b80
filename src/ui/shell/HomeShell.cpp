#include "ui/shell/HomeShell.h"

#include "ui/kit/PlatformUIAdapter.h"
#include "ui/shell/DeskNavigation.h"

namespace fenx::ui {

QWidget* homeShell(OperatingSystem os, ChatContentPage::Services services)
{
    auto desktop = [services] { return new DeskNavigation(services); };
    return new PlatformUIAdapter(os, desktop, desktop);
}

} // namespace fenx::ui
