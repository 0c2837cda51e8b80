#include "ui/user/InvitePage.h"

#include "account/UserBloc.h"
#include "remote/AnalyticsNames.h"
#include "remote/AppWriterRepository.h"
#include "remote/Services.h"
#include "ui/kit/LoadingError.h"
#include "ui/kit/PageLoading.h"
#include "ui/kit/PageViews.h"
#include "ui/user/InviteDataPage.h"
#include "ui/user/UserParts.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace fenx::ui {

InvitePage::InvitePage(UserHolders holders, QWidget* parent)
    : QWidget(parent)
    , m_holders(holders)
    , m_stack(new QStackedLayout)
    , m_minimumLoading(new QTimer(this))
{
    reportPageViews(this, holders.user.services().logging, umeng::kInvitePage);
    layOutUserPage(this, holders.user.services().platform, QStringLiteral("奖励计划"))->addLayout(m_stack, 1);
    m_minimumLoading->setObjectName(QStringLiteral("minimumLoading"));
    m_minimumLoading->setSingleShot(true);
    connect(m_minimumLoading, &QTimer::timeout, this, &InvitePage::showBody);
    showBody();
    load();
}

void InvitePage::showBody()
{
    QWidget* next = nullptr;
    if (m_error)
        next = new LoadingError([this] { retry(); }, this);
    else if (!m_model)
        next = new PageLoading(this);
    else
        next = new InviteDataPage(*m_model, m_holders.user.services(), this);
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    if (m_body)
        m_body->deleteLater();
    m_body = next;
}

void InvitePage::retry()
{
    m_error.reset();
    m_model.reset();
    showBody();
    load();
}

QCoro::Task<> InvitePage::load()
{
    Services& services = m_holders.user.services();
    const qint64 startMs = services.nowMs();
    const UserState user = m_holders.user.state();
    if (user.isVisitor())
        co_return;
    const QPointer<InvitePage> self(this);
    const Result<InviteModel> answer =
        co_await m_holders.appWriter.queryInviteModel(user.performance->userId);
    if (!self)
        co_return;
    if (answer.status && answer.data)
        m_model = *answer.data;
    else
        m_error = answer.msg;
    // The rest of the minimum is measured on the run's clock; the wait itself is a timer, which the
    // clock cannot drive.
    const qint64 minimumMs = qint64(services.remote.current()->networkParam.loadInviteDataMinDuration) * 1000;
    const qint64 restMs = minimumMs - (services.nowMs() - startMs);
    if (restMs > 0)
        m_minimumLoading->start(int(restMs));
    else
        showBody();
}

} // namespace fenx::ui
