/*
 * Makes files that only their owner may read, either empty at their final path or filled under a
 * temporary name first. The three steps of NewPrivateFile depend on their order: open() creates
 * the temporary file that write() and commit() then use without checking for it.
 * writeNewPrivateFile() runs them in that order and stops at the first failure. Reasons for a
 * failure go through fail(), which fills the caller's text and yields the false to return.
 */
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fenx {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// The reason is dropped when problem is null, which is the default in the header.
bool fail(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
    return false;
}

} // namespace

bool syncToDisk(QFile& file)
{
    // Qt's own buffer must reach the system first, since the sync below covers only what the
    // system has been given.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

bool ensurePrivateFile(const QString& path, QString* problem)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(problem, QStringLiteral("cannot create the folder ") + info.absolutePath());
    QFile file(path);
    // NewOnly fails when the file exists (also when another process created it just now).
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return true;
    // A failed open is fine when a file is already there; a folder at the path, or nothing at all,
    // ends here.
    if (!QFileInfo(path).isFile())
        return fail(problem, QStringLiteral("cannot create the file ") + path + QStringLiteral(": ") +
                                 file.errorString());
    // Files of earlier versions took the default permissions.
    const QFile::Permissions permissions = file.permissions();
    // Only the bits of group and others are cleared, so 0644 becomes 0600 and 0400 stays
    // untouched.
    if ((permissions & kOthers) && !file.setPermissions(permissions & ~kOthers))
        return fail(problem, QStringLiteral("cannot restrict ") + path + QStringLiteral(" to its owner"));
    return true;
}

bool writeNewPrivateFile(const QString& path, QByteArrayView content, QString* problem)
{
    NewPrivateFile file(path);
    return file.open(problem) && file.write(content, problem) && file.commit(problem);
}

NewPrivateFile::NewPrivateFile(QString path)
    : m_path(std::move(path))
{}

NewPrivateFile::~NewPrivateFile() = default;

bool NewPrivateFile::open(QString* problem)
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(problem, QStringLiteral("cannot create the folder ") + info.absolutePath());
    // A temporary file is created for its owner only.
    m_file = std::make_unique<QTemporaryFile>(m_path + QStringLiteral(".XXXXXX"));
    // writeFailed() returns false itself, so the right side both records the reason and gives the
    // result.
    return m_file->open() || writeFailed(problem);
}

bool NewPrivateFile::write(QByteArrayView piece, QString* problem)
{
    return m_file->write(piece.data(), piece.size()) == piece.size() || writeFailed(problem);
}

bool NewPrivateFile::commit(QString* problem)
{
    if (!syncToDisk(*m_file))
        return writeFailed(problem);
    // QTemporaryFile::rename() refuses a taken name. Auto-removal is still on then, so the
    // temporary file goes when this object does.
    if (!m_file->rename(m_path))
        return fail(problem, QStringLiteral("cannot put ") + m_path + QStringLiteral(" in place: ") +
                                 m_file->errorString());
    // The temporary file now is the file at path, which must outlive it.
    m_file->setAutoRemove(false);
    return true;
}

bool NewPrivateFile::writeFailed(QString* problem) const
{
    return fail(problem,
                QStringLiteral("cannot write ") + m_path + QStringLiteral(": ") + m_file->errorString());
}

} // namespace fenx
