#include "ui/shell/HomeShell.h"

#include "ui/kit/PlatformUIAdapter.h"
#include "ui/shell/DeskNavigation.h"

namespace fenx::ui {

QWidget* homeShell(OperatingSystem os, ChatContentPage::Holders holders)
{
    auto desktop = [holders] { return new DeskNavigation(holders); };
    return new PlatformUIAdapter(os, desktop, desktop);
}

} // namespace fenx::ui
