/*
 * Checks how UserBloc works out a user's state from the stored switches, the stored keys, the
 * remote switches and the backend's answers, and what it writes back. Tests lay out the stores
 * first, then run init, which resolves the record into a published state, passes part of it to
 * services.user and, for a signed-in user, saves the outcome. Because of that save, a test that
 * runs init twice on the same wishes has to store them again in between. The last three tests
 * check private keys against local HTTP servers.
 */
#include "account/UserBloc.h"
#include "chat/OpenAiRepository.h"
#include "platform/FileKeySecretStore.h"
#include "remote/AppWriterRepository.h"
#include "remote/AuthResult.h"
#include "remote/FunctionSwitch.h"
#include "storage/PreferenceKeys.h"
#include "support/FakeBackend.h"
#include "support/LocalBackend.h"
#include "support/RemoteSwitch.h"
#include "support/ScriptedHttpServer.h"
#include "support/SignedInUserSetter.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

using namespace fenx;

namespace {

// The user state over a fake backend that refuses every function unless a test says otherwise.
class UserBlocTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    Services& services = guard.services;
    std::shared_ptr<test::RecordingNotifier> notifier = std::make_shared<test::RecordingNotifier>();
    test::FakeBackend backend;
    std::unique_ptr<AppWriterRepository> repository;
    std::unique_ptr<UserBloc> bloc;

    void SetUp() override
    {
        services.notifier = notifier;
        // Set before the repository and the bloc are built, so both start with the fake backend's
        // address and a signed-in user id in place.
        services.settings.set(QStringLiteral("backendEndpoint"), backend.server.baseUrl() + "/v1");
        services.remote.resetToDefaults();
        test::SignedInUserSetter::setId(services, QStringLiteral("u1"));
        repository = std::make_unique<AppWriterRepository>(services);
        bloc = std::make_unique<UserBloc>(services, *repository);
    }

    static UserState signedIn(bool enableGPT4 = false)
    {
        return UserState::signedIn(
            UserPerformance{QStringLiteral("13900000000"), QStringLiteral("u1"), QString(),
                            QStringLiteral("assets/images/default_avatar.png"), 100, 50, enableGPT4});
    }

    void storeSwitches(const char* json)
    {
        // Replaces the whole record without telling the bloc; its state takes the new switches
        // only at the next init.
        guard.preferences->setString(prefkeys::kUserConfig, QString::fromUtf8(json));
    }
    void storeKey(const QString& name, const QString& key) { guard.secrets->write(name, key); }
    nlohmann::ordered_json storedSwitches() const
    {
        // A record must have been saved before, as the optional is dereferenced here.
        return nlohmann::ordered_json::parse(
            guard.preferences->getString(prefkeys::kUserConfig)->toStdString());
    }
};

} // namespace

TEST_F(UserBlocTest, AVisitorStartsWithTheStoredPrivateKeyAndWithoutGPT4OrAutoCode)
{
    // The record wishes for everything at once, even for two things that exclude each other, so
    // each false below is init's decision and not the stored value.
    const char* record =
        R"({"usePrivateKey":true,"useContext":true,"type":"Visitor","useNet":true,"useGPT4":true,"useApp":true})";
    storeSwitches(record);
    storeKey(prefkeys::kPrivateOpenAiKey, QStringLiteral("sk-mine"));
    ASSERT_TRUE(QCoro::waitFor(bloc->init(UserState::visitor())));
    const UserState& state = bloc->state();
    EXPECT_TRUE(state.isVisitor());
    // KeyStatus::exist marks a key taken from the store without a check, which is why no backend
    // call is seen below; a key just fetched or checked has success.
    EXPECT_EQ(state.aiKeyState, (AiKeyState{KeyStatus::exist, QStringLiteral("sk-mine")}));
    EXPECT_EQ(state.serverKeyState, AiKeyState{});
    EXPECT_TRUE(state.useContext);
    EXPECT_FALSE(state.useNet); // context and web search exclude each other
    EXPECT_FALSE(state.useGPT4);
    EXPECT_FALSE(state.useApp);
    EXPECT_TRUE(state.usePrivateKey);
    // Compared as text: saving the resolved switches would have turned useNet, useGPT4 and useApp
    // to false here.
    EXPECT_EQ(guard.preferences->getString(prefkeys::kUserConfig),
              QString::fromUtf8(record)); // nothing saved
    EXPECT_TRUE(backend.calls.isEmpty());
}

