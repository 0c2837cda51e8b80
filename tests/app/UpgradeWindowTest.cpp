/*
 * Drives the whole program in a visible window against the local service, with clicks and entered
 * text, and checks what a person would see, copy or open. A suite changes the service's remote
 * record once in SetUpTestSuite(); SetUp() then prepares clock, settings and fakes for each test;
 * start() registers an account, builds the program and returns its home shell. The search helpers
 * return null when nothing fits, so the tests assert on notices and galleries before using them.
 * Each scenario is one long test whose steps build on the ones before, so their order matters.
 */
#include "AppWindowTest.h"
#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/GlobalRemoteConfig.h"
#include "support/ClockDrive.h"
#include "ui/autocode/AutoCodeExampleDataPage.h"
#include "ui/autocode/AutoCodeExamplePage.h"
#include "ui/autocode/CodeEditor.h"
#include "ui/autocode/ExampleCard.h"
#include "ui/chat/AiChatPage.h"
#include "ui/chat/ChatContentPage.h"
#include "ui/chat/ChatInput.h"
#include "ui/chat/MessageListView.h"
#include "ui/chat/SwitchRow.h"
#include "ui/kit/AsyncButton.h"
#include "ui/kit/LoadingBody.h"
#include "ui/kit/MessageInputDialog.h"
#include "ui/kit/NoticePanel.h"
#include "ui/kit/TapArea.h"
#include "ui/shell/LeftNavigationBar.h"
#include "ui/upgrade/UpdateDialog.h"
#include "ui/user/UserPage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

using namespace fenx;

namespace {

// The program in a window over the local service whose remote record the suite sets, driven as a
// person would.
class ServiceWindow : public test::AppWindowTest {
protected:
    // These fakes record the links, folders and copied text that the program hands to the system,
    // so the tests can compare them without anything being opened.
    std::shared_ptr<test::FakeUrlOpener> opener = std::make_shared<test::FakeUrlOpener>();
    std::shared_ptr<test::FakeClipboard> clipboard = std::make_shared<test::FakeClipboard>();

    void SetUp() override
    {
        AppWindowTest::SetUp();
        // The object store refuses requests dated far from its own time.
        guard.clock->setNowMs(QDateTime::currentMSecsSinceEpoch());
        // The remote record is read from the local service, so the program sees what the suite
        // wrote with changeRecord(). Like the fakes below, this must be set before start() builds
        // the program.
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
            // The registering repository is gone before the program is built, so the program has
            // to find the sign-in by itself, as after a restart.
            AppWriterRepository earlierRun{services};
            registerFresh(earlierRun);
        }
        root =
            std::make_unique<BlocWrapper>(services.platform, services.settings, services.notifier, &window);
        // Both conditions are needed: the shell can be there before the user is filled, and the
        // steps that follow act for a signed-in user. After a timeout the result may be null,
        // which callers must check.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return home(*root) != nullptr && !root->userBloc().state().isVisitor(); }, 20000));
        return home(*root);
    }

    // The notice on screen whose title is title.
    static ui::NoticePanel* notice(const QString& title)
    {
        // A notice may sit in a window of its own, so all top-level widgets are searched, not just
        // the test's window. Hidden ones are passed over, and the title must equal a label's whole
        // text.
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
        // The result of the wait is dropped on purpose: after a timeout found is still null, which
        // tells the caller the same.
        static_cast<void>(QTest::qWaitFor([&] { return (found = notice(title)) != nullptr; }, 10000));
        return found;
    }
    static QString shownText(const QWidget* panel)
    {
        // Joining all labels lets a test look for a text without knowing which label carries it.
        QStringList texts;
        for (const QLabel* label : panel->findChildren<QLabel*>())
            texts << label->text();
        return texts.join(u'\n');
    }

    // Looks through every notice given so far, not just the last, so a text that was already told
    // once does not prove a second telling.
    bool told(const QString& text) const { return notifier->notices.contains(text); }
};

