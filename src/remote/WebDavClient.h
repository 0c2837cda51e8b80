#pragma once

#include "remote/WebDavListing.h"

#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace fenx {

// Where the cloud backups go: a WebDAV folder and the Basic credentials for it.
struct WebDavAccount {
    QString folder;
    QString user;
    QString password;
};

// How a WebDAV request came out; failure is in the user's words and never holds the password.
struct WebDavOutcome {
    bool ok = false;
    QString failure;
};

struct WebDavList {
    std::optional<QList<WebDavEntry>> entries; // none on failure
    QString failure;
};

// A client of one WebDAV folder (RFC 4918): lists it, uploads a file into it whole or not at all, and
// downloads one of its files within a size bound. The credentials go only over https, or http to this
// machine, and never follow a redirect to another origin. The object must outlive its tasks.
class WebDavClient {
public:
    // The bound of a download: far above any backup of a chat history.
    static constexpr qint64 kMaxDownloadBytes = 512LL * 1024 * 1024;
    // No bytes moving for this long fails a request.
    static constexpr int kGapMs = 30000;

    WebDavClient(QNetworkAccessManager& network, WebDavAccount account);

    // PROPFIND Depth 1 of the folder: its files, or why they cannot be read (also the connection test).
    QCoro::Task<WebDavList> list();
    // PUT to "<name>.part", then MOVE onto name with Overwrite: T, so a file of that name is replaced only
    // by a complete upload; a failed upload removes its part file when it can. progress hears the share
    // sent now and then.
    QCoro::Task<WebDavOutcome> upload(QString localPath, QString name,
                                      std::function<void(double share)> progress);
    // GET of name into targetPath (created or truncated), refused past maxBytes; the file is removed
    // when the download fails.
    QCoro::Task<WebDavOutcome> download(QString name, QString targetPath,
                                        qint64 maxBytes = kMaxDownloadBytes);

    // Why the folder address cannot be used, or "" when it can.
    QString addressProblem() const;

private:
    std::optional<QUrl> fileUrl(const QString& name) const;
    QNetworkRequest request(const QUrl& url) const;
    // A request without a body whose answer says only whether it worked.
    QCoro::Task<WebDavOutcome> simple(QByteArray verb, QNetworkRequest request);
    // Plain functions that build the request, so no temporary lives inside a co_await.
    QCoro::Task<WebDavOutcome> move(const QUrl& from, const QUrl& to);
    QCoro::Task<WebDavOutcome> remove(const QUrl& url);

    QNetworkAccessManager& m_network;
    WebDavAccount m_account;
    QUrl m_folder;
};

// The failure of a finished WebDAV reply in the user's words, or "" when its status is one of accepted.
QString webDavFailure(QNetworkReply& reply, std::initializer_list<int> accepted);

} // namespace fenx