TEST_F(UserBlocTest, AServiceKeyFetchedWithinADayIsReusedWithoutAsking)
{
    test::setSwitch(services.remote, funckeys::kEnableGPT4, false);
    storeKey(prefkeys::kServerOpenAiKey, QStringLiteral("sk-service"));
    // One hour old, 3,600,000 ms, well within the day. After 24 hours more it is 25 hours old and
    // is fetched again.
    guard.preferences->setInt(prefkeys::kServerOpenAiKeyUpdateTime, guard.clock->nowMs() - 3600'000);
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn())));
    EXPECT_EQ(bloc->state().serverKeyState, (AiKeyState{KeyStatus::exist, QStringLiteral("sk-service")}));
    EXPECT_TRUE(backend.calls.isEmpty());
    EXPECT_EQ(storedSwitches()["type"], "User");

    // A day later it is fetched again, and the fetch time noted.
    guard.clock->advanceMs(24 * 3600'000);
    backend.functions["Api-Key-Request"] = R"({"code":1,"message":"ok","apiKeys":["sk-fresh"]})";
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn())));
    EXPECT_EQ(bloc->state().serverKeyState, (AiKeyState{KeyStatus::success, QStringLiteral("sk-fresh")}));
    EXPECT_EQ(guard.secrets->read(prefkeys::kServerOpenAiKey).value, QStringLiteral("sk-fresh"));
    EXPECT_EQ(guard.preferences->getInt(prefkeys::kServerOpenAiKeyUpdateTime), guard.clock->nowMs());

    // A refused request leaves the service key empty.
    guard.clock->advanceMs(24 * 3600'000);
    backend.functions.remove("Api-Key-Request");
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn())));
    // The key is now exactly 24 hours old, and that already counts as too old: otherwise the
    // stored sk-fresh would be in the state instead of an empty key.
    EXPECT_EQ(bloc->state().serverKeyState, AiKeyState{});
}

TEST_F(UserBlocTest, GPT4StaysOffWithoutAGPT4KeyAndWebSearchFollowsItsSwitch)
{
    storeSwitches(R"({"usePrivateKey":false,"useContext":false,"useNet":true,"useGPT4":true,"useApp":true})");
    // This user may use GPT-4, but the backend refuses the key request, and without a key the wish
    // in the record is dropped.
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn(true))));
    EXPECT_FALSE(bloc->state().useGPT4);
    EXPECT_TRUE(bloc->state().useNet);
    EXPECT_TRUE(bloc->state().useApp);
    EXPECT_TRUE(services.user.useAutoCode());

    backend.functions["New-GPT4-Api-Key-Request"] =
        R"({"code":1,"message":"ok","gpt4Data":{"key":"sk-g4","url":"","securityUrl":"","type":1}})";
    storeSwitches(R"({"usePrivateKey":false,"useContext":false,"useNet":true,"useGPT4":true,"useApp":true})");
    // The remote switches outrank the record: it still asks for web search and auto code, and both
    // end up off.
    test::setSwitch(services.remote, funckeys::kEnableNet, false);
    test::setSwitch(services.remote, funckeys::kEnableAutoCode, false);
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn(true))));
    EXPECT_TRUE(bloc->state().useGPT4);
    EXPECT_EQ(services.user.gpt4Key(), QStringLiteral("sk-g4"));
    EXPECT_FALSE(bloc->state().useNet);
    EXPECT_FALSE(bloc->state().useApp);
    EXPECT_FALSE(services.user.useAutoCode());
    EXPECT_EQ(storedSwitches()["useGPT4"], true);
    EXPECT_EQ(storedSwitches()["performance"]["coinVip"], 50);
}

