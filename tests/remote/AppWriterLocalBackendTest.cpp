/*
 * Checks coin charging and the handing out of service keys against a local backend. For the
 * charges, setBalances first writes known balances straight into the user's coin document; then
 * cutDownCoin is called, and getCoinOrFull reads the result back. The key test also looks into the
 * secret store, where the GPT-4 key has to be found together with its address.
 */
#include "remote/AppWriterRepository.h"
#include "remote/Gpt4RequestData.h"
#include "storage/PreferenceKeys.h"
#include "support/LocalBackend.h"

#include <QCoro/QCoroTask>

using namespace fenx;

namespace {

class AppWriterLocalBackend : public test::LocalBackendTest {
protected:
    AppWriterRepository repository{services};

    void SetUp() override
    {
        LocalBackendTest::SetUp();
        repository.initAppWriter();
    }

    // Sets the signed-in user's balances on the backend; no refill is due afterwards.
    void setBalances(const QString& userId, qint64 daily, qint64 permanent)
    {
        const QStringList queries{BackendClient::equalQuery(QStringLiteral("userId"), userId)};
        const auto documents = QCoro::waitFor(repository.client().listDocuments(
            QStringLiteral("TEST_DATABASE_ID"), QStringLiteral("TEST_COLLECTION_ID_FENX_COIN"), queries));
        // A failed ASSERT leaves only this helper, not the test that called it, and it needs the
        // void return type. Exactly one document must match, because its id is used for the
        // update.
        ASSERT_TRUE(documents.ok() && documents.value().size() == 1);
        nlohmann::json data;
        data["fenxCoin"] = daily;
        data["fenxCoinVip"] = permanent;
        const auto documentId = QString::fromStdString(documents.value()[0]["$id"].get<std::string>());
        ASSERT_TRUE(QCoro::waitFor(repository.client().updateDocument(
                                       QStringLiteral("TEST_DATABASE_ID"),
                                       QStringLiteral("TEST_COLLECTION_ID_FENX_COIN"), documentId, data))
                        .ok());
        // Records the present moment as the last refill, so getCoinOrFull returns the stored
        // balances instead of filling up the daily one.
        guard.preferences->setInt(prefkeys::kFullCoinUpdateTime, guard.clock->nowMs());
    }
};

} // namespace

TEST_F(AppWriterLocalBackend, ChargesFallOnTheDailyBalanceFirstAndNeitherGoesBelowZero)
{
    const AuthResult user = registerFresh(repository);
    struct Case {
        qint64 daily, permanent, amount;
        Coin expected;
    };
    // A charge of 150 on 100 daily and 1000 permanent takes 100 from the first and 50 from the
    // second, leaving 0 and 950. With only 20 permanent, 120 is taken and the other 30 is dropped.
    // A charge of 30 fits into the daily 100, so the permanent 5 is untouched.
    const QList<Case> cases{
        {100, 1000, 150, {0, 950}},
        {100, 20, 150, {0, 0}},
        {100, 5, 30, {70, 5}},
        {0, 0, 10, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        setBalances(user.userId, c.daily, c.permanent);
        EXPECT_EQ(QCoro::waitFor(repository.cutDownCoin(user.userId, c.amount)), c.expected);
        EXPECT_EQ(QCoro::waitFor(repository.getCoinOrFull(user.userId)), c.expected); // as stored
    }
}

TEST_F(AppWriterLocalBackend, AUserWithoutACoinDocumentIsNotCharged)
{
    registerFresh(repository);
    // No value, as opposed to a zero balance, tells the caller that nothing was charged.
    EXPECT_EQ(QCoro::waitFor(repository.cutDownCoin(QStringLiteral("someone-else"), 10)), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(repository.getCoinOrFull(QStringLiteral("someone-else"))), Coin{});
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("数据初始化失败，请重新登录!"));
}

TEST_F(AppWriterLocalBackend, ServiceKeysForSignedInUsers)
{
    registerFresh(repository);
    const auto key = QCoro::waitFor(repository.requestKey());
    ASSERT_TRUE(key.status) << key.msg.toStdString();
    EXPECT_TRUE(key.data->startsWith(QStringLiteral("sk-local-test-key-000")));

    const auto gpt4 = QCoro::waitFor(repository.requestKey(true));
    ASSERT_TRUE(gpt4.status) << gpt4.msg.toStdString();
    EXPECT_TRUE(gpt4.data->startsWith(QStringLiteral("sk-local-gpt4-")));
    // Asking with true also stores the key and its address as a side effect, and both must match
    // what was returned.
    const auto stored = readGpt4RequestData(*guard.secrets);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->key, *gpt4.data);
    EXPECT_EQ(stored->url, service->origin());

    const auto config = QCoro::waitFor(repository.initRequest());
    ASSERT_TRUE(config.status) << config.msg.toStdString();
    EXPECT_TRUE(config.data->startsWith(QLatin1Char('{')));
    EXPECT_TRUE(QCoro::waitFor(repository.requestLog(12, 1.0, false, services.user.id())).status);
}
