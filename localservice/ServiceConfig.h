#pragma once

#include <QString>

namespace localservice {

// The credentials the service accepts. The defaults are those the client is deployed with; a
// config.json in the data folder may replace them.
struct ServiceConfig {
    QString leanCloudAppId = QStringLiteral("LocalFenxInitAppId000001-gzGzoHsz");
    QString leanCloudAppKey = QStringLiteral("LocalFenxInitAppKey00001");
    // Empty: the service has no master key, and requests made with one are refused.
    QString leanCloudMasterKey;

    // The defaults overlaid with <dataDir>/config.json when it exists; *problem is set when it
    // exists but cannot be read.
    static ServiceConfig load(const QString& dataDir, QString* problem);
};

} // namespace localservice
