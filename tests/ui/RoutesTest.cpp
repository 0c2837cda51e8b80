#include "ui/kit/Routes.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace fenx::ui;

TEST(Routes, RoutersDescribeTheirTransitions)
{
    QWidget page;
    EXPECT_EQ(FadeRouter(&page).durationMs, 500);
    EXPECT_EQ(FadeRouter(&page, 200).durationMs, 200);
    EXPECT_EQ(Right2LeftRouter(&page).transition, Route::Transition::RightToLeft);
    EXPECT_EQ(Right2LeftRouter(&page).durationMs, 500);
    const Route none = NoAnimRouter(&page);
    EXPECT_EQ(none.durationMs, 0);
    EXPECT_FALSE(none.opaque);
}

TEST(Navigator, ReplaceRemovesThePageBelowOnceTheNewOneHasEntered)
{
    Navigator navigator;
    navigator.resize(400, 300);
    navigator.show();
    auto* splash = new QWidget;
    navigator.push(NoAnimRouter(splash));
    // Becomes null when the widget is deleted, so the test can watch the old page go without
    // touching freed memory.
    QPointer<QWidget> splashAlive(splash);

    auto* home = new QWidget;
    navigator.pushReplacement(FadeRouter(home, 100));
    EXPECT_EQ(navigator.top(), home);
    // The depth counts the replaced page as gone at once, although its widget lives on until the
    // fade is over.
    EXPECT_EQ(navigator.depth(), 1);
    // While fading in, the new page starts translucent above the old one.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(home->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_LT(effect->opacity(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splashAlive.isNull(); }, 2000));
    EXPECT_EQ(home->geometry(), navigator.rect());
}

TEST(Navigator, SlideEndsAtTheLeftEdgeAndPopReturns)
{
    Navigator navigator;
    navigator.resize(400, 300);
    navigator.show();
    auto* first = new QWidget;
    navigator.push(NoAnimRouter(first));
    auto* second = new QWidget;
    navigator.push(Right2LeftRouter(second));
    // The slide has only begun, so the page is still right of its final place at x 0.
    EXPECT_GT(second->x(), 0);
    // The page below stays painted while the new one slides over it, and is hidden once it has entered.
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !first->isVisible(); }, 2000));
    EXPECT_EQ(second->x(), 0);
    EXPECT_TRUE(navigator.pop());
    EXPECT_EQ(navigator.top(), first);
    EXPECT_TRUE(first->isVisible());
    // The last page cannot be popped; false tells the caller that nothing was left to return to.
    EXPECT_FALSE(navigator.pop());
}

TEST(Navigator, PushAndRemoveAllLeavesOnlyTheNewPage)
{
    Navigator navigator;
    // Without showing the navigator: the stack is right immediately after the calls.
    navigator.push(NoAnimRouter(new QWidget));
    navigator.push(NoAnimRouter(new QWidget));
    auto* home = new QWidget;
    navigator.pushAndRemoveAll(NoAnimRouter(home));
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(navigator.top(), home);
}

TEST(Navigator, EscapeLeavesThePushedPageAndTheFocusComesBack)
{
    Navigator navigator;
    navigator.resize(400, 300);
    navigator.show();
    QApplication::setActiveWindow(&navigator);
    auto* home = new QWidget;
    auto* field = new QLineEdit(home);
    navigator.push(NoAnimRouter(home));
    field->setFocus();

    auto* detail = new QWidget;
    auto* back = new QPushButton(QStringLiteral("←"), detail);
    navigator.push(NoAnimRouter(detail));
    EXPECT_TRUE(detail->hasFocus()) << "the page on top has the keyboard, not the field it covers";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(back->hasFocus()) << "Tab goes on inside the page on top";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(navigator.top(), home);
    EXPECT_TRUE(field->hasFocus()) << "the field gets back the focus it had";

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(navigator.top(), home) << "the last page stays";
}

TEST(Navigator, APushedPageWithAFieldHasTheCursorInIt)
{
    Navigator navigator;
    navigator.resize(400, 300);
    navigator.show();
    QApplication::setActiveWindow(&navigator);
    navigator.push(NoAnimRouter(new QWidget));
    auto* signIn = new QWidget;
    new QPushButton(QStringLiteral("‹ 返回"), signIn);
    auto* phone = new QLineEdit(signIn);
    navigator.push(Right2LeftRouter(signIn));
    EXPECT_TRUE(phone->hasFocus()) << "typing goes into the page's first field, not past its back button";
}
