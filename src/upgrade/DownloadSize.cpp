/*
 * Turns a byte count into display text, choosing the unit by size: 1536 bytes give "1.50 Kb" and
 * 5242880 give "5.00 Mb".
 */
#include "upgrade/DownloadSize.h"

namespace fenx {

QString downloadSizeText(qint64 bytes)
{
    const double k = double(bytes) / 1024;
    if (k < 1024)
        return QString::number(k, 'f', 2) + QStringLiteral(" Kb");
    if (k < 1048576)
        return QString::number(k / 1024, 'f', 2) + QStringLiteral(" Mb");
    return QString::number(k / 1024 / 1024, 'f', 2) + QStringLiteral(" Gb");
}

} // namespace fenx
