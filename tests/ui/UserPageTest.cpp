#include "ui/user/UserPage.h"
#include "UserPagesFixture.h"
#include "remote/FunctionSwitch.h"
#include "remote/ProxySelection.h"
#include "storage/PreferenceKeys.h"
#include "support/RemoteSwitch.h"
#include "support/SchemeGuard.h"
#include "support/SignedInUserSetter.h"
#include "ui/kit/AsyncPopPicker.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/TapArea.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToggleSwitch.h"
#include "ui/settings/DisplaySettingPage.h"
#include "ui/settings/DisplaySettingPanel.h"
#include "ui/user/UserAccountPage.h"
#include "ui/user/UserStatusWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

class UserPageTest : public test::UserPagesTest {
protected:
    // Starts the page as a visitor unless the test has signed in before calling this.
    UserPage* openUserPage()
    {
        auto* page = new UserPage(holders);
        navigator->push(NoAnimRouter(page));
        return page;
    }
    void withSecurityProxies()
    {
        // Works on a copy of the current configuration and installs it whole, so the other remote
        // values stay as they were.
        GlobalRemoteConfig config = *services.remote.current();
        config.networkParam.securityProxyUrl = {QStringLiteral("https://secure.example")};
        services.remote.install(config);
    }
};

TEST_F(UserPageTest, RowsAndTheInvitationFollowTheUserThePlatformAndTheRemoteSwitches)
{
    struct Case {
        const char* name;
        OperatingSystem os;
        bool signedIn;
        QList<std::pair<QString, bool>> switches;
        QStringList rows;
        bool invite;
    };
    const QString history = QStringLiteral("历史会话");
    const QString spells = QStringLiteral("我的法术");
    const QString about = QStringLiteral("关于我们");
    const QString feedback = QStringLiteral("点我反馈问题");
    const QString security = QStringLiteral("安全模式");
    const QString parameters = QStringLiteral("对话参数配置");
    const QString keys = QStringLiteral("接口密钥配置");
    const QString display = QStringLiteral("显示设置");
    const Case cases[] = {
        {"desktop visitor",
         OperatingSystem::Linux,
         false,
         {},
         {history, spells, about, feedback, security},
         false},
        {"desktop user",
         OperatingSystem::Linux,
         true,
         {},
         {history, spells, about, feedback, security},
         true},
        {"desktop never shows the chat settings rows",
         OperatingSystem::Windows,
         true,
         {{funckeys::kUserPagePrivateKey, true}},
         {history, spells, about, feedback, security},
         true},
        {"switches off",
         OperatingSystem::Linux,
         true,
         {{funckeys::kCommentLink, false},
          {funckeys::kEnableSecurityModeSwitch, false},
          {funckeys::kEnableInvite, false},
          {funckeys::kEnableAutoCode, false}},
         {history, about},
         false},
        {"dudo on remotely is still for signed-in users only",
         OperatingSystem::Linux,
         false,
         {{funckeys::kEnableAutoCode, true}},
         {history, about, feedback, security},
         false},
        {"invitation on remotely is still for signed-in users only",
         OperatingSystem::Linux,
         false,
         {{funckeys::kEnableInvite, true}},
         {history, spells, about, feedback, security},
         false},
        {"phone",
         OperatingSystem::Android,
         true,
         {},
         {history, spells, parameters, display, about, feedback, security},
         true},
        {"phone with the key row",
         OperatingSystem::Android,
         true,
         {{funckeys::kUserPagePrivateKey, true}},
         {history, spells, parameters, keys, display, about, feedback, security},
         true},
        {"iOS hides the key row",
         OperatingSystem::IOS,
         true,
         {{funckeys::kUserPagePrivateKey, true}},
         {history, spells, parameters, display, about, feedback, security},
         true},
    };
    signIn();
    const UserState signedIn = user.state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.platform.os = c.os;
        services.remote.resetToDefaults();
        for (const auto& [key, on] : c.switches)
            test::setSwitch(services.remote, key, on);
        QCoro::waitFor(user.init(c.signedIn ? signedIn : UserState::visitor()));
        test::SignedInUserSetter::setId(services, c.signedIn ? signedIn.performance->userId : QString());
        UserPage* page = openUserPage();
        EXPECT_EQ(page->rowLabels(), c.rows);
        EXPECT_EQ(page->inviteButton() != nullptr, c.invite);
        navigator->pop();
    }
}

