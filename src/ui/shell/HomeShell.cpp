/*
 * Hands the platform adapter one builder for both layouts; it copies the holders, so it does not
 * depend on this call's parameters.
 */
#include "ui/shell/HomeShell.h"

#include "ui/kit/PlatformUIAdapter.h"
#include "ui/shell/DeskNavigation.h"

namespace fenx::ui {

QWidget* homeShell(OperatingSystem os, ChatContentPage::Holders holders, UserHolders userHolders)
{
    auto desktop = [holders, userHolders] { return new DeskNavigation(holders, userHolders); };
    return new PlatformUIAdapter(os, desktop, desktop);
}

} // namespace fenx::ui