TEST_F(UserBlocTest, AfterSignOutTheRunReadsAVisitorsValues)
{
    backend.functions["New-GPT4-Api-Key-Request"] =
        R"({"code":1,"message":"ok","gpt4Data":{"key":"sk-g4","url":"","securityUrl":"","type":1}})";
    storeSwitches(R"({"usePrivateKey":false,"useGPT4":true,"useApp":true})");
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn(true))));
    ASSERT_TRUE(services.user.useAutoCode());
    ASSERT_FALSE(services.user.gpt4Key().isEmpty());

    ASSERT_TRUE(QCoro::waitFor(bloc->becomeVisitor()));
    EXPECT_TRUE(bloc->state().isVisitor());
    // A visitor's chat would otherwise greet and answer in dudo mode, or ask GPT-4 with the old key.
    EXPECT_FALSE(services.user.useAutoCode());
    EXPECT_TRUE(services.user.gpt4Key().isEmpty());
    // A visitor is in the private mode even with no key stored, unlike a signed-in user, for whom
    // init turns it off.
    EXPECT_TRUE(services.user.usePrivateKey());
}

TEST_F(UserBlocTest, ThePrivateKeyIsUsedOnlyWhenStoredAndChosen)
{
    storeSwitches(R"({"usePrivateKey":true})");
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn())));
    EXPECT_FALSE(bloc->state().usePrivateKey); // chosen but no key stored
    EXPECT_FALSE(services.user.usePrivateKey());

    storeKey(prefkeys::kPrivateOpenAiKey, QStringLiteral("sk-mine"));
    storeSwitches(R"({"usePrivateKey":true})");
    // Drops the calls of the first init, which had no private key and could ask for a service key;
    // the check at the end is about the second init alone.
    backend.calls.clear();
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn())));
    EXPECT_TRUE(bloc->state().usePrivateKey);
    EXPECT_TRUE(services.user.usePrivateKey());
    EXPECT_EQ(bloc->state().serverKeyState, AiKeyState{});
    EXPECT_FALSE(backend.functionsCalled().contains(QStringLiteral("Api-Key-Request")));
}

TEST_F(UserBlocTest, AKeyTheSecretStoreRefusesPublishesNothing)
{
    QTemporaryDir dir;
    auto values = std::make_shared<MemoryPreferences>();
    services.platform.secrets = FileKeySecretStore::open(dir.filePath(QStringLiteral("secret.key")), values);
    // Written past the secret store into the preferences under it. Text that the store cannot open
    // is refused, which is a different answer from a key that is absent.
    values->setString(prefkeys::kPrivateOpenAiKey, QStringLiteral("not base64 at all!"));
    int published = 0;
    auto subscription = bloc->listen([&](const UserState&) { ++published; });
    // A refused read makes init give false before anything is published, so the failure is not
    // taken for "no key stored" and listeners see no half-resolved state.
    EXPECT_FALSE(QCoro::waitFor(bloc->init(signedIn())));
    EXPECT_EQ(published, 0);
}

TEST_F(UserBlocTest, SwitchesExcludeEachOtherAndAreSaved)
{
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn())));
    ASSERT_TRUE(bloc->state().useContext);
    // Turning web search on puts context off, and the reverse; turning GPT-4 on puts context off
    // as well.
    bloc->toggleUseNet();
    EXPECT_TRUE(bloc->state().useNet);
    EXPECT_FALSE(bloc->state().useContext);
    bloc->toggleUseContext();
    EXPECT_TRUE(bloc->state().useContext);
    EXPECT_FALSE(bloc->state().useNet);
    bloc->toggleUseGPT4();
    EXPECT_TRUE(bloc->state().useGPT4);
    EXPECT_FALSE(bloc->state().useContext);
    bloc->toggleUseApp();
    EXPECT_TRUE(services.user.useAutoCode());
    // No key is stored, yet the toggle flips the choice to true; it is init that weighs the choice
    // against the stored key.
    bloc->toggleUseKey();
    // Ordered JSON compares its keys in sequence, so this fixes the order of the saved fields as
    // well as their values.
    EXPECT_EQ(storedSwitches(), nlohmann::ordered_json::parse(R"({"usePrivateKey":true,"useContext":false,
        "performance":{"username":"13900000000","userId":"u1","phone":"","avatar":"assets/images/default_avatar.png",
        "coin":100,"coinVip":50,"enableGPT4":false},"type":"User","useNet":false,"useGPT4":true,"useApp":true})"));
    EXPECT_FALSE(storedSwitches().dump().find("sk-") != std::string::npos);
}

