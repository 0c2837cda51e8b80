#include "UserPagesFixture.h"
#include "remote/GlobalRemoteConfig.h"
#include "storage/PreferenceKeys.h"
#include "support/FakeHost.h"
#include "support/NetworkIdle.h"
#include "support/OpenPanel.h"
#include "support/ScriptedHttpServer.h"
#include "support/SignedInUserSetter.h"
#include "ui/kit/NoticePanel.h"
#include "ui/upgrade/UpdateDialog.h"
#include "ui/upgrade/UpgradePrompts.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

namespace {

// The update offer, the announcement, the oldest-version warning and the guide over a record the test
// writes, on a desktop.
class UpgradeDialogsTest : public test::UserPagesTest {
protected:
    // Serves the replies that a test scripts, so that a download can break off or stall at a
    // chosen byte.
    test::ScriptedHttpServer files;
    // The program's support folder for one test. Downloads are expected in its subfolder
    // "download".
    QTemporaryDir support;

    void SetUp() override
    {
        UserPagesTest::SetUp();
        // Fixed here, so the Windows branch is tested whatever system runs the tests.
        services.platform.os = OperatingSystem::Windows;
        services.platform.paths = std::make_shared<test::FakePaths>(support.path());
        // Older than the 2.0.0 of record(), so an upgrade is on offer unless a test changes one of
        // the two.
        services.currentAppVersion = QStringLiteral("1.9.6");
    }

    GlobalRemoteConfig record() const
    {
        // Starts from the defaults and fills in what the prompts need. Nothing takes effect until
        // the caller installs the result.
        GlobalRemoteConfig config = GlobalRemoteConfig::defaults(services);
        config.version = QStringLiteral("2.0.0");
        config.versionExtraContent = QStringLiteral("新增历史搜索");
        config.windowsUrl = files.baseUrl() + QStringLiteral("/Fenx-2.0.0.zip");
        config.officialWebsite = QStringLiteral("https://fenx.example.com");
        config.macUrl = QStringLiteral("https://fenx.example.com/Fenx.dmg");
        return config;
    }

