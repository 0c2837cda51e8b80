/*
 * Opens a path for reading only when it names a regular file.
 */
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fenx {

bool openRegularFile(const QString& path, QFile& file)
{
    if (!QFileInfo(path).isFile())
        return false;
#ifdef Q_OS_UNIX
    // Without O_NONBLOCK, opening a FIFO swapped in since the check would wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status {};
    // Once opened, file owns the descriptor through AutoCloseHandle; a refused one is closed here.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    // Elsewhere a path that names a regular file opens without waiting.
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
#endif
}

} // namespace fenx