TEST_F(UserBlocTest, UserChangesReachTheStateAndTheStoredAccountRecord)
{
    // The bloc is a visitor until init has run, which is why this change is dropped.
    bloc->updateUser({QStringLiteral("a.png"), 1, 2, QStringLiteral("n")});
    EXPECT_EQ(bloc->state(), UserState::visitor()); // nothing for a visitor

    AuthResult record;
    record.userId = QStringLiteral("u1");
    guard.preferences->setString(prefkeys::kLoginResult, record.toJsonText());
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn())));
    // An avatar or name left empty keeps its old value; only the two coin numbers change.
    bloc->updateUser({{}, 7, 8, {}});
    EXPECT_EQ(bloc->state().performance->coin, 7);
    EXPECT_EQ(bloc->state().performance->coinVip, 8);
    EXPECT_EQ(bloc->avatar(), QStringLiteral("assets/images/default_avatar.png"));
    const auto stored = AuthResult::fromJsonText(*guard.preferences->getString(prefkeys::kLoginResult));
    // The account record keeps the coins under roleId, so coin 7 is looked for there.
    EXPECT_EQ(stored->roleId, 7);
    EXPECT_EQ(stored->coinVip, 8);
}

TEST_F(UserBlocTest, APrivateKeyIsTriedBeforeItIsKept)
{
    // The local service knows one key; the others are refused as OpenAI refuses them.
    QTemporaryDir dir;
    test::LocalServiceProcess service(dir.path());
    QString problem;
    ASSERT_TRUE(service.start(&problem)) << problem.toStdString();
    // A copy is changed and then installed as a whole; the key check goes to the addresses in
    // proxyUrlList.
    GlobalRemoteConfig config = *services.remote.current();
    config.proxyUrlList = QStringList{service.origin()};
    services.remote.install(config);
    OpenAiRepository client{services};
    ASSERT_TRUE(QCoro::waitFor(bloc->init(signedIn())));

    QList<KeyStatus> statuses;
    // Subscribed after init, so the list holds the states of the key check alone: checking when it
    // starts, then its outcome.
    auto subscription = bloc->listen([&](const UserState& state) { statuses << state.aiKeyState.status; });
    QCoro::waitFor(bloc->setKey(QStringLiteral("sk-wrong"), client));
    EXPECT_EQ(statuses, (QList<KeyStatus>{KeyStatus::checking, KeyStatus::error}));
    EXPECT_FALSE(bloc->state().usePrivateKey);
    const QString refusal = QStringLiteral(
        "密钥无效, "
        "由于官方政策(与芬铎无关)，密钥的使用需要付费，请检查您的密钥有足够的额度，并且额度没有过期！");
    EXPECT_EQ(notifier->notices.last(), refusal);
    EXPECT_TRUE(bloc->state().aiKeyState.value.isEmpty()); // the refusal is told, never kept as a key
    EXPECT_TRUE(guard.secrets->names().isEmpty());

    // The same bloc takes the key the local service knows after having refused another; only now
    // is the private mode on and the key stored.
    QCoro::waitFor(bloc->setKey(QStringLiteral("sk-local-test-key-0001"), client));
    EXPECT_EQ(bloc->state().aiKeyState,
              (AiKeyState{KeyStatus::success, QStringLiteral("sk-local-test-key-0001")}));
    EXPECT_TRUE(bloc->state().usePrivateKey);
    EXPECT_EQ(guard.secrets->read(prefkeys::kPrivateOpenAiKey).value,
              QStringLiteral("sk-local-test-key-0001"));
    // Keys never reach the preference store.
    EXPECT_FALSE(guard.preferences->contains(prefkeys::kPrivateOpenAiKey));
}

