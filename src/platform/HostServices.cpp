/*
 * Checks what is to be opened before the desktop sees it: each public method tests its argument
 * and passes it to the protected hook a platform implements, or logs a refusal and answers false.
 */
#include "platform/HostServices.h"

#include <QDebug>
#include <QFileInfo>

namespace fenx {

bool UrlOpener::openUrl(const QString& url)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    // Requiring a host also refuses addresses such as "https:page", which have a web scheme but
    // name no server.
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qWarning().noquote() << "not opened: an address with the scheme"
                             << (scheme.isEmpty() ? "(none)" : scheme) << "is not a web address";
        return false;
    }
    return openWebUrl(parsed);
}

bool UrlOpener::openFolder(const QString& path)
{
    const QFileInfo folder(path);
    // A relative path would depend on the current working directory. A link to a folder passes,
    // since isDir() follows links.
    if (!folder.isAbsolute() || !folder.isDir()) {
        qWarning().noquote() << "not opened: not a folder:" << path;
        return false;
    }
    return openLocalFolder(folder.absoluteFilePath());
}

} // namespace fenx
