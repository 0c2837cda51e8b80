#include "ChatFixture.h"
#include "autocode/AutoCodeSteps.h"
#include "conversation/AutoCodeFlows.h"
#include "support/FakeHost.h"

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace fenx {
namespace {

// The whole AutoCode road against the local service: its model writes the application, its object
// store takes the uploads and its share host serves them.
class AutoCodeShareTest : public test::ChatFixture {
protected:
    QTemporaryDir support;
    // The fixture and the platform hold the same object, so a test can read here what the code
    // under test copied; the browser below works the same way.
    std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();
    std::shared_ptr<test::FakeUrlOpener> browser = std::make_shared<test::FakeUrlOpener>();
    AuthResult account;
    QString shareBase;

    void SetUp() override
    {
        // The base set-up has to run first: it opens the database and installs the proxy settings
        // that the config copied below must keep.
        ChatFixture::SetUp();
        auto& platform = services.platform;
        platform.paths = std::make_shared<test::FakePaths>(support.path());
        platform.clipboard = clipboard;
        platform.urlOpener = browser;
        platform.clock = std::make_shared<SystemClock>(); // the object store checks the request's Date
        // The base set-up stamped the refresh times from the clock it had then. With the clock
        // replaced they are stamped again, otherwise a periodic refresh could fall due in the
        // middle of a test.
        holdPeriodicRefreshes();
        shareBase = service->origin() + QStringLiteral("/share/");
        GlobalRemoteConfig config = *services.remote.current();
        config.autoCodeParam.shareBaseUrl = shareBase;
        services.remote.install(config);
        // Signing in comes before the balances, because setBalances() looks up the coin document
        // by the signed-in user's id.
        account = signIn();
        // Generated applications are long; the balance of a new account would not pay for them.
        setBalances(1000000, 0);
        user.toggleUseApp();
    }

    // Asks and waits for the result and the hint after it.
    Message generate(const QString& question)
    {
        ask(question);
        EXPECT_TRUE(QTest::qWaitFor([&] { return last().subType == kMSTACResultHint; }, 3000));
        const QList<Message> shown = entries();
        // The hint is the newest entry, so the result sits just before it: with 4 entries it is
        // index 2. value() yields a default Message when the index is out of range, so a failed
        // run shows up in the caller's checks, not as a crash here.
        return shown.value(shown.size() - 2);
    }

    QByteArray fetch(const QString& url, int* status = nullptr)
    {
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
        // The wait runs the event loop, which the reply needs to make progress. On a time-out the
        // check fails but the function goes on, with whatever status and bytes have arrived.
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
        if (status)
            *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return reply->readAll();
    }

    // Empty when the step is refused, as at the daily limit; otherwise item1 is the given name and
    // item2 the link. With share false nothing is copied to the clipboard.
    std::optional<Tuple2> shareOrSave(const Message& result, const QString& name, bool share)
    {
        return QCoro::waitFor(
            AutoCodeSteps::shareOrSaveHtml(chat, result.content, chat.state().aliyunOSSModel, name, share));
    }
};

TEST_F(AutoCodeShareTest, GeneratedCalculatorIsUploadedAndShared)
{
    const Message result = generate(QStringLiteral("写一个计算器"));
    ASSERT_EQ(result.subType, kMSTACResult);
    const Tuple2 folder = Tuple2::fromJson(nlohmann::ordered_json::parse(result.extraJson.toStdString()));
    // For a folder path ending in fenx_auto_code_abc this gives fenx_auto_code_abc, the segment
    // expected in the links below.
    const QString name = QFileInfo(folder.item1).fileName();
    for (const char* file :
         {"index.html", "style.css", "script.js", "TidePortalEnter.html", "TidePortalEnterLocal.html",
          "TidePortalEnterEmpty.html", "TidePortalEnterLocalEmpty.html"})
        EXPECT_TRUE(QFile::exists(QDir(folder.item1).filePath(QString::fromLatin1(file)))) << file;

    const std::optional<Tuple2> shared = shareOrSave(result, QStringLiteral("计算器"), true);
    ASSERT_TRUE(shared.has_value()) << notifier->notices.join(u'|').toStdString();
    EXPECT_EQ(shared->item2, shareBase + name + QStringLiteral("/TidePortalEnterShare.html"));
    EXPECT_EQ(clipboard->copied,
              QStringLiteral("我用 芬铎APP 做了一个 计算器 应用，快来看看吧：") + shared->item2);
    ASSERT_FALSE(notifier->all.isEmpty());
    EXPECT_EQ(notifier->all.last().text, QStringLiteral("分享链接已复制!"));
    EXPECT_EQ(notifier->all.last().seconds, 5);
    // After a successful upload the application's folder holds an entry of this name.
    EXPECT_TRUE(QFile::exists(QDir(folder.item1).filePath(QStringLiteral("uploaded"))));

    // The share host serves the titled page and the application's own files.
    int status = 0;
    const QString page = QString::fromUtf8(fetch(shared->item2, &status));
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(page.contains(QStringLiteral("<title>计算器</title>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(shareBase + name + QStringLiteral("/index.html")));
    QFile local(QDir(folder.item1).filePath(QStringLiteral("index.html")));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // Compares the served bytes with the file on disk, so a truncated or altered upload fails
    // here.
    EXPECT_EQ(fetch(shareBase + name + QStringLiteral("/index.html"), &status), local.readAll());
    EXPECT_EQ(status, 200);

    // The share is recorded with the question that started the spell.
    AutoCodeSteps::recordShare(services, appWriter, entries(), false, result.content, *shared);
    std::optional<AutoCodeExample> recorded;
    // recordShare() is not awaited, so its record may appear later; the listing is queried again
    // until it shows up or the time runs out.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto examples = QCoro::waitFor(appWriter.queryAutoCodeExample(account.userId, false));
            for (const AutoCodeExample& example :
                 examples.data.value_or(AutoCodeExampleModel{}).autoCodeExampleList)
                if (example.md5 == name.mid(QStringLiteral("fenx_auto_code_").size()))
                    recorded = example;
            return recorded.has_value();
        },
        5000));
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(recorded->title, QStringLiteral("计算器"));
    EXPECT_EQ(recorded->contentUrl, shared->item2);
    EXPECT_EQ(recorded->mainPrompt, QStringLiteral("写一个计算器"));
    EXPECT_EQ(recorded->useModel, QStringLiteral("gpt-3.5-turbo-0613"));
}

TEST_F(AutoCodeShareTest, SaveWithEmptyNameAndPreview)
{
    const Message result = generate(QStringLiteral("写一个时钟"));
    ASSERT_EQ(result.subType, kMSTACResult);
    // The folder name is derived from the content alone here, and the preview link below must
    // contain the same name.
    const QString name = AutoCodeSteps::spellFolderName(result.content);

    const std::optional<Tuple2> saved = shareOrSave(result, QString(), false);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->item1, QString());
    EXPECT_EQ(notifier->all.last().text, QStringLiteral("法术已保存，可以到 我的页面 查看!"));
    EXPECT_TRUE(clipboard->copied.isEmpty()) << "saving copies nothing";

    const std::optional<Tuple2> shared = shareOrSave(result, QString(), true);
    ASSERT_TRUE(shared.has_value());
    // The two spaces in a row are intended: the empty name leaves the blanks on either side of it
    // next to each other.
    EXPECT_EQ(clipboard->copied, QStringLiteral("我用 芬铎APP 做了一个  应用，快来看看吧：") + shared->item2);

    QCoro::waitFor(AutoCodeSteps::browserHtmlPreview(chat, result));
    const QString entry = shareBase + name + QStringLiteral("/TidePortalEnter.html");
    // Comparing the whole list also proves that the preview opened one page and no more.
    EXPECT_EQ(browser->opened, QStringList{entry});
    int status = 0;
    EXPECT_FALSE(fetch(entry, &status).isEmpty());
    EXPECT_EQ(status, 200);
}

// The program quits while the files go up: the flow ends without a word once its holder is gone.
TEST_F(AutoCodeShareTest, AShareWhoseChatGoesMidUploadEndsSilently)
{
    const Message result = generate(QStringLiteral("写一个计算器"));
    ASSERT_EQ(result.subType, kMSTACResult);
    auto leaving = std::make_unique<AiChatBloc>(services, appWriter);
    QCoro::Task<std::optional<Tuple2>> share = AutoCodeSteps::shareOrSaveHtml(
        *leaving, result.content, chat.state().aliyunOSSModel, QStringLiteral("计算器"), true);
    ASSERT_FALSE(share.isReady()) << "the upload is under way";
    const qsizetype notices = notifier->all.size();
    leaving.reset();

    ASSERT_TRUE(QTest::qWaitFor([&] { return share.isReady(); }, 10000));
    EXPECT_FALSE(QCoro::waitFor(share).has_value());
    EXPECT_TRUE(clipboard->copied.isEmpty());
    EXPECT_EQ(notifier->all.size(), notices);
}

TEST_F(AutoCodeShareTest, FeedbackGivesANewVersionInItsOwnFolder)
{
    const Message first = generate(QStringLiteral("写一个待办清单"));
    // Asked while the first application is the latest result, this question is taken as feedback
    // on it, not as a new application.
    const Message second = generate(QStringLiteral("改成红色"));
    ASSERT_EQ(second.subType, kMSTACResult);
    EXPECT_NE(first.content, second.content);
    // The extra JSON carries the folder, so equal values would mean both versions claim the same
    // one.
    EXPECT_NE(first.extraJson, second.extraJson);
    const QList<Message> shown = entries();
    // The conversation now ends with feedback, result, hint, which puts the feedback third from
    // the end.
    EXPECT_EQ(shown[shown.size() - 3].subType, kMSTACUserFeedback);
}

TEST_F(AutoCodeShareTest, UploadRefusedAtTheDailyLimitIsShown)
{
    GlobalRemoteConfig config = *services.remote.current();
    // A limit of 0 makes the very first upload of the day one too many, so no earlier uploads are
    // needed.
    config.autoCodeParam.autoCodeShareDayLimit = 0;
    services.remote.install(config);
    const Message result = generate(QStringLiteral("写一个计算器"));
    EXPECT_FALSE(shareOrSave(result, QStringLiteral("x"), true).has_value());
    EXPECT_EQ(notifier->all.last().text, QStringLiteral("今日上传已达到上限，请明天再来!"));
    EXPECT_EQ(notifier->all.last().kind, Notifier::Kind::Error);
    EXPECT_TRUE(clipboard->copied.isEmpty());
}

} // namespace
} // namespace fenx
