#include "ui/upgrade/UpgradePrompts.h"

#include "remote/GlobalRemoteConfig.h"
#include "remote/Services.h"
#include "storage/PreferenceKeys.h"
#include "ui/kit/NoticePanel.h"
#include "ui/upgrade/UpdateDialog.h"
#include "upgrade/AnnouncementChecker.h"
#include "upgrade/UpgradeChecker.h"

#include <QPointer>

namespace fenx::ui {

void checkUpgrade(QWidget* parent, Services& services, bool force, bool showToastLast)
{
    const auto config = services.remote.current();
    const auto due = UpgradeChecker::dueUpdate(*config, services.platform.os, services.currentAppVersion);
    if (!due) {
        // The notice belongs to this branch alone: an update that is due but held back by the last
        // answer passes silently.
        if (showToastLast)
            services.notify(Notifier::Kind::Success, QStringLiteral("当前已是最新版本!"));
        return;
    }
    // With no stored answer the time counts as 0, the epoch, which puts it far in the past.
    const qint64 lastAnswer = services.preferences().getInt(prefkeys::kLastShowDialogTime).value_or(0);
    if (UpgradeChecker::mayShowDialog(lastAnswer, services.nowMs(), force))
        showUpdateDialog(services, *due, parent);
}

void checkAnnouncement(QWidget* parent, Services& services, const QString& scene)
{
    const auto config = services.remote.current();
    const auto text = AnnouncementChecker::announcementToShow(
        services.preferences(), config->announcementRemoteConfig, services.platform.os, scene);
    if (!text)
        return;
    NoticePanel::Options options;
    options.title = QStringLiteral("芬铎公告");
    options.text = *text;
    showNotice(std::move(options), parent);
}

void checkMinAppVersion(QWidget* parent, Services& services)
{
    const auto warning =
        AnnouncementChecker::minAppVersionWarning(*services.remote.current(), services.currentAppVersion);
    if (!warning)
        return;
    NoticePanel::Options options;
    options.title = QStringLiteral("APP不可用,请尽快升级");
    options.text = *warning;
    showNotice(std::move(options), parent);
}

void checkAutoCodeGuild(QWidget* parent, Services& services, std::function<void()> after)
{
    const auto config = services.remote.current();
    // When the guide isn't due, after is dropped without being called; it is tied to closing the
    // guide.
    if (!AnnouncementChecker::guideDue(services, *config))
        return;
    NoticePanel::Options options;
    options.title = QStringLiteral("全新“dudo\"，创建专属应用！");
    options.pictureUrl = config->autoCodeParam.guildImageUrl;
    // A plain pointer into services, so services must live as long as the notice uses it.
    options.network = &services.network;
    options.buttonText = QStringLiteral("知道了");
    options.onClose = std::move(after);
    showNotice(std::move(options), parent);
}

// Takes guarded pointers because the page or the services may be gone by the time this runs; both
// are tested before use, and if either is null nothing happens.
QCoro::Task<> offerUpgrade(QPointer<QWidget> parent, QPointer<Services> services)
{
    if (parent && services)
        checkUpgrade(parent, *services, true, true);
    co_return;
}

void runHomeChecks(QWidget* parent, Services& services)
{
    // Neither forced nor announcing the newest version, so opening the home shell stays quiet when
    // there is no update.
    checkUpgrade(parent, services, false);
    checkAnnouncement(parent, services, QStringLiteral("login"));
    checkMinAppVersion(parent, services);
    // The guide may be closed long after this function returns, so the callback holds a QPointer
    // and skips the notice if the services are gone by then.
    const QPointer<Services> alive(&services);
    checkAutoCodeGuild(parent, services, [alive] {
        if (alive)
            alive->notify(Notifier::Kind::Success, QStringLiteral("点击右下角 “dudo” 按钮，开启功能！"), 5);
    });
}

} // namespace fenx::ui