    template <typename T>
    static T* shown()
    {
        // Lets a panel that was just opened or closed settle before the search. The result is null
        // if none is open, which tests use to check that nothing came up.
        QCoreApplication::processEvents();
        return test::openPanel<T>();
    }
    void setNow(const QDateTime& time)
    {
        // The cast is unchecked and relies on the base fixture having installed a ManualClock.
        static_cast<ManualClock&>(*services.platform.clock).setNowMs(time.toMSecsSinceEpoch());
    }
    // Its 200,000 bytes match the Content-Length in the scripted replies.
    static QByteArray zip() { return QByteArray(200'000, 'z'); }

    // Opens the offer and presses "确定"; the offer, or none.
    UpdatePanel* confirmOffer()
    {
        // The last argument marks the check as asked for by the person, which passes over the
        // limit of one offer a day.
        checkUpgrade(navigator.get(), services, true);
        UpdatePanel* offer = shown<UpdatePanel>();
        // A missing offer is handed back as null for the caller to assert on, instead of being
        // pressed here.
        if (offer)
            offer->confirmButton()->click();
        return offer;
    }
    static bool failed(UpdatePanel* offer)
    {
        // The failure arrives through the event loop, so the heading is polled for up to 10
        // seconds.
        return QTest::qWaitFor([&] { return offer->heading()->text() == QStringLiteral("下载失败"); },
                               10'000);
    }
};

TEST_F(UpgradeDialogsTest, TheOfferComesOnceADayAndNotForTheNewestVersion)
{
    GlobalRemoteConfig config = record();
    config.version = QStringLiteral("1.9.6");
    services.remote.install(config);
    // The fourth argument asks for a notice when there is nothing to upgrade to; the calls further
    // down leave it out.
    checkUpgrade(navigator.get(), services, false, true);
    EXPECT_EQ(shown<UpdatePanel>(), nullptr);
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("当前已是最新版本!"));

    services.remote.install(record());
    // Local time, one hour before midnight.
    setNow(QDateTime(QDate(2026, 5, 4), QTime(23, 0)));
    checkUpgrade(navigator.get(), services, false);
    UpdatePanel* offer = shown<UpdatePanel>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->heading()->text(), QStringLiteral("发现新版本"));
    EXPECT_EQ(offer->text()->text(),
              QStringLiteral("检测到当前版本为 1.9.6，是否升级到 2.0.0 版本？\n新增历史搜索"));
    // Escape does not answer it.
    QTest::keyClick(offer->window(), Qt::Key_Escape);
    ASSERT_EQ(shown<UpdatePanel>(), offer);
    // Declining counts as an answer for the day.
    offer->cancelButton()->click();
    EXPECT_EQ(shown<UpdatePanel>(), nullptr);

    setNow(QDateTime(QDate(2026, 5, 4), QTime(23, 59)));
    checkUpgrade(navigator.get(), services, false);
    EXPECT_EQ(shown<UpdatePanel>(), nullptr) << "answered an hour ago";
    checkUpgrade(navigator.get(), services, true);
    ASSERT_NE(shown<UpdatePanel>(), nullptr) << "asked for on the about page";
    shown<UpdatePanel>()->cancelButton()->click();
    // One minute after the last check, but on a new local date. The limit goes by calendar day and
    // not by 24 hours: the first offer was at 23:00, an hour earlier.
    setNow(QDateTime(QDate(2026, 5, 5), QTime(0, 0)));
    checkUpgrade(navigator.get(), services, false);
    EXPECT_NE(shown<UpdatePanel>(), nullptr) << "after local midnight";
}

TEST_F(UpgradeDialogsTest, OnWindowsTheDownloadShowsItsProgressAndEndsInTheFolder)
{
    // The local service's installer: 3 MiB of a fixed pattern.
    GlobalRemoteConfig config = record();
    config.windowsUrl = service->origin() + QStringLiteral("/download/fenx-setup.exe");
    services.remote.install(config);
    checkUpgrade(navigator.get(), services, true);
    UpdatePanel* offer = shown<UpdatePanel>();
    ASSERT_NE(offer, nullptr);
    offer->confirmButton()->click();
    // Read before the event loop runs again, so the phase has to change within the click itself.
    EXPECT_EQ(offer->phase(), UpdatePanel::Phase::Connecting);
    // Each change seen: the phase moves one way, and the bytes only grow.
    QList<std::pair<UpdatePanel::Phase, qint64>> seen;
    QStringList headings;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Pairs compare by phase first and by bytes second. One sorted list therefore proves
            // both rules: a phase that steps back, or bytes that shrink within a phase, would
            // break the order. This relies on the phases being declared in the order they are
            // passed through.
            const std::pair now{offer->phase(), offer->receivedBytes()};
            // Polling sees the same state many times; a step is noted just when the phase or the
            // byte count changed.
            if (seen.isEmpty() || seen.last() != now) {
                seen << now;
                headings << offer->heading()->text();
            }
            // A press that started the download over would show as a drop in the bytes.
            if (offer->phase() == UpdatePanel::Phase::Connecting ||
                offer->phase() == UpdatePanel::Phase::Downloading)
                offer->confirmButton()->click(); // nothing while it runs
            return offer->phase() == UpdatePanel::Phase::Done;
        },
        20'000));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // 3 × 1,048,576 = 3,145,728 bytes.
    EXPECT_EQ(offer->receivedBytes(), 3 << 20);
    EXPECT_TRUE(headings.contains(QStringLiteral("下载中")));
    EXPECT_EQ(offer->totalBytes(), 3 << 20);
    EXPECT_EQ(offer->heading()->text(), QStringLiteral("下载完成"));
    const QString folder = QDir(support.path()).filePath(QStringLiteral("download"));
    EXPECT_EQ(offer->downloadDir(), folder);
    QFile file(QDir(folder).filePath(QStringLiteral("fenx-setup.exe")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 3 << 20);
    bool whole = true;
    for (qsizetype i = 0; i < bytes.size() && whole; ++i)
        whole = bytes[i] == char(i * 131 % 251);
    EXPECT_TRUE(whole);
    // The folder is not opened until the person presses the button of the finished dialog.
    EXPECT_TRUE(urlOpener->folders.isEmpty());

    offer->confirmButton()->click();
    EXPECT_EQ(urlOpener->folders, QStringList{folder});
    EXPECT_EQ(shown<UpdatePanel>(), nullptr);
}

TEST_F(UpgradeDialogsTest, AFailedOrCancelledDownloadLeavesNoFileAndLetsThePersonLeave)
{
    services.remote.install(record());
    const QString target = QDir(support.path()).filePath(QStringLiteral("download/Fenx-2.0.0.zip"));

    // The header promises 200,000 bytes, but the script ends after 50,000, so the download has to
    // notice that it is incomplete.
    files.setScript(
        {{0, "HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n"}, {0, zip().left(50'000), false, true}});
    UpdatePanel* offer = confirmOffer();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(failed(offer));
    EXPECT_EQ(offer->phase(), UpdatePanel::Phase::Failed);
    // The part that did arrive must not stay behind under the installer's name.
    EXPECT_FALSE(QFile::exists(target));
    offer->cancelButton()->click();
    EXPECT_EQ(shown<UpdatePanel>(), nullptr);

    // The same start, but now the other 150,000 bytes are held back, which leaves time to cancel
    // halfway.
    files.setScript({{0, "HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n"},
                     {0, zip().left(50'000)},
                     {10'000, zip().mid(50'000)}});
    checkUpgrade(navigator.get(), services, true);
    offer = shown<UpdatePanel>();
    ASSERT_NE(offer, nullptr);
    offer->confirmButton()->click();
    // A quarter has arrived and the rest is held back: the bar shows the share of the bytes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer->receivedBytes() == 50'000; }, 5'000));
    EXPECT_EQ(offer->phase(), UpdatePanel::Phase::Downloading);
    EXPECT_EQ(offer->heading()->text(), QStringLiteral("下载中"));
    EXPECT_EQ(offer->progressText()->text(), QStringLiteral("25.0%"));
    // The units are steps of 1024: 50,000 / 1024 = 48.83 and 200,000 / 1024 = 195.31.
    EXPECT_EQ(offer->sizeText()->text(), QStringLiteral("48.83 Kb/195.31 Kb"));
    offer->cancelButton()->click();
    EXPECT_EQ(shown<UpdatePanel>(), nullptr);
    // Cancelling closes the dialog at once, but the request may end later. Looking for the file
    // before that could miss one that is still being written or removed.
    ASSERT_TRUE(test::waitForRequestsToEnd(services.network));
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(UpgradeDialogsTest, AnAddressThatIsNotHttpsIsRefusedInTheDialogAndNothingIsWritten)
{
    // Kept apart from the support folder, so the check below sees just what the dialog itself
    // would create.
    QTemporaryDir elsewhere;
    const QString local = elsewhere.filePath(QStringLiteral("Fenx-2.0.0.zip"));
    QFile source(local);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // The file is real and readable, so the refusal cannot come from a missing source.
    source.write(zip());
    source.close();
    for (const QString& address :
         {QUrl::fromLocalFile(local).toString(), QStringLiteral("qrc:/Fenx-2.0.0.zip"),
          QStringLiteral("http://fenx.example.com/Fenx-2.0.0.zip")}) {
        // Names the address in a failure message, since the three pass through the same checks: a
        // local file, a built-in resource and plain http.
        SCOPED_TRACE(address.toStdString());
        GlobalRemoteConfig config = record();
        config.windowsUrl = address;
        services.remote.install(config);
        UpdatePanel* offer = confirmOffer();
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(failed(offer));
        EXPECT_TRUE(offer->text()->text().contains(QStringLiteral("只能从 https 地址下载")))
            << offer->text()->text().toStdString();
        // Not even the folder may be made, so the address has to be judged before anything is
        // prepared on disk.
        EXPECT_FALSE(QDir(support.path()).exists(QStringLiteral("download")));
        offer->cancelButton()->click();
        EXPECT_EQ(shown<UpdatePanel>(), nullptr);
    }
}

TEST_F(UpgradeDialogsTest, OtherDesktopsGoToTheBrowser)
{
    struct Case {
        const char* name;
        OperatingSystem os;
        QString opened;
    };
    const Case cases[] = {
        {"macOS downloads its package", OperatingSystem::MacOS,
         QStringLiteral("https://fenx.example.com/Fenx.dmg")},
        {"Linux has the web site", OperatingSystem::Linux, QStringLiteral("https://fenx.example.com")},
    };
    services.remote.install(record());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The platform is read when the offer is made, so one installed record serves both cases.
        services.platform.os = c.os;
        // Addresses from the previous case would otherwise stay in the list that is compared
        // below.
        urlOpener->opened.clear();
        checkUpgrade(navigator.get(), services, true);
        ASSERT_NE(shown<UpdatePanel>(), nullptr);
        shown<UpdatePanel>()->confirmButton()->click();
        EXPECT_EQ(urlOpener->opened, QStringList{c.opened});
        // The notice names the web site in both cases, even on macOS, where the address opened is
        // that of the package.
        EXPECT_TRUE(notifier->notices.last().endsWith(QStringLiteral("https://fenx.example.com")));
        EXPECT_EQ(shown<UpdatePanel>(), nullptr);
    }
}

TEST_F(UpgradeDialogsTest, TheNoticesSayWhatTheRecordSays)
{
    GlobalRemoteConfig config = record();
    config.announcementRemoteConfig.key = QStringLiteral("maintenance");
    config.announcementRemoteConfig.value = QStringLiteral("今晚 23 点维护");
    // One showing, for a single scene: the checks below use up this one and then ask again.
    config.announcementRemoteConfig.popTimes = 1;
    config.announcementRemoteConfig.platform = QStringLiteral("all");
    config.announcementRemoteConfig.showScene = QStringLiteral("question");
    // Above the running 1.9.6, which is what brings up the warning.
    config.minAppVersionString = QStringLiteral("2.0.0");
    config.minAppVersionContent = QStringLiteral("1.9.6 已不可用");
    services.remote.install(config);

    // Asking in the wrong scene must not use up the one showing, or the next call would find
    // nothing to show.
    checkAnnouncement(navigator.get(), services, QStringLiteral("login"));
    EXPECT_EQ(shown<NoticePanel>(), nullptr) << "another scene";
    checkAnnouncement(navigator.get(), services, QStringLiteral("question"));
    NoticePanel* notice = shown<NoticePanel>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("noticeTitle"))->text(), QStringLiteral("芬铎公告"));
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("noticeText"))->text(),
              QStringLiteral("今晚 23 点维护"));
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("noticeText"))->textFormat(), Qt::PlainText)
        << "a record's text is never read as markup";
    notice->button()->click();
    EXPECT_EQ(shown<NoticePanel>(), nullptr);
    checkAnnouncement(navigator.get(), services, QStringLiteral("question"));
    EXPECT_EQ(shown<NoticePanel>(), nullptr) << "shown its one time";

