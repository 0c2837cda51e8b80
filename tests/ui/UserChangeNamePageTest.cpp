/*
 * Checks how the name page saves a nickname, both when the backend accepts it and when the input
 * is empty. Each test signs in, builds the page with the current name and runs the save button's
 * task, then compares the shared user state and the recorded notices.
 */
#include "ui/user/UserChangeNamePage.h"
#include "UserPagesFixture.h"
#include "ui/kit/AsyncButton.h"
#include "ui/settings/ConfigField.h"
#include "ui/settings/ConfigInput.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

namespace {

using UserChangeNamePageTest = test::UserPagesTest;

} // namespace

TEST_F(UserChangeNamePageTest, SavingStoresTheNameTheBackendReturnsInTheUserState)
{
    const AuthResult account = signIn();
    UserChangeNamePage page(holders, account.username);
    EXPECT_EQ(page.nameInput()->text(), account.username);
    EXPECT_EQ(page.nameInput()->field()->hint(), QStringLiteral("请输入新昵称"));

    page.nameInput()->field()->setText(QStringLiteral("小芬"));
    AsyncButton* save = page.saveButton();
    // The task is kept instead of awaited at once, so the button can be observed while the request
    // is still under way.
    auto saving = save->run();
    EXPECT_TRUE(save->isLoading());
    EXPECT_FALSE(save->isEnabled());
    QCoro::waitFor(std::move(saving));
    EXPECT_FALSE(save->isLoading());
    EXPECT_EQ(user.state().performance->username, QStringLiteral("小芬"));
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("昵称修改成功"));
}

TEST_F(UserChangeNamePageTest, AnEmptyNameIsRefusedBeforeTheBackendIsAsked)
{
    const AuthResult account = signIn();
    UserChangeNamePage page(holders, account.username);
    page.nameInput()->field()->clear();
    auto saving = page.saveButton()->run();
    // Finished without waiting for an answer: nothing was sent.
    EXPECT_TRUE(saving.isReady());
    // Guards the last() calls below, which need a non-empty list.
    ASSERT_FALSE(notifier->all.isEmpty());
    EXPECT_EQ(notifier->all.last().kind, Notifier::Kind::Warning);
    EXPECT_EQ(notifier->all.last().text, QStringLiteral("昵称不能为空"));
    EXPECT_EQ(user.state().performance->username, account.username);
}
