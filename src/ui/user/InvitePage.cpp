/*
 * Loads the signed-in user's invitation data and tells a LoadingBody what to show in place of the
 * loading view. Construction and each retry start load(), which waits for the backend and then
 * hands over a factory for the data page, or an empty one on failure, together with the elapsed
 * and minimum times.
 */
#include "ui/user/InvitePage.h"

#include "account/UserBloc.h"
#include "remote/AnalyticsNames.h"
#include "remote/AppWriterRepository.h"
#include "remote/Services.h"
#include "ui/kit/PageViews.h"
#include "ui/user/InviteDataPage.h"
#include "ui/user/UserParts.h"

#include <QPointer>
#include <QVBoxLayout>

namespace fenx::ui {

InvitePage::InvitePage(UserHolders holders, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_body(new LoadingBody([this] { retry(); }, *holders.user.services().platform.clock))
{
    reportPageViews(this, holders.user.services().logging, umeng::kInvitePage);
    layOutUserPage(this, holders.user.services().platform, QStringLiteral("奖励计划"))->addWidget(m_body, 1);
    load();
}

QWidget* InvitePage::body() const
{
    return m_body->current();
}

ClockTimer* InvitePage::minimumLoadingTimer() const
{
    return m_body->minimumLoadingTimer();
}

void InvitePage::retry()
{
    m_body->showLoading();
    load();
}

QCoro::Task<> InvitePage::load()
{
    Services& services = m_holders.user.services();
    const qint64 startMs = services.nowMs();
    const UserState user = m_holders.user.state();
    // Visitors must leave here, because performance is dereferenced below.
    if (user.isVisitor())
        co_return;
    const QPointer<InvitePage> self(this);
    const Result<InviteModel> answer =
        co_await m_holders.appWriter.queryInviteModel(user.performance->userId);
    // The page may have been destroyed during the wait, so this check comes before any further use
    // of a member.
    if (!self)
        co_return;
    std::function<QWidget*()> content;
    if (answer.status && answer.data) {
        // The factory holds its own copy of the model, since it can run after this coroutine and
        // its answer are gone.
        content = [this, model = *answer.data] {
            return new InviteDataPage(model, m_holders.user.services(), m_body);
        };
    }
    // The elapsed time and the rest of the wait are both counted on the run's clock.
    m_body->finish(std::move(content), services.nowMs() - startMs,
                   qint64(services.remote.current()->networkParam.loadInviteDataMinDuration) * 1000);
}

} // namespace fenx::ui
