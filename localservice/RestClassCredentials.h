#pragma once

#include "ServiceConfig.h"

#include <QByteArray>

class QHttpServerRequest;

namespace localservice {

// Whether a request to the remote-configuration REST API carries the application's credentials:
// X-LC-Id with the application id, and either
//   X-LC-Key: <app key>              or  <master key>,master
//   X-LC-Sign: md5(<ms> + <app key>),<ms>  or  md5(<ms> + <master key>),<ms>,master
// where <ms> is the signing time in milliseconds since the epoch (the SDKs sign by default). The
// master-key forms pass only when the service has a master key. A signature more than
// kSignatureWindowMs away from nowMs is refused, so that a seen header cannot be replayed for long.
class RestClassCredentials {
public:
    static constexpr qint64 kSignatureWindowMs = 15 * 60 * 1000;

    explicit RestClassCredentials(const ServiceConfig& config);

    bool accepts(const QHttpServerRequest& request, qint64 nowMs) const;

private:
    bool keyAccepted(const QByteArray& key) const;
    bool signatureAccepted(const QByteArray& sign, qint64 nowMs) const;

    const ServiceConfig& m_config;
};

} // namespace localservice
