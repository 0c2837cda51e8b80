#include "AppWindowTest.h"
#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/GlobalRemoteConfig.h"
#include "ui/autocode/AutoCodeExampleDataPage.h"
#include "ui/autocode/AutoCodeExamplePage.h"
#include "ui/autocode/CodeEditor.h"
#include "ui/autocode/ExampleCard.h"
#include "ui/chat/AiChatPage.h"
#include "ui/chat/ChatContentPage.h"
#include "ui/chat/ChatInput.h"
#include "ui/chat/MessageListView.h"
#include "ui/chat/SwitchRow.h"
#include "ui/kit/LoadingBody.h"
#include "ui/kit/MessageInputDialog.h"
#include "ui/kit/NoticePanel.h"
#include "ui/shell/LeftNavigationBar.h"
#include "ui/upgrade/UpdateDialog.h"
#include "ui/user/UserPage.h"

#include <Qsci/qsciscintilla.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace fenx;

namespace {

// The program in a window over the local service whose remote record the suite sets, driven as a
// person would.
class ServiceWindow : public test::AppWindowTest {
protected:
    std::shared_ptr<test::FakeUrlOpener> opener = std::make_shared<test::FakeUrlOpener>();
    std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();

    // Changes the service's record: each key of changes replaces the record's.
    static void changeRecord(const QJsonObject& changes)
    {
        QFile file(QDir(dataDir->path()).filePath(QStringLiteral("FenxInit.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        ASSERT_FALSE(record.isEmpty());
        for (auto it = changes.begin(); it != changes.end(); ++it)
            record.insert(it.key(), it.value());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(record).toJson());
    }

    void SetUp() override
    {
        AppWindowTest::SetUp();
        services.settings.set(QStringLiteral("remoteConfigHost"), service->origin());
        services.platform.urlOpener = opener;
        services.platform.clipboard = clipboard;
        window.resize(1100, 760);
        window.show();
    }

    // Registers a fresh account, starts the program and waits for its home shell.
    ui::DeskNavigation* start(std::unique_ptr<BlocWrapper>& root)
    {
        {
            AppWriterRepository earlierRun{services};
            registerFresh(earlierRun);
        }
        root = std::make_unique<BlocWrapper>(services.platform, services.settings, services.notifier, &window);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return home(*root) != nullptr && !root->userBloc().state().isVisitor(); }, 20000));
        return home(*root);
    }

    // The notice on screen whose title is title.
    static ui::NoticePanel* notice(const QString& title)
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (ui::NoticePanel* panel : top->findChildren<ui::NoticePanel*>())
                if (panel->window()->isVisible())
                    for (const QLabel* label : panel->findChildren<QLabel*>())
                        if (label->text() == title)
                            return panel;
        return nullptr;
    }
    static ui::NoticePanel* waitForNotice(const QString& title)
    {
        ui::NoticePanel* found = nullptr;
        QTest::qWaitFor([&] { return (found = notice(title)) != nullptr; }, 10000);
        return found;
    }
    static QString shownText(const QWidget* panel)
    {
        QStringList texts;
        for (const QLabel* label : panel->findChildren<QLabel*>())
            texts << label->text();
        return texts.join(u'\n');
    }

    // Types question into the chat page and waits until its answer has ended; the answer.
    static Message ask(ui::DeskNavigation* shell, AiChatBloc& chat, const QString& question)
    {
        ui::ChatInput* input = shell->chatPage()->input();
        input->field()->setFocus();
        input->field()->insertPlainText(question);
        QTest::keyClick(input->field(), Qt::Key_Return);
        const bool answered = QTest::qWaitFor(
            [&] {
                const QList<Message>& messages = chat.state().messages.messages();
                return !messages.isEmpty() && messages.last().type == kMessageTypeAnswer &&
                       messages.last().status == MsgStatus::success && !messages.last().isBusy();
            },
            30000);
        EXPECT_TRUE(answered);
        return chat.state().messages.messages().last();
    }

    // Clicks the button labelled label under the last message of the chat page.
    static void clickLastItemButton(ui::DeskNavigation* shell, const QString& label)
    {
        ui::MessageListView* list = shell->chatPage()->content()->list();
        const int last = list->messages().size() - 1;
        list->scrollToBottom();
        const ui::ItemLayout* layout = list->itemLayout(last);
        ASSERT_NE(layout, nullptr);
        for (const ui::ItemButton& button : layout->buttons)
            if (button.label == label) {
                const QPoint at = (button.rect.center() + QPointF(0, list->itemRect(last).top())).toPoint();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        FAIL() << "no button " << label.toStdString();
    }

    bool told(const QString& text) const { return notifier->notices.contains(text); }
};

