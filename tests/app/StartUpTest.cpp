/*
 * Starts the application on a temporary data folder in various states, such as empty, with an
 * older schema, damaged or impossible to create, and checks the outcome held by AppBloc and the
 * buttons the splash offers. A StartUp test first lays out its files and settings, then calls
 * start(), then reads state, clicks buttons or moves the fake clock. The two tests of a failing
 * restore share expectRepairInstead(). The WindowsAdapter tests at the end need no application and
 * look only at what a fake window manager was told.
 */
#include "app/AppBloc.h"
#include "app/AppStartRelation.h"
#include "app/BlocWrapper.h"
#include "app/MyApp.h"
#include "app/WindowsAdapter.h"
#include "conversation/AiChatBloc.h"
#include "platform/AppContext.h"
#include "storage/LocalDb.h"
#include "storage/OldSchema.h"
#include "storage/PreferenceKeys.h"
#include "storage/SnapshotFiles.h"
#include "storage/SnapshotScheduler.h"
#include "support/ChatDbFile.h"
#include "support/ContextGuard.h"
#include "support/FakeHost.h"
#include "support/TestPaths.h"
#include "ui/kit/Toast.h"
#include "ui/shell/LogoWidget.h"
#include "ui/shell/SplashPage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace fenx;

namespace {

// Start-up against a temporary application-support folder, with the remote-configuration host
// pointing at a closed port (no network is needed to start).
class StartUp : public ::testing::Test {
public:
    // The order of these members matters: services refers into guard, and windowManager is given
    // the address of window, so guard and window must be constructed first. They are public
    // because the free function expectRepairInstead() uses them too.
    test::ContextGuard guard;
    Services& services = guard.services;
    QTemporaryDir dir;
    QWidget window;
    std::shared_ptr<test::FakeWindowManager> windowManager =
        std::make_shared<test::FakeWindowManager>(&window);

    // Everything here must be in place before start(), which hands the platform and settings to
    // BlocWrapper. A test that needs something else, such as another paths object, replaces it
    // after this has run.
    void SetUp() override
    {
        Platform& platform = services.platform;
        platform.os = OperatingSystem::Linux;
        platform.paths = std::make_shared<test::FakePaths>(dir.path());
        platform.packageInfo = std::make_shared<test::FakePackageInfo>();
        platform.windowManager = windowManager;
        services.settings.set(QStringLiteral("remoteConfigHost"), QStringLiteral("http://127.0.0.1:9"));
    }
    QString dbPath() const { return dir.filePath(QStringLiteral("fenx.db")); }
    // The name comes from SnapshotFiles itself, so a snapshot laid out by a test bears the name
    // the program looks for.
    QString snapshotPath(qint64 atMs) const { return SnapshotFiles(dbPath()).pathFor(atMs); }
    // The damaged files moved aside beside the database.
    QStringList damagedCopies() const
    {
        return QFileInfo(dbPath()).dir().entryList({QStringLiteral("*-damaged-*")}, QDir::Files);
    }
    // The time is formatted in the machine's local zone, so the expected label is worked out here
    // instead of being written as fixed text that would hold in one zone only.
    static QString restoreLabel(qint64 atMs)
    {
        return QStringLiteral("从自动备份恢复（") +
               QDateTime::fromMSecsSinceEpoch(atMs).toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
               QStringLiteral("）");
    }
    // A file that cannot be opened gives an empty array, which can never equal the 4096 bytes
    // expected of a damaged database.
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes 4096 equal bytes, which no database can be read from. The same pattern is looked for
    // later in the copy moved aside. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void writeDamagedDatabase()
    {
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x5a'));
    }

    // Builds the application in the window and waits until start-up has an outcome.
    std::unique_ptr<BlocWrapper> start()
    {
        auto root =
            std::make_unique<BlocWrapper>(services.platform, services.settings, services.notifier, &window);
        // initSuccess is empty while start-up runs and then holds true or false, so waiting for a
        // value ends on failure as well as on success.
        const bool finished =
            QTest::qWaitFor([&] { return root->appBloc().state().initSuccess.has_value(); }, 20000);
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns one.
        EXPECT_TRUE(finished);
        return root;
    }
};

} // namespace

TEST_F(StartUp, FirstStartCreatesTheDatabaseAndSucceeds)
{
    auto root = start();
    const AppState& state = root->appBloc().state();
    EXPECT_EQ(state.initSuccess, true);
    EXPECT_EQ(state.dbPath, dbPath());
    EXPECT_EQ(state.appConfig.version, QStringLiteral("1.9.6"));
    EXPECT_TRUE(QFile::exists(dbPath()));
    // No repair is offered: the splash shows no repair button, or has already given way to the next page.
    const ui::SplashPage* splash = root->view().splash();
    // The null check comes first because the splash may already be gone. isVisibleTo() asks
    // whether the button would show if the view did, so the answer does not depend on the window
    // being on screen.
    EXPECT_TRUE(!splash || !splash->logo()->repairButton()->isVisibleTo(&root->view()));
}