TEST_F(UserPageTest, TheHeaderLeadsAVisitorToSignInAndAUserToTheAccountPage)
{
    UserPage* page = openUserPage();
    // Nobody has signed in yet, so the header acts as the visitor's way to the sign-in page.
    QTest::mouseClick(page->header(), Qt::LeftButton);
    EXPECT_EQ(signInRoads, QStringList{QStringLiteral("inside")});

    signIn();
    setBalances(120, 35);
    // The header is fetched again after signing in, because a pointer taken before the rebuild
    // could be stale.
    ASSERT_NE(page->header(), nullptr) << "rebuilt for the signed-in user";
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("coin"))->text(), QStringLiteral(" 120"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("coinVip"))->text(), QStringLiteral("35"));
    QTest::mouseClick(page->header(), Qt::LeftButton);
    auto* account = top<UserAccountPage>();
    ASSERT_NE(account, nullptr);
    // The page header shows the two balances apart, while the account page shows their sum: 120 +
    // 35 = 155.
    EXPECT_EQ(account->coins()->text(), QStringLiteral("155"));
    EXPECT_EQ(account->name()->text(), user.state().performance->username);
}

TEST_F(UserPageTest, TheSecuritySwitchTurnsTheModeOnWithANoticeAndOffWithTheAutomaticModeReset)
{
    withSecurityProxies();
    // Set before the page opens, so the switch's first state comes from the automatic flag without
    // any tap.
    guard.preferences->setBool(prefkeys::kAutoEnableSecurity, true);
    UserPage* page = openUserPage();
    ASSERT_NE(page->securitySwitch(), nullptr);
    EXPECT_TRUE(page->securitySwitch()->isChecked()) << "the automatic mode counts as on";

    guard.preferences->setBool(prefkeys::kAutoEnableSecurity, false);
    // The stored time is remembered and the clock moved on by a minute, so that a rewrite of the
    // time with the current clock would show up as a difference. Turning the mode on must leave it
    // alone.
    const auto automaticSince = guard.preferences->getInt(prefkeys::kAutoEnableSecurityTime);
    guard.clock->advanceMs(60000);
    page->touchSecurityMode(true);
    EXPECT_TRUE(usedSecurityMode(services));
    ASSERT_FALSE(notifier->all.isEmpty());
    EXPECT_EQ(notifier->all.last().text, QStringLiteral("开启安全模式可以解决：无法连接芬铎服务器 的问题！"));
    EXPECT_EQ(notifier->all.last().seconds, 5);
    EXPECT_EQ(guard.preferences->getInt(prefkeys::kAutoEnableSecurityTime), automaticSince);
    EXPECT_EQ(guard.preferences->getBool(prefkeys::kAutoEnableSecurity), false);
    // The switch is read after the pending events have run, since the page may refresh its widgets
    // through the event loop.
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->securitySwitch()->isChecked());

    // The automatic flag is raised again so that its later value of false can only come from
    // turning the mode off. Moving the clock once more separates the new time stamp from the
    // earlier ones.
    guard.preferences->setBool(prefkeys::kAutoEnableSecurity, true);
    guard.clock->advanceMs(60000);
    // Turning the mode off is silent, so the count must stay the same.
    const int notices = notifier->notices.size();
    page->securitySwitch()->click(); // flips it off
    EXPECT_FALSE(usedSecurityMode(services));
    EXPECT_EQ(guard.preferences->getBool(prefkeys::kAutoEnableSecurity), false);
    EXPECT_EQ(guard.preferences->getInt(prefkeys::kAutoEnableSecurityTime), services.nowMs());
    EXPECT_EQ(notifier->notices.size(), notices);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->securitySwitch()->isChecked());

    // The mode is off at this point, so the opposite is on. The click goes to the row widget
    // itself, near its top-left corner, and not to the switch.
    QTest::mouseClick(page->row(QStringLiteral("安全模式")), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(usedSecurityMode(services)) << "a tap on the row asks for the opposite";
}

