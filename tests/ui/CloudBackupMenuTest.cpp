/*
 * Runs the chat's cloud backup from the menu entries to files on a WebDAV server and back. The
 * main test follows one path: no account leads to the settings, a tested and saved account allows
 * a backup, and a restore brings deleted sessions back. The other tests cover refusals, which must
 * store nothing and open no panel, and the text of a list entry. Work runs behind a progress panel
 * and reports by notice, so the tests wait for that panel to close and then read the last notice.
 */
#include "conversation/ChatFixture.h"
#include "remote/WebDavSettings.h"
#include "storage/PreferenceKeys.h"
#include "support/ApacheDavServer.h"
#include "support/OpenPanel.h"
#include "ui/history/CloudBackupSettings.h"
#include "ui/history/CloudRestorePicker.h"
#include "ui/history/HistoryBkPopMenu.h"
#include "ui/kit/ContextMenuController.h"
#include "ui/kit/MessagePanel.h"
#include "ui/kit/ProgressPanel.h"
#include "util/SecretSafeUrl.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace fenx::ui {
namespace {

using test::ApacheDavServer;
using test::openPanel;

// The backup menu's cloud entries over the real database and Debian's httpd with mod_dav.
class CloudBackupMenuTest : public test::ChatFixture {
protected:
    ApacheDavServer dav;

    void SetUp() override
    {
        // Skipping here keeps the test body from running, but the teardown still runs and has to
        // ask the same question again.
        if (!ApacheDavServer::installed())
            GTEST_SKIP() << "apache2 is not installed (scripts/setup installs it)";
        ChatFixture::SetUp();
        services.platform.os = OperatingSystem::Linux;
        QString problem;
        ASSERT_TRUE(dav.start(&problem)) << problem.toStdString();
    }
    void TearDown() override
    {
        // Dialogs are closed and their deferred deletions carried out before the fixture is torn
        // down, so that none outlives the services it uses. The deletions are sent by hand because
        // no event loop is running here.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QDialog"))
                top->close();
        ContextMenuController::instance().hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // After a skip the base setup never ran, so its teardown must not run either.
        if (ApacheDavServer::installed())
            ChatFixture::TearDown();
    }

    void saveSession(const QString& title)
    {
        // The session is given a question first, so that there is content to store under the
        // title.
        chat.lastMessageSave(Message::ask(title + QStringLiteral("的问题")));
        chat.saveSessionAndNewSession(title);
    }
    QStringList savedTitles() const
    {
        QStringList titles;
        // Leaves out the first session in the list, so an empty result still allows for one
        // session being there.
        for (const SessionPo& session : chat.state().sessions.mid(1))
            titles << session.title;
        return titles;
    }
    // Waits while the progress panel is open; the toast the work ended with.
    QString outcome()
    {
        // With no panel open the wait ends at once, and the last notice is returned even if it
        // came from earlier work. Call this right after starting the work.
        EXPECT_TRUE(QTest::qWaitFor([] { return openPanel<ProgressPanel>() == nullptr; }, 120'000));
        return notifier->notices.isEmpty() ? QString() : notifier->notices.last();
    }
    static void fill(CloudBackupSettings* page, const QString& address, const QString& user,
                     const QString& password)
    {
        page->addressField()->setText(address);
        page->userField()->setText(user);
        page->passwordField()->setText(password);
    }
};

TEST_F(CloudBackupMenuTest, SetUpThenBackUpToTheCloudAndRestoreFromIt)
{
    HistoryBkPopMenu menu(chat);
    // Without a folder, both entries lead to the settings.
    menu.backUpToCloud();
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("请先完成云端备份设置"));
    CloudBackupSettings* page = openPanel<CloudBackupSettings>();
    ASSERT_NE(page, nullptr);

    // Only the password is wrong, so the note has to tell a refused login apart from an
    // unreachable address.
    fill(page, dav.folderUrl(), QString::fromLatin1(ApacheDavServer::kUser), QStringLiteral("wrong"));
    QCoro::waitFor(page->testConnection());
    EXPECT_EQ(page->note(), QStringLiteral("用户名或密码错误"));
    page->passwordField()->setText(QString::fromLatin1(ApacheDavServer::kPassword));
    QCoro::waitFor(page->testConnection());
    EXPECT_EQ(page->note(), QStringLiteral("连接成功"));
    ASSERT_TRUE(page->save());
    // Looks through every preference key, because the password must not end up in the preferences
    // under any name.
    for (const QString& key : guard.preferences->keys())
        EXPECT_NE(guard.preferences->getString(key), QString::fromLatin1(ApacheDavServer::kPassword));

    menu.backUpToCloud();
    // Nothing has been saved yet. That this attempt also uploads nothing shows below, where the
    // folder holds a single file after the second backup.
    EXPECT_EQ(outcome(), QStringLiteral("当前没有需要备份的记录!"));
    saveSession(QStringLiteral("第一个"));
    saveSession(QStringLiteral("第二个"));
    // Taken before the sessions are deleted, to compare with what the restore brings back.
    const QStringList titles = savedTitles();
    menu.backUpToCloud();
    EXPECT_EQ(outcome(), QStringLiteral("已备份到云端"));
    const QStringList files = QDir(dav.folderPath()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("芬铎备份")));

