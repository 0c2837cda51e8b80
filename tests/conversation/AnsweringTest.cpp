/*
 * Puts questions through the chat controller and checks what is left on screen, in the stored
 * rows, in the balances and in the preferences. Each test first settles who asks, an account
 * through signIn() or a visitor through user.init(), then sets the balance, key or proxy that
 * decides the outcome, and asks. The local service answers unless useProxy() puts a scripted
 * server or a dead address in its place. Balances are compared only through coinOnceCharged() or
 * once the open requests have ended.
 */
#include "ChatFixture.h"

#include "chat/StreamMarkers.h"
#include "remote/FunctionSwitch.h"
#include "remote/Gpt4RequestData.h"
#include "support/NetworkIdle.h"
#include "support/ScriptedHttpServer.h"

using namespace fenx;
using test::ScriptedHttpServer;

namespace {

class Answering : public test::ChatFixture {
protected:
    // Queries the backend for the balances of the current user. It reads the user id through
    // performance, so it is called only after signIn().
    Coin backendBalances()
    {
        return QCoro::waitFor(appWriter.getCoinOrFull(user.state().performance->userId));
    }
};

} // namespace

TEST_F(Answering, ASignedInQuestionIsAnsweredChargedOnceInTwoPartsStoredAndReadBackAfterARestart)
{
    signIn();
    // A known start makes the expected balance plain arithmetic: an answer that costs 30 must
    // leave 170.
    setBalances(200, 0);
    ask(QStringLiteral("你好，请介绍一下你自己"));
    ASSERT_EQ(entries().size(), 2);
    EXPECT_EQ(entries()[0].type, kMessageTypeAsk);
    const Message answer = last();
    // The stream has ended, but the answer still counts as being written out; typeDone() below is
    // what turns it into a success.
    EXPECT_EQ(answer.status, MsgStatus::typing);
    EXPECT_TRUE(answer.content.startsWith(QStringLiteral("【本地应答】"))) << answer.content.toStdString();
    EXPECT_GT(answer.cost, 0);
    EXPECT_EQ(chat.state().sessionMessageCost, answer.cost);
    // The pre-charge and the rest add up to the whole answer.
    EXPECT_EQ(coinOnceCharged(200 - answer.cost), 200 - answer.cost);
    // The backend is asked only when no request is open, since a charge still under way would make
    // the result depend on timing.
    ASSERT_TRUE(test::waitForRequestsToEnd(services.network));
    EXPECT_EQ(backendBalances(), (Coin{200 - answer.cost, 0}));

    chat.typeDone();
    EXPECT_EQ(last().status, MsgStatus::success);
    // A second controller over the same services and writer stands for the restart. It shares no
    // messages with the first, so what it shows after init() was read from storage.
    AiChatBloc restarted(services, appWriter);
    QCoro::waitFor(restarted.init());
    ASSERT_EQ(restarted.state().messages.messages().size(), 2);
    EXPECT_EQ(restarted.state().messages.messages()[1].content, answer.content);
    EXPECT_EQ(restarted.state().messages.messages()[1].cost, answer.cost);

    // The next question carries the conversation as context.
    ask(QStringLiteral("请重复我的上一个问题"));
    EXPECT_EQ(entries().size(), 4);
    EXPECT_EQ(storedRows().size(), 4);
}

TEST_F(Answering, AZeroBalanceGetsTheCoinMessageInsteadOfAnAnswer)
{
    signIn();
    setBalances(0, 0);
    ask(QStringLiteral("你好"));
    // The question stays on screen, as it stays stored, with the reason after it.
    ASSERT_EQ(entries().size(), 2);
    EXPECT_EQ(entries().first().type, kMessageTypeAsk);
    EXPECT_EQ(entries().first().content, QStringLiteral("你好"));
    EXPECT_EQ(last().content, QStringLiteral("当前铎值不足，请明天再来体验，或者到个人页面获取永久铎值，"
                                             "Android/Windows/Mac 已支持充值 ~"));
    // The coin message is stored like an answer, so the question and its reason make two rows.
    EXPECT_EQ(storedRows().size(), 2);
}

