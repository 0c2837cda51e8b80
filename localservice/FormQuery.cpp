/*
 * Parses a URL's query after replacing plus signs in its still-encoded form.
 */
#include "FormQuery.h"

#include <QUrl>

namespace localservice {

QUrlQuery formQuery(const QUrl& url)
{
    QString query = url.query(QUrl::FullyEncoded);
    query.replace(QLatin1Char('+'), QLatin1String("%20"));
    return QUrlQuery(query);
}

} // namespace localservice
