#include "AppWindowTest.h"
#include "app/AppBloc.h"
#include "storage/DbOpenHelper.h"
#include "storage/LocalDb.h"
#include "storage/MessageDao.h"
#include "support/ClockDrive.h"
#include "support/GeneratedBackup.h"
#include "ui/chat/SwitchRow.h"
#include "ui/history/ChatHistory.h"
#include "ui/history/HistoryBkPopMenu.h"
#include "ui/kit/MessageInputDialog.h"
#include "ui/kit/ProgressPanel.h"
#include "ui/kit/TapArea.h"
#include "ui/shell/LeftNavigationBar.h"
#include "ui/upgrade/UpdateDialog.h"
#include "ui/user/UserPage.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace fenx;

namespace {

// Hands out a folder, but the person quits the program while the folder dialog is open.
struct QuitWhilePicking final : FilePicker {
    std::function<void()> quit;
    QString folder;
    std::optional<QString> pickFolder(const QString&) override
    {
        quit();
        return folder;
    }
    std::optional<QString> pickOpenFile(const QString&, const QStringList&) override { return {}; }
    std::optional<QString> pickSaveFile(const QString&, const QString&, const QStringList&) override
    {
        return {};
    }
};

class QuitMidWork;

// Work a person can leave running when they quit. beforeRun (if any) runs before the program starts,
// beforeQuestion (if any) on its home page, start once a question has been answered and kept; start
// returns with the work under way.
struct WorkInFlight {
    using Step = void (QuitMidWork::*)();
    const char* name;
    Step beforeRun;
    Step beforeQuestion;
    Step start;
    friend void PrintTo(const WorkInFlight& work, std::ostream* out) { *out << work.name; }
};

// The whole program quit (its root destroyed) while work is in flight, over the local service and
// its record.
class QuitMidWork : public test::AppWindowTest, public ::testing::WithParamInterface<WorkInFlight> {
public:
    void startStreamingAnswer()
    {
        // The service keys answer one piece and then hold the rest back.
        writeServiceFile(QStringLiteral("keys.json"), R"({"acceptPrefix": "sk-local-", "keys": {
            "sk-local-test-key-0001": {"mode": "stall-after=1,stall-ms=600000"},
            "sk-local-test-key-0002": {"mode": "stall-after=1,stall-ms=600000"},
            "sk-local-test-key-0003": {"mode": "stall-after=1,stall-ms=600000"}}})");
        ui::ChatInput* input = shell->chatPage()->input();
        input->field()->setFocus();
        input->field()->insertPlainText(QStringLiteral("讲一个很长的故事"));
        QTest::keyClick(input->field(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const Message& last = root->aiChatBloc().state().messages.messages().last();
                return last.type == kMessageTypeAnswer && last.isBusy() && !last.content.isEmpty();
            },
            20000));
    }

    void startRestore()
    {
        picker->file = files.filePath(QStringLiteral("large.fdbk"));
        ASSERT_TRUE(test::writeGeneratedBackup(*picker->file, 1000, 100)); // 100,000 messages
        ui::ChatHistory* history = openHistory(shell);
        ASSERT_NE(history, nullptr);
        history->backupMenu()->restore();
        clickConfirm();
        // The progress is told on the run's clock, which moves on while the rows are written.
        ASSERT_TRUE(test::advanceUntil(
            *guard.clock,
            [] {
                const ui::ProgressPanel* panel = openPanel<ui::ProgressPanel>();
                return panel && panel->share() > 0;
            },
            50, 20000));
        ASSERT_NE(openPanel<ui::ProgressPanel>(), nullptr) << "the restore ended before the quit";
    }

    void startBackup()
    {
        auto quitting = std::make_shared<QuitWhilePicking>();
        quitting->folder = files.path();
        quitting->quit = [this] { root.reset(); };
        // The run holds its own copy of the host's services.
        root->services().platform.filePicker = quitting;
        ui::ChatHistory* history = openHistory(shell);
        ASSERT_NE(history, nullptr);
        history->backupMenu()->doBackUp();
        clickConfirm();
        EXPECT_EQ(root, nullptr) << "quit while the folder was picked";
    }

    void offerUpdate()
    {
        services.platform.os = OperatingSystem::Windows;
        // The installer is held back far longer than the test runs.
        changeRecord({{"AppVersionString", "2.0.0"},
                      {"WindowsUrl", service->origin() + "/download/fenx-setup.exe?fenx-delay-ms=600000"}});
    }

    void startUpdateDownload()
    {
        ui::UpdatePanel* offer = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (offer = openPanel<ui::UpdatePanel>()) != nullptr; }, 20000));
        offer->confirmButton()->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(offer->heading()->text(), QStringLiteral("下载中"));
    }

    void switchToDudo()
    {
        // The dudo guide pops up on the first home page; a person closes it first.
        ASSERT_TRUE(QTest::qWaitFor([] { return openPanel<ui::NoticePanel>() != nullptr; }, 10000));
        while (auto* notice = openPanel<ui::NoticePanel>())
            notice->button()->click();
        QPushButton* dudo = shell->chatPage()->switches()->button(QStringLiteral("dudo"));
        ASSERT_NE(dudo, nullptr);
        dudo->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return root->userBloc().state().useApp; }, 5000));
    }

    void startShare()
    {
        clickItemButton(shell, kMSTACResult, QStringLiteral("分享"));
        auto* dialog = openPanel<ui::MessageInputDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->field()->setText(QStringLiteral("标题页"));
        dialog->saveButton()->click();
    }

