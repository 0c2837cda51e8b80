#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace localservice::oss {

// The x-oss-* options of an object upload, each checked as the object store checks it.
struct PutOptions {
    QByteArray acl = "default";
    QByteArray storageClass = "Standard";
    bool forbidOverwrite = false;
    // From x-oss-callback; empty when there is none or its URL is empty, which asks for no callback.
    QString callbackUrl;

    // headers: names in lower case. None, with the reason in *problem, when an option is not one the
    // object store knows or a callback header is not well-formed Base64 JSON.
    static std::optional<PutOptions> read(const QHash<QByteArray, QByteArray>& headers, QString* problem);
};

} // namespace localservice::oss
