#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "platform/HostServices.h"
#include "remote/AppWriterRepository.h"
#include "remote/GlobalRemoteConfig.h"
#include "storage/LocalDb.h"
#include "storage/PreferenceKeys.h"
#include "support/ContextGuard.h"
#include "support/FakeWindowManager.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingNotifier.h"
#include "support/ScriptedHttpServer.h"
#include "ui/kit/CustomAppBar.h"
#include "ui/kit/DisplaySettings.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"
#include "ui/settings/ConfigField.h"
#include "ui/settings/ConfigInput.h"
#include "ui/settings/DeskSetting.h"
#include "ui/settings/KeySettingModalPopup.h"
#include "ui/settings/KeySettingPanel.h"
#include "ui/settings/OpenAiKeySettingPage.h"
#include "ui/settings/OpenAiSettingPage.h"
#include "ui/settings/OpenAiSettingPanel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

using test::ScriptedHttpServer;

using test::RecordingAnalytics;

// A real chat controller (over a fresh database) and user state holder, with notices and analytics recorded.
class SettingsTest : public ::testing::Test {
protected:
    test::ContextGuard guard;
    Services& services = guard.services;
    std::shared_ptr<test::RecordingNotifier> notifier = std::make_shared<test::RecordingNotifier>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    QTemporaryDir dbDir;
    AppWriterRepository appWriter{services};
    UserBloc user{services, appWriter};
    AiChatBloc chat{services, appWriter};
    DisplaySettings display{*guard.preferences, nullptr};

    void SetUp() override
    {
        services.notifier = notifier;
        services.platform.analytics = analytics;
        // Desktop is the starting point; a test about phones changes the value before it builds
        // its panel.
        services.platform.os = OperatingSystem::MacOS;
        // The chat is initialised over this database, so it has to be open first.
        services.database.openDb(dbDir.filePath(QStringLiteral("fenx.db")));
        QCoro::waitFor(chat.init());
    }
    // Closes the file before the members, and with them the temporary folder, are destroyed.
    void TearDown() override { services.database.closeDb(); }

    // Reads the preferences directly, past the chat state, so a test can tell a stored change from
    // one made only in memory. Gives an empty string when nothing has been stored.
    QString storedConfig() const
    {
        return guard.preferences->getString(prefkeys::kOpenAiConfig).value_or(QString());
    }
    // Needs at least one message in the chat, because last() on an empty list is not allowed.
    QString lastMessage() const { return chat.state().messages.messages().last().content; }
};

// --- chat parameters

TEST_F(SettingsTest, FieldsStartFromTheCurrentParametersWithTheirHints)
{
    OpenAiSettingPanel panel(chat);
    // Each row holds an input with its expected text, hint and label. The hints print whole limits
    // with a decimal too, such as 0.0 ~ 99999.0.
    const QList<std::tuple<ConfigInput*, QString, QString, QString>> rows{
        {panel.contextSizeInput(), QStringLiteral("40"), QStringLiteral("请输入数字(0.0 ~ 99999.0)"),
         QStringLiteral("设置 上下文联想消息条数")},
        {panel.coinHintInput(), QStringLiteral("100000"), QStringLiteral("请输入数字(5000.0 ~ 5000000.0)"),
         QStringLiteral("设置 铎值大额扣费提示数量")},
        {panel.maxTokensInput(), QStringLiteral("2048"), QStringLiteral("请输入数字(1.0 ~ 12000.0)"),
         QStringLiteral("设置 MaxToken")},
        {panel.temperatureInput(), QStringLiteral("0.7"), QStringLiteral("请输入数字(0.0 ~ 1.0)"),
         QStringLiteral("设置 Temperature")},
    };
    for (const auto& [input, text, hint, label] : rows) {
        EXPECT_EQ(input->text(), text);
        EXPECT_EQ(input->field()->hint(), hint);
        EXPECT_EQ(input->label()->text(), label);
    }
    EXPECT_EQ(panel.temperatureInput()->explanation()->text(),
              QStringLiteral("数值越大，回答越随机，默认为 0.7。"));

    // A whole temperature still shows a fractional digit.
    for (const auto& [temperature, shown] : QList<std::pair<double, QString>>{
             {1.0, QStringLiteral("1.0")}, {0.0, QStringLiteral("0.0")}, {0.25, QStringLiteral("0.25")}}) {
        // The arguments are context size, coin hint, token limit and temperature. A new panel is
        // built each time because the fields take their text from the parameters when they are
        // created.
        chat.updateConfig(40, 100000, 2048, temperature);
        EXPECT_EQ(OpenAiSettingPanel(chat).temperatureInput()->text(), shown);
    }
}

