#include "ui/user/AccountExit.h"

#include "account/AuthBloc.h"
#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "remote/AnalyticsNames.h"
#include "remote/AppWriterRepository.h"
#include "remote/Services.h"

namespace fenx::ui {

namespace {

// The run no longer acts for the user: its id (analytics, per-user switches) and its GPT-4 key go, the
// backend session ends, the state becomes a visitor's, and the sign-in page replaces every page.
void leaveAccount(UserHolders& holders)
{
    Services& services = holders.user.services();
    services.currentUserId.clear();
    services.gpt4Key.clear();
    holders.auth.add(Logout{});
    holders.user.init(UserState::visitor());
    holders.openSignIn(false);
}

} // namespace

QCoro::Task<bool> signOut(UserHolders holders)
{
    holders.user.services().logging.onEvent(umeng::kLogOut, umeng::kMyPage);
    holders.chat.clear();
    leaveAccount(holders);
    co_return false;
}

QCoro::Task<bool> deleteAccount(UserHolders holders)
{
    const UserState& state = holders.user.state();
    if (!state.performance)
        co_return false;
    Services& services = holders.user.services();
    services.logging.onEvent(umeng::kDeleteUser, umeng::kMyInfoPage);
    const Result<bool> deleted = co_await holders.appWriter.deleteUser(state.performance->userId);
    if (!deleted.status || !deleted.data) {
        // An expired sign-in has been dealt with already and carries no text.
        if (!deleted.msg.isEmpty())
            services.notify(Notifier::Kind::Error, deleted.msg);
        co_return false;
    }
    leaveAccount(holders);
    co_return false;
}

} // namespace fenx::ui
