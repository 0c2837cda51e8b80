#include "ChatFixture.h"

#include "account/AuthBloc.h"
#include "support/NetworkIdle.h"
#include "support/ScriptedHttpServer.h"

#include <memory>

using namespace fenx;
using namespace fenx::test;

namespace {

// A state holder may go (its page closed, the program ending) while one of its requests is still on
// the wire; when the request ends it must find nothing of the holder. Under AddressSanitizer a use of
// the gone holder ends the run.
class InFlightDestruction : public ChatFixture {
protected:
    // The answer streams for about a second, slowly enough to be cut off midway.
    void slowAnswers() { useProxy(service->origin() + QStringLiteral("/mode/event-delay-ms=50,events=20")); }

    // Lets every request started end (the slow answer and the charges after it).
    void letRequestsEnd() { ASSERT_TRUE(waitForRequestsToEnd(services.network)); }

    static bool streaming(const AiChatBloc& holder)
    {
        const auto& messages = holder.state().messages.messages();
        return !messages.isEmpty() && messages.last().status == MsgStatus::waiting &&
               !messages.last().content.isEmpty();
    }
};

} // namespace

TEST_F(InFlightDestruction, TheChatControllerAndItsLogicGoWhileAnAnswerStreams)
{
    signIn();
    setBalances(500, 0);
    slowAnswers();
    auto holder = std::make_unique<AiChatBloc>(services, appWriter);
    QCoro::waitFor(holder->init());
    auto chatLogic = std::make_unique<ChatLogic>(services, *holder, user, appWriter, remoteConfig);
    chatLogic->sendMessage(QStringLiteral("你好"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return streaming(*holder); }, 10000));
    chatLogic.reset();
    holder.reset();
    letRequestsEnd();
    // What streamed before the end stays stored for the next start.
    const QList<MessagePo> rows = storedRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().content, QStringLiteral("你好"));
}

TEST_F(InFlightDestruction, TheChatControllerGoesWhileAnAutoCodeAnswerStreams)
{
    signIn();
    setBalances(1000000, 0);
    user.toggleUseApp();
    ScriptedHttpServer model;
    QList<QByteArray> events;
    for (int piece = 0; piece < 20; ++piece)
        events.append(ScriptedHttpServer::contentEvent(QStringLiteral("<div>%1</div>").arg(piece)));
    model.setScript(ScriptedHttpServer::streamScript(events, 50));
    useProxy(model.baseUrl());
    auto holder = std::make_unique<AiChatBloc>(services, appWriter);
    QCoro::waitFor(holder->init());
    auto chatLogic = std::make_unique<ChatLogic>(services, *holder, user, appWriter, remoteConfig);
    chatLogic->sendMessage(QStringLiteral("做一个计时器"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return streaming(*holder); }, 10000));
    holder.reset();
    chatLogic.reset();
    letRequestsEnd();
}

TEST_F(InFlightDestruction, TheChatLogicGoesWhileItsAnswerStreamsAndIsCharged)
{
    signIn();
    setBalances(500, 0);
    slowAnswers();
    auto chatLogic = std::make_unique<ChatLogic>(services, chat, user, appWriter, remoteConfig);
    chatLogic->sendMessage(QStringLiteral("你好"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return streaming(chat); }, 10000));
    chatLogic.reset();
    // The controller that stays finishes the answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return last().status == MsgStatus::typing; }, 20000));
    letRequestsEnd();
}

TEST_F(InFlightDestruction, TheUserStateGoesWhileItFetchesKeysAndCoins)
{
    const AuthResult account = signIn();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Without a stored key the holder fetches one.
        services.secrets().remove(prefkeys::kServerOpenAiKey);
        auto holder = std::make_unique<UserBloc>(services, appWriter);
        holder->init(UserState::fromAuthResult(account));
        holder->updateUserVipCoin(account.userId);
        holder.reset();
        letRequestsEnd();
        // The key the gone holder fetched is not stored.
        EXPECT_FALSE(services.secrets().read(prefkeys::kServerOpenAiKey).value);
    }
}

TEST_F(InFlightDestruction, TheSignInGoesWhileTheBackendAnswers)
{
    const AuthResult account = registerFresh(appWriter);
    services.preferences().remove(prefkeys::kLoginResult);
    auto holder = std::make_unique<AuthBloc>(appWriter);
    int heard = 0;
    const auto subscription = holder->listen([&](const AuthState&) { ++heard; });
    holder->add(AuthByUsername{account.email, QStringLiteral("secret-123")});
    EXPECT_EQ(heard, 1) << "the sign-in is under way";
    holder.reset();
    letRequestsEnd();
    EXPECT_EQ(heard, 1) << "the gone holder tells no one of the outcome";
    // The backend client, which stays, completes the sign-in.
    const auto stored = services.preferences().getString(prefkeys::kLoginResult);
    ASSERT_TRUE(stored);
    const auto result = AuthResult::fromJsonText(*stored);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->userId, account.userId);
}