// A refused key change never costs the user the key in use: questions go on with it. Without one, a
// signed-in user goes back to the service's keys; a visitor has only the private mode.
TEST_F(UserBlocTest, ARefusedKeyChangeKeepsTheKeyInUseOrLeavesThePrivateMode)
{
    const QString working = QStringLiteral("sk-working");
    test::ScriptedHttpServer openAi;
    openAi.setResponder([&](const test::ScriptedHttpServer::Request& request) {
        // The working key gets a completion and any other the refusal for an invalid key, so the
        // outcome depends on the key sent alone.
        return request.headers.value("authorization") == "Bearer " + working.toUtf8()
                   ? test::ScriptedHttpServer::plainAnswer(
                         200, R"({"usage":{"total_tokens":1},"choices":[{"text":"ok"}]})")
                   : test::ScriptedHttpServer::plainAnswer(
                         401,
                         R"({"error":{"message":"Incorrect API key provided","code":"invalid_api_key"}})");
    });
    GlobalRemoteConfig config = *services.remote.current();
    config.proxyUrlList = QStringList{openAi.baseUrl()};
    services.remote.install(config);
    OpenAiRepository client{services};

    // The three flags in the middle set up the state before the change; privateModeAfter is what a
    // refused key must leave behind.
    struct Case {
        const char* name;
        bool signedIn;
        bool keyStored;
        bool privateMode;
        bool privateModeAfter;
    };
    // The second row shows that a refusal does not switch the private mode on for a user who was
    // online with a stored key. The third is the only one in which the mode is switched off, as
    // there is no key to go on with.
    const Case cases[] = {
        {"signed in, chatting with a private key", true, true, true, true},
        {"signed in, online, with a private key", true, true, false, false},
        {"signed in, in the private mode without a key", true, false, true, false},
        {"visitor with a key", false, true, true, true},
        {"visitor without a key", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one bloc and one secret store, so a key from the case before is removed
        // first.
        guard.secrets->remove(prefkeys::kPrivateOpenAiKey);
        if (c.keyStored)
            storeKey(prefkeys::kPrivateOpenAiKey, working);
        storeSwitches(c.privateMode ? R"({"usePrivateKey":true})" : R"({"usePrivateKey":false})");
        ASSERT_TRUE(QCoro::waitFor(bloc->init(c.signedIn ? signedIn() : UserState::visitor())));
        // For a signed-in user without a key init turns the private mode off, so the third case
        // has to put it back on by hand; for the visitor this changes nothing.
        if (!c.keyStored)
            bloc->updateHasKey(c.privateMode);
        ASSERT_EQ(bloc->state().usePrivateKey, c.privateMode);
        const QString kept = c.keyStored ? working : QString();

        QList<AiKeyState> published;
        auto subscription = bloc->listen([&](const UserState& state) { published << state.aiKeyState; });
        QCoro::waitFor(bloc->setKey(QStringLiteral("sk-mistyped"), client));
        // Only the status changes: the value stays the kept key, or empty, through both steps, and
        // the mistyped key is in neither published state.
        EXPECT_EQ(published, (QList<AiKeyState>{{KeyStatus::checking, kept}, {KeyStatus::error, kept}}));
        EXPECT_EQ(bloc->state().usePrivateKey, c.privateModeAfter);
        EXPECT_EQ(services.user.usePrivateKey(), c.privateModeAfter);
        if (c.signedIn) {
            EXPECT_EQ(storedSwitches()["usePrivateKey"], c.privateModeAfter);
        }
        // An absent key reads as an empty string here, which equals kept in the cases without a
        // key.
        EXPECT_EQ(guard.secrets->read(prefkeys::kPrivateOpenAiKey).value.value_or(QString()), kept);
    }
}

// The endpoint of the user's own server is kept beside the key: the base URL and model in the
// preference store, the key only in the secret store, and all of it back after a restart.
TEST_F(UserBlocTest, AKeyWithItsOwnEndpointIsCheckedThereAndComesBackAfterARestart)
{
    test::ScriptedHttpServer own;
    own.setScript(test::ScriptedHttpServer::plainAnswer(
        200, R"({"usage":{"total_tokens":1},"choices":[{"text":"ok"}]})"));
    test::ScriptedHttpServer serviceProxy;
    // The service's proxy refuses, so a check sent there by mistake would fail the key as well as
    // show up in its request list.
    serviceProxy.setScript(test::ScriptedHttpServer::plainAnswer(401, R"({"error":{"message":"not here"}})"));
    GlobalRemoteConfig config = *services.remote.current();
    config.proxyUrlList = QStringList{serviceProxy.baseUrl()};
    services.remote.install(config);
    OpenAiRepository client{services};
    const QString key = QStringLiteral("sk-own-7f3e");
    // The base URL has a path of its own, to show that it is kept: "/gateway" followed by
    // "/v1/completions" is the path seen below.
    const PrivateEndpoint endpoint{own.baseUrl() + QStringLiteral("/gateway"), QStringLiteral("qwen2:7b")};

    ASSERT_TRUE(QCoro::waitFor(bloc->init(UserState::visitor())));
    QCoro::waitFor(bloc->setKey(key, client, endpoint));
    ASSERT_EQ(bloc->state().aiKeyState, (AiKeyState{KeyStatus::success, key}));
    EXPECT_EQ(bloc->state().privateEndpoint, endpoint);
    ASSERT_EQ(own.requests().size(), 1);
    const auto& check = own.requests().first();
    EXPECT_EQ(check.path, QByteArray("/gateway/v1/completions"));
    EXPECT_EQ(check.headers.value("authorization"), "Bearer " + key.toUtf8());
    EXPECT_EQ(nlohmann::json::parse(check.body.toStdString())["model"], "qwen2:7b");
    EXPECT_TRUE(serviceProxy.requests().isEmpty());

    EXPECT_EQ(guard.preferences->getString(prefkeys::kPrivateOpenAiBaseUrl), endpoint.baseUrl);
    EXPECT_EQ(guard.preferences->getString(prefkeys::kPrivateOpenAiModel), endpoint.model);
    // Walks every stored preference and not just the known names, so a key saved inside another
    // record is found too.
    for (const QString& name : guard.preferences->keys())
        EXPECT_FALSE(guard.preferences->getString(name).value_or(QString()).contains(key))
            << name.toStdString();
    EXPECT_EQ(guard.secrets->read(prefkeys::kPrivateOpenAiKey).value, key);

    for (const UserState& given : {UserState::visitor(), signedIn()}) {
        // A new bloc over the same services finds only what the stores kept, as after a restart.
        // The status is exist and not success, since nothing is checked again.
        UserBloc restarted(services, *repository);
        ASSERT_TRUE(QCoro::waitFor(restarted.init(given)));
        EXPECT_EQ(restarted.state().aiKeyState, (AiKeyState{KeyStatus::exist, key}));
        EXPECT_EQ(restarted.state().privateEndpoint, endpoint);
    }

    // An address written into the store by hand is held to the same rule as one typed in the panel.
    guard.preferences->setString(prefkeys::kPrivateOpenAiBaseUrl,
                                 QStringLiteral("http://gateway.example.com"));
    UserBloc edited(services, *repository);
    ASSERT_TRUE(QCoro::waitFor(edited.init(UserState::visitor())));
    // The plain-http address of another host is dropped, while the model name beside it is kept.
    EXPECT_EQ(edited.state().privateEndpoint, (PrivateEndpoint{QString(), endpoint.model}));

    // Emptied fields go back to the service's proxies and leave nothing stored.
    serviceProxy.setScript(test::ScriptedHttpServer::plainAnswer(
        200, R"({"usage":{"total_tokens":1},"choices":[{"text":"ok"}]})"));
    // The endpoint is left out, so an empty one replaces the stored one, and the same key is
    // checked again, now at the service's proxy.
    QCoro::waitFor(bloc->setKey(key, client));
    ASSERT_EQ(bloc->state().aiKeyState.status, KeyStatus::success);
    EXPECT_EQ(serviceProxy.requests().size(), 1);
    EXPECT_FALSE(guard.preferences->contains(prefkeys::kPrivateOpenAiBaseUrl));
    EXPECT_FALSE(guard.preferences->contains(prefkeys::kPrivateOpenAiModel));
}
