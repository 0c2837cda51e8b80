#pragma once

#include "platform/Clock.h"
#include "remote/AliyunOSSModel.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <optional>

namespace fenx {

// How one upload ended. A failure before any answer has status 0 and one of the client's own codes.
struct ObjectStorageOutcome {
    bool ok = false;
    int status = 0;  // the HTTP status of the store's answer
    QString code;    // the <Code> of the store's error document, or a client code below
    QString message; // the <Message> of the error document, or what went wrong here

    static constexpr const char* kNotConfigured = "ClientNotConfigured";
    static constexpr const char* kFileUnreadable = "FileUnreadable";
    static constexpr const char* kTimedOut = "ConnectionTimeout";
    static constexpr const char* kNetworkError = "NetworkError";
    static constexpr const char* kInsecureEndpoint = "InsecureEndpoint";
};

// Reads the store's error document, <Error><Code/><Message/>…</Error>, into the outcome's code and
// message; what the body does not hold stays as it was.
void readErrorDocument(const QByteArray& body, ObjectStorageOutcome& outcome);

// Where an object lives: path style "scheme://ip:port/<bucket>/<key>" when the endpoint's host is an IP
// address, "scheme://<bucket>.<endpoint>/<key>" otherwise; https unless the endpoint names a scheme.
// The key is percent-encoded segment by segment. None when endpoint or bucket are unusable.
std::optional<QUrl> ossObjectUrl(const QString& endpoint, const QString& bucket, const QString& key);

// Puts files into the object store with temporary credentials, signing each request itself, so every
// header that is signed is exactly the one sent.
class ObjectStorageClient {
public:
    // Waiting longer than this for the store while nothing moves fails the upload.
    static constexpr int kConnectTimeOutMs = 5000;

    // Requests go through network; the signature is dated by clock.
    ObjectStorageClient(QNetworkAccessManager& network, const Clock& clock,
                        int connectTimeOutMs = kConnectTimeOutMs);
    ObjectStorageClient(const ObjectStorageClient&) = delete;
    ObjectStorageClient& operator=(const ObjectStorageClient&) = delete;

    // Endpoint, bucket and credentials for the uploads started from now on. The endpoint may name a
    // scheme ("http://host:port"); without one the client speaks https.
    void configure(const AliyunOSSModel& credentials);

    // Puts the local file under the object key: private, overwriting allowed, storage class Standard,
    // with the upload callback description. Never throws; a file that cannot be read, or an endpoint
    // that may not carry the signature (plain http to another host), fails without a request.
    QCoro::Task<ObjectStorageOutcome> putObject(QString localPath, QString objectKey);

private:
    QNetworkAccessManager& m_network;
    const Clock& m_clock;
    AliyunOSSModel m_credentials;
    int m_connectTimeOutMs;
};

} // namespace fenx
