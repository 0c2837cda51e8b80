#include "chat/OpenAiRepository.h"
#include "chat/StreamMarkers.h"
#include "remote/GlobalRemoteConfig.h"
#include "support/ClockDrive.h"
#include "support/ContextGuard.h"
#include "support/SharedLocalService.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fenx;

namespace {

// A question asked of the local service as the chat page would ask it, with the service told how to
// misbehave through the base URL.
class LocalServiceStream : public test::SharedLocalService {
protected:
    test::ContextGuard guard;

    // Refers into guard, so guard has to be declared above it and above repository: members are
    // built in this order and destroyed in reverse.
    Services& services = guard.services;
    OpenAiRepository repository{services};
    QStringList updates;

    void SetUp() override
    {
        // Works on a copy of the current configuration and installs that, so the settings not
        // touched here keep their values.
        GlobalRemoteConfig config = *services.remote.current();
        // Generous enough for a loaded machine; the stall and delay modes below last far longer.
        config.networkParam.streamRequestTimeOutMil = 3000;
        config.networkParam.streamReceiveTimeOutMil = 3000;
        services.remote.install(config);
    }

    OpenAiAnswer ask(const QString& question, const QString& modes = {},
                     const QString& key = QStringLiteral("sk-local-test-key-0001"))
    {
        const QString base =
            service->origin() + (modes.isEmpty() ? QString() : QStringLiteral("/mode/") + modes);
        nlohmann::ordered_json context = nlohmann::ordered_json::array();
        context.push_back({{"role", "user"}, {"content", question.toStdString()}});
        auto task = repository.chatStream(
            OpenAiConfig{}, {}, [this](const OpenAiAnswer& answer) { updates << answer.showResult; }, context,
            base, key, false, false, false);
        // A tenth of the time-outs per turn: they still leave the service a good real second.
        return test::awaitAdvancing(*guard.clock, std::move(task), 30);
    }
};

} // namespace

TEST_F(LocalServiceStream, TheAnswerArrivesPieceByPiece)
{
    const OpenAiAnswer answer =
        ask(QStringLiteral("你好，请介绍一下你自己"), QStringLiteral("event-delay-ms=2"));
    EXPECT_TRUE(answer.showResult.startsWith(QStringLiteral("【本地应答】")))
        << answer.showResult.toStdString();
    EXPECT_GT(answer.totalTokens, 0);
    ASSERT_GE(updates.size(), 3);
    EXPECT_EQ(updates.last(), answer.showResult);
    for (qsizetype i = 1; i < updates.size(); ++i)
        EXPECT_TRUE(updates[i].startsWith(updates[i - 1])) << "the answer only grows";
}

TEST_F(LocalServiceStream, ServerVariantsYieldTheSameAnswer)
{
    const QString plain = ask(QStringLiteral("讲讲 python 代码")).showResult;
    ASSERT_FALSE(markers::isMarker(plain));
    for (const char* modes : {"split=1", "split=random:7", "coalesce=all", "crlf", "nospace", "comments",
                              "crlf,nospace,comments,split=random:3", "usage"})
        EXPECT_EQ(ask(QStringLiteral("讲讲 python 代码"), QString::fromLatin1(modes)).showResult, plain)
            << modes;
}

TEST_F(LocalServiceStream, FailuresEndAsTheirMarkers)
{
    // The marker depends on how far the answer got. With time-outs of 3000 ms, a 30000 ms stall
    // ends as a connect time-out when no text came, as a cancel once two pieces have, and as an
    // empty answer when even the head is late.
    const struct {
        const char* modes;
        const char* key;
        QString marker;
    } cases[] = {
        {"", "sk-wrong", markers::kInvalidApiKey},
        {"status=401", "sk-local-test-key-0001", markers::kInvalidApiKey},
        {"status=429", "sk-local-test-key-0001", markers::kInvalidApiKey},
        {"status=504", "sk-local-test-key-0001", markers::kContentEmpty},
        {"status=500", "sk-local-test-key-0001", markers::kContentEmpty},
        {"status=404", "sk-local-test-key-0001", markers::kContentEmpty},
        {"stall-ms=30000", "sk-local-test-key-0001", markers::kConnectTimeout},
        {"stall-ms=30000,stall-after=2", "sk-local-test-key-0001", markers::kCancel},
        {"head-delay-ms=30000", "sk-local-test-key-0001", markers::kContentEmpty},
        {"error-midstream", "sk-local-test-key-0001", markers::kInvalidApiKey},
    };
    for (const auto& c : cases) {
        const OpenAiAnswer answer =
            ask(QStringLiteral("hello"), QString::fromLatin1(c.modes), QString::fromLatin1(c.key));
        EXPECT_EQ(answer.showResult, c.marker) << c.modes << " " << c.key;
    }
}

TEST_F(LocalServiceStream, ADroppedConnectionKeepsWhatArrived)
{
    const QString full = ask(QStringLiteral("hello")).showResult;
    // The first ask has left the full answer's texts here; without clearing, the checks below
    // could pass on those.
    updates.clear();
    // The service cuts the connection after two pieces. Qt reports such a cut either as a closed
    // connection (a cancel) or as the end of the answer; either way the text that came stays.
    const QString result = ask(QStringLiteral("hello"), QStringLiteral("drop-after=2")).showResult;
    ASSERT_FALSE(updates.isEmpty());
    EXPECT_FALSE(updates.last().isEmpty());
    EXPECT_TRUE(full.startsWith(updates.last()));
    EXPECT_LT(updates.last().size(), full.size());
    EXPECT_TRUE(result == markers::kCancel || result == updates.last()) << result.toStdString();
}

TEST_F(LocalServiceStream, AContextTooLongForTheModelIsAFullContext)
{
    EXPECT_EQ(ask(QString(6000, QLatin1Char('x'))).showResult, markers::kContextFull);
}
