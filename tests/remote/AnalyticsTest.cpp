/*
 * Drives the logging service and its helpers through one fixed series of calls and compares what
 * arrives at a recording sink. The operating system in the services decides the outcome: the three
 * desktops must produce no call, while Android and iOS must produce the full list in order.
 * Further tests make the sink throw or take it away, and neither may let an exception out.
 */
#include "remote/AnalyticsNames.h"
#include "remote/LoggingUploader.h"

#include "RemoteFixture.h"
#include "support/SignedInUserSetter.h"

#include <stdexcept>

using namespace fenx;

namespace {

// Records every call; throws from each call when asked to.
struct FakeAnalytics final : AnalyticsSink {
    void init(const QString& appKey, const QString& channel) override
    {
        record("init " + appKey + " " + channel);
    }
    void signIn(const QString& userId) override { record("signIn " + userId); }
    void signOut() override { record("signOut"); }
    void pageStart(const QString& page) override { record("pageStart " + page); }
    void pageEnd(const QString& page) override { record("pageEnd " + page); }
    void event(const QString& name, const QString& pageName, int status, const QString& extraInfo,
               const QString& userId) override
    {
        // Given all strings in one arg call, QString fills the places at once, so a percent sign
        // inside one value is not taken for a placeholder.
        record(QStringLiteral("event %1 page=%2 status=%3 extra=%4 user=%5")
                   .arg(name, pageName, QString::number(status), extraInfo, userId));
    }
    void error(const QString& text) override { record("error " + text); }

    void record(const QString& call)
    {
        // Noted before the throw, so that a failing sink still shows which calls reached it.
        calls.append(call);
        if (failing)
            throw std::runtime_error("analytics down");
    }

    QStringList calls;
    bool failing = false;
};

class AnalyticsTest : public test::RemoteFixture {
protected:
    // The sink member has its default initializer, so it already exists when this body runs.
    AnalyticsTest() { services.platform.analytics = sink; }

    // The order of these calls is part of the expectation in
    // PhonesReportEventsWithTheirAttributes, so a call added or moved here needs the same change
    // in that list.
    void everyCall()
    {
        // No status is passed here, and the sink is expected to see status 1.
        services.logging.onEvent(umeng::kCopy, umeng::kChatPageOnline);
        services.logging.onEventOne(umeng::kAsk, umeng::kChatPageOffline, 0);
        services.logging.onEventTwo(umeng::kSwitchNet, umeng::kChatPageOnline, 0,
                                    umeng::flagExtra("useNet", true));
        services.logging.onError(umeng::kErrorSend, QStringLiteral("boom"));
        services.logging.signIn(QStringLiteral("u1"));
        services.logging.signOut();
        UmActions::save(services.logging);
        UmActions::share(services.logging);
        UmActions::edit(services.logging);
        UmActions::remove(services.logging);
        UmActions::use(services.logging);
        const UmengMixin page(services.logging, umeng::kAboutPage);
        page.startPage();
        page.endPage();
    }

    std::shared_ptr<FakeAnalytics> sink = std::make_shared<FakeAnalytics>();
};

TEST_F(AnalyticsTest, DesktopsReportNothingAtAll)
{
    // The recorded calls are not cleared between rounds, since a single one from any desktop is
    // already a failure.
    for (OperatingSystem os : {OperatingSystem::Linux, OperatingSystem::MacOS, OperatingSystem::Windows}) {
        services.platform.os = os;
        everyCall();
        EXPECT_TRUE(sink->calls.isEmpty()) << operatingSystemName(os).toStdString();
    }
}

TEST_F(AnalyticsTest, PhonesReportEventsWithTheirAttributes)
{
    for (OperatingSystem os : {OperatingSystem::Android, OperatingSystem::IOS}) {
        // Both rounds share one sink, so the calls of the Android round must go before iOS starts.
        sink->calls.clear();
        services.platform.os = os;
        // Events carry this id, not the u1 that everyCall passes to signIn: the expected user
        // stays u9 before and after signIn and signOut.
        test::SignedInUserSetter::setId(services, QStringLiteral("u9"));
        everyCall();
        // The application key differs by system, and the expected init call must carry the
        // matching one.
        const QString key = os == OperatingSystem::IOS ? services.settings.umengIosKey()
                                                       : services.settings.umengAndroidKey();
        // The init entry has no call of its own in everyCall. It comes right before signIn, after
        // events and an error were already reported, and it is expected again in the second round.
        EXPECT_EQ(sink->calls,
                  (QStringList{
                      "event copy page=chatpage_online status=1 extra= user=u9",
                      "event ask page=chatpage_offline status=0 extra= user=u9",
                      R"(event switch_net page=chatpage_online status=0 extra={"useNet": true} user=u9)",
                      "error send:boom",
                      "init " + key + " Umeng",
                      "signIn u1",
                      "signOut",
                      "event save_chatlog page=chatpage_online status=1 extra= user=u9",
                      "event export_chatlog_directly page=chatpage_online status=1 extra= user=u9",
                      "event edit_chatlog page=history_log status=1 extra= user=u9",
                      "event delete_chatlog page=history_log status=1 extra= user=u9",
                      "event use_saved_chatlog page=read_history_log status=1 extra= user=u9",
                      "pageStart about",
                      "pageEnd about",
                  }))
            << operatingSystemName(os).toStdString();
    }
}

TEST_F(AnalyticsTest, FailuresAreSwallowed)
{
    services.platform.os = OperatingSystem::Android;
    sink->failing = true;
    EXPECT_NO_THROW(everyCall());
    // Without this check the test would also pass if nothing had been sent to the throwing sink.
    EXPECT_FALSE(sink->calls.isEmpty());
}

TEST_F(AnalyticsTest, PhonesWithoutASinkStayQuiet)
{
    services.platform.os = OperatingSystem::IOS;
    // Drops only the reference held by the services; the fixture keeps its own.
    services.platform.analytics.reset();
    EXPECT_NO_THROW(everyCall());
}

TEST_F(AnalyticsTest, ChatPageNameFollowsThePrivateKeyMode)
{
    // The online name is expected before the mode is touched, so it is the default.
    EXPECT_EQ(umeng::chatPageName(services), QStringLiteral("chatpage_online"));
    test::SignedInUserSetter::setUsePrivateKey(services, true);
    EXPECT_EQ(umeng::chatPageName(services), QStringLiteral("chatpage_offline"));
}

} // namespace
