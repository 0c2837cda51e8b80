#pragma once

#include "support/TestPaths.h"

#include <QByteArray>
#include <QString>

namespace fenx::test {

// A file of the recorded streams in tests/data/sse.
inline QByteArray sseFile(const QString& name)
{
    return dataFile(QStringLiteral("sse/") + name);
}

} // namespace fenx::test