// A record announcing a newer version, an announcement for the home page, an oldest usable version
// above this one and the dudo guide.
class UpgradeWindow : public ServiceWindow {
protected:
    // Runs once, before the SetUp() of any test, and the base must come first because it readies
    // the service whose record is changed. The running version is 1.9.6, so 2.0.0 makes an update
    // available and 1.9.7 puts this version below the oldest usable one.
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
        // The system decides which package is offered: for Windows the test later expects
        // fenx-setup.exe. It is set after the base's SetUp() and before start().
        services.platform.os = OperatingSystem::Windows;
    }
};

} // namespace

// The notices lie on top of one another, so they are answered from the top down: guide, oldest
// version, announcement and then the update offer. Each click clears the way to the next, and the
// question at the end shows that closing the notices does not lift the refusal.
TEST_F(UpgradeWindow,
       APersonIsOfferedTheNewVersionDownloadsItReadsTheNoticesAndIsRefusedBelowTheOldestVersion)
{
    // The caller owns the program, and shell points into it, so root has to outlive every use of
    // shell.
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
    // The download runs over the event loop, so the phase is polled. On a timeout the bytes
    // received so far are printed, which tells a stalled download from a slow one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return offer->phase() == ui::UpdatePanel::Phase::Done; }, 30000))
        << offer->receivedBytes();
    EXPECT_EQ(offer->heading()->text(), QStringLiteral("下载完成"));
    EXPECT_TRUE(offer->text()->text().contains(offer->downloadDir()));
    QFile package(QDir(offer->downloadDir()).filePath(QStringLiteral("fenx-setup.exe")));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly)) << offer->downloadDir().toStdString();
    const QByteArray bytes = package.readAll();
    // The file on disk is compared with the size the panel announced and with the service's
    // package of 3 * 1024 * 1024 = 3,145,728 bytes, so a file cut short fails.
    EXPECT_EQ(bytes.size(), offer->totalBytes());
    EXPECT_EQ(bytes.size(), 3 * 1024 * 1024);
    // The same button that started the download now opens the folder, because the panel is in its
    // Done phase.
    offer->confirmButton()->click();
    EXPECT_EQ(opener->folders, QStringList{offer->downloadDir()});
    EXPECT_TRUE(QTest::qWaitFor([] { return openPanel<ui::UpdatePanel>() == nullptr; }, 5000));

    // Below the oldest usable version a question is answered with the record's text, not sent.
    const Message refused = ask(shell, root->aiChatBloc(), QStringLiteral("今天天气怎么样？"));
    // ask() returns the answer shown in the chat; here it has to be the record's
    // MinAppVersionContent word for word.
    EXPECT_EQ(refused.content, QStringLiteral("1.9.6已不可用，请尽快升级！"));
}

namespace {

// The record as the service ships it, with the editing of generated answers switched on.
class SpellWindow : public ServiceWindow {
protected:
    // Only the one switch is changed; the version entries stay as shipped.
    static void SetUpTestSuite()
    {
        ServiceWindow::SetUpTestSuite();
        changeRecord({{"AutoCodeParam", QJsonObject{{"EnableUserChange", true}}}});
    }