// Each row is a separate start in an emptied folder. A first start with daily copies on leaves one
// snapshot of version 4. A version 3 file leaves one snapshot of version 3 whether daily copies
// are on or off, so the switch does not hold back the copy before an upgrade, and that copy is not
// followed by a second one of version 4.
TEST_F(StartUp, TheDatabaseIsCopiedBeforeAnUpgradeAndOnceADay)
{
    struct Case {
        const char* name;
        int fileVersion;             // of the file before the start; 0: none
        bool daily;                  // the person's choice
        QList<int> snapshotVersions; // of the snapshots after the start, newest first
    };
    const Case cases[] = {
        {"a first start", 0, true, {4}},
        {"a first start, turned off", 0, false, {}},
        // The copy before the upgrade is the day's.
        {"an older file", 3, true, {3}},
        {"an older file, turned off", 3, false, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        // removeRecursively() deletes the folder itself along with its files, so it has to be made
        // again before the next start.
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        if (c.fileVersion == 3)
            test::oldschema::createVersion3(dbPath());
        guard.preferences->setBool(prefkeys::kSnapshotsEnabled, c.daily);
        // root lives for one pass of the loop, so this application is destroyed before the next
        // case empties the folder.
        auto root = start();
        ASSERT_EQ(root->appBloc().state().initSuccess, true);
        // The copy may still be running when start-up already has its outcome, so the folder is
        // listed only after the job has gone.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !root->snapshots().job(); }, 20000));
        QList<int> versions;
        for (const SnapshotFile& snapshot : SnapshotFiles(dbPath()).list())
            versions.append(Database::open(snapshot.path)->userVersion());
        // The schema version read from inside each snapshot tells whether it was taken before the
        // upgrade (3) or from a current database (4). Comparing whole lists also checks the number
        // and order of the snapshots.
        EXPECT_EQ(versions, c.snapshotVersions);
    }
}

TEST_F(StartUp, CorruptDatabaseFailsIntoTheRepairOffer)
{
    {
        QFile file(dbPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x5a'));
    }
    auto root = start();
    EXPECT_EQ(root->appBloc().state().initSuccess, false);
    EXPECT_EQ(root->appBloc().state().dbPath, dbPath());
    QPushButton* repair = root->view().splash()->logo()->repairButton();
    EXPECT_TRUE(repair->isVisibleTo(&root->view()));
    EXPECT_EQ(repair->text(), QStringLiteral("不能启动? 点击立即修复!"));
    // Without a snapshot there is nothing to restore from.
    EXPECT_FALSE(root->view().splash()->logo()->restoreButton()->isVisibleTo(&root->view()));

    // Repair moves the file aside (kept, named with the time), says where, and closes the window three
    // seconds later.
    repair->click();
    // No wait stands between the click and this check, so the move must be finished when click()
    // returns.
    EXPECT_FALSE(QFile::exists(dbPath()));
    const QStringList copies = QFileInfo(dbPath()).dir().entryList({QStringLiteral("*-damaged-*")});
    ASSERT_EQ(copies.size(), 1) << copies.join(' ').toStdString();
    const QString copy = QFileInfo(dbPath()).dir().filePath(copies.first());
    EXPECT_TRUE(copy.endsWith(QStringLiteral(".db")));
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(4096, '\x5a'));
    ASSERT_NE(ui::Toast::current(), nullptr);
    EXPECT_EQ(ui::Toast::current()->text(),
              QStringLiteral("修复完成, 3秒后将自动退出, 请重新打开APP! \n原数据库已保留在: ") + copy);
    // The fake clock checks the delay from both sides: at 2999 ms the window is still open, and
    // one more millisecond makes the 3000 at which it closes.
    guard.clock->advanceMs(2999);
    EXPECT_FALSE(windowManager->closed);
    guard.clock->advanceMs(1);
    EXPECT_TRUE(windowManager->closed);
}

// 2027-01-03 12:00:00 UTC.
constexpr qint64 kSnapshotAt = 1798977600000;
// 86,400,000 ms, used to place snapshots one day before and one day after kSnapshotAt.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Three snapshots are laid out: a good one from the day before, a good one at kSnapshotAt and a
// damaged one from the day after. The middle one must be offered, since it is the newest that can
// still be read.
TEST_F(StartUp, DamagedDatabaseIsRestoredFromTheNewestGoodSnapshot)
{
    test::writeChatDb(snapshotPath(kSnapshotAt - kDayMs), QStringLiteral("older"));
    test::writeChatDb(snapshotPath(kSnapshotAt), QStringLiteral("kept"));
    // A newer one damaged since it was written is passed over and left alone.
    test::writeChatDb(snapshotPath(kSnapshotAt + kDayMs), QStringLiteral("newest"));
    test::damageFile(snapshotPath(kSnapshotAt + kDayMs));
    writeDamagedDatabase();
    // The bytes are kept from before the start, to show afterwards that restoring copied the
    // snapshot without changing it.
    const QByteArray snapshot = contentOf(snapshotPath(kSnapshotAt));

    auto root = start();
    ASSERT_EQ(root->appBloc().state().initSuccess, false);
    ui::LogoWidget* logo = root->view().splash()->logo();
    QPushButton* restore = logo->restoreButton();
    ASSERT_TRUE(restore->isVisibleTo(&root->view()));
    EXPECT_EQ(restore->text(), restoreLabel(kSnapshotAt));
    EXPECT_TRUE(logo->repairButton()->isVisibleTo(&root->view()));
    // The restore is the first choice.
    EXPECT_LT(logo->layout()->indexOf(restore), logo->layout()->indexOf(logo->repairButton()));

    restore->click();
    // The state already holds false from the failed start, so the wait is for the value true;
    // has_value() would be satisfied at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->appBloc().state().initSuccess == true; }, 20000));
    ASSERT_NE(ui::Toast::current(), nullptr);
    EXPECT_EQ(ui::Toast::current()->text(),
              QStringLiteral("已从 ") +
                  QDateTime::fromMSecsSinceEpoch(kSnapshotAt).toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                  QStringLiteral(" 的自动备份恢复对话记录"));
    // The run goes on with the snapshot's conversation.
    const QList<SessionPo> sessions = root->services().database.sessionDao().queryAll();
    ASSERT_EQ(sessions.size(), 1);
    // Each snapshot was written with its own text, so the title tells which one was restored:
    // "kept" is the middle one, "older" would be the day before's.
    EXPECT_EQ(sessions.first().title, QStringLiteral("kept"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const Message& message : root->aiChatBloc().state().messages.messages())
                if (message.content == QStringLiteral("kept？"))
                    return true;
            return false;
        },
        5000));
    // The damaged file went aside, the snapshots stayed as they were.
    const QStringList copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1) << copies.join(' ').toStdString();
    EXPECT_EQ(contentOf(QFileInfo(dbPath()).dir().filePath(copies.first())), QByteArray(4096, '\x5a'));
    EXPECT_EQ(contentOf(snapshotPath(kSnapshotAt)), snapshot);
    EXPECT_TRUE(QFile::exists(snapshotPath(kSnapshotAt + kDayMs)));
    // Unlike the repair, a successful restore lets the same run go on, so the window must not be
    // closed.
    EXPECT_FALSE(windowManager->closed);
}

