/*
 * Checks the token range estimated before a question is sent: no value for free questions,
 * otherwise a lower bound from the prompt's fee and an upper bound that adds 2048 for the answer.
 * The prompt's size is the grapheme count of the context's JSON text, so that counting is tested
 * first. Fees and switches come from the remote config, which has to be installed in the guard's
 * services before the estimate is asked for.
 */
#include "chat/NextTokenCost.h"
#include "remote/GlobalRemoteConfig.h"
#include "support/ContextGuard.h"
#include "util/Graphemes.h"

#include <gtest/gtest.h>

using namespace fenx;

namespace {

// The emoji with a skin tone and the e with a combining accent are several code units but one
// grapheme each, so an estimate based on QString::size() would miss the expected counts.
AiChatState conversation()
{
    Message answer = Message::answer(MsgStatus::success, QStringLiteral("你好👋🏽"));
    return AiChatState{}.copyWith({.messages = QList<Message>{Message::ask(QStringLiteral("hi")), answer,
                                                              Message::ask(QStringLiteral("e\u0301"))}});
}

// The JSON text the estimate counts, for the given conversation: compact, characters unescaped.
qint64 promptOf(const AiChatState& state)
{
    return graphemeCount(QString::fromStdString(state.messages.contextApiData().dump()));
}

} // namespace

TEST(Graphemes, CountsUserPerceivedCharacters)
{
    EXPECT_EQ(graphemeCount(QString()), 0);
    EXPECT_EQ(graphemeCount(QStringLiteral("abc")), 3);
    EXPECT_EQ(graphemeCount(QStringLiteral("汉字")), 2);
    EXPECT_EQ(graphemeCount(QStringLiteral("👋🏽")), 1);
    EXPECT_EQ(graphemeCount(QStringLiteral("e\u0301")), 1);
    // Zero-width joiners bind three emoji into one visible family, so five code points count as 1.
    EXPECT_EQ(graphemeCount(QStringLiteral("👨‍👩‍👧")), 1);
}

TEST(NextTokenCost, FreeQuestionsHaveNoEstimate)
{
    test::ContextGuard guard;
    Services& services = guard.services;
    const AiChatState state = conversation();
    EXPECT_FALSE(mayNextTokenCost(services, state, {.useApp = true}));
    EXPECT_FALSE(mayNextTokenCost(services, state, {.usePrivateKey = true}));
    EXPECT_TRUE(mayNextTokenCost(services, state, {.useGPT4 = true, .usePrivateKey = true}));
}

TEST(NextTokenCost, RangeFollowsContextAndGpt4)
{
    test::ContextGuard guard;
    Services& services = guard.services;
    GlobalRemoteConfig config = GlobalRemoteConfig::defaults(services);
    config.gpt35StreamFee = 2.0;
    config.gpt4StreamFee = 16.0;
    config.gpt4Fee = 8;
    services.remote.install(config);
    const AiChatState state = conversation();
    const qint64 prompt = promptOf(state);
    ASSERT_GT(prompt, 0);

    EXPECT_EQ(mayNextTokenCost(services, state, {}), std::make_pair(qint64(0), qint64(2048)));
    EXPECT_EQ(mayNextTokenCost(services, state, {.useContext = true}),
              std::make_pair(2 * prompt, 2048 + 2 * prompt));
    // gpt4Fee scales both bounds, gpt4StreamFee the prompt alone: a prompt of 100 gives 8 * 1600 =
    // 12800 up to 8 * (2048 + 1600) = 29184.
    EXPECT_EQ(mayNextTokenCost(services, state, {.useContext = true, .useGPT4 = true}),
              std::make_pair(8 * 16 * prompt, 8 * (2048 + 16 * prompt)));
}

TEST(NextTokenCost, OnlyTheLastContextSizeEntriesCount)
{
    test::ContextGuard guard;
    Services& services = guard.services;
    AiChatState state = conversation();
    OpenAiConfig one = state.openAiConfig;
    one.contextSize = 1;
    const AiChatState lastOnly = state.copyWith({.openAiConfig = one});
    // The one entry left makes 31 graphemes: 30 of JSON around the accented e, which counts as 1.
    // The accent is appended as a QChar because a raw string literal does not expand escapes.
    const qint64 expected = graphemeCount(QString::fromStdString(R"([{"role":"user","content":"e)") +
                                          QChar(0x301) + QStringLiteral("\"}]"));
    EXPECT_EQ(mayNextTokenCost(services, lastOnly, {.useContext = true})->first, expected);
}

TEST(NextTokenCost, RemoteSwitchEntryHidesTheHintForEveryone)
{
    test::ContextGuard guard;
    Services& services = guard.services;
    GlobalRemoteConfig config = GlobalRemoteConfig::defaults(services);
    config.newFunctionList.append(NewFunction{QStringLiteral("EnableFenxCoinCostHint"), 1.0,
                                              QStringLiteral("all"), QStringLiteral("1.0.0")});
    services.remote.install(config);
    EXPECT_FALSE(mayNextTokenCost(services, conversation(), {.useContext = true}));
}
