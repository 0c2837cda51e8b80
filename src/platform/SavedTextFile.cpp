/*
 * Saves text through a QSaveFile, flushing before the commit: saveTextFile() leaves both steps to
 * commitWhole(), whose false joins open and write failures in one log line.
 */
#include "platform/SavedTextFile.h"

#include <QDebug>
#include <QSaveFile>

namespace fenx {

bool saveTextFile(const QString& path, const QString& text)
{
    QSaveFile out(path);
    const QByteArray bytes = text.toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !commitWhole(out)) {
        qWarning() << "cannot write" << path << out.errorString();
        return false;
    }
    return true;
}

bool commitWhole(QSaveFile& file)
{
    return file.flush() && file.commit();
}

} // namespace fenx
