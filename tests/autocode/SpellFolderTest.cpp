/*
 * Gives answers to chatToFiles or makeSpellFolder and then inspects the disk for the files, entry
 * pages and names that came out. The folder name is a digest of the answer, so a repeated answer
 * finds its finished folder and a changed one gets its own. The fixture points the fake paths at a
 * support directory inside a temporary root and installs the share address used by the remote
 * pages. Failures are reported as an empty Tuple2, and several tests then look for leftovers,
 * because a partial folder must not pass for a finished one.
 */
#include "AutoCodeTestSupport.h"
#include "autocode/AutoCodeSteps.h"
#include "platform/AppContext.h"
#include "remote/GlobalRemoteConfig.h"
#include "support/ContextGuard.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace fenx {
namespace {

using AutoCodeSteps::chatToFiles;

// The entry pages and the marker that every spell folder gets besides the answer's files.
const QStringList kAlwaysWritten{"TidePortalEnter.html", "TidePortalEnterEmpty.html",
                                 "TidePortalEnterLocal.html", "TidePortalEnterLocalEmpty.html",
                                 AutoCodeSteps::kCompleteMarker};

// Every file below a folder, by its path relative to the folder, sorted.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden entries are included, so files whose names start with a dot cannot go unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QStringList sorted(QStringList list)
{
    // The list is a copy taken by value, so sorting it leaves the caller's list alone. Both sides
    // of a comparison need the same order, as filesBelow sorts too.
    list.sort();
    return list;
}

QString readText(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a visible placeholder, which keeps it apart from a file
    // that is merely empty.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                          : QStringLiteral("<unreadable>");
}

class SpellFolderTest : public ::testing::Test {
protected:
    SpellFolderTest()
    {
        services.platform.paths = std::make_shared<test::FakePaths>(supportDir);
        GlobalRemoteConfig config = GlobalRemoteConfig::defaults(services);
        config.autoCodeParam.shareBaseUrl = QStringLiteral("https://share.example/");
        config.autoCodeParam.shareTitleDefaultImageUrl = QStringLiteral("https://img.example/banner.png");
        services.remote.install(config);
    }

    test::ContextGuard context;

