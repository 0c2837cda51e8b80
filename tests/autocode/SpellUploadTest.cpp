#include "AutoCodeTestSupport.h"
#include "autocode/AutoCodeSteps.h"
#include "platform/AppContext.h"
#include "remote/GlobalRemoteConfig.h"
#include "storage/PreferenceKeys.h"
#include "support/ContextGuard.h"
#include "support/ScriptedHttpServer.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fenx {
namespace {

using test::ScriptedHttpServer;

// Compared whole with item2 of the returned pair, so a change of punctuation or spacing in the
// message also fails the tests.
const QString kLimitText = QStringLiteral("今日上传已达到上限，请明天再来!");
const QString kFailedText = QStringLiteral("上传失败，请重试，或者重启 APP！");

// Spell folders written into a temporary support directory and uploaded to a scripted object store.
class SpellUploadTest : public ::testing::Test {
protected:
    SpellUploadTest()
    {
        // Set before the first spell is written, so that its folder lands below root and goes away
        // with it.
        services.platform.paths = std::make_shared<test::FakePaths>(root.path());
        GlobalRemoteConfig config = GlobalRemoteConfig::defaults(services);
        // The slash at the end belongs to the base: the expected addresses append the folder name
        // to it directly.
        config.autoCodeParam.shareBaseUrl = QStringLiteral("https://share.example/");
        services.remote.install(config);
        // Reads status when a request arrives, not when the responder is set, so a test can let
        // one upload fail and the next succeed. Any status but 200 is answered with the XML error
        // body.
        store.setResponder([this](const ScriptedHttpServer::Request&) {
            return ScriptedHttpServer::plainAnswer(status, status == 200 ? QByteArray() : errorBody);
        });
        credentials.accessKeyId = QStringLiteral("STS.test");
        credentials.accessKeySecret = QStringLiteral("secret");
        credentials.securityToken = QStringLiteral("token");
        credentials.expiration = QStringLiteral("2099-01-01T00:00:00Z");
        // Sends the uploads to the local server. The bucket then shows up as the first part of the
        // request path, "/fenx-test/...", which the path checks rely on.
        credentials.ossEndpoint = store.baseUrl();
        credentials.bucketName = QStringLiteral("fenx-test");
    }

    // A distinct answer with one page, written to its spell folder.
    Tuple2 spell(int n)
    {
        // The number makes the text distinct, and the folder follows from the text: calling this
        // twice with the same n leads to the same spell, as the limit test does with 4.
        const QString answer = QStringLiteral("index.html\n```html\n<p>%1</p>\n```\n").arg(n);
        return AutoCodeSteps::chatToFiles(services, answer);
    }

    Tuple2 upload(const QString& folder, std::optional<AliyunOSSModel> with)
    {
        // Blocks on an event loop until the coroutine is done, so the requests and the counter can
        // be checked right after the call.
        return QCoro::waitFor(AutoCodeSteps::uploadDir(services, folder, with));
    }

    QStringList uploadedPaths() const
    {
        // In order of arrival; a caller that doesn't care about the order has to sort.
        QStringList paths;
        for (const auto& request : store.requests())
            paths.append(QString::fromUtf8(request.path));
        return paths;
    }

    qint64 todaysCount() const
    {
        // The key is built from the test clock's day, so advancing the clock over midnight makes
        // this read another entry. A day without an entry counts as 0.
        return context.preferences->getInt(AutoCodeSteps::uploadCounterKey(context.clock->nowMs()))
            .value_or(0);
    }

    test::ContextGuard context;

