#include "ui/user/UserAccountPage.h"
#include "UserPagesFixture.h"
#include "remote/AppWriterRepository.h"
#include "support/FakeHost.h"
#include "ui/kit/AlertConformDialog.h"
#include "ui/kit/AsyncPopPicker.h"
#include "ui/settings/ConfigInput.h"
#include "ui/shell/ClearButton.h"
#include "ui/user/ClipImagePage.h"
#include "ui/user/UserChangeNamePage.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

class UserAccountPageTest : public test::UserPagesTest {
protected:
    UserAccountPage* page = nullptr;

    void SetUp() override
    {
        UserPagesTest::SetUp();
        // The user has to be in place before the page is built from the holders, and the base
        // SetUp has to run before both because it prepares the services and the navigator.
        account = signIn();
        page = new UserAccountPage(holders);
        navigator->push(NoAnimRouter(page));
    }

    // Looks the dialog up afresh on each call and skips hidden ones, so a dialog that has been
    // closed but not yet destroyed counts as gone.
    AlertConformDialog* dialog()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<AlertConformDialog*>(top); found && found->isVisible())
                return found;
        return nullptr;
    }
    // Confirms the open dialog and waits until its action has ended.
    void confirm()
    {
        // A failed ASSERT here leaves this helper only; the calling test goes on with its own
        // checks.
        ASSERT_NE(dialog(), nullptr);
        dialog()->confirmButton()->click();
        // Two endings count: the dialog has disappeared, or it is still open but no longer
        // loading, as after a refusal.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog() || !dialog()->isLoading(); }, 10000));
    }
    // Asks the backend directly, past the page and the bloc, whether the account still exists. The
    // default password has to be the one signIn() uses, or the check after a refused deletion
    // would fail.
    bool signInAgain(const QString& password = QStringLiteral("secret-123"))
    {
        const AuthState state = QCoro::waitFor(appWriter.authByUsername(password, account.email));
        return std::holds_alternative<AuthSuccess>(state);
    }

    AuthResult account;
};

TEST_F(UserAccountPageTest, SigningOutForgetsTheUserEmptiesTheChatAndLeavesForTheSignInPage)
{
    chat.askSystem(QStringLiteral("一个问题"));
    user.useGpt4Key(QStringLiteral("sk-gpt4"));
    ASSERT_FALSE(services.user.id().isEmpty());

    page->confirmSignOut();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->findChildren<QLabel*>().first()->text(), QStringLiteral("提示"));
    dialog()->cancelButton()->click();
    EXPECT_FALSE(user.state().isVisitor()) << "取消 changes nothing";

    page->confirmSignOut();
    confirm();
    EXPECT_TRUE(user.state().isVisitor());
    EXPECT_TRUE(services.user.id().isEmpty());
    EXPECT_TRUE(services.user.gpt4Key().isEmpty());
    EXPECT_FALSE(ClearButton::canClear(chat.state())) << "the conversation is emptied";
    EXPECT_EQ(signInRoads, QStringList{QStringLiteral("replace")});
    EXPECT_TRUE(analytics->events.contains(QStringLiteral("log_out@my")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return std::holds_alternative<AuthInitial>(auth.state()); }, 10000));
    EXPECT_TRUE(std::holds_alternative<AuthInitial>(QCoro::waitFor(appWriter.initAppAuth())))
        << "the stored sign-in is gone";
    EXPECT_NE(dialog(), nullptr) << "the dialog goes with the pages, not by itself";
}

TEST_F(UserAccountPageTest, DeletingTheAccountRemovesItAndLeavesForTheSignInPage)
{
    chat.askSystem(QStringLiteral("留下的问题"));
    page->confirmDelete();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->findChildren<QLabel*>().first()->text(), QStringLiteral("删除警告"));
    confirm();
    EXPECT_EQ(signInRoads, QStringList{QStringLiteral("replace")});
    EXPECT_TRUE(user.state().isVisitor());
    EXPECT_TRUE(services.user.id().isEmpty()) << "nothing acts for a deleted account any more";
    EXPECT_TRUE(analytics->events.contains(QStringLiteral("delete_user@my_info")));
    EXPECT_TRUE(ClearButton::canClear(chat.state())) << "deleting the account keeps the conversation";
    EXPECT_FALSE(signInAgain());
}

TEST_F(UserAccountPageTest, ARefusedDeletionShowsTheBackendsTextAndKeepsTheUserSignedIn)
{
    UserState someoneElse = user.state();
    someoneElse.performance->userId = QStringLiteral("someone-else");
    QCoro::waitFor(user.init(someoneElse));
    page->confirmDelete();
    confirm();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("删除失败!"));
    EXPECT_FALSE(user.state().isVisitor());
    EXPECT_EQ(services.user.id(), account.userId) << "the run still acts for the user";
    EXPECT_TRUE(signInRoads.isEmpty());
    ASSERT_NE(dialog(), nullptr) << "the dialog stays for another try";
    EXPECT_FALSE(dialog()->isLoading());
    EXPECT_TRUE(signInAgain());
}

TEST_F(UserAccountPageTest, TheAvatarSheetHandsAPickedPictureToTheCropPage)
{
    // With no file set, the fake answers like a picker the user has cancelled.
    auto picker = std::make_shared<test::FakeFilePicker>();
    services.platform.filePicker = picker;
    const auto chooseChange = [this] {
        page->changeAvatar();
        auto* sheet = navigator->window()->findChild<AsyncPopPicker*>();
        ASSERT_NE(sheet, nullptr);
        sheet->choose(0);
        QCoreApplication::processEvents();
    };
    chooseChange();
    EXPECT_EQ(picker->asked, 1);
    EXPECT_EQ(top<UserAccountPage>(), page) << "a cancelled pick opens nothing";

    picker->file = QStringLiteral(":/assets/images/default_avatar.png");
    chooseChange();
    EXPECT_NE(top<ClipImagePage>(), nullptr);
    // The event counts openings of the sheet, not pictures chosen: the cancelled round and the
    // successful one make 2.
    EXPECT_EQ(analytics->events.count(QStringLiteral("set_avatar@my_info")), 2);
    EXPECT_TRUE(analytics->pages.contains(QStringLiteral("my_info")));
}

TEST_F(UserAccountPageTest, TheNameRowOpensTheNamePageWithTheCurrentName)
{
    page->changeName();
    auto* namePage = top<UserChangeNamePage>();
    ASSERT_NE(namePage, nullptr);
    EXPECT_EQ(namePage->nameInput()->text(), user.state().performance->username);
    EXPECT_TRUE(analytics->events.contains(QStringLiteral("set_name@my_info")));
}

} // namespace
} // namespace fenx::ui
