#include "AutoCodeTestSupport.h"
#include "WebDriverClient.h"
#include "autocode/AutoCodeSteps.h"
#include "platform/AppContext.h"
#include "remote/GlobalRemoteConfig.h"
#include "support/ContextGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace fenx {
namespace {

using test::WebDriverSession;

const QString kCss = QStringLiteral("css selector");
const QString kXPath = QStringLiteral("xpath");

// Headless Chromium that may read the spell folder's files from each other, as the local entry page needs.
nlohmann::json chromeCapabilities(const QString& chromium, const QString& profileDir)
{
    nlohmann::json capabilities;
    capabilities["browserName"] = "chrome";
    capabilities["goog:chromeOptions"]["binary"] = chromium.toStdString();
    capabilities["goog:chromeOptions"]["args"] = nlohmann::json::array({
        "--headless=new",
        // CI runs as root, where Chromium's sandbox cannot start.
        "--no-sandbox",
        "--allow-file-access-from-files",
        "--disable-gpu",
        // Containers often give /dev/shm only a few megabytes.
        "--disable-dev-shm-usage",
        "--window-size=1024,768",
        "--user-data-dir=" + profileDir.toStdString(),
    });
    capabilities["timeouts"] = {{"pageLoad", 30000}, {"script", 30000}, {"implicit", 0}};
    return capabilities;
}

// Waits until the element's computed display is "none" and gives the last value seen.
QString displayOnceHidden(WebDriverSession& session, const QString& element)
{
    // The browser is a real process: its page is asked again until it answers so, within a generous cap.
    QString display;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            display = session.cssValue(element, QStringLiteral("display"));
            return display == u"none";
        },
        30000));
    return display;
}

class BrowserCheckTest : public ::testing::Test {
protected:
    BrowserCheckTest()
    {
        services.platform.paths = std::make_shared<test::FakePaths>(supportDir.path());
        // A banner picture on disk keeps the page from reaching out to the network.
        GlobalRemoteConfig config = GlobalRemoteConfig::defaults(services);
        config.autoCodeParam.shareTitleDefaultImageUrl =
            QUrl::fromLocalFile(supportDir.filePath(QStringLiteral("banner.png"))).toString();
        services.remote.install(config);
    }

    test::ContextGuard context;

    Services& services = context.services;
    QTemporaryDir supportDir;
    QTemporaryDir profileDir;
};

TEST_F(BrowserCheckTest, LocalEntryPageShowsTheWorkingAppInItsFrame)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    const QString chromedriver = QStandardPaths::findExecutable(QStringLiteral("chromedriver"));
    if (chromium.isEmpty() || chromedriver.isEmpty())
        FAIL() << "chromium and chromedriver are needed for this check and were not found; run scripts/setup";

    const Tuple2 written =
        AutoCodeSteps::chatToFiles(services, test::autoCodeAnswer(QStringLiteral("offline_calculator.md")));
    ASSERT_EQ(written.item2, QStringLiteral("index.html"));
    const QDir spellFolder(written.item1);
    const QString entryPage = spellFolder.filePath(QStringLiteral("TidePortalEnterLocal.html"));
    ASSERT_TRUE(QFileInfo::exists(entryPage));

    test::ChromeDriverProcess driver(chromedriver);
    QString problem;
    ASSERT_TRUE(driver.start(&problem)) << problem.toStdString();
    // Declared after the driver, so the session ends before the driver stops, also when a check fails.
    WebDriverSession session(driver.baseUrl(), chromeCapabilities(chromium, profileDir.path()));
    session.navigateTo(QUrl::fromLocalFile(entryPage).toString());

    EXPECT_EQ(displayOnceHidden(session, session.findElement(kCss, QStringLiteral("#loader"))),
              QStringLiteral("none"));

    // The frame's page is readable here, so the page's script gives the frame the height of that page.
    const nlohmann::json frame = session.executeScript(QStringLiteral(
        "const frame = document.getElementById('myFrame');"
        "const page = frame.contentDocument;"
        "return {height: frame.style.height, pageHeight: page ? page.body.scrollHeight : null};"));
    ASSERT_TRUE(frame["pageHeight"].is_number()) << "the frame's page cannot be read: " << frame.dump();
    EXPECT_EQ(frame["height"], std::to_string(frame["pageHeight"].get<int>()) + "px");

    session.switchToFrame(session.findElement(kCss, QStringLiteral("#myFrame")));
    EXPECT_EQ(
        session.executeScript(QStringLiteral("return document.location.href;")),
        QUrl::fromLocalFile(spellFolder.filePath(QStringLiteral("index.html"))).toString().toStdString());
    ASSERT_TRUE(session.hasElement(kCss, QStringLiteral("#display")))
        << "the frame does not show the calculator";
    for (const QString& key :
         {QStringLiteral("7"), QStringLiteral("×"), QStringLiteral("6"), QStringLiteral("=")})
        session.click(
            session.findElement(kXPath, QStringLiteral("//button[normalize-space(.)='%1']").arg(key)));
    EXPECT_EQ(
        session.property(session.findElement(kCss, QStringLiteral("#display")), QStringLiteral("value")),
        "42");
}

} // namespace
} // namespace fenx
