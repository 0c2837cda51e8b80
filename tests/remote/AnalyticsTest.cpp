#include "remote/AnalyticsNames.h"
#include "remote/LoggingUploader.h"

#include "RemoteFixture.h"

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
        record(QStringLiteral("event %1 page=%2 status=%3 extra=%4 user=%5")
                   .arg(name, pageName, QString::number(status), extraInfo, userId));
    }
    void error(const QString& text) override { record("error " + text); }

    void record(const QString& call)
    {
        calls.append(call);
        if (failing)
            throw std::runtime_error("analytics down");
    }

    QStringList calls;
    bool failing = false;
};

class AnalyticsTest : public test::RemoteFixture {
protected:
    AnalyticsTest() { AppContext::instance().platform.analytics = sink; }

    static void everyCall()
    {
        LoggingUploader::onEvent(umeng::kCopy, umeng::kChatPageOnline);
        LoggingUploader::onEventOne(umeng::kAsk, umeng::kChatPageOffline, 0);
        LoggingUploader::onEventTwo(umeng::kSwitchNet, umeng::kChatPageOnline, 0,
                                    umeng::flagExtra("useNet", true));
        LoggingUploader::onError(umeng::kErrorSend, QStringLiteral("boom"));
        LoggingUploader::signIn(QStringLiteral("u1"));
        LoggingUploader::signOut();
        UmActions::save();
        UmActions::share();
        UmActions::edit();
        UmActions::remove();
        UmActions::use();
        const UmengMixin page(umeng::kAboutPage);
        page.startPage();
        page.endPage();
    }

    std::shared_ptr<FakeAnalytics> sink = std::make_shared<FakeAnalytics>();
};

TEST_F(AnalyticsTest, DesktopsReportNothingAtAll)
{
    for (OperatingSystem os : {OperatingSystem::Linux, OperatingSystem::MacOS, OperatingSystem::Windows}) {
        AppContext::instance().platform.os = os;
        everyCall();
        EXPECT_TRUE(sink->calls.isEmpty()) << operatingSystemName(os).toStdString();
    }
}

TEST_F(AnalyticsTest, PhonesReportEventsWithTheirAttributes)
{
    for (OperatingSystem os : {OperatingSystem::Android, OperatingSystem::IOS}) {
        sink->calls.clear();
        AppContext::instance().platform.os = os;
        AppContext::instance().currentUserId = QStringLiteral("u9");
        everyCall();
        const QString key = os == OperatingSystem::IOS ? AppContext::instance().settings.umengIosKey()
                                                       : AppContext::instance().settings.umengAndroidKey();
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
    AppContext::instance().platform.os = OperatingSystem::Android;
    sink->failing = true;
    EXPECT_NO_THROW(everyCall());
    EXPECT_FALSE(sink->calls.isEmpty());
}

TEST_F(AnalyticsTest, PhonesWithoutASinkStayQuiet)
{
    AppContext::instance().platform.os = OperatingSystem::IOS;
    AppContext::instance().platform.analytics.reset();
    EXPECT_NO_THROW(everyCall());
}

TEST_F(AnalyticsTest, ChatPageNameFollowsThePrivateKeyMode)
{
    EXPECT_EQ(umeng::chatPageName(), QStringLiteral("chatpage_online"));
    AppContext::instance().usePrivateKey = true;
    EXPECT_EQ(umeng::chatPageName(), QStringLiteral("chatpage_offline"));
}

} // namespace