    // Refers into context, which must stay declared above it to be constructed first.
    Services& services = context.services;
    QTemporaryDir root;
    ScriptedHttpServer store;
    int status = 200;
    QByteArray errorBody =
        "<?xml version=\"1.0\"?><Error><Code>AccessDenied</Code><Message>no</Message></Error>";
    AliyunOSSModel credentials;
};

TEST_F(SpellUploadTest, FolderIsUploadedOnceAndMarked)
{
    const Tuple2 folder = spell(1);
    const QString name = QFileInfo(folder.item1).fileName();
    const Tuple2 expected{
        QStringLiteral("https://share.example/") + name + QStringLiteral("/TidePortalEnter.html"), QString()};

    EXPECT_EQ(upload(folder.item1, credentials), expected);
    QStringList paths = uploadedPaths();
    // The order of sending is left open. The wanted names below are listed as sort() puts them:
    // capitals before "index.html", and '.' before 'E', so "TidePortalEnter.html" comes before
    // "TidePortalEnterEmpty.html".
    paths.sort();
    QStringList wanted;
    // The answer names just index.html; the four other pages are added when the folder is written.
    // The marker file is not among the files sent.
    for (const char* file : {"TidePortalEnter.html", "TidePortalEnterEmpty.html", "TidePortalEnterLocal.html",
                             "TidePortalEnterLocalEmpty.html", "index.html"})
        wanted.append(QStringLiteral("/fenx-test/") + name + u'/' + QString::fromLatin1(file));
    EXPECT_EQ(paths, wanted);
    QFile marker(QDir(folder.item1).filePath(QStringLiteral("uploaded")));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), "uploaded");
    EXPECT_EQ(todaysCount(), 1);

    // Again: nothing sent, nothing counted, the same address.
    EXPECT_EQ(upload(folder.item1, credentials), expected);
    // Still the five requests of the first upload.
    EXPECT_EQ(store.requests().size(), wanted.size());
    EXPECT_EQ(todaysCount(), 1);
}

TEST_F(SpellUploadTest, FailedUploadLeavesNoMarkerAndCountsAgain)
{
    const Tuple2 folder = spell(2);
    // The folder is complete, so the refusal can come from the store alone.
    status = 403;
    EXPECT_EQ(upload(folder.item1, credentials), (Tuple2{QString(), kFailedText}));
    EXPECT_EQ(store.requests().size(), 1) << "stops at the first refused file";
    EXPECT_FALSE(QFile::exists(QDir(folder.item1).filePath(QStringLiteral("uploaded"))));

    // Without a marker the same folder is sent again, and this time it gets one.
    status = 200;
    EXPECT_FALSE(upload(folder.item1, credentials).item1.isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(folder.item1).filePath(QStringLiteral("uploaded"))));
    // The refused attempt took the counter to 1 and the good one to 2: an attempt costs one
    // whatever its outcome.
    EXPECT_EQ(todaysCount(), 2);
}

TEST_F(SpellUploadTest, DailyLimitRefusesNewFoldersOnly)
{
    GlobalRemoteConfig config = *services.remote.current();
    config.autoCodeParam.autoCodeShareDayLimit = 50;
    services.remote.install(config);
    const Tuple2 uploaded = spell(3);
    ASSERT_FALSE(upload(uploaded.item1, credentials).item1.isEmpty());
    context.preferences->setInt(AutoCodeSteps::uploadCounterKey(context.clock->nowMs()), 50);
    const qsizetype sent = store.requests().size();

    EXPECT_EQ(upload(spell(4).item1, credentials), (Tuple2{QString(), kLimitText}));
    EXPECT_EQ(store.requests().size(), sent);
    EXPECT_FALSE(upload(uploaded.item1, credentials).item1.isEmpty()) << "an uploaded folder costs nothing";
    const auto shared = QCoro::waitFor(
        AutoCodeSteps::saveAndUploadFile(services, QStringLiteral("index.html\n```html\n<p>3</p>\n```\n"),
                                         QStringLiteral("<p>page</p>"), credentials));
    EXPECT_TRUE(shared.has_value()) << "the share page is outside the limit";

    // The next day starts again from zero.
    context.clock->advanceMs(24LL * 3600 * 1000);
    EXPECT_FALSE(upload(spell(4).item1, credentials).item1.isEmpty());
}