// One panel goes through the whole table, so a refused entry must leave nothing behind that could
// spoil the next one.
TEST_F(SettingsTest, SavingChecksTheFieldsInOrderAndStoresOnlyAFullyValidSet)
{
    const QString temperatureWarning = QStringLiteral("Temperature 请输入 0.0 ~ 1.0 之间的小数!");
    const QString tokenWarning = QStringLiteral("MaxToken 请输入 1.0 ~ 12000.0 之间的整数!");
    const QString coinWarning = QStringLiteral("铎值大额扣费提示数量 请输入 5000.0 ~ 5000000.0 之间的整数!");
    const QString contextWarning = QStringLiteral("上下文联想消息条数 请输入 0.0 ~ 99999.0 之间的整数!");
    struct Case {
        QString temperature, maxTokens, coinHint, contextSize;
        QString warning; // empty: accepted
    };
    // The rows lie on the limits and just beyond them: 12000 tokens pass and 12001 do not, a coin
    // hint of 5000 passes and 4999 does not. Three fields want whole numbers, so 12.5 tokens are
    // refused although the value is in range. The text "nan" is there because Qt reads it as a
    // number that is neither below 0 nor above 1, so a test for those two conditions alone would
    // let it through.
    const QList<Case> cases{
        {"1", "2048", "100000", "40", {}},
        {"0", "2048", "100000", "40", {}},
        {"1.01", "2048", "100000", "40", temperatureWarning},
        {"-0.1", "2048", "100000", "40", temperatureWarning},
        {"warm", "2048", "100000", "40", temperatureWarning},
        {"nan", "2048", "100000", "40", temperatureWarning},
        {"0.5", "12.5", "100000", "40", tokenWarning},
        {"0.5", "0", "100000", "40", tokenWarning},
        {"0.5", "12001", "100000", "40", tokenWarning},
        {"0.5", "", "100000", "40", tokenWarning},
        {"0.5", "12000", "4999", "40", coinWarning},
        {"0.5", "12000", "5000000", "40", {}},
        {"0.5", "1", "5000001", "40", coinWarning},
        {"0.5", "1", "5000", "0", {}},
        {"0.5", "1", "5000", "100000", contextWarning},
        {"0.5", "1", "5000", "many", contextWarning},
        {"2", "12.5", "4999", "-1", temperatureWarning}, // every field wrong: only the first warning
    };
    OpenAiSettingPanel panel(chat);
    for (const Case& c : cases) {
        SCOPED_TRACE(
            (c.temperature + "/" + c.maxTokens + "/" + c.coinHint + "/" + c.contextSize).toStdString());
        // Every field is set in every round, so no text from the previous case remains.
        panel.temperatureInput()->field()->setText(c.temperature);
        panel.maxTokensInput()->field()->setText(c.maxTokens);
        panel.coinHintInput()->field()->setText(c.coinHint);
        panel.contextSizeInput()->field()->setText(c.contextSize);
        // Copies taken before the click; a refused save must leave both the state and the stored
        // text as they were.
        const OpenAiConfig before = chat.state().openAiConfig;
        const QString storedBefore = storedConfig();
        // Cleared for each case, so that the count below covers this save alone.
        notifier->all.clear();

        QTest::mouseClick(panel.saveButton(), Qt::LeftButton);
        ASSERT_EQ(notifier->all.size(), 1) << "exactly one notice per save";
        if (!c.warning.isEmpty()) {
            EXPECT_EQ(notifier->all[0].kind, Notifier::Kind::Warning);
            EXPECT_EQ(notifier->all[0].text, c.warning);
            EXPECT_EQ(chat.state().openAiConfig, before);
            EXPECT_EQ(storedConfig(), storedBefore);
            continue;
        }
        EXPECT_EQ(notifier->all[0].kind, Notifier::Kind::Success);
        EXPECT_EQ(notifier->all[0].text, QStringLiteral("保存成功，配置已生效！"));
        // Starts from the default configuration and sets the four edited values, so the comparison
        // also shows that the remaining fields kept their defaults.
        OpenAiConfig expected;
        expected.temperature = c.temperature.toDouble();
        expected.maxTokens = c.maxTokens.toInt();
        expected.maxFenxCoinHintSize = c.coinHint.toInt();
        expected.contextSize = c.contextSize.toInt();
        EXPECT_EQ(chat.state().openAiConfig, expected);
        // The stored text is read back and must give the same configuration. If nothing had been
        // stored, parsing the empty string would throw and fail the test.
        EXPECT_EQ(OpenAiConfig::fromJson(nlohmann::ordered_json::parse(storedConfig().toStdString())),
                  expected);
    }
    EXPECT_TRUE(analytics->events.isEmpty()) << "desktop platforms report nothing";
}