// Lowers the largest file this process may write, so that writes beyond it fail as on a full disk.
class FileSizeLimit {
public:
    // A write past the limit raises SIGXFSZ, whose default action ends the process. The signal is
    // therefore ignored before the limit is set, and such writes then fail with an error the
    // program can handle. Only the soft limit is lowered: keeping rlim_max lets the destructor
    // raise it again without special rights.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the old signal handling returns, so at no moment can a long write
    // end the process.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    // Holds the limits found at construction; they supply the unchanged hard limit and are put
    // back at the end.
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

// Offers a snapshot after a damaged start and takes it through takeRestore, which is given the
// snapshot's path and the click and spoils the restore; expects today's repair with nothing lost.
void expectRepairInstead(
    StartUp& t,
    const std::function<void(const QString& snapshot, const std::function<void()>& click)>& takeRestore)
{
    const QString snapshotFile = t.snapshotPath(kSnapshotAt);
    test::writeChatDb(snapshotFile, QStringLiteral("kept"));
    // The snapshot is still good during the start, so the restore button is offered; what
    // takeRestore spoils comes only after that.
    t.writeDamagedDatabase();
    auto root = t.start();
    QPushButton* restore = root->view().splash()->logo()->restoreButton();
    ASSERT_TRUE(restore->isVisibleTo(&root->view()));
    QByteArray snapshot;
    takeRestore(snapshotFile, [&] {
        // The bytes are read at the moment of the click, after any damage done by takeRestore, so
        // the later comparison asks only whether the failed restore itself changed the snapshot.
        snapshot = t.contentOf(snapshotFile);
        restore->click();
    });

    // Nothing is lost: the damaged file is aside, the snapshot where it was, no half database in place.
    const QStringList copies = t.damagedCopies();
    // These checks follow the click with no wait between, so the failed restore must have turned
    // into the repair before click() returned.
    ASSERT_EQ(copies.size(), 1) << copies.join(' ').toStdString();
    const QString copy = QFileInfo(t.dbPath()).dir().filePath(copies.first());
    EXPECT_EQ(t.contentOf(copy), QByteArray(4096, '\x5a'));
    EXPECT_EQ(t.contentOf(snapshotFile), snapshot);
    // The pattern covers the database and any file whose name starts with its full name, such as a
    // journal. The damaged copy must be the only trace of it, under a name that does not start
    // with "fenx.db".
    EXPECT_EQ(QDir(t.dir.path()).entryList({QStringLiteral("fenx.db*")}, QDir::Files), QStringList());
    ASSERT_NE(ui::Toast::current(), nullptr);
    EXPECT_EQ(ui::Toast::current()->text(),
              QStringLiteral("自动备份无法恢复，已改为重新开始。\n修复完成, 3秒后将自动退出, 请重新打开APP! "
                             "\n原数据库已保留在: ") +
                  copy);
    t.guard.clock->advanceMs(3000);
    EXPECT_TRUE(t.windowManager->closed);
}

TEST_F(StartUp, SnapshotDamagedAfterTheOfferEndsInTheRepair)
{
    // The snapshot passed the check made at start-up and is damaged just before the click, so the
    // restore has to find the damage by itself.
    expectRepairInstead(*this, [](const QString& snapshot, const std::function<void()>& click) {
        test::damageFile(snapshot);
        click();
    });
}

TEST_F(StartUp, SnapshotCopyThatCannotBeWrittenEndsInTheRepair)
{
    expectRepairInstead(*this, [](const QString&, const std::function<void()>& click) {
        // The limit holds only for the click: writes past byte 4096 fail while the snapshot is
        // copied, and the destructor lifts the limit before the helper checks the files.
        const FileSizeLimit limit(4096);
        click();
    });
}

TEST_F(StartUp, UnwritableDataFolderIsReported)
{
    // The application-support folder cannot be created where a file stands.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    // The blocker is an empty ordinary file, and the support folder is then placed below it as
    // "blocked/support", a path that cannot be created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    services.platform.paths =
        std::make_shared<test::FakePaths>(dir.filePath(QStringLiteral("blocked/support")));
    auto root = start();
    EXPECT_EQ(root->appBloc().state().initSuccess, false);
    EXPECT_FALSE(root->appBloc().state().initError.isEmpty());
    EXPECT_TRUE(root->view().splash()->logo()->repairButton()->isVisibleTo(&root->view()));
}

// The copied folder holds finished spell folders and leftovers. After the start only three names
// may match, among them "fenx_auto_code_notes", which has no hexadecimal id and yet must not be
// cleared. The leading asterisk and QDir::Hidden make sure that a leftover with a prefix or a
// leading dot would be listed and fail the test.
TEST_F(StartUp, StartClearsWhatKilledSpellFolderWritesLeft)
{
    ASSERT_TRUE(test::copyDataFolder(QStringLiteral("autocode/spell_folders"), dir.path()));
    auto root = start();
    EXPECT_EQ(root->appBloc().state().initSuccess, true);
    QStringList spells = QDir(dir.path())
                             .entryList({QStringLiteral("*fenx_auto_code_*")},
                                        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    spells.sort();
    EXPECT_EQ(spells,
              (QStringList{"fenx_auto_code_00112233445566778899aabbccddeeff",
                           "fenx_auto_code_0123456789abcdef0123456789abcdef", "fenx_auto_code_notes"}));
}

// setSize() works only through the platform's window manager, so the fake's records show all that
// was asked for: a fixed starting size that is also the smallest, centring, and a hidden title bar
// without buttons.
TEST(WindowsAdapter, DesktopWindowIsSizedCentredAndShown)
{
    QWidget window;
    auto manager = std::make_shared<test::FakeWindowManager>(&window);
    Platform platform;
    platform.os = OperatingSystem::Linux;
    platform.windowManager = manager;
    WindowsAdapter::setSize(platform);
    EXPECT_EQ(manager->options.size, QSize(900, 660));
    EXPECT_EQ(manager->options.minimumSize, QSize(900, 660));
    EXPECT_TRUE(manager->options.center);
    EXPECT_TRUE(manager->titleBarHidden);
    EXPECT_FALSE(manager->windowButtonsVisible);
    EXPECT_TRUE(manager->shown && manager->focused);
}

// A new manager for each system keeps one pass from hiding what the other did. A QSize that was
// never set is -1 by -1, which isEmpty() reports as empty.
TEST(WindowsAdapter, PhonesAreLeftAlone)
{
    QWidget window;
    for (OperatingSystem os : {OperatingSystem::Android, OperatingSystem::IOS}) {
        auto manager = std::make_shared<test::FakeWindowManager>(&window);
        Platform platform;
        platform.os = os;
        platform.windowManager = manager;
        WindowsAdapter::setSize(platform);
        EXPECT_FALSE(manager->shown);
        EXPECT_TRUE(manager->options.size.isEmpty());
    }
}