TEST_F(UserPageTest, OnPhonesTheDisplayRowOpensTheDisplayChoices)
{
    const test::SchemeGuard scheme;
    UserPage* page = openUserPage();
    QTest::mouseClick(page->row(QStringLiteral("显示设置")), Qt::LeftButton, {}, QPoint(20, 20));
    auto* displayPage = top<DisplaySettingPage>();
    ASSERT_NE(displayPage, nullptr);
    ASSERT_NE(displayPage->findChild<CustomAppBar*>(), nullptr);
    EXPECT_EQ(displayPage->findChild<CustomAppBar*>()->title()->text(), QStringLiteral("显示设置"));
    QTest::mouseClick(displayPage->panel()->appearanceButton(DisplaySettings::Appearance::Dark),
                      Qt::LeftButton);
    QTest::mouseClick(displayPage->panel()->markdownSwitch(), Qt::LeftButton);
    EXPECT_EQ(display.appearance(), DisplaySettings::Appearance::Dark);
    EXPECT_TRUE(display.chatMarkdown());
    EXPECT_EQ(theme::tokens().scheme, theme::Scheme::Dark);
}

TEST_F(UserPageTest, TheFeedbackRowIsLoggedAndOpensTheRemoteAddress)
{
    services.platform.os = OperatingSystem::Android; // analytics are sent from phones
    GlobalRemoteConfig config = *services.remote.current();
    config.commentLink = QStringLiteral("https://feedback.example/form");
    services.remote.install(config);
    UserPage* page = openUserPage();
    QTest::mouseClick(page->row(QStringLiteral("点我反馈问题")), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(urlOpener->opened, QStringList{QStringLiteral("https://feedback.example/form")});
    EXPECT_TRUE(analytics->events.contains(QStringLiteral("comment_link@my")));
    // Comparing the whole list also rules out a second report of the same view.
    EXPECT_EQ(analytics->pages, QStringList{QStringLiteral("my")})
        << "the page's view is reported once shown";
}

// The status badge and its sheet.
class UserStatusTest : public test::UserPagesTest {};

TEST_F(UserStatusTest, TheBadgeShowsTheModeForEachKindOfUser)
{
    struct Case {
        const char* name;
        bool signedIn;
        bool usePrivateKey;
        QString text;
        QColor color;
        bool keyIcon;
    };
    const QColor orange(0xFF, 0xAB, 0x40);
    const Case cases[] = {
        {"visitor", false, false, QStringLiteral("私有模式"), orange, false},
        {"visitor with a key", false, true, QStringLiteral("私有模式"), orange, true},
        {"user", true, false, QStringLiteral("在线模式"), QColor(0x4C, 0xAF, 0x50), false},
        {"user with a private key", true, true, QStringLiteral("私有模式"), theme::tokens().error, true},
    };
    UserStatusWidget badge(holders);
    signIn();
    const UserState signedIn = user.state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserState state = c.signedIn ? signedIn : UserState::visitor();
        QCoro::waitFor(user.init(state));
        if (user.state().usePrivateKey != c.usePrivateKey)
            user.toggleUseKey();
        EXPECT_EQ(badge.text(), c.text);
        EXPECT_EQ(badge.color(), c.color);
        EXPECT_EQ(badge.showsKeyIcon(), c.keyIcon);
        EXPECT_TRUE(badge.showsArrow());
    }
}