    // The gallery page on screen, once its loading view has given way.
    ui::AutoCodeExampleDataPage* openGallery()
    {
        ui::AutoCodeExampleDataPage* shown = nullptr;
        // The run's clock moves on while the service answers, past the loading view's minimum.
        test::advanceUntil(
            *guard.clock,
            [&] {
                // While the page still shows its loading view, the cast gives null and the wait
                // goes on. Pages that are not visible are passed over, so a gallery left earlier
                // is not taken for the new one.
                for (auto* page : window.findChildren<ui::AutoCodeExamplePage*>())
                    if (page->isVisible())
                        shown = qobject_cast<ui::AutoCodeExampleDataPage*>(page->body()->current());
                return shown != nullptr;
            },
            100, 10000);
        return shown;
    }
    // Goes back as the page's own navigator does, then lets the slide end so that later searches
    // and clicks meet the page beneath.
    static void leave(QWidget* page)
    {
        ui::Navigator* navigator = ui::Navigator::of(page);
        ASSERT_NE(navigator, nullptr);
        navigator->pop();
        QTest::qWait(400); // the page's slide out
    }
    // Keeps the gallery's order, which the tests rely on when they check newest first, pinning and
    // deletion.
    static QStringList titles(const ui::AutoCodeExampleDataPage* gallery)
    {
        QStringList shown;
        for (const AutoCodeExample& example : gallery->examples())
            shown << example.title;
        return shown;
    }
    static ui::ExampleCard* card(const ui::AutoCodeExampleDataPage* gallery, const QString& title)
    {
        for (ui::ExampleCard* found : gallery->cards())
            if (found->example().title == title)
                return found;
        return nullptr;
    }

    // Shares the last generated answer under name through its "分享" button.
    void share(ui::DeskNavigation* shell, const QString& name)
    {
        // The clipboard is emptied first, so the wait below ends only on what this share copies
        // and not on the text of an earlier one.
        clipboard->copied.clear();
        clickItemButton(shell, kMSTACResult, QStringLiteral("分享"));
        auto* dialog = openPanel<ui::MessageInputDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->field()->setText(name);
        dialog->saveButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !clipboard->copied.isEmpty(); }, 20000))
            << notifier->notices.join(u'|').toStdString();
        // The copied text must carry the entered name, which ties it to this dialog.
        EXPECT_TRUE(clipboard->copied.contains(name));
    }
};

} // namespace