    // Emptying the list first means that titles found afterwards can only come from the backup.
    chat.deleteAllSession();
    ASSERT_TRUE(savedTitles().isEmpty());
    menu.restoreFromCloud();
    CloudRestorePicker* picker = openPanel<CloudRestorePicker>();
    ASSERT_NE(picker, nullptr);
    // The list is filled after the picker has opened, so an entry must be there before one is
    // chosen; on a timeout the picker's own note is printed.
    ASSERT_TRUE(QTest::qWaitFor([picker] { return picker->list()->count() > 0; }, 30'000))
        << picker->note().toStdString();
    EXPECT_TRUE(picker->list()->item(0)->text().startsWith(files.first()));
    picker->choose(0);
    EXPECT_EQ(outcome(), QStringLiteral("恢复成功!"));
    // Compares the lists as they are, so the order of the sessions has to survive as well.
    EXPECT_EQ(savedTitles(), titles);
}

TEST_F(CloudBackupMenuTest, TheSettingsRefuseAnAddressThePasswordCannotSafelyGoTo)
{
    CloudBackupSettings page(services);
    const QString plain = QStringLiteral("http://dav.example.com/backup/");
    fill(&page, plain, QStringLiteral("me"), QStringLiteral("pw"));
    EXPECT_FALSE(page.save());
    EXPECT_EQ(page.note(), insecureUrlError(QUrl(plain)));
    // A refusal must leave nothing half stored: neither an account nor the password among the
    // secrets.
    EXPECT_FALSE(hasWebDavAccount(services));
    EXPECT_FALSE(guard.secrets->read(prefkeys::kWebDavPassword).value);
}

TEST_F(CloudBackupMenuTest, TheCloudEntriesAreRefusedWhileTheChatPageIsAnswering)
{
    // With an account in place the entries would not stop at the settings, so the refusal can only
    // come from the state of the chat.
    ASSERT_TRUE(saveWebDavAccount(services, {dav.folderUrl(), QStringLiteral("u"), QStringLiteral("p")}));
    HistoryBkPopMenu menu(chat);
    // An answer that is still being typed counts as unfinished and blocks both entries.
    chat.lastMessageSave(Message::answer(MsgStatus::typing));
    for (auto action : {&HistoryBkPopMenu::backUpToCloud, &HistoryBkPopMenu::restoreFromCloud}) {
        notifier->notices.clear();
        (menu.*action)();
        // Compares the whole list, so a second notice would fail the test too.
        EXPECT_EQ(notifier->notices,
                  QStringList{QStringLiteral("当前有未完成的发送请求，请先停止发送或等待！")});
        EXPECT_EQ(openPanel<CloudRestorePicker>(), nullptr);
        EXPECT_EQ(openPanel<ProgressPanel>(), nullptr);
    }
}

TEST(CloudRestorePickerText, AnEntryShowsItsDateAndSizeOrSaysTheyAreUnknown)
{
    struct Case {
        WebDavEntry entry;
        QString tail;
    };
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const QList<Case> cases{
        {{QStringLiteral("芬铎备份1.fdbk"), 512, when}, QStringLiteral("512 B")},
        {{QStringLiteral("芬铎备份1.fdbk"), 2048, when}, QStringLiteral("2.0 KB")},
        {{QStringLiteral("芬铎备份1.fdbk"), 3 * 1024 * 1024, when}, QStringLiteral("3.0 MB")},
        {{QStringLiteral("芬铎备份1.fdbk"), std::nullopt, std::nullopt},
         QStringLiteral("日期未知  ·  大小未知")},
    };
    for (const Case& c : cases) {
        const QString text = CloudRestorePicker::entryText(c.entry);
        EXPECT_TRUE(text.startsWith(c.entry.name + QLatin1Char('\n'))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(c.tail)) << text.toStdString();
        // The instant is given in UTC but shown in local time, so the expected text is converted
        // too and holds in any time zone. Without a date the tail has already covered the wording.
        if (c.entry.modified) {
            EXPECT_TRUE(
                text.contains(c.entry.modified->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        }
    }
}

} // namespace
} // namespace fenx::ui
