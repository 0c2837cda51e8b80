#include "platform/SavedTextFile.h"

#include <QDebug>
#include <QSaveFile>

namespace fenx {

bool saveTextFile(const QString& path, const QString& text)
{
    QSaveFile out(path);
    const QByteArray bytes = text.toUtf8();
    // Unbuffered: a write cut short (the disk full) is seen here; through the buffer it passed unnoticed
    // and commit put the cut file in place.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(bytes) != bytes.size() ||
        !out.commit()) {
        qWarning() << "cannot write" << path << out.errorString();
        return false;
    }
    return true;
}

} // namespace fenx