// A record announcing a newer version, an announcement for the home page, an oldest usable version
// above this one and the dudo guide.
class UpgradeWindow : public ServiceWindow {
protected:
    static void SetUpTestSuite()
    {
        ServiceWindow::SetUpTestSuite();
        changeRecord({{"AppVersionString", "2.0.0"},
                      {"VersionExtraContent", "1. 历史会话可以搜索\n2. 修复了若干已知问题"},
                      {"MinAppVersionString", "1.9.7"},
                      {"MinAppVersionContent", "1.9.6已不可用，请尽快升级！"},
                      {"Announcement", QJsonObject{{"Key", "2026-12"},
                                                   {"Value", "十二月起，新用户赠送 20 芬铎币。"},
                                                   {"PopTimes", 2},
                                                   {"Platform", "all"},
                                                   {"ShowScene", "login"}}}});
    }

    void SetUp() override
    {
        ServiceWindow::SetUp();
        services.platform.os = OperatingSystem::Windows;
    }
};

} // namespace

TEST_F(UpgradeWindow, APersonIsOfferedTheNewVersionDownloadsItReadsTheNoticesAndIsRefusedBelowTheOldestVersion)
{
    std::unique_ptr<BlocWrapper> root;
    ui::DeskNavigation* shell = start(root);
    ASSERT_NE(shell, nullptr);

    // The home page's checks, stacked in the order they run: the guide on top.
    ui::NoticePanel* guide = waitForNotice(QStringLiteral("全新“dudo\"，创建专属应用！"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->button()->text(), QStringLiteral("知道了"));
    guide->button()->click();
    EXPECT_TRUE(told(QStringLiteral("点击右下角 “dudo” 按钮，开启功能！")));

    ui::NoticePanel* oldest = waitForNotice(QStringLiteral("APP不可用,请尽快升级"));
    ASSERT_NE(oldest, nullptr);
    EXPECT_TRUE(shownText(oldest).contains(QStringLiteral("1.9.6已不可用，请尽快升级！")));
    oldest->button()->click();

    ui::NoticePanel* announcement = waitForNotice(QStringLiteral("芬铎公告"));
    ASSERT_NE(announcement, nullptr);
    EXPECT_TRUE(shownText(announcement).contains(QStringLiteral("十二月起，新用户赠送 20 芬铎币。")));
    announcement->button()->click();

    // The offer, and the download from the service to the support folder.
    auto* offer = openPanel<ui::UpdatePanel>();
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(shownText(offer).contains(QStringLiteral("2.0.0")));
    EXPECT_TRUE(shownText(offer).contains(QStringLiteral("历史会话可以搜索")));
    offer->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer->progress() == 100; }, 30000)) << offer->progress();
    EXPECT_EQ(offer->heading()->text(), QStringLiteral("下载完成"));
    EXPECT_TRUE(offer->text()->text().contains(offer->downloadDir()));
    QFile package(QDir(offer->downloadDir()).filePath(QStringLiteral("fenx-setup.exe")));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly)) << offer->downloadDir().toStdString();
    const QByteArray bytes = package.readAll();
    EXPECT_EQ(bytes.size(), offer->totalBytes());
    EXPECT_EQ(bytes.size(), 3 * 1024 * 1024);
    offer->confirmButton()->click();
    EXPECT_EQ(opener->folders, QStringList{offer->downloadDir()});
    EXPECT_TRUE(QTest::qWaitFor([] { return openPanel<ui::UpdatePanel>() == nullptr; }, 5000));

    // Below the oldest usable version a question is answered with the record's text, not sent.
    const Message refused = ask(shell, root->aiChatBloc(), QStringLiteral("今天天气怎么样？"));
    EXPECT_EQ(refused.content, QStringLiteral("1.9.6已不可用，请尽快升级！"));
}
