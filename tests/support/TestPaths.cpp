// The only source that knows where the checkout and the build lie: the paths differ between clones,
// and keeping them out of every other test source lets the compiler cache serve those across clones.
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace fenx::test {

QByteArray dataFile(const QString& relativePath)
{
    QFile file(QStringLiteral(FENX_TEST_DATA_DIR "/") + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool copyDataFolder(const QString& relativePath, const QString& target)
{
    const QDir source(QStringLiteral(FENX_TEST_DATA_DIR "/") + relativePath);
    if (!source.exists() || !QDir().mkpath(target))
        return false;
    QDirIterator entries(source.path(), QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString copy = QDir(target).filePath(source.relativeFilePath(entry.filePath()));
        const bool copied =
            entry.isDir() ? QDir().mkpath(copy)
                          : QDir().mkpath(QFileInfo(copy).path()) && QFile::copy(entry.filePath(), copy);
        if (!copied)
            return false;
    }
    return true;
}

QString localServiceBinary()
{
#ifdef FENX_LOCALSERVICE_BIN
    return QStringLiteral(FENX_LOCALSERVICE_BIN);
#else
    return {};
#endif
}

} // namespace fenx::test
