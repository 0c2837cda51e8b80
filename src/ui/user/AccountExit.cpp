#include "ui/user/AccountExit.h"

#include "account/AuthBloc.h"
#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "remote/AnalyticsNames.h"
#include "remote/Services.h"

namespace fenx::ui {

QCoro::Task<bool> signOut(UserHolders holders)
{
    holders.user.services().logging.onEvent(umeng::kLogOut, umeng::kMyPage);
    holders.chat.clear();
    holders.auth.signOut(holders.user);
    holders.openSignIn(false);
    co_return false;
}

QCoro::Task<bool> deleteAccount(UserHolders holders)
{
    // Awaited apart from the condition: with the co_await inside the if, GCC 12 crashed resuming this
    // frame once the deletion had signed out.
    const bool deleted = co_await holders.auth.deleteAccount(holders.user);
    if (deleted)
        holders.openSignIn(false);
    co_return false;
}

} // namespace fenx::ui
