#include "remote/LoggingUploader.h"

#include "platform/AppContext.h"
#include "remote/AnalyticsNames.h"

#include <QDebug>

namespace fenx {

namespace {

// The sink when this platform reports analytics, else null.
AnalyticsSink* reportingSink()
{
    const Platform& platform = AppContext::instance().platform;
    return isPhone(platform.os) ? platform.analytics.get() : nullptr;
}

template <typename Call>
void report(const char* what, Call call)
{
    AnalyticsSink* sink = reportingSink();
    if (!sink)
        return;
    try {
        call(*sink);
    } catch (const std::exception& error) {
        qWarning().noquote() << "analytics:" << what << "failed:" << error.what();
    } catch (...) {
        qWarning().noquote() << "analytics:" << what << "failed";
    }
}

} // namespace

void LoggingUploader::onEvent(const QString& name, const QString& page)
{
    onEventOne(name, page, 1);
}

void LoggingUploader::onEventOne(const QString& name, const QString& page, int status)
{
    onEventTwo(name, page, status, QString());
}

void LoggingUploader::onEventTwo(const QString& name, const QString& page, int status, const QString& extra)
{
    report("event", [&](AnalyticsSink& sink) {
        sink.event(name, page, status, extra, AppContext::instance().currentUserId);
    });
}

void LoggingUploader::onError(const QString& tag, const QString& error)
{
    report("error report", [&](AnalyticsSink& sink) { sink.error(tag + QLatin1Char(':') + error); });
}

void LoggingUploader::signIn(const QString& userId)
{
    report("sign-in", [&](AnalyticsSink& sink) {
        const AppContext& context = AppContext::instance();
        const QString appKey = context.platform.os == OperatingSystem::IOS
                                   ? context.settings.umengIosKey()
                                   : context.settings.umengAndroidKey();
        sink.init(appKey, umeng::kChannel);
        sink.signIn(userId);
    });
}

void LoggingUploader::signOut()
{
    report("sign-out", [](AnalyticsSink& sink) { sink.signOut(); });
}

void UmActions::save()
{
    LoggingUploader::onEvent(umeng::kSaveChatlog, umeng::kChatPageOnline);
}

void UmActions::share()
{
    LoggingUploader::onEvent(umeng::kExportChatlogDirectly, umeng::kChatPageOnline);
}

void UmActions::edit()
{
    LoggingUploader::onEvent(umeng::kEditChatlog, umeng::kHistoryLogPage);
}

void UmActions::remove()
{
    LoggingUploader::onEvent(umeng::kDeleteChatlog, umeng::kHistoryLogPage);
}

void UmActions::use()
{
    LoggingUploader::onEvent(umeng::kUseSavedChatlog, umeng::kReadHistoryLogPage);
}

void UmengMixin::startPage() const
{
    report("page start", [this](AnalyticsSink& sink) { sink.pageStart(m_pageName); });
}

void UmengMixin::endPage() const
{
    report("page end", [this](AnalyticsSink& sink) { sink.pageEnd(m_pageName); });
}

} // namespace fenx
