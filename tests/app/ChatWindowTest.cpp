#include "AppWindowTest.h"
#include "account/UserBloc.h"
#include "app/AppStartRelation.h"
#include "app/BlocWrapper.h"
#include "app/MyApp.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "storage/LocalDb.h"
#include "ui/chat/ChatInput.h"
#include "ui/chat/MessageListView.h"
#include "ui/kit/Routes.h"
#include "ui/shell/DeskNavigation.h"
#include "ui/signin/AuthButton.h"
#include "ui/signin/LoginPage.h"
#include "ui/signin/PasswordInput.h"
#include "ui/signin/PwgLoginPage.h"
#include "ui/signin/ServerChecker.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace fenx;

namespace {

// The whole program in a window over the local service, driven as a person would.
class ChatWindow : public test::AppWindowTest {
protected:
    void SetUp() override
    {
        AppWindowTest::SetUp();
        window.resize(1100, 760);
        window.show();
    }

    static ui::DeskNavigation* home(BlocWrapper& root)
    {
        QWidget* top = root.view().navigator()->top();
        return top ? top->findChild<ui::DeskNavigation*>() : nullptr;
    }
};

} // namespace

TEST_F(ChatWindow, AQuestionTypedInTheWindowIsAnsweredAndStored)
{
    {
        AppWriterRepository earlierRun{services};
        registerFresh(earlierRun);
    }
    BlocWrapper root(services.platform, services.settings, services.notifier, &window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return home(root) != nullptr; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !root.userBloc().state().isVisitor(); }, 10000));
    ui::DeskNavigation* shell = home(root);
    ui::ChatInput* input = shell->findChild<ui::ChatInput*>();
    ASSERT_NE(input, nullptr);

    input->field()->setFocus();
    input->field()->insertPlainText(QStringLiteral("你好，请介绍一下你自己"));
    QTest::keyClick(input->field(), Qt::Key_Return);

    AiChatBloc& chat = root.aiChatBloc();
    const auto answered = [&] {
        const QList<Message>& messages = chat.state().messages.messages();
        return !messages.isEmpty() && messages.last().type == kMessageTypeAnswer &&
               messages.last().status == MsgStatus::success;
    };
    ASSERT_TRUE(QTest::qWaitFor(answered, 20000))
        << chat.state().messages.messages().last().content.toStdString();
    const Message answer = chat.state().messages.messages().last();
    EXPECT_FALSE(answer.content.isEmpty());
    EXPECT_TRUE(input->field()->toPlainText().isEmpty());

    // The list shows it, and the database holds question and answer.
    ui::MessageListView* list = shell->findChild<ui::MessageListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->messages().last().content, answer.content);
    const QList<MessagePo> rows = root.services().database.messageDao().search(chat.currentSessionId());
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[rows.size() - 2].content, QStringLiteral("你好，请介绍一下你自己"));
    EXPECT_EQ(rows.last().content, answer.content);
}

TEST_F(ChatWindow, WithoutASignInTheWindowOpensOnTheSignInPageAndThePrivateModeLeadsToTheKeyHint)
{
    BlocWrapper root(services.platform, services.settings, services.notifier, &window);
    const auto landing = [&] { return qobject_cast<ui::LoginPage*>(root.view().navigator()->top()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return landing() != nullptr; }, 20000));
    ASSERT_NE(landing()->privateModeLink(), nullptr);
    landing()->privateModeLink()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return home(root) != nullptr; }, 20000));
    const QList<Message>& messages = root.aiChatBloc().state().messages.messages();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() >= 2; }, 5000));
    EXPECT_EQ(messages.last().content,
              QStringLiteral("当前你处于私有模式，需要密钥才能对话，点击 这里 配置。"));
    EXPECT_TRUE(root.userBloc().state().isVisitor());
}

TEST_F(ChatWindow, ARegisteredUserSignsInFromTheLandingPageWithThePasswordAndComesHome)
{
    const QString phone = freshPhone();
    {
        AppWriterRepository earlierRun{services};
        earlierRun.initAppWriter();
        ASSERT_TRUE(std::holds_alternative<AuthSuccess>(
            QCoro::waitFor(earlierRun.registerByPhone(QString(), phone, QStringLiteral("secret123")))));
        QCoro::waitFor(earlierRun.signOut());
    }
    BlocWrapper root(services.platform, services.settings, services.notifier, &window);
    ui::Navigator* navigator = root.view().navigator();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::LoginPage*>(navigator->top()) != nullptr; }, 20000));
    qobject_cast<ui::LoginPage*>(navigator->top())->signInLink()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::PwgLoginPage*>(navigator->top()) != nullptr; }, 5000));
    auto* page = qobject_cast<ui::PwgLoginPage*>(navigator->top());
    page->phone()->setText(phone);
    page->password()->setText(QStringLiteral("secret123"));
    QTest::mouseClick(page->agreement(), Qt::LeftButton, {}, QPoint(1, 1));
    page->loginButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return home(root) != nullptr; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !root.userBloc().state().isVisitor(); }, 10000));
    EXPECT_EQ(root.userBloc().state().performance->username, phone);
}