TEST_F(Answering, VisitorsChatOnlyWithAPrivateKeyAndAreNeverCharged)
{
    ASSERT_TRUE(QCoro::waitFor(user.init(UserState::visitor())));
    ask(QStringLiteral("你好"));
    EXPECT_EQ(last().content, QStringLiteral("当前你处于私有模式，需要密钥才能对话，点击 这里 配置。"));

    // The key is written first and the visitor set up again after it, so the second question is
    // asked with the key in place.
    guard.secrets->write(prefkeys::kPrivateOpenAiKey, QStringLiteral("sk-local-mine"));
    ASSERT_TRUE(QCoro::waitFor(user.init(UserState::visitor())));
    ask(QStringLiteral("你好"));
    EXPECT_EQ(last().status, MsgStatus::typing);
    EXPECT_TRUE(last().content.startsWith(QStringLiteral("【本地应答】")));
}

// A stream that fails before any text (here its first line is past the size bound) stands for a
// failure on both roads: an error text takes the answer's place, and nothing is charged.
TEST_F(Answering, AStreamThatFailsBeforeAnyTextIsAnErrorOnBothRoadsAndCostsNothing)
{
    ScriptedHttpServer openAi;
    // The line holds 1100 * 1024 = 1126400 digits after its prefix and has no line end, so no
    // complete event ever comes out of it.
    openAi.setScript(ScriptedHttpServer::streamScript({"data: " + QByteArray(1100 * 1024, '1')}));
    for (const bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "signed in" : "visitor");
        if (signedIn) {
            signIn();
            setBalances(200, 0);
        } else {
            guard.secrets->write(prefkeys::kPrivateOpenAiKey, QStringLiteral("sk-local-mine"));
            ASSERT_TRUE(QCoro::waitFor(user.init(UserState::visitor())));
        }
        // Without this the second round could find the error of the first as its last entry.
        chat.clear();
        useProxy(openAi.baseUrl());
        ask(QStringLiteral("你好"));
        EXPECT_EQ(last().type, kMessageTypeSystem);
        EXPECT_EQ(last().status, MsgStatus::error);
        EXPECT_TRUE(last().content.contains(QStringLiteral("回答内容过长"))) << last().content.toStdString();
        // Only the signed-in round has an account to look at. Its full 200 shows that no
        // pre-charge was kept either.
        if (signedIn) {
            ASSERT_TRUE(test::waitForRequestsToEnd(services.network));
            EXPECT_EQ(backendBalances(), (Coin{200, 0}));
        }
    }
}

TEST_F(Answering, GPT4IsRefusedBelowTheLimitsOfItsKeyData)
{
    signIn();
    setBalances(200, 0);
    GPT4DataModel limits;
    limits.key = QStringLiteral("sk-local-gpt4");
    // The free balance of 200 lies below this limit of 500, so the question is refused.
    limits.fenxCoinLimit = 500;
    ASSERT_TRUE(storeGpt4RequestData(*guard.secrets, limits));
    user.useGpt4Key(limits.key);
    // This is a toggle: it is called once and stays on for the second question below.
    user.toggleUseGPT4();
    ask(QStringLiteral("你好"));
    ASSERT_EQ(entries().size(), 1); // the question is not added
    EXPECT_EQ(last().status, MsgStatus::error);
    EXPECT_EQ(last().content, QStringLiteral("对不起，您的免费铎值，低于限制: 500, 暂时无法使用 GPT4!"));

    // The balance of 2000 now lies above both limits, -1 and 100, so the same question goes
    // through.
    setBalances(2000, 0);
    limits.fenxCoinLimit = -1;
    limits.fenxCoinTotalLimit = 100;
    limits.url = service->origin();
    ASSERT_TRUE(storeGpt4RequestData(*guard.secrets, limits));
    ask(QStringLiteral("你好"));
    EXPECT_EQ(last().status, MsgStatus::typing) << last().content.toStdString();
    EXPECT_EQ(last().multiple, 8); // GPT-4 costs gpt4Fee times as much
    // The message keeps its cost before the multiple: a cost of 10 takes 80 and leaves 1920.
    EXPECT_EQ(coinOnceCharged(2000 - last().cost * 8), 2000 - last().cost * 8);
}

