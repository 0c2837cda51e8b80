#pragma once

#include <QNetworkRequest>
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

// Where a request carrying a secret may be redirected: within its own origin (the same scheme, host and
// port, so the rule above holds at every hop), or nowhere, where no redirect is legitimate.
enum class SecretRedirects { SameOrigin, Never };

// The request to url that carries a secret. Every such request is made here, so none can follow a
// redirect to another host with its headers (the network layer repeats them at every hop).
QNetworkRequest secretRequest(const QUrl& url, SecretRedirects redirects = SecretRedirects::SameOrigin);

// url as a log line shows it: without a user name, password or query, which may hold credentials.
QString loggedUrl(const QUrl& url);

} // namespace fenx