// One person's path from the examples to their own gallery. Two results are shared under different
// names, so that the gallery has an older and a newer entry to sort, pin and delete.
TEST_F(SpellWindow, APersonGeneratesAnAppEditsItSharesItAndKeepsItInTheirGallery)
{
    std::unique_ptr<BlocWrapper> root;
    ui::DeskNavigation* shell = start(root);
    ASSERT_NE(shell, nullptr);
    ui::NoticePanel* guide = waitForNotice(QStringLiteral("全新“dudo\"，创建专属应用！"));
    ASSERT_NE(guide, nullptr);
    guide->button()->click();

    // "dudo" on: the greeting's "法术示例" shows the service's examples.
    QPushButton* dudo = shell->chatPage()->switches()->button(QStringLiteral("dudo"));
    ASSERT_NE(dudo, nullptr);
    dudo->click();
    // The switch takes effect through the user's state, so the greeting's button is looked for
    // only after useApp is set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->userBloc().state().useApp; }, 5000));
    clickItemButton(shell, kMSTACInit, QStringLiteral("法术示例"));
    ui::AutoCodeExampleDataPage* examples = openGallery();
    ASSERT_NE(examples, nullptr);
    EXPECT_TRUE(titles(examples).contains(QStringLiteral("贪吃蛇")));
    leave(examples);

    // An app generated, shared, edited by hand and shared again.
    const QString prompt = QStringLiteral("做一个标题页，写着欢迎光临");
    // The generated message is kept so that its extraJson can be compared with the edited one's.
    const Message generated = ask(shell, root->aiChatBloc(), prompt);
    share(shell, QStringLiteral("标题页"));
    // The hint follows the result a moment later on the run's clock.
    ASSERT_TRUE(test::advanceUntil(
        *guard.clock,
        [&] { return root->aiChatBloc().state().messages.messages().last().subType == kMSTACResultHint; },
        100, 5000));

    clickItemButton(shell, kMSTACResult, QStringLiteral("手动修改"));
    ui::CodeEditor* editor = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (editor = window.findChild<ui::CodeEditor*>()) != nullptr; }, 5000));
    QString text = editor->editor()->text();
    // The editor holds the whole answer with its code fences, not just the page, so the edit has
    // to leave the text around it in place.
    ASSERT_TRUE(text.contains(QStringLiteral("```")));
    text.replace(QStringLiteral("</body>"), QStringLiteral("<p>手工加的一行</p></body>"));
    // replace() changes nothing when "</body>" is absent, so this check shows that the line really
    // went in.
    ASSERT_TRUE(text.contains(QStringLiteral("手工加的一行")));
    editor->editor()->setText(text);
    // No save button is pressed: leaving the editor is what hands the changed text back to the
    // chat.
    leave(editor);
    Message edited;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const Message& message : root->aiChatBloc().state().messages.messages())
                if (message.subType == kMSTACResult &&
                    message.content.contains(QStringLiteral("手工加的一行")))
                    edited = message;
            // A default Message has id 0, so any other id means that a result with the added line
            // was found.
            return edited.id != 0;
        },
        5000));
    EXPECT_NE(edited.extraJson, generated.extraJson) << "the files are made again";
    share(shell, QStringLiteral("新标题页"));

    // "我的法术" lists both, the newest first; each action works on it.
    shell->navigationBar()->tile(2)->click();
    auto* userPage = qobject_cast<ui::UserPage*>(shell->userPages()->top());
    ASSERT_NE(userPage, nullptr);
    QTest::mouseClick(userPage->row(QStringLiteral("我的法术")), Qt::LeftButton, {}, QPoint(20, 20));
    ui::AutoCodeExampleDataPage* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // The edited app was shared second and so comes first. Both titles being there shows that the
    // second share did not replace the first.
    ASSERT_EQ(titles(gallery), (QStringList{QStringLiteral("新标题页"), QStringLiteral("标题页")}));
    EXPECT_EQ(gallery->examples().first().mainPrompt, prompt);

    ui::ExampleCard* older = card(gallery, QStringLiteral("标题页"));
    QTest::mouseClick(older->titleArea(), Qt::LeftButton);
    EXPECT_EQ(opener->opened.last(), older->example().contentUrl);
    QTest::mouseClick(older->promptArea(), Qt::LeftButton);
    EXPECT_EQ(clipboard->copied, prompt);
    EXPECT_TRUE(told(QStringLiteral("咒语已复制!")));
    // The card is opened before each action whose button is clicked, here and twice more below,
    // and not assumed to have stayed open after the last one.
    older->setOpen(true);
    older->actionButton(ui::ExampleAction::Share)->click();
    EXPECT_TRUE(clipboard->copied.contains(older->example().contentUrl));
    EXPECT_TRUE(told(QStringLiteral("分享链接已复制!")));

    older->setOpen(true);
    older->actionButton(ui::ExampleAction::Pin)->click();
    // The new order is checked right after the click, before the service can have answered through
    // the event loop; the notice that the service accepted it is waited for afterwards. Deleting
    // below follows the same pattern.
    EXPECT_EQ(titles(gallery), (QStringList{QStringLiteral("标题页"), QStringLiteral("新标题页")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return told(QStringLiteral("置顶成功!")); }, 10000));

    // The card is looked up by title, since pinning has just changed its position.
    ui::ExampleCard* newer = card(gallery, QStringLiteral("新标题页"));
    newer->setOpen(true);
    newer->actionButton(ui::ExampleAction::Delete)->click();
    EXPECT_EQ(titles(gallery), QStringList{QStringLiteral("标题页")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return told(QStringLiteral("删除成功!")); }, 10000));

    // The next visit loads what the service kept.
    leave(gallery);
    QTest::mouseClick(userPage->row(QStringLiteral("我的法术")), Qt::LeftButton, {}, QPoint(20, 20));
    gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // The page was opened anew, so the deleted entry stays away only if the service carried out
    // the deletion and not just the earlier view.
    EXPECT_EQ(titles(gallery), QStringList{QStringLiteral("标题页")});
}