TEST_F(SettingsTest, OnPhonesASaveIsReportedAndLeavesThePage)
{
    // Both systems go through the same steps, and the panel is built after the change because its
    // heading depends on the system.
    for (const OperatingSystem os : {OperatingSystem::MacOS, OperatingSystem::Android}) {
        services.platform.os = os;
        OpenAiSettingPanel panel(chat);
        // The panel does not close anything itself; it sends this signal and leaves the rest to
        // the page around it.
        QSignalSpy leaving(&panel, &OpenAiSettingPanel::closeRequested);
        // The first operand guards first(), which must not be called on an empty list.
        EXPECT_EQ(panel.findChild<QLabel*>() &&
                      panel.findChildren<QLabel*>().first()->text() == QStringLiteral("对话参数配置"),
                  os == OperatingSystem::MacOS)
            << "only desktop shows the panel's own heading";
        panel.save();
        EXPECT_EQ(leaving.size(), os == OperatingSystem::Android ? 1 : 0);
    }
    // Two saves but one event, so it can only come from the round on Android.
    EXPECT_EQ(analytics->events, QStringList{QStringLiteral("set_parameter@set_parameter")});
}

// --- private key

class KeySettingTest : public SettingsTest {
protected:
    ScriptedHttpServer server;

    // The base set-up runs first. Then a copy of the current remote configuration gets the local
    // server as its only proxy address, so that key checks reach the scripted answers.
    void SetUp() override
    {
        SettingsTest::SetUp();
        GlobalRemoteConfig config = *services.remote.current();
        config.proxyUrlList = QStringList{server.baseUrl()};
        services.remote.install(config);
    }
    // Has to be called before the button is pressed, since it decides what the next check
    // receives: a completion with status 200, or an error with status 401.
    void answerKeyCheck(bool works)
    {
        server.setScript(works ? ScriptedHttpServer::plainAnswer(
                                     200, R"({"usage":{"total_tokens":1},"choices":[{"text":"ok"}]})")
                               : ScriptedHttpServer::plainAnswer(
                                     401, R"({"error":{"message":"Incorrect API key provided"}})"));
    }
    // The check runs on the event loop; the panel follows it through the user state.
    bool checkEnded()
    {
        return QTest::qWaitFor([this] { return user.state().aiKeyState.status != KeyStatus::checking; },
                               10000);
    }
    // Puts the panel on the screen and hands it back to the caller. Being visible matters here: a
    // label inside an unshown panel never counts as visible, and a working key is welcomed only by
    // the panel in sight.
    static std::unique_ptr<KeySettingPanel> shown(std::unique_ptr<KeySettingPanel> panel)
    {
        panel->resize(480, 400);
        panel->show();
        return panel;
    }
};