protected:
    std::shared_ptr<test::FakeFilePicker> picker = std::make_shared<test::FakeFilePicker>();
    QTemporaryDir files;
    std::unique_ptr<BlocWrapper> root;
    ui::DeskNavigation* shell = nullptr;
    QMap<QString, QByteArray> keptServiceFiles;

    void SetUp() override
    {
        AppWindowTest::SetUp();
        // The object store refuses requests dated far from its own time.
        guard.clock->setNowMs(QDateTime::currentMSecsSinceEpoch());
        services.settings.set(QStringLiteral("remoteConfigHost"), service->origin());
        services.platform.filePicker = picker;
        services.platform.urlOpener = std::make_shared<test::FakeUrlOpener>();
        services.platform.clipboard = std::make_shared<test::FakeClipboard>();
        for (const QString& name : {QStringLiteral("FenxInit.json"), QStringLiteral("keys.json")}) {
            QFile file(QDir(dataDir->path()).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            keptServiceFiles.insert(name, file.readAll());
        }
        window.resize(1100, 760);
        window.show();
    }
    void TearDown() override
    {
        root.reset();
        for (auto kept = keptServiceFiles.cbegin(); kept != keptServiceFiles.cend(); ++kept)
            writeServiceFile(kept.key(), kept.value());
        AppWindowTest::TearDown();
    }

    static void writeServiceFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(QDir(dataDir->path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

TEST_P(QuitMidWork, LeavesTheDatabaseWholeWithWhatWasStoredBefore)
{
    const WorkInFlight& work = GetParam();
    if (work.beforeRun)
        (this->*work.beforeRun)();
    ASSERT_FALSE(HasFailure());
    root = startSignedIn();
    ASSERT_FALSE(HasFailure());
    shell = home(*root);
    if (work.beforeQuestion)
        (this->*work.beforeQuestion)();
    ASSERT_FALSE(HasFailure());
    // With "dudo" on, the answer is a small page, which is what a share uploads.
    const QString question = QStringLiteral("做一个标题页，写着欢迎光临");
    const Message answer = ask(shell, root->aiChatBloc(), question);
    ASSERT_FALSE(answer.content.isEmpty());
    const QString dbPath = root->appBloc().state().dbPath;
    ASSERT_FALSE(dbPath.isEmpty());

    (this->*work.start)();
    ASSERT_FALSE(HasFailure());
    root.reset();
    // Whatever the quit left queued runs, as the event loop would on its way out.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // The run's dialogs went with it: none is left holding what it used.
    EXPECT_TRUE(window.findChildren<QDialog*>().isEmpty());

    auto db = DbOpenHelper::openDb(dbPath, LocalDb::options());
    Query check = db->query("PRAGMA integrity_check");
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.text(0), QStringLiteral("ok"));
    QStringList stored;
    for (const MessagePo& row : MessageDao(*db).queryAll())
        stored << row.content;
    EXPECT_TRUE(stored.contains(question));
    EXPECT_TRUE(stored.contains(answer.content));
}

INSTANTIATE_TEST_SUITE_P(
    WorkInFlight, QuitMidWork,
    ::testing::Values(WorkInFlight{"StreamingAnswer", nullptr, nullptr, &QuitMidWork::startStreamingAnswer},
                      WorkInFlight{"Restore", nullptr, nullptr, &QuitMidWork::startRestore},
                      WorkInFlight{"Backup", nullptr, nullptr, &QuitMidWork::startBackup},
                      WorkInFlight{"UpdateDownload", &QuitMidWork::offerUpdate, nullptr,
                                   &QuitMidWork::startUpdateDownload},
                      WorkInFlight{"Share", nullptr, &QuitMidWork::switchToDudo, &QuitMidWork::startShare}),
    [](const ::testing::TestParamInfo<WorkInFlight>& info) { return std::string(info.param.name); });

} // namespace
