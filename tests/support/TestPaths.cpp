// The only source that knows where the checkout and the build lie: the paths differ between clones,
// and keeping them out of every other test source lets the compiler cache serve those across clones.
#include "support/TestPaths.h"

#include <QFile>

namespace fenx::test {

QByteArray dataFile(const QString& relativePath)
{
    QFile file(QStringLiteral(FENX_TEST_DATA_DIR "/") + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
