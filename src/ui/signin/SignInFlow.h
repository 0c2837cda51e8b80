#pragma once

#include "ui/signin/SignInHolders.h"

#include <functional>

class QWidget;

namespace fenx::ui {

// The landing page with the pages it leads to wired up: each page's links push the next page on the
// navigator the landing page is shown in, and its back button pops it. privateMode runs when the user
// chooses to go on without an account.
QWidget* signInFlow(SignInHolders holders, bool fromInside, std::function<void()> privateMode);

} // namespace fenx::ui