TEST_F(UserStatusTest, TheSheetOffersWhatTheUserCanDo)
{
    using Action = StatusEntry::Action;
    UserState visitor;
    UserState visitorWithKey;
    visitorWithKey.aiKeyState = {KeyStatus::exist, QStringLiteral("sk-1")};
    UserState userWithoutKey = UserState::signedIn(UserPerformance{});
    UserState userWithKey = userWithoutKey;
    userWithKey.aiKeyState = {KeyStatus::success, QStringLiteral("sk-1")};
    UserState userUsingKey = userWithKey;
    userUsingKey.usePrivateKey = true;
    UserState userWithRefusedKey = userWithoutKey;
    userWithRefusedKey.aiKeyState = {KeyStatus::error, QString()};
    UserState userWithRefusedChange = userWithoutKey;
    userWithRefusedChange.aiKeyState = {KeyStatus::error, QStringLiteral("sk-1")};

    const StatusEntry signInEntry{Action::SignIn, QStringLiteral("前往登录界面"), {}, {}};
    const StatusEntry change{
        Action::SetKey, QStringLiteral("修改接口密钥"), QStringLiteral("设置密钥已设置成功，点击修改"), {}};
    struct Case {
        const char* name;
        UserState state;
        OperatingSystem os;
        QList<StatusEntry> entries;
    };
    const Case cases[] = {
        {"visitor",
         visitor,
         OperatingSystem::Linux,
         {signInEntry,
          {Action::SetKey, QStringLiteral("设置接口密钥"), QStringLiteral("未登录用户必须设置密钥"), {}}}},
        {"visitor on iOS", visitor, OperatingSystem::IOS, {signInEntry}},
        {"visitor with a key", visitorWithKey, OperatingSystem::Linux, {signInEntry, change}},
        {"user without a key",
         userWithoutKey,
         OperatingSystem::Linux,
         {{Action::SetKey,
           QStringLiteral("设置接口密钥(非必要)"),
           QStringLiteral("已登录用户可选择是否设置密钥"),
           {}}}},
        {"a refused key is no key",
         userWithRefusedKey,
         OperatingSystem::Linux,
         {{Action::SetKey,
           QStringLiteral("设置接口密钥(非必要)"),
           QStringLiteral("已登录用户可选择是否设置密钥"),
           {}}}},
        {"a refused change keeps the key in use",
         userWithRefusedChange,
         OperatingSystem::Linux,
         {change,
          {Action::ToggleKey, QStringLiteral("使用私人密钥"), QStringLiteral("开启后不会消耗用户铎值"),
           false}}},
        {"user with a key",
         userWithKey,
         OperatingSystem::Linux,
         {change,
          {Action::ToggleKey, QStringLiteral("使用私人密钥"), QStringLiteral("开启后不会消耗用户铎值"),
           false}}},
        {"user using the key",
         userUsingKey,
         OperatingSystem::Linux,
         {change,
          {Action::ToggleKey, QStringLiteral("取消使用私人密钥"), QStringLiteral("取消后对话会消耗用户铎值"),
           true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusEntries(c.state, c.os), c.entries);
    }
}

TEST_F(UserStatusTest, TheToggleEntrySwitchesTheKeyAndThePageNamesAndIsLogged)
{
    services.platform.os = OperatingSystem::Android; // analytics are sent from phones
    signIn();
    UserStatusWidget badge(holders);
    EXPECT_FALSE(user.state().usePrivateKey);
    badge.run(StatusEntry::Action::ToggleKey);
    EXPECT_TRUE(user.state().usePrivateKey);
    EXPECT_TRUE(services.user.usePrivateKey());
    badge.run(StatusEntry::Action::ToggleKey);
    EXPECT_FALSE(user.state().usePrivateKey);
    EXPECT_FALSE(services.user.usePrivateKey());
    EXPECT_EQ(analytics->events, (QStringList{QStringLiteral("change_mode@chatpage_online"),
                                              QStringLiteral("change_mode@chatpage_offline")}));

    badge.run(StatusEntry::Action::SignIn);
    EXPECT_EQ(signInRoads, QStringList{QStringLiteral("inside")});
}

TEST_F(UserStatusTest, OnIOSTheBadgeHasNoArrowAndOpensNothing)
{
    // The platform is set before the badge is built, and a second badge is built after the change
    // to Linux below.
    services.platform.os = OperatingSystem::IOS;
    UserStatusWidget badge(holders);
    // This badge stands alone without a layout, so it gets its size by hand before it is shown and
    // clicked.
    badge.resize(badge.sizeHint());
    badge.show();
    EXPECT_FALSE(badge.showsArrow());
    QTest::mouseClick(&badge, Qt::LeftButton);
    EXPECT_EQ(badge.window()->findChild<AsyncPopPicker*>(), nullptr);

    services.platform.os = OperatingSystem::Linux;
    UserStatusWidget desktopBadge(holders);
    // The sheet is searched for under the navigator's window, so the badge has to be placed there
    // before it opens one.
    navigator->push(NoAnimRouter(&desktopBadge));
    desktopBadge.openSheet();
    auto* sheet = navigator->window()->findChild<AsyncPopPicker*>();
    ASSERT_NE(sheet, nullptr);
    // The navigator is 900 wide, so this shows that the sheet is capped and does not fill the
    // window.
    EXPECT_LE(sheet->sheet()->width(), 500);
    sheet->dismiss();
    // The badge is a local object, so it leaves the navigator before the function ends.
    navigator->pop();
}

} // namespace
} // namespace fenx::ui
