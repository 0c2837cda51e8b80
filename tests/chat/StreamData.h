#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace fenx::test {

// A file of the recorded streams in tests/data/sse.
inline QByteArray sseFile(const QString& name)
{
    QFile file(QStringLiteral(FENX_TEST_DATA_DIR "/sse/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace fenx::test
