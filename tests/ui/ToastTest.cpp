/*
 * Checks the on-screen notice: its text, its colour by kind, its place in the middle of the host
 * and its disappearance. The host and the current notice are reached through static functions, so
 * each test sets its own host and clears it at the end.
 */
#include "ui/kit/Toast.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace fenx::ui;

TEST(Toast, ShowsCentredInTheColourOfItsKindAndHidesAfterItsTime)
{
    QWidget host;
    host.resize(900, 660);
    host.show();
    Toast::setHost(&host);

    Toast::success(QStringLiteral("已保存"));
    Toast* toast = Toast::current();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), QStringLiteral("已保存"));
    EXPECT_EQ(toast->color(), Toast::successColor());
    EXPECT_EQ(toast->geometry().center().x(), host.rect().center().x());
    // One pixel of slack, because centring halves whole-number heights and can round either way.
    EXPECT_NEAR(toast->geometry().center().y(), host.rect().center().y(), 1);

    Toast::error(QStringLiteral("出错了"));
    EXPECT_EQ(Toast::current(), toast) << "a new notice replaces the one on screen";
    EXPECT_EQ(toast->color(), Toast::errorColor());
    Toast::warning(QStringLiteral("注意"));
    EXPECT_EQ(toast->color(), Toast::warningColor());

    // Long enough for the fade-in to finish before the fade-out starts.
    Toast::toast(QStringLiteral("短"), Toast::successColor(), 0.4);
    // The pointer taken at the first notice still serves here, since later notices reuse the same
    // widget.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast->isVisible(); }, 2000));
    // The host is a local widget, so it is withdrawn before it is destroyed; otherwise the shared
    // setting would outlive it.
    Toast::setHost(nullptr);
}

TEST(Toast, LongSuccessNamesTheOfficialSite)
{
    QWidget host;
    host.resize(600, 400);
    Toast::setHost(&host);
    Toast::successLong(QStringLiteral("https://example.org/"));
    EXPECT_EQ(Toast::current()->text(),
              QStringLiteral("正在跳转浏览器，自动下载最新版本应用，请允许浏览器下载。如果下载失败，请到官网"
                             "下载最新版本：https://example.org/"));
    Toast::setHost(nullptr);
}
