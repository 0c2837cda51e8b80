#include "platform/PrivateFile.h"
#include "platform/SavedTextFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace fenx;

namespace {

// While it lives, a file of this process cannot grow beyond a few bytes: writes beyond fail (EFBIG), as
// on a full disk. The signal such a write raises is ignored, so the write itself reports the failure.
class FileSizeLimit {
public:
    static constexpr rlim_t kBytes = 16;

    FileSizeLimit()
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = kBytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The ways the program writes its own files: spell folders and exports (saveTextFile), pictures and the
// update download (a QSaveFile in pieces, put in place by commitWhole), all over an older file; the key
// file and the backup file (a new private file, at once or in pieces).
struct Writer {
    const char* name;
    bool replaces; // whether it writes over a file already there
    std::function<bool(const QString& path, const QByteArray& content)> write;
};

const Writer kWriters[] = {
    {"saveTextFile", true,
     [](const QString& path, const QByteArray& content) {
         return saveTextFile(path, QString::fromUtf8(content));
     }},
    {"QSaveFile and commitWhole", true,
     [](const QString& path, const QByteArray& content) {
         QSaveFile file(path);
         return file.open(QIODevice::WriteOnly) && file.write(content.first(content.size() / 2)) >= 0 &&
                file.write(content.sliced(content.size() / 2)) >= 0 && commitWhole(file);
     }},
    {"writeNewPrivateFile", false,
     [](const QString& path, const QByteArray& content) { return writeNewPrivateFile(path, content); }},
    {"NewPrivateFile in pieces", false,
     [](const QString& path, const QByteArray& content) {
         NewPrivateFile file(path);
         return file.open() && file.write(content.first(content.size() / 2)) &&
                file.write(content.sliced(content.size() / 2)) && file.commit();
     }},
};

TEST(FullDiskWrite, AWriteThatRunsOutOfRoomFailsAndLeavesTheOldFileOrNothing)
{
    const QByteArray content(4096, 'x');
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.txt"));
        QStringList expected;
        if (writer.replaces) {
            ASSERT_TRUE(saveTextFile(path, QStringLiteral("old")));
            expected << QStringLiteral("file.txt");
        }
        bool written = true;
        {
            const FileSizeLimit full;
            written = writer.write(path, content);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), expected);
        if (writer.replaces) {
            EXPECT_EQ(contentOf(path), "old");
        }
        // With room again, the same write succeeds.
        ASSERT_TRUE(writer.write(path + QStringLiteral(".again"), content));
        EXPECT_EQ(contentOf(path + QStringLiteral(".again")), content);
    }
}

} // namespace