TEST_F(KeySettingTest, AnEmptyKeyIsRefusedWithoutACheck)
{
    auto panel = shown(std::make_unique<KeySettingPanel>(user, chat, true));
    EXPECT_EQ(panel->keyInput()->field()->hint(), QStringLiteral("请输入 SECRET KEY "));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(notifier->notices, QStringList{QStringLiteral("API key 不可为空!")});
    EXPECT_EQ(notifier->all[0].kind, Notifier::Kind::Warning);
    // The status must not even pass to an error, as an empty field is caught before the user state
    // is involved.
    EXPECT_EQ(user.state().aiKeyState.status, KeyStatus::empty);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(KeySettingTest, TheKeyIsMaskedUntilTheEyeIsPressed)
{
    // Built with false, the panel takes its page form: it has no heading, so its first label
    // belongs to the input.
    auto panel = shown(std::make_unique<KeySettingPanel>(user, chat, false));
    ConfigField* field = panel->keyInput()->field();
    field->setText(QStringLiteral("sk-abc"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(field->displayText().contains(QStringLiteral("sk-abc")));
    QTest::mouseClick(panel->eyeButton(), Qt::LeftButton);
    // The eye button is a toggle; the second press below hides the key again.
    EXPECT_TRUE(panel->showKey());
    EXPECT_EQ(field->displayText(), QStringLiteral("sk-abc"));
    QTest::mouseClick(panel->eyeButton(), Qt::LeftButton);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(panel->findChildren<QLabel*>().first()->text(), QStringLiteral("设置接口密钥"))
        << "no heading in the page form";
}

TEST_F(KeySettingTest, ARefusedKeyShowsTheFailureAndAWorkingOneIsWelcomed)
{
    auto panel = shown(std::make_unique<KeySettingPanel>(user, chat, true));
    EXPECT_TRUE(panel->errorLabel()->isHidden());
    panel->keyInput()->field()->setText(QStringLiteral("sk-wrong"));
    answerKeyCheck(false);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(panel->confirmButton()->text(), QStringLiteral(" API 密钥校验中..."));
    EXPECT_FALSE(panel->confirmButton()->isEnabled());
    ASSERT_TRUE(checkEnded());
    EXPECT_EQ(user.state().aiKeyState.status, KeyStatus::error);
    EXPECT_TRUE(panel->errorLabel()->isVisible());
    EXPECT_EQ(panel->errorLabel()->text(), QStringLiteral("Key 校验失败，请重试！"));
    EXPECT_EQ(panel->confirmButton()->text(), QStringLiteral("确认设置"));
    EXPECT_TRUE(panel->confirmButton()->isEnabled());
    EXPECT_FALSE(notifier->notices.contains(QStringLiteral("API 密钥设置成功!")));

    // A panel opened now does not take the refusal message for a key.
    EXPECT_TRUE(KeySettingPanel(user, chat, true).keyInput()->text().isEmpty());

    panel->keyInput()->field()->setText(QStringLiteral("sk-good"));
    answerKeyCheck(true);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(checkEnded());
    EXPECT_EQ(user.state().aiKeyState, (AiKeyState{KeyStatus::success, QStringLiteral("sk-good")}));
    EXPECT_EQ(server.requests().last().headers.value("authorization"), QByteArray("Bearer sk-good"));
    EXPECT_TRUE(panel->errorLabel()->isHidden());
    EXPECT_EQ(lastMessage(), QStringLiteral("您的密钥已生效，欢迎体验~"));
    EXPECT_EQ(notifier->all.last().text, QStringLiteral("API 密钥设置成功!"));
    EXPECT_EQ(notifier->all.last().kind, Notifier::Kind::Success);

    // The field starts from the working key.
    KeySettingPanel reopened(user, chat, true);
    EXPECT_EQ(reopened.keyInput()->text(), QStringLiteral("sk-good"));

    // A refused change shows the failure again, and the working key stays the one in use.
    panel->keyInput()->field()->setText(QStringLiteral("sk-wrong-again"));
    answerKeyCheck(false);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(checkEnded());
    EXPECT_TRUE(panel->errorLabel()->isVisible());
    EXPECT_EQ(user.state().aiKeyState, (AiKeyState{KeyStatus::error, QStringLiteral("sk-good")}));
    EXPECT_EQ(KeySettingPanel(user, chat, true).keyInput()->text(), QStringLiteral("sk-good"));
}

TEST_F(KeySettingTest, OnlyThePanelInSightWelcomesTheKey)
{
    KeySettingPanel hidden(user, chat, true); // like the settings page while the chat page is shown
    auto panel = shown(std::make_unique<KeySettingPanel>(user, chat, true));
    // Both panels follow the same user state and learn of the success together. If both reacted,
    // the chat would grow by two messages and the notice would appear twice.
    const int messagesBefore = int(chat.state().messages.messages().size());
    panel->keyInput()->field()->setText(QStringLiteral("sk-good"));
    answerKeyCheck(true);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(checkEnded());
    EXPECT_EQ(chat.state().messages.messages().size(), messagesBefore + 1);
    EXPECT_EQ(notifier->notices.count(QStringLiteral("API 密钥设置成功!")), 1);
}

// --- the endpoint of the user's own server

TEST_F(KeySettingTest, ABaseUrlThatMayNotCarryTheKeyIsRefusedUnderItsField)
{
    const QString plainHttp =
        QStringLiteral("http 地址只能指向本机（127.0.0.1 或 localhost），其他服务器请使用 https://");
    const QString invalid =
        QStringLiteral("接口地址无效：请填写以 https:// 或 http:// 开头、带主机名的完整地址");
    const QString userInfo = QStringLiteral("接口地址不能包含用户名或密码，密钥请填写在上方的密钥栏");
    const QString extra = QStringLiteral("接口地址不能包含 ? 或 # 之后的部分");
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("http://gateway.example.com"), plainHttp},
        {QStringLiteral("http://192.168.1.5:8080/v1"), plainHttp},
        {QStringLiteral("http://localhost.example.com"), plainHttp},
        {QStringLiteral("http://127.0.0.1.example.com:8080"), plainHttp},
        {QStringLiteral("ftp://127.0.0.1/"), invalid},
        {QStringLiteral("127.0.0.1:8080"), invalid},
        {QStringLiteral("https://"), invalid},
        {QStringLiteral("gateway.example.com/v1"), invalid},
        {QStringLiteral("接口"), invalid},
        {QStringLiteral("https://user:secret@gateway.example.com"), userInfo},
        {QStringLiteral("https://gateway.example.com/v1?api-key=sk-1"), extra},
        {QStringLiteral("https://gateway.example.com/#v1"), extra},
    };
    answerKeyCheck(true);
    auto panel = shown(std::make_unique<KeySettingPanel>(user, chat, true));
    EXPECT_EQ(panel->baseUrlInput()->label()->text(), QStringLiteral("接口地址（可选）"));
    EXPECT_EQ(panel->baseUrlInput()->field()->hint(),
              QStringLiteral("https://… 或 http://127.0.0.1:端口，留空使用芬铎服务"));
    EXPECT_EQ(panel->modelInput()->label()->text(), QStringLiteral("模型名称（可选）"));
    EXPECT_EQ(panel->modelInput()->field()->hint(), QStringLiteral("留空使用默认模型"));
    EXPECT_TRUE(panel->baseUrlError()->isHidden());
    panel->keyInput()->field()->setText(QStringLiteral("sk-good"));
    for (const auto& [typed, refusal] : cases) {
        SCOPED_TRACE(typed.toStdString());
        panel->baseUrlInput()->field()->setText(typed);
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        EXPECT_TRUE(panel->baseUrlError()->isVisible());
        EXPECT_EQ(panel->baseUrlError()->text(), refusal);
        EXPECT_EQ(user.state().aiKeyState.status, KeyStatus::empty);
    }
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(guard.secrets->names().isEmpty());
    EXPECT_FALSE(guard.preferences->contains(prefkeys::kPrivateOpenAiBaseUrl));

    // The note goes once the address is changed.
    QTest::keyClick(panel->baseUrlInput()->field(), Qt::Key_Backspace);
    EXPECT_TRUE(panel->baseUrlError()->isHidden());
}

// Requests append "/v1/…" to the base URL, so one given with its version or a slash reaches the same
// place as one without.
TEST_F(KeySettingTest, ABaseUrlIsUsedWithoutItsVersionAndComesBackInANewPanel)
{
    const QString base = server.baseUrl();
    const QList<std::tuple<QString, QString, QByteArray>> cases{
        {base, base, "/v1/completions"},
        {base + QStringLiteral("/v1"), base, "/v1/completions"},
        {QStringLiteral("  ") + base + QStringLiteral("/v1/  "), base, "/v1/completions"},
        {base + QStringLiteral("/openai/v1/"), base + QStringLiteral("/openai"), "/openai/v1/completions"},
        {base + QStringLiteral("/openai"), base + QStringLiteral("/openai"), "/openai/v1/completions"},
    };
    answerKeyCheck(true);
    auto panel = shown(std::make_unique<KeySettingPanel>(user, chat, true));
    panel->keyInput()->field()->setText(QStringLiteral("sk-good"));
    panel->modelInput()->field()->setText(QStringLiteral(" llama3 "));
    for (const auto& [typed, used, path] : cases) {
        SCOPED_TRACE(typed.toStdString());
        panel->baseUrlInput()->field()->setText(typed);
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(checkEnded());
        EXPECT_EQ(user.state().aiKeyState.status, KeyStatus::success);
        EXPECT_EQ(user.state().privateEndpoint, (PrivateEndpoint{used, QStringLiteral("llama3")}));
        EXPECT_EQ(server.requests().last().path, path);
        EXPECT_EQ(nlohmann::json::parse(server.requests().last().body.toStdString())["model"], "llama3");
        EXPECT_EQ(panel->baseUrlInput()->text(), used);
        EXPECT_TRUE(panel->baseUrlError()->isHidden());
    }
    KeySettingPanel reopened(user, chat, true);
    EXPECT_EQ(reopened.baseUrlInput()->text(), base + QStringLiteral("/openai"));
    EXPECT_EQ(reopened.modelInput()->text(), QStringLiteral("llama3"));
}

TEST_F(KeySettingTest, TabGoesFromTheKeyToTheAddressAndModelAndEnterConfirms)
{
    answerKeyCheck(true);
    auto panel = shown(std::make_unique<KeySettingPanel>(user, chat, true));
    panel->keyInput()->field()->setFocus();
    const QList<QWidget*> order{panel->baseUrlInput()->field(), panel->modelInput()->field(),
                                panel->confirmButton()};
    for (QWidget* next : order) {
        QTest::keyClick(panel->focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(panel->focusWidget(), next);
    }

    for (ConfigInput* input : {panel->keyInput(), panel->baseUrlInput(), panel->modelInput()}) {
        SCOPED_TRACE(input->label()->text().toStdString());
        const qsizetype before = server.requests().size();
        panel->keyInput()->field()->setText(QStringLiteral("sk-good"));
        QTest::keyClick(input->field(), Qt::Key_Return);
        ASSERT_TRUE(checkEnded());
        EXPECT_EQ(server.requests().size(), before + 1);
    }
}

// --- the popup and the desktop page

class KeySettingPopupTest : public KeySettingTest {
protected:
    // Belongs to the derived fixture, so it is destroyed before the blocs in the base, which the
    // popups inside it refer to.
    QWidget window;
    void SetUp() override
    {
        KeySettingTest::SetUp();
        window.resize(1000, 700);
        window.show();
    }
};

TEST_F(KeySettingPopupTest, SitsAtTheBottomRightAndClosesOnAPressOutside)
{
    auto windowManager = std::make_shared<test::FakeWindowManager>(&window);
    services.platform.windowManager = windowManager;
    QPointer<KeySettingModalPopup> popup = KeySettingModalPopup::show(&window, user, chat);
    QSignalSpy dismissed(popup.data(), &KeySettingModalPopup::dismissed);
    EXPECT_EQ(popup->geometry(), window.rect());
    EXPECT_EQ(popup->sheet()->geometry(), QRect(500, 700 - 433, 500, 433));
    EXPECT_EQ(popup->panel()->findChildren<QLabel*>().first()->text(), QStringLiteral("密钥设置"));

    // Top corners rounded, the rest white.
    const QImage picture = window.grab().toImage();
    const QPoint corner = popup->sheet()->geometry().topLeft();
    EXPECT_NE(picture.pixelColor(corner + QPoint(1, 1)), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(corner + QPoint(2, 300)), QColor(Qt::white));

    window.resize(400, 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(popup->sheet()->geometry(), QRect(0, 1000 - 618, 400, 618));

    // A drag on the sheet's bare surface moves the window; a click there does nothing.
    QTest::mouseClick(popup->sheet(), Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_EQ(windowManager->drags, 0);
    QTest::mousePress(popup->sheet(), Qt::LeftButton, {}, QPoint(200, 300));
    QTest::mouseMove(popup->sheet(), QPoint(230, 320));
    QTest::mouseRelease(popup->sheet(), Qt::LeftButton, {}, QPoint(230, 320));
    EXPECT_TRUE(dismissed.isEmpty());
    EXPECT_EQ(windowManager->drags, 1);
    QTest::mouseClick(popup.data(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(dismissed.size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
}

TEST_F(KeySettingPopupTest, AWorkingKeyClosesThePopupOnPhonesOnly)
{
    // Set once, because both rounds expect the same answer.
    answerKeyCheck(true);
    for (const OperatingSystem os : {OperatingSystem::MacOS, OperatingSystem::IOS}) {
        services.platform.os = os;
        QPointer<KeySettingModalPopup> popup = KeySettingModalPopup::show(&window, user, chat);
        popup->panel()->keyInput()->field()->setText(QStringLiteral("sk-good"));
        QTest::mouseClick(popup->panel()->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(checkEnded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(popup.isNull(), os == OperatingSystem::IOS);
        EXPECT_EQ(lastMessage(), QStringLiteral("您的密钥已生效，欢迎体验~"));
        // On the desktop the popup is still open and has to be closed before the next round; on
        // the phone the pointer is already null.
        if (popup)
            popup->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Both rounds set a key, but just the one on the phone is reported.
    EXPECT_EQ(analytics->events, QStringList{QStringLiteral("set_key@set_key")});
}

TEST_F(KeySettingTest, PhonePagesLeaveAfterTheirWorkIsDone)
{
    services.platform.os = OperatingSystem::Android;
    answerKeyCheck(true);
    // A local window is destroyed at the end of the test, before the fixture's blocs, so the pages
    // inside never outlive the state they refer to.
    QWidget window;
    window.resize(400, 800);
    auto* navigator = new Navigator(&window);
    navigator->resize(window.size());
    // The bottom page makes leaving possible: every page pushed on top raises the depth to 2, and
    // going back brings it to 1.
    navigator->push(NoAnimRouter(new QWidget));
    window.show();

    auto* parameters = new OpenAiSettingPage(chat);
    navigator->push(NoAnimRouter(parameters));
    EXPECT_EQ(parameters->findChild<CustomAppBar*>()->title()->text(), QStringLiteral("对话参数配置"));
    QTest::mouseClick(parameters->panel()->saveButton(), Qt::LeftButton);
    // Saving the parameters finishes at once, so the page has left by the time the click returns.
    EXPECT_EQ(navigator->depth(), 1);

    auto* key = new OpenAiKeySettingPage(user, chat);
    navigator->push(NoAnimRouter(key));
    EXPECT_EQ(key->findChild<CustomAppBar*>()->title()->text(), QStringLiteral("密钥配置"));
    EXPECT_EQ(key->panel()->findChildren<QLabel*>().first()->text(), QStringLiteral("设置接口密钥"));
    key->panel()->keyInput()->field()->setText(QStringLiteral("sk-good"));
    QTest::mouseClick(key->panel()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(checkEnded());
    // The key page stays until the check has succeeded, so its depth is read after the wait.
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("您的密钥已生效，欢迎体验~"));
}

TEST_F(SettingsTest, DeskSettingShowsBothCardsSideBySide)
{
    DeskSetting page(user, chat, display);
    page.resize(1000, 700);
    page.show();
    QCoreApplication::processEvents();
    const QRect left(page.openAiPanel()->mapTo(&page, QPoint(0, 0)), page.openAiPanel()->size());
    const QRect right(page.keyPanel()->mapTo(&page, QPoint(0, 0)), page.keyPanel()->size());
    EXPECT_LT(left.right(), right.left());
    EXPECT_EQ(left.top(), right.top());
    EXPECT_NEAR(left.width(), right.width(), 1);
    const QImage picture = page.grab().toImage();
    EXPECT_EQ(picture.pixelColor(3, 3), theme::pageBackground(false));
    // The card is white under the heading and under the scrolling rows alike.
    EXPECT_EQ(picture.pixelColor(left.right() - 12, left.top() + 6), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(left.right() - 5, left.top() + 150), QColor(Qt::white));
    EXPECT_EQ(page.keyPanel()->findChildren<QLabel*>().first()->text(), QStringLiteral("密钥设置"));
}

} // namespace
} // namespace fenx::ui
