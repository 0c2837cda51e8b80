#pragma once

#include "platform/OperatingSystem.h"
#include "ui/chat/ChatContentPage.h"
#include "ui/user/UserHolders.h"

namespace fenx::ui {

// The home shell for the platform: the desktop navigation on macOS, Windows and Linux. Phones get the
// desktop navigation as well until their two-page shell exists.
QWidget* homeShell(OperatingSystem os, ChatContentPage::Holders holders, UserHolders userHolders);

} // namespace fenx::ui
