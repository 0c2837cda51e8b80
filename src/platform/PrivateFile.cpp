/*
 * Creates a file closed to group and others, or takes their permissions away from one that already
 * exists.
 */
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fenx {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Gives back false so that a caller can report and return in one statement; problem may be null.
bool fail(QString* problem, const QString& text)
{
    if (problem)
        *problem = text;
    return false;
}

} // namespace

bool ensurePrivateFile(const QString& path, QString* problem)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(problem, QStringLiteral("cannot create the folder ") + info.absolutePath());
    QFile file(path);
    // NewOnly fails when the file exists (also when another process created it just now).
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        return true;
    // The open failed, which is fine if a regular file is already there; a folder at the path, or
    // nothing, is a real failure.
    if (!QFileInfo(path).isFile())
        return fail(problem, QStringLiteral("cannot create the file ") + path + QStringLiteral(": ") +
                                 file.errorString());
    // Files of earlier versions took the default permissions.
    const QFile::Permissions permissions = file.permissions();
    // Only the group and other bits are cleared and the owner's stay as found: 0644 becomes 0600,
    // while 0600 skips the change.
    if ((permissions & kOthers) && !file.setPermissions(permissions & ~kOthers))
        return fail(problem, QStringLiteral("cannot restrict ") + path + QStringLiteral(" to its owner"));
    return true;
}

} // namespace fenx
