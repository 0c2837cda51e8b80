#include "QtFilePicker.h"
#include "platform/MemoryPreferences.h"
#include "platform/Platform.h"
#include "storage/PreferenceKeys.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace fenx;

namespace {

// What a person saw in the dialog before answering it.
struct Seen {
    QString folder;   // where it opened
    QString selected; // the path it offered
};

// Runs pick, which opens a real modal file dialog, and answers that dialog from inside its own event
// loop as a person would: with answer typed in, or cancelled when answer is empty. Any other dialog
// (a complaint about the answer), or the file dialog still open after the answer, fails the test and is
// closed, so that pick returns.
template <typename Pick>
std::optional<QString> answer(Pick pick, const QString& answer, Seen& seen)
{
    QTimer timer;
    timer.setInterval(10);
    bool answered = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal)
            return;
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || answered) {
            ADD_FAILURE() << "unexpected dialog: " << modal->windowTitle().toStdString();
            modal->reject();
            return;
        }
        answered = true;
        seen.folder = dialog->directory().absolutePath();
        seen.selected = dialog->selectedFiles().value(0);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (answer.isEmpty() || !name) {
            EXPECT_TRUE(name) << "the dialog has no file name field";
            dialog->reject();
            return;
        }
        name->setText(answer);
        modal->accept(); // the dialog's own checks run, as for its button
    });
    timer.start();
    return pick();
}

class QtFilePickerTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    QByteArray realHome = qgetenv("HOME");
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    Platform platform;
    runner::QtFilePicker picker{platform};

    void SetUp() override
    {
        qputenv("HOME", home.path().toLocal8Bit());
        platform.preferences = preferences;
    }
    void TearDown() override { qputenv("HOME", realHome); }

    QString folderElsewhere(const QString& name) const
    {
        const QString path = elsewhere.filePath(name);
        QDir().mkpath(path);
        return path;
    }
};

} // namespace

TEST_F(QtFilePickerTest, OpensInTheHomeFolderThenWhereTheLastChoiceWas)
{
    Seen seen;
    const QString saved = elsewhere.filePath(QStringLiteral("对话.md"));
    EXPECT_EQ(answer(
                  [&] {
                      return picker.pickSaveFile(QStringLiteral("导出 Markdown"), QStringLiteral("对话.md"),
                                                 {QStringLiteral("md")});
                  },
                  saved, seen),
              saved);
    EXPECT_EQ(seen.folder, home.path());
    EXPECT_EQ(seen.selected, QDir(home.path()).filePath(QStringLiteral("对话.md")));

    const QString backups = folderElsewhere(QStringLiteral("备份"));
    const QString backup = QDir(backups).filePath(QStringLiteral("a.fdbk"));
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(
        answer([&] { return picker.pickOpenFile(QStringLiteral("选择备份文件"), {QStringLiteral("fdbk")}); },
               backup, seen),
        backup);
    EXPECT_EQ(seen.folder, elsewhere.path());

    const QString pictures = folderElsewhere(QStringLiteral("备份/图片"));
    EXPECT_EQ(answer([&] { return picker.pickFolder(QStringLiteral("保存图片")); }, pictures, seen),
              pictures);
    EXPECT_EQ(seen.folder, backups);

    // The next run opens where this one ended.
    runner::QtFilePicker nextRun(platform);
    EXPECT_FALSE(answer([&] { return nextRun.pickFolder(QStringLiteral("保存图片")); }, QString(), seen));
    EXPECT_EQ(seen.folder, pictures);
}

TEST_F(QtFilePickerTest, CancellingKeepsTheLastFolder)
{
    const QString folder = folderElsewhere(QStringLiteral("导出"));
    preferences->setString(prefkeys::kLastPickerFolder, folder);
    Seen seen;
    EXPECT_FALSE(
        answer([&] { return picker.pickOpenFile(QStringLiteral("更换头像"), {QStringLiteral("png")}); },
               QString(), seen));
    EXPECT_EQ(seen.folder, folder);
    EXPECT_EQ(preferences->getString(prefkeys::kLastPickerFolder), folder);
}

TEST_F(QtFilePickerTest, AFolderThatIsGoneOrUnknownMeansHome)
{
    const QString gone = folderElsewhere(QStringLiteral("已删除"));
    QDir(gone).removeRecursively();
    for (const std::shared_ptr<MemoryPreferences>& store :
         {preferences, std::shared_ptr<MemoryPreferences>()}) {
        if (store)
            store->setString(prefkeys::kLastPickerFolder, gone);
        platform.preferences = store;
        Seen seen;
        EXPECT_FALSE(
            answer([&] { return picker.pickFolder(QStringLiteral("选择备份的文件夹")); }, QString(), seen));
        EXPECT_EQ(seen.folder, home.path());
    }
}
