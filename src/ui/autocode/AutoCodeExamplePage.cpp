/*
 * Puts an app bar over a loading body and starts the request from the constructor. load() asks the
 * backend for the list and hands the body a function that builds the list widget; the body's
 * finished signal then leads to the guide notice. The body's retry callback goes through the same
 * load().
 */
#include "ui/autocode/AutoCodeExamplePage.h"

#include "account/UserBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/PeriodChecks.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "ui/autocode/AutoCodeExampleDataPage.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/LoadingBody.h"
#include "ui/kit/NoticePanel.h"
#include "ui/kit/PageViews.h"

#include <QPointer>
#include <QVBoxLayout>

namespace fenx::ui {

namespace {

const QString kPageName = QStringLiteral("auto_code_example");
constexpr int kGuideTimes = 2;

} // namespace

AutoCodeExamplePage::AutoCodeExamplePage(Holders holders, bool isRecommend, QWidget* parent)
    : DragSurface(holders.services.platform.windowManager, parent)
    , m_holders(holders)
    , m_isRecommend(isRecommend)
    , m_body(new LoadingBody([this] { retry(); }, *holders.services.platform.clock))
{
    reportPageViews(this, holders.services.logging, kPageName);
    setAutoFillBackground(true);
    auto* bar = new CustomAppBar(holders.services.platform.windowManager,
                                 isRecommend ? QStringLiteral("dudo") : QStringLiteral("我的法术"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_body, 1);
    // Connected before load(), because a QCoro task starts running at once and may get as far as
    // finish() before the constructor ends.
    connect(m_body, &LoadingBody::finished, this, &AutoCodeExamplePage::showGuide);
    load();
}

void AutoCodeExamplePage::retry()
{
    // load() takes a fresh start time, so the minimum display time counts anew for each retry.
    m_body->showLoading();
    load();
}

QCoro::Task<> AutoCodeExamplePage::load()
{
    Services& services = m_holders.services;
    const qint64 startMs = services.nowMs();
    const UserState user = m_holders.user.state();
    if (user.isVisitor())
        co_return;
    const QString userId = user.performance->userId;
    const QPointer<AutoCodeExamplePage> self(this);
    const Result<AutoCodeExampleModel> answer =
        co_await m_holders.backend.queryAutoCodeExample(userId, m_isRecommend);
    // The page can be destroyed while the answer is awaited, and its members are used again below.
    if (!self)
        co_return;
    // Stays empty when the request failed or brought no data. An empty list still counts as an
    // answer: it gets a page with no cards, and a message as well.
    std::function<QWidget*()> content;
    if (answer.status && answer.data) {
        if (answer.data->autoCodeExampleList.isEmpty())
            services.notify(Notifier::Kind::Success,
                            QStringLiteral("暂无法术，可以使用 'dudo' 功能生成法术!"), 5);
        // The model is copied in, since the answer ends with this coroutine while the function may
        // be called later.
        content = [this, model = *answer.data, userId] {
            return new AutoCodeExampleDataPage(model, m_isRecommend, m_holders.services, m_holders.backend,
                                               userId, m_body);
        };
    }
    // Both times are in milliseconds: with a setting of 1 and an answer after 400 ms, finish()
    // receives 400 and 1000.
    m_body->finish(std::move(content), services.nowMs() - startMs,
                   qint64(services.remote.current()->autoCodeParam.loadAutoCodeExampleMinDuration) * 1000);
}

QString AutoCodeExamplePage::guideText(Services& services)
{
    if (isDesktop(services.platform.os))
        return QStringLiteral("右键点击或向左拖动列表项可以触发更多功能：例如完整预览、分享、删除、置顶等等");
    return services.texts.randomOneCopywritingMessage(
        QStringLiteral("kAutoCodeExamplePageGuildCKey"),
        QStringLiteral("列表左滑可以触发更多功能：例如完整预览、分享、删除、置顶等等"));
}

void AutoCodeExamplePage::showGuide()
{
    Services& services = m_holders.services;
    if (!spTimesEnable(services.preferences(), prefkeys::kAutoCodeExamplePageGuild, kGuideTimes))
        return;
    NoticePanel::Options options;
    options.title = QStringLiteral("提示");
    options.text = guideText(services);
    showNotice(std::move(options), this);
}

} // namespace fenx::ui