    checkMinAppVersion(navigator.get(), services);
    notice = shown<NoticePanel>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("noticeTitle"))->text(),
              QStringLiteral("APP不可用,请尽快升级"));
    notice->button()->click();

    test::SignedInUserSetter::setId(services, QStringLiteral("u1"));
    // Clears what is stored about the guide, so its showings are counted from the start.
    guard.preferences->remove(prefkeys::kAutoCodeGuild);
    int after = 0;
    checkAutoCodeGuild(navigator.get(), services, [&after] { ++after; });
    notice = shown<NoticePanel>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->button()->text(), QStringLiteral("知道了"));
    notice->button()->click();
    // The callback has run once by the time the guide is answered.
    EXPECT_EQ(after, 1);
    checkAutoCodeGuild(navigator.get(), services, [&after] { ++after; });
    EXPECT_EQ(shown<NoticePanel>(), nullptr) << "the guide shows its times only";
}

TEST_F(UpgradeDialogsTest, LongTextsScrollAndTallPicturesShrinkSoTheButtonsStayOnTheScreen)
{
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("第 %1 行").arg(i);
    GlobalRemoteConfig config = record();
    config.versionExtraContent = lines.join(u'\n');
    // Key, text, number of showings, platform and scene, given in this order.
    config.announcementRemoteConfig = {QStringLiteral("long"), lines.join(u'\n'), 1, QStringLiteral("all"),
                                       QStringLiteral("login")};
    // Three times as tall as the 400 pixels allowed for the picture below.
    QImage tall(100, 1200, QImage::Format_RGB32);
    tall.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    tall.save(&buffer, "PNG");
    // The length is computed from the encoded picture, so the header stays right whatever size the
    // PNG comes out at.
    files.setScript({{0,
                      "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                          QByteArray::number(png.size()) + "\r\nConnection: close\r\n\r\n" + png,
                      true}});
    config.autoCodeParam.guildImageUrl = files.baseUrl() + QStringLiteral("/guide.png");
    config.autoCodeParam.enableGuild = true;
    services.remote.install(config);
    test::SignedInUserSetter::setId(services, QStringLiteral("u1"));
    guard.preferences->remove(prefkeys::kAutoCodeGuild);

    // The dialog fits a small screen, its button within it.
    const auto fits = [](QWidget* panel, QAbstractButton* button) {
        QWidget* dialog = panel->window();
        // Gives the dialog the size it asks for, so a text or picture that is not held in would
        // make it grow past the limit.
        dialog->adjustSize();
        // The button sits deeper inside the panel, so its rectangle is mapped to the dialog before
        // the two are compared.
        const QRect inDialog(button->mapTo(dialog, QPoint(0, 0)), button->size());
        EXPECT_LE(dialog->height(), 600);
        EXPECT_TRUE(dialog->rect().contains(inDialog)) << inDialog.y() << " of " << dialog->height();
    };
    checkUpgrade(navigator.get(), services, true);
    UpdatePanel* offer = shown<UpdatePanel>();
    ASSERT_NE(offer, nullptr);
    fits(offer, offer->confirmButton());
    EXPECT_TRUE(offer->text()->text().endsWith(QStringLiteral("第 399 行")))
        << "all of it, to scroll through";
    offer->cancel();

    checkAnnouncement(navigator.get(), services, QStringLiteral("login"));
    NoticePanel* notice = shown<NoticePanel>();
    ASSERT_NE(notice, nullptr);
    fits(notice, notice->button());
    notice->button()->click();

    checkAutoCodeGuild(navigator.get(), services, [] {});
    notice = shown<NoticePanel>();
    ASSERT_NE(notice, nullptr);
    // The picture comes over the network after the panel has opened. Until a label holds a pixmap,
    // this stays null and the wait goes on.
    QLabel* picture = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QLabel* label : notice->findChildren<QLabel*>())
                if (!label->pixmap().isNull())
                    picture = label;
            return picture != nullptr;
        },
        5000));
    EXPECT_LE(picture->pixmap().height(), 400);
    // Measured after the picture has arrived, because its height counts only from then on.
    fits(notice, notice->button());
    notice->button()->click();
}

} // namespace