TEST_F(SpellUploadTest, RefusalsWithoutCredentialsOrFolder)
{
    EXPECT_EQ(upload(spell(5).item1, std::nullopt),
              (Tuple2{QString(), QStringLiteral("暂无权限，请重启 App!")}));
    // An answer without files has no folder: nothing is counted or reported as shared.
    EXPECT_EQ(upload(QString(), credentials), (Tuple2{QString(), kFailedText}));
    // Nor has a folder whose write was killed, marked uploaded or not.
    const QString killed =
        QDir(root.path()).filePath(QStringLiteral("fenx_auto_code_%1").arg(QString(32, u'a')));
    ASSERT_TRUE(QDir().mkpath(killed));
    QFile page(QDir(killed).filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    EXPECT_EQ(upload(killed, credentials), (Tuple2{QString(), kFailedText}));
    QFile marker(QDir(killed).filePath(QStringLiteral("uploaded")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(upload(killed, credentials), (Tuple2{QString(), kFailedText}));
    EXPECT_EQ(todaysCount(), 0);
    EXPECT_TRUE(store.requests().isEmpty());
    EXPECT_EQ(QCoro::waitFor(AutoCodeSteps::saveAndUploadFile(services, QStringLiteral("x"),
                                                              QStringLiteral("p"), std::nullopt)),
              std::nullopt);
}

TEST_F(SpellUploadTest, SharePageIsReplacedAndUploaded)
{
    const QString answer = QStringLiteral("index.html\n```html\n<p>6</p>\n```\n");
    const Tuple2 folder = AutoCodeSteps::chatToFiles(services, answer);
    const QString name = QFileInfo(folder.item1).fileName();
    for (const QString& page : {QStringLiteral("<p>first</p>"), QStringLiteral("<p>second</p>")}) {
        const auto address =
            QCoro::waitFor(AutoCodeSteps::saveAndUploadFile(services, answer, page, credentials));
        EXPECT_EQ(address, QStringLiteral("https://share.example/") + name +
                               QStringLiteral("/TidePortalEnterShare.html"));
        EXPECT_EQ(store.requests().last().body, page.toUtf8());
        EXPECT_EQ(store.requests().last().path,
                  ("/fenx-test/" + name + "/TidePortalEnterShare.html").toUtf8());
    }
    QFile written(QDir(folder.item1).filePath(QStringLiteral("TidePortalEnterShare.html")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "<p>second</p>");

    status = 500;
    EXPECT_EQ(QCoro::waitFor(AutoCodeSteps::saveAndUploadFile(services, answer,
                                                              QStringLiteral("<p>third</p>"), credentials)),
              std::nullopt)
        << "a page the store did not take has no address";
}

TEST(SpellUploadKeys, FileKeysAndCounterKeys)
{
    // The key is the part of the path from the folder name on, with backslashes turned into
    // slashes: "C:\Users\me\fenx_auto_code_ab\css\a.css" gives "fenx_auto_code_ab/css/a.css". A
    // path that doesn't contain the folder keeps just its file name, so "/elsewhere/page.html"
    // gives "fenx_auto_code_ab/page.html".
    const struct {
        const char* folder;
        const char* path;
        const char* key;
    } keys[] = {
        {"fenx_auto_code_ab", "/support/fenx_auto_code_ab/index.html", "fenx_auto_code_ab/index.html"},
        {"fenx_auto_code_ab", "/support/fenx_auto_code_ab/js/app.js", "fenx_auto_code_ab/js/app.js"},
        {"fenx_auto_code_ab", "C:\\Users\\me\\fenx_auto_code_ab\\css\\a.css", "fenx_auto_code_ab/css/a.css"},
        {"fenx_auto_code_ab", "/elsewhere/page.html", "fenx_auto_code_ab/page.html"},
    };
    for (const auto& k : keys)
        EXPECT_EQ(AutoCodeSteps::getFileKey(QString::fromLatin1(k.folder), QString::fromLatin1(k.path)),
                  QString::fromLatin1(k.key));

    // Local times a minute from midnight, so a key built from the UTC date would be off by a day
    // in many time zones. Month and day carry no leading zero: 2024-3-5.
    const qint64 march5 = QDateTime(QDate(2024, 3, 5), QTime(23, 59)).toMSecsSinceEpoch();
    EXPECT_EQ(AutoCodeSteps::uploadCounterKey(march5), QStringLiteral("aliUploadSizeSpKey2024-3-5"));
    const qint64 december31 = QDateTime(QDate(2024, 12, 31), QTime(0, 1)).toMSecsSinceEpoch();
    EXPECT_EQ(AutoCodeSteps::uploadCounterKey(december31), QStringLiteral("aliUploadSizeSpKey2024-12-31"));
}

} // namespace
} // namespace fenx