TEST_F(Answering, ACancelledAnswerIsKeptAndChargedForWhatArrived)
{
    signIn();
    setBalances(200, 0);
    user.updateKey(QStringLiteral("sk-local-slow")); // 200 ms between events
    // The task is started but not awaited, because the cancel has to come while the answer is
    // still arriving.
    auto asking = logic.sendMessage(QStringLiteral("你好，请介绍一下你自己"));
    // Waiting here keeps the event loop running, so the stream goes on. More than four characters
    // must be there before the cancel, so that there is text to keep and to charge for.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return last().status == MsgStatus::waiting && last().content.size() > 4; }, 10000));
    chat.cancelSend();
    // The task has to finish before the entry, the charge and the stored row can be read as final.
    QCoro::waitFor(asking);
    EXPECT_EQ(last().status, MsgStatus::typing);
    EXPECT_FALSE(last().content.isEmpty());
    const int cost = last().cost;
    EXPECT_GT(cost, 0);
    EXPECT_EQ(coinOnceCharged(200 - cost), 200 - cost);
    EXPECT_EQ(storedRows().size(), 2);
    EXPECT_EQ(storedRows().last().content, last().content);
}

TEST_F(Answering, ARefusedServiceKeyIsReplacedByAFreshOneAndTheQuestionResent)
{
    signIn();
    // Set after signing in, so that the question goes out with a key the service refuses.
    user.updateKey(QStringLiteral("sk-not-known"));
    ask(QStringLiteral("你好"));
    EXPECT_EQ(last().status, MsgStatus::typing) << last().content.toStdString();
    EXPECT_TRUE(user.state().serverKeyState.value.startsWith(QStringLiteral("sk-local-test-key-")));
    EXPECT_EQ(storedRows().size(), 2); // one question
}

TEST_F(Answering, APrivateKeyRefusedOnTheVisitorRoadEndsInAnErrorText)
{
    guard.secrets->write(prefkeys::kPrivateOpenAiKey, QStringLiteral("sk-wrong"));
    ASSERT_TRUE(QCoro::waitFor(user.init(UserState::visitor())));
    ask(QStringLiteral("你好"));
    // Unlike the service key in the test before, a visitor's own key is not replaced: the refusal
    // is the final result.
    EXPECT_EQ(last().status, MsgStatus::error);
    EXPECT_EQ(last().type, kMessageTypeSystem);
    EXPECT_TRUE(notifier->notices.isEmpty())
        << notifier->notices.join(QLatin1Char('|')).toStdString(); // no resend
}

TEST_F(Answering, AnEmptyAnswerOrAGatewayTimeOutIsResentOnceWithoutASecondQuestion)
{
    struct Case {
        const char* name;
        QList<ScriptedHttpServer::Step> first;
    };
    // A stream that ends properly without any text and an error page in place of a stream must
    // both lead to the same single resend.
    const QList<Case> cases{
        {"empty answer", ScriptedHttpServer::streamScript({"data: [DONE]\n\n"})},
        {"504", ScriptedHttpServer::plainAnswer(504, "<html>Gateway Time-out</html>")},
    };
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are emptied for each case, because the counts of notices and stored questions below
        // are meant for one round.
        chat.clear();
        notifier->notices.clear();
        ScriptedHttpServer openAi;
        int requests = 0;
        openAi.setResponder([&](const ScriptedHttpServer::Request&) {
            return ++requests == 1 ? c.first
                                   : ScriptedHttpServer::streamScript(
                                         {ScriptedHttpServer::contentEvent(QStringLiteral("第二次的回答")),
                                          "data: [DONE]\n\n"});
        });
        useProxy(openAi.baseUrl());
        ask(QStringLiteral("你好"));
        // Every request after the first would get the good answer, so it is this count that shows
        // there was exactly one resend.
        EXPECT_EQ(requests, 2);
        EXPECT_EQ(notifier->notices,
                  QStringList{QStringLiteral("问题有点复杂, zu正在努力思考, 再等会儿吧!")});
        EXPECT_EQ(last().content, QStringLiteral("第二次的回答"));
        int questions = 0;
        for (const MessagePo& row : storedRows())
            questions += row.type == kMessageTypeAsk;
        EXPECT_EQ(questions, 1);
    }
}

