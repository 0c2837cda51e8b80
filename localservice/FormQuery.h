#pragma once

#include <QUrlQuery>

class QUrl;

namespace localservice {

// The query of a URL read as the peers' servers read it (application/x-www-form-urlencoded): a "+"
// stands for a space, as browsers' and SDKs' URLSearchParams write it, while "%2B" stays a plus.
QUrlQuery formQuery(const QUrl& url);

} // namespace localservice