    Services& services = context.services;
    // Declared before supportDir, whose initialiser asks it for a path. The support directory lies
    // one level down, so a file written beside it would still be inside the root and could be
    // seen.
    QTemporaryDir root;
    // Not created beforehand: the first spell folder creates it.
    QString supportDir = root.filePath(QStringLiteral("support"));
};

TEST_F(SpellFolderTest, FolderIsNamedAfterTheAnswersDigest)
{
    EXPECT_EQ(AutoCodeSteps::spellFolderName(QString()),
              QStringLiteral("fenx_auto_code_d41d8cd98f00b204e9800998ecf8427e"));
    // Characters outside ASCII fix the text encoding that goes into the digest. A change of
    // encoding would rename folders and orphan those already on disk.
    EXPECT_EQ(AutoCodeSteps::spellFolderName(QStringLiteral("芬铎")),
              QStringLiteral("fenx_auto_code_871273c542f4984f87f95798cea34427"));
}

TEST_F(SpellFolderTest, WritesTheFilesAndEntryPages)
{
    const QString answer = test::autoCodeAnswer(QStringLiteral("calculator.md"));
    const QString folder = supportDir + QStringLiteral("/fenx_auto_code_3eec2c0f05e72518f1c9395347783851");

    // The result pairs the folder's full path with the name of the entry page inside it.
    EXPECT_EQ(chatToFiles(services, answer), (Tuple2{folder, QStringLiteral("index.html")}));

    EXPECT_EQ(filesBelow(folder),
              sorted(kAlwaysWritten + QStringList{"index.html", "script.js", "style.css"}));
    // Parsing gives pairs of file name and text, so each written file can be compared with what
    // the answer held.
    const QList<Tuple2> files = AutoCodeSteps::parseChat(answer);
    for (const Tuple2& file : files)
        EXPECT_EQ(readText(folder + u'/' + file.item1), file.item2) << file.item1.toStdString();
    // Nothing besides the spell folder is left in the support directory.
    EXPECT_EQ(QDir(supportDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(folder).fileName()});

    // Pages for sharing frame the share address followed by the folder name and the entry page.
    // The local ones frame the file's path on disk instead.
    const QString remoteEntry =
        QStringLiteral("https://share.example/fenx_auto_code_3eec2c0f05e72518f1c9395347783851/index.html");
    const QString localEntry = folder + QStringLiteral("/index.html");
    const struct {
        const char* page;
        QString frame;
    } frames[] = {{"TidePortalEnter.html", remoteEntry},
                  {"TidePortalEnterEmpty.html", remoteEntry},
                  {"TidePortalEnterLocal.html", localEntry},
                  {"TidePortalEnterLocalEmpty.html", localEntry}};
    for (const auto& entry : frames) {
        SCOPED_TRACE(entry.page);
        const auto parsed = HtmlDocument::parse(readText(folder + u'/' + QString::fromLatin1(entry.page)));
        ASSERT_TRUE(parsed);
        const HtmlDocument& page = *parsed;
        const QList<const GumboNode*> iframes = page.elements(GUMBO_TAG_IFRAME);
        ASSERT_EQ(iframes.size(), 1);
        EXPECT_EQ(HtmlDocument::attribute(iframes[0], "src"), entry.frame);
    }
    const QString enter = readText(folder + QStringLiteral("/TidePortalEnter.html"));
    // The written page must equal the builder's output for the configured banner, the remote entry
    // and the default title.
    EXPECT_EQ(enter, AutoCodeSteps::buildEnterHtml(*services.remote.current(),
                                                   QStringLiteral("https://img.example/banner.png"),
                                                   remoteEntry, QStringLiteral("芬铎APP")));
}

TEST_F(SpellFolderTest, SameAnswerWritesItsFolderOnce)
{
    const QString answer = test::autoCodeAnswer(QStringLiteral("marked_names.md"));
    const Tuple2 first = chatToFiles(services, answer);
    ASSERT_FALSE(first.item1.isEmpty());
    const QString css = first.item1 + QStringLiteral("/todo.css");
    {
        // Opening for writing truncates the file, and the enclosing block closes it, so the new
        // text is on disk before the second call.
        QFile changed(css);
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write("changed");
    }
    EXPECT_EQ(chatToFiles(services, answer), first);
    // The edited text is still there, which shows that the second call reused the folder instead
    // of writing it again.
    EXPECT_EQ(readText(css), QStringLiteral("changed"));

    // A different answer gets a folder of its own.
    const Tuple2 other = chatToFiles(services, answer + QStringLiteral(" "));
    // One trailing space is enough to change the digest and with it the folder's name.
    EXPECT_NE(other.item1, first.item1);
    EXPECT_EQ(QDir(supportDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(SpellFolderTest, LaterFileOfTheSameNameWins)
{
    const Tuple2 result = chatToFiles(services, test::autoCodeAnswer(QStringLiteral("two_scripts.md")));
    EXPECT_EQ(filesBelow(result.item1), sorted(kAlwaysWritten + QStringList{"game.js", "index.html"}));
    // The name appears once in the listing above, and its text is that of the later block, as
    // files are written in the answer's order over one another.
    EXPECT_EQ(readText(result.item1 + QStringLiteral("/game.js")),
              QStringLiteral(
                  "setInterval(() => clear(document.getElementById(\"game\").getContext(\"2d\")), 16);\n"));
}

struct EntryCase {
    const char* what;
    QString answer;
    QString entry;
};

TEST_F(SpellFolderTest, ChoosesTheEntryPage)
{
    // Builds one section of an answer: the file name on a line, then a fenced block in the given
    // language whose paragraph repeats the name. Sections can be joined to form a longer answer.
    const auto block = [](const QString& name, const QString& language) {
        return name + QStringLiteral("\n```") + language + QStringLiteral("\n<p>") + name +
               QStringLiteral("</p>\n```\n");
    };
    // In the first case index.html comes first of three pages, so the rule of the last page alone
    // would have picked b.html. In the third, the block's language is plain text and the file name
    // decides.
    const EntryCase cases[] = {
        {"index.html wins wherever it is",
         block("index.html", "html") + block("about.html", "html") + block("b.html", "html"), "index.html"},
        {"otherwise the last page",
         block("about.html", "html") + block("main.html", "html") + block("style.css", "css"), "main.html"},
        {"a page file of another language counts too",
         block("app.js", "javascript") + block("view.html", "text"), "view.html"},
        {"no page at all", block("style.css", "css"), ""},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chatToFiles(services, c.answer).item2, c.entry);
    }
}

TEST_F(SpellFolderTest, PythonAnswerGetsThePythonPage)
{
    // Set before the answer is converted, so that the address can be found in the written Python
    // page below.
    services.settings.set(QStringLiteral("pyScriptScriptUrl"), QStringLiteral("https://py.example/p.js"));
    const QString answer = test::autoCodeAnswer(QStringLiteral("python.md"));
    const Tuple2 result = chatToFiles(services, answer);
    EXPECT_EQ(result.item1, QDir(supportDir).filePath(AutoCodeSteps::spellFolderName(answer)));
    // A Python file is not a page, so there is no entry name, although the folder itself is still
    // made and returned.
    EXPECT_EQ(result.item2, QString());
    EXPECT_EQ(filesBelow(result.item1),
              sorted(kAlwaysWritten + QStringList{"TidePortalEnterPyEmpty.html", "python.py"}));
    const QString python = readText(result.item1 + QStringLiteral("/python.py"));
    // The page is rebuilt from the text of python.py on disk, which ties the program inside the
    // page to the file beside it.
    EXPECT_EQ(readText(result.item1 + QStringLiteral("/TidePortalEnterPyEmpty.html")),
              AutoCodeSteps::buildPyEmptyEnterHtml(services.settings, python));
    EXPECT_TRUE(readText(result.item1 + QStringLiteral("/TidePortalEnterPyEmpty.html"))
                    .contains(QStringLiteral("https://py.example/p.js")));
}

TEST_F(SpellFolderTest, AnswerWithoutCodeWritesNothing)
{
    EXPECT_EQ(
        chatToFiles(services, QStringLiteral("I am not sure what you mean. Could you describe the app?")),
        Tuple2{});
    // The support directory is created on demand, so its absence shows that the answer was turned
    // down before anything touched the disk.
    EXPECT_FALSE(QFileInfo::exists(supportDir));
}

TEST_F(SpellFolderTest, NamesOutsideTheFolderAreNotWritten)
{
    QString answer = test::autoCodeAnswer(QStringLiteral("unsafe_names.md"));
    ASSERT_TRUE(answer.contains(QStringLiteral("@OUTSIDE@")));
    // The placeholder becomes the test's own root, which gives absolute names outside the spell
    // folder but inside the temporary directory, where a stray file would be found.
    answer.replace(QStringLiteral("@OUTSIDE@"), root.path());
    // Parsing still yields seven files while three of them are written. Names are therefore judged
    // when the folder is made, and a bad one is left out without failing the whole answer.
    ASSERT_EQ(AutoCodeSteps::parseChat(answer).size(), 7);

    const Tuple2 result = chatToFiles(services, answer);
    EXPECT_EQ(result.item2, QStringLiteral("index.html"));
    EXPECT_EQ(filesBelow(result.item1),
              sorted(kAlwaysWritten + QStringList{"index.html", "js/app.js", "style.css"}));
    // Everything below the test folder is inside the spell folder.
    const QString prefix = QStringLiteral("support/") + QFileInfo(result.item1).fileName() + u'/';
    // Paths are relative to the root, so a file one level above the spell folder would lack the
    // prefix.
    for (const QString& file : filesBelow(root.path()))
        EXPECT_TRUE(file.startsWith(prefix)) << file.toStdString();

    // An answer whose only file lies outside gives no folder.
    EXPECT_EQ(chatToFiles(services, QStringLiteral("lib/../../up.js\n```javascript\nx();\n```\n")), Tuple2{});
    // The one entry is the folder of the first answer, so the second left nothing behind.
    EXPECT_EQ(QDir(supportDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(SpellFolderTest, FailedWriteLeavesNoFolder)
{
    // The second file needs a folder where the first one is a file.
    const QString answer =
        QStringLiteral("lib\n```javascript\na();\n```\nlib/more.js\n```javascript\nb();\n```\n");
    // The first file, lib, can be written. The second then needs lib as a directory and fails, so
    // the failure comes with part of the folder already on disk.
    EXPECT_EQ(chatToFiles(services, answer), Tuple2{});
    EXPECT_TRUE(QDir(supportDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // So the next attempt does not take a half-written folder for a finished one.
    EXPECT_EQ(chatToFiles(services, answer), Tuple2{});
}

TEST_F(SpellFolderTest, NoSupportDirectoryGivesNoFolder)
{
    // Without a paths object there is nowhere to put a folder, and the call has to answer with an
    // empty result.
    services.platform.paths.reset();
    EXPECT_EQ(chatToFiles(services, test::autoCodeAnswer(QStringLiteral("calculator.md"))), Tuple2{});
}

TEST_F(SpellFolderTest, KilledWritesAreNeverReadAsCompleteAndAreCleared)
{
    // tests/data/autocode/spell_folders: what killed writes leave beside finished folders.
    ASSERT_TRUE(test::copyDataFolder(QStringLiteral("autocode/spell_folders"), supportDir));
    // This is the name that calculator.md gets from its digest, so the cut folder in the test data
    // stands exactly where that answer's folder belongs.
    const QString calculator = QStringLiteral("fenx_auto_code_3eec2c0f05e72518f1c9395347783851");
    const struct {
        const char* folder;
        bool complete;
    } cases[] = {
        {".fenx_auto_code_k1lLed", false},                          // a write that never took its name
        {"fenx_auto_code_3eec2c0f05e72518f1c9395347783851", false}, // written in place, its last page cut
        {"fenx_auto_code_fedcba9876543210fedcba9876543210", false}, // only a share page
        {"fenx_auto_code_0123456789abcdef0123456789abcdef", true},  // whole, from before the marker
        {"fenx_auto_code_00112233445566778899aabbccddeeff", true},  // the marker
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            AutoCodeSteps::isCompleteSpellFolder(QDir(supportDir).filePath(QString::fromLatin1(c.folder))),
            c.complete)
            << c.folder;

    // The answer of the cut folder gets its folder written anew.
    const QString answer = test::autoCodeAnswer(QStringLiteral("calculator.md"));
    // The name is already taken here, so the call must look at completeness and not just at
    // whether the folder exists.
    EXPECT_EQ(chatToFiles(services, answer).item1, QDir(supportDir).filePath(calculator));
    EXPECT_EQ(filesBelow(QDir(supportDir).filePath(calculator)),
              sorted(kAlwaysWritten + QStringList{"index.html", "script.js", "style.css"}));

    // At start-up the rest of the unfinished ones go; finished folders and other names stay untouched.
    AutoCodeSteps::clearUnfinishedSpellFolders(services);
    // The clearing goes by more than the common prefix: fenx_auto_code_notes begins the same way
    // and stays. The dotted folder and the one holding only a share page are gone.
    EXPECT_EQ(sorted(QDir(supportDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)),
              sorted({calculator, "fenx_auto_code_0123456789abcdef0123456789abcdef",
                      "fenx_auto_code_00112233445566778899aabbccddeeff", "fenx_auto_code_notes"}));
    // The older folder keeps its three files and gains none, so recognising it as complete does
    // not change it.
    EXPECT_EQ(filesBelow(QDir(supportDir).filePath("fenx_auto_code_0123456789abcdef0123456789abcdef")),
              (QStringList{"TidePortalEnterLocal.html", "index.html", "uploaded"}));
}

TEST_F(SpellFolderTest, WriteFailuresAreReportedAsNoFolder)
{
    const QString answer = test::autoCodeAnswer(QStringLiteral("calculator.md"));
    const QString name = AutoCodeSteps::spellFolderName(answer);
    const struct {
        const char* what;
        // Sets up the obstacle below the given path and returns whether that worked. A
        // std::function is needed because one of the lambdas captures the folder name, which a
        // plain function pointer cannot hold.
        std::function<bool(const QString& support)> block;
    } cases[] = {
        {"a file where the support directory goes",
         [](const QString& support) {
             // With a plain file at this path, no directory of that name can be made.
             QFile file(support);
             return file.open(QIODevice::WriteOnly);
         }},
        {"a file where the spell folder goes",
         [&name](const QString& support) {
             QFile file(QDir(support).filePath(name));
             return QDir().mkpath(support) && file.open(QIODevice::WriteOnly);
         }},
        {"a read-only support directory",
         [](const QString& support) {
             return QDir().mkpath(support) &&
                    QFile::setPermissions(support, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a path of its own, blocked1 to blocked3, so one obstacle cannot affect
        // the next.
        const QString support = root.filePath(QStringLiteral("blocked%1").arg(++n));
        ASSERT_TRUE(c.block(support));
        if (QFileInfo(support).isDir() && QFileInfo(support).isWritable()) {
            // Permissions do not hold the superuser back.
            QFile::setPermissions(support,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            continue;
        }
        services.platform.paths = std::make_shared<test::FakePaths>(support);
        const AutoCodeSteps::SpellFolderResult result = AutoCodeSteps::makeSpellFolder(services, answer);
        EXPECT_EQ(result.folder, Tuple2{});
        // This flag keeps the two kinds of failure apart: it stays false when writing fails and is
        // true when a page exceeds the bounds.
        EXPECT_FALSE(result.pageRefused);
        EXPECT_FALSE(AutoCodeSteps::isCompleteSpellFolder(QDir(support).filePath(name)));
        // Write permission is given back, so the temporary root can be cleaned up without meeting
        // a read-only directory.
        QFile::setPermissions(support,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(SpellFolderTest, AnswerWithAPageBeyondTheBoundsGivesNoFolder)
{
    // A hundred thousand div tags are opened and none is closed, so a parser would nest each
    // inside the one before.
    const QString answer = QStringLiteral("index.html\n```html\n") +
                           QStringLiteral("<div>").repeated(100000) + QStringLiteral("\n```\n");
    // The counter runs on across tests, so its value is taken beforehand and compared afterwards.
    // An unchanged count shows that the page was refused before the parser saw it.
    const qint64 parses = HtmlDocument::parseCount();
    const AutoCodeSteps::SpellFolderResult result = AutoCodeSteps::makeSpellFolder(services, answer);
    EXPECT_EQ(result.folder, Tuple2{});
    EXPECT_TRUE(result.pageRefused);
    EXPECT_EQ(HtmlDocument::parseCount(), parses);
    EXPECT_FALSE(QFileInfo::exists(supportDir));
}

} // namespace
} // namespace fenx
