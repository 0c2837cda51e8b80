#pragma once

#include <QString>
#include <QUrl>

namespace fenx {

// Whether a request to url may carry a key, password, session credential or signature: https to any
// host, or http to this machine (the local service). Such URLs come from the remote record, the
// backend's answers and the deployment settings, so a plain-http one elsewhere is refused, not used.
bool maySendSecrets(const QUrl& url);

// The error text of a request refused by maySendSecrets; it names the host only, never a credential a
// URL might hold.
QString insecureUrlError(const QUrl& url);

} // namespace fenx
