#pragma once

#include <QString>

namespace fenx {

// The OpenAI-compatible server a private key talks to, when the user names one (a model server on
// this machine, a company gateway). Empty fields keep the service's proxies and the model the request
// picks. The key itself is not part of it: it stays in the secret store.
struct PrivateEndpoint {
    // Scheme, host, port and an optional path prefix, without a trailing "/" or "/v1": requests append
    // "/v1/chat/completions" and "/v1/completions" to it.
    QString baseUrl;
    QString model;

    bool operator==(const PrivateEndpoint&) const = default;
};

// A base URL as the user typed it, read for use: the normalised URL, or why it is refused.
struct BaseUrlReading {
    QString baseUrl; // "" for an empty entry: the service's proxies
    QString refusal; // "" when accepted

    bool accepted() const { return refusal.isEmpty(); }
};

// Accepts https to any host and plain http to this machine only (the key travels with every request),
// as an absolute URL with a host and without user info, query or fragment. A trailing "/" and "/v1" are
// dropped, as servers often give their base URL with the version ("http://127.0.0.1:11434/v1").
BaseUrlReading readBaseUrl(const QString& typed);

} // namespace fenx