TEST_F(Answering, AFullContextOrARefusedPreChargeKeepsTheProxyOtherFailuresChangeIt)
{
    signIn();
    const QString proxy = guard.preferences->getString(prefkeys::kDynamicProxyUrl).value();
    GlobalRemoteConfig config = *services.remote.current();
    // No question fits into a limit of one token, so the context counts as full.
    config.streamUsedMaxTokenLimitGPT35 = 1;
    // A second address gives the app something to change to; with one alone, an unchanged proxy
    // would prove nothing.
    config.proxyUrlList = QStringList{proxy, QStringLiteral("http://127.0.0.1:9")};
    services.remote.install(config);
    ask(QStringLiteral("你好"));
    EXPECT_EQ(last().content,
              QStringLiteral("上下文容量已满，请 <右上角, 清空对话记录> 或者 <左上角, 关闭上下文对话> 或者 "
                             "<降低问题复杂度> ~"));
    EXPECT_EQ(guard.preferences->getString(prefkeys::kDynamicProxyUrl), proxy);

    config.streamUsedMaxTokenLimitGPT35 = 30000;
    services.remote.install(config);
    // This is not the zero balance that gets the coin message, yet it is too little for the
    // pre-charge of a question of 400 characters.
    setBalances(0, 1);
    ask(QString(400, QChar(0x95EE)));
    EXPECT_EQ(last().content,
              QStringLiteral("当前铎值不足以支撑当前问题，请 <清空上下文> 或 <关闭GPT4> 或 <充值永久铎值> 或 "
                             "<明天再来体验>，Android/Windows/Mac 已支持充值 ~"));
    EXPECT_EQ(guard.preferences->getString(prefkeys::kDynamicProxyUrl), proxy);

    // A connection time-out draws another proxy.
    chat.clear();
    setBalances(200, 0);
    user.updateKey(QStringLiteral("sk-local-stall"));
    config.networkParam.streamReceiveTimeOutMil = 300;
    // With one address in the list the draw has a single possible result, which the last check can
    // name.
    config.proxyUrlList = QStringList{QStringLiteral("http://127.0.0.1:9")};
    services.remote.install(config);
    askUntilTimedOut(QStringLiteral("你好"));
    EXPECT_EQ(last().content, QStringLiteral("请求超时, 请更换网络或者稍后重试 ~"));
    EXPECT_EQ(guard.preferences->getString(prefkeys::kDynamicProxyUrl), QStringLiteral("http://127.0.0.1:9"));
}

TEST_F(Answering, TwoCloseFailuresToReachTheServiceSwitchTheSecurityModeOn)
{
    signIn();
    // The test counts on nothing listening on this port, so every attempt fails to connect.
    useProxy(QStringLiteral("http://127.0.0.1:9"));
    const UserState state = user.state();
    AiChatBloc::OnCost noCost;
    AiChatBloc::OnSuccess noSuccess;
    QCoro::waitFor(chat.send(QStringLiteral("你好"), noCost, noSuccess, state)); // no resend offered
    EXPECT_TRUE(last().content.endsWith(QStringLiteral(
        ", 无法访问芬铎服务器，可以尝试到 <我的页面> 切换到 <安全模式> 或者 <切换网络，重启APP>")))
        << last().content.toStdString();
    // A preference that was never stored counts as off here, as one failure must not switch the
    // mode on.
    EXPECT_FALSE(guard.preferences->getBool(prefkeys::kAutoEnableSecurity).value_or(false));
    // Moves the test clock by ten seconds without waiting; failures this far apart still count as
    // close.
    guard.clock->advanceMs(10'000);
    QCoro::waitFor(chat.send(QStringLiteral("你好"), noCost, noSuccess, state));
    EXPECT_TRUE(guard.preferences->getBool(prefkeys::kAutoEnableSecurity).value_or(false));

    // In security mode the advice is to leave it, and the automatic mode ends.
    GlobalRemoteConfig config = *services.remote.current();
    config.networkParam.securityProxyUrl = QStringList{QStringLiteral("http://127.0.0.1:9/security")};
    services.remote.install(config);
    QCoro::waitFor(chat.send(QStringLiteral("你好"), noCost, noSuccess, state));
    EXPECT_TRUE(last().content.contains(QStringLiteral("关闭 <安全模式>"))) << last().content.toStdString();
    // The default is true on purpose: the check passes only if false was really stored, not if the
    // preference is missing.
    EXPECT_FALSE(guard.preferences->getBool(prefkeys::kAutoEnableSecurity).value_or(true));
}
