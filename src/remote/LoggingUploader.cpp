/*
 * Forwards events, errors, sign-ins and page visits to the platform's analytics sink, on phones
 * alone. The calls funnel through one helper that finds the sink and contains what it throws, so a
 * failing report leaves the caller's own work undisturbed. The shorter event methods fill in
 * defaults and hand over to the fullest one.
 */
#include "remote/LoggingUploader.h"

#include "platform/AppContext.h"
#include "remote/AnalyticsNames.h"

#include <QDebug>

namespace fenx {

namespace {

// Runs call at once, before returning, which is why callers may capture their arguments by
// reference. Without a sink call is not run, so nothing inside it is evaluated either.
template <typename Call>
void report(const LoggingUploader& log, const char* what, Call call)
{
    AnalyticsSink* sink = log.reportingSink();
    if (!sink)
        return;
    try {
        call(*sink);
    } catch (const std::exception& error) {
        qWarning().noquote() << "analytics:" << what << "failed:" << error.what();
    } catch (...) {
        // Catches what does not derive from std::exception, which carries no text to log.
        qWarning().noquote() << "analytics:" << what << "failed";
    }
}

} // namespace

AnalyticsSink* LoggingUploader::reportingSink() const
{
    // Null on a desktop system even if a sink is set, and on a phone without one. The pointer is
    // borrowed; the platform keeps ownership.
    const Platform& platform = m_context.platform;
    return isPhone(platform.os) ? platform.analytics.get() : nullptr;
}

void LoggingUploader::onEvent(const QString& name, const QString& page) const
{
    onEventOne(name, page, 1);
}

void LoggingUploader::onEventOne(const QString& name, const QString& page, int status) const
{
    onEventTwo(name, page, status, QString());
}

void LoggingUploader::onEventTwo(const QString& name, const QString& page, int status,
                                 const QString& extra) const
{
    // The user id is read at the moment of reporting, so an event carries whoever is signed in
    // then.
    report(*this, "event",
           [&](AnalyticsSink& sink) { sink.event(name, page, status, extra, m_context.user.id()); });
}

void LoggingUploader::onError(const QString& tag, const QString& error) const
{
    // Tag and text travel as one string: "net" and "timeout" become "net:timeout".
    report(*this, "error report", [&](AnalyticsSink& sink) { sink.error(tag + QLatin1Char(':') + error); });
}

void LoggingUploader::signIn(const QString& userId) const
{
    report(*this, "sign-in", [&](AnalyticsSink& sink) {
        const AppContext& context = m_context;
        const QString appKey = context.platform.os == OperatingSystem::IOS
                                   ? context.settings.umengIosKey()
                                   : context.settings.umengAndroidKey();
        // The sink is initialised with the system's own key before the user is announced to it; if
        // init throws, the sign-in is skipped and logged.
        sink.init(appKey, umeng::kChannel);
        sink.signIn(userId);
    });
}

void LoggingUploader::signOut() const
{
    report(*this, "sign-out", [](AnalyticsSink& sink) { sink.signOut(); });
}

void UmActions::save(const LoggingUploader& log)
{
    log.onEvent(umeng::kSaveChatlog, umeng::kChatPageOnline);
}

void UmActions::share(const LoggingUploader& log)
{
    log.onEvent(umeng::kExportChatlogDirectly, umeng::kChatPageOnline);
}

void UmActions::edit(const LoggingUploader& log)
{
    log.onEvent(umeng::kEditChatlog, umeng::kHistoryLogPage);
}

void UmActions::remove(const LoggingUploader& log)
{
    log.onEvent(umeng::kDeleteChatlog, umeng::kHistoryLogPage);
}

void UmActions::use(const LoggingUploader& log)
{
    log.onEvent(umeng::kUseSavedChatlog, umeng::kReadHistoryLogPage);
}

void UmengMixin::startPage() const
{
    report(m_log, "page start", [this](AnalyticsSink& sink) { sink.pageStart(m_pageName); });
}

void UmengMixin::endPage() const
{
    report(m_log, "page end", [this](AnalyticsSink& sink) { sink.pageEnd(m_pageName); });
}

} // namespace fenx
