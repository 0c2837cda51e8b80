/*
 * Checks the about page through the recorders of its fixture, which note each opened address,
 * window drag, analytics event, notice and record reload. The page gets its services through
 * holders and, optionally, a coroutine as upgrade check. With one, a click reloads the remote
 * record, runs the check and keeps the button busy until the coroutine ends, whether it returns or
 * throws. Without one, the page has no check button.
 */
#include "ui/user/AboutApp.h"
#include "KitTestSupport.h"
#include "UserPagesFixture.h"
#include "remote/GlobalRemoteConfig.h"
#include "ui/kit/AsyncButton.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace fenx;
using namespace fenx::ui;

namespace {

using AboutAppTest = test::UserPagesTest;

} // namespace

TEST_F(AboutAppTest, ShowsTheVersionTheLogoAndOpensTheWebsite)
{
    AboutApp page(holders);
    EXPECT_EQ(page.version()->text(), QStringLiteral("版本号： V1.9.6"));
    const QLabel* logo = nullptr;
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (!label->pixmap().isNull())
            logo = label;
    // Stops the test before the null pointer is used below. The loop passes over text labels,
    // whose pixmap is null.
    ASSERT_NE(logo, nullptr) << "the logo picture could not be read";
    EXPECT_EQ(logo->pixmap().deviceIndependentSize().width(), 160);

    const QString website = services.remote.current()->officialWebsite;
    ASSERT_FALSE(website.isEmpty());
    EXPECT_EQ(page.websiteLink()->text(), website);
    QTest::mouseClick(page.websiteLink(), Qt::LeftButton);
    EXPECT_EQ(urlOpener->opened, QStringList{website});

    // The page's own surface moves the window when dragged.
    page.resize(400, 600);
    QTest::mousePress(&page, Qt::LeftButton, {}, QPoint(200, 580));
    QTest::mouseMove(&page, QPoint(240, 560));
    EXPECT_EQ(windowManager->drags, 1);
    QTest::mouseRelease(&page, Qt::LeftButton, {}, QPoint(240, 560));
}

TEST_F(AboutAppTest, WithoutAnUpgradeCheckThereIsNoCheckButton)
{
    AboutApp page(holders);
    EXPECT_EQ(page.checkButton(), nullptr);
}

TEST_F(AboutAppTest, TheCheckReloadsTheRecordThenChecksAndIsBusyUntilItEnds)
{
    test::Gate gate;
    int checks = 0;
    // No reload count can be -1, so the 1 expected later shows that the check ran and that one
    // reload came before it.
    int reloadsAtCheck = -1;
    AboutApp page(holders, [&]() -> QCoro::Task<> {
        ++checks;
        reloadsAtCheck = reloads;
        co_await gate.wait();
    });
    AsyncButton* check = page.checkButton();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->label(), QStringLiteral("检查更新"));

    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(check->isLoading());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(reloadsAtCheck, 1);
    EXPECT_EQ(analytics->events, QStringList{QStringLiteral("check_update@about")});
    // A second click while it runs starts nothing.
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(checks, 1);

    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !check->isLoading(); }));
    EXPECT_TRUE(check->isEnabled());
    EXPECT_EQ(check->text(), QStringLiteral("检查更新"));
}

TEST_F(AboutAppTest, AFailedCheckOnlyEndsTheBusyState)
{
    AboutApp page(holders, []() -> QCoro::Task<> {
        // The unreachable co_return makes the lambda a coroutine, so the exception ends up in the
        // task instead of leaving the call itself.
        throw std::runtime_error("no answer");
        co_return;
    });
    AsyncButton* check = page.checkButton();
    QCoro::waitFor(check->run());
    EXPECT_FALSE(check->isLoading());
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(notifier->notices.isEmpty());
}
