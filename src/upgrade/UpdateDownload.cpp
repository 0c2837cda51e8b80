/*
 * Streams a network reply into a QSaveFile, which keeps the data in a temporary file until commit
 * gives it the real name. The constructor starts the request, write moves each arriving chunk to
 * the file, and the reply's finished handler takes the remainder and picks the outcome. Unless the
 * object is destroyed first, the outcome goes through end, which releases reply and file before
 * reporting. A null m_reply means that no transfer is running.
 */
#include "upgrade/UpdateDownload.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace fenx {

UpdateDownload::UpdateDownload(QNetworkAccessManager& network, const QUrl& url, const QString& folder,
                               QObject* parent)
    : QObject(parent)
    , m_path(QDir(folder).filePath(fileNameFor(url)))
    , m_file(std::make_unique<QSaveFile>(m_path))
{
    if (!QDir().mkpath(folder) || !m_file->open(QIODevice::WriteOnly)) {
        const QString problem = QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString());
        // Reported once the caller has connected.
        QTimer::singleShot(0, this, [this, problem] { end(problem); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kStallMs);
    m_reply = network.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateDownload::write);
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        // Takes bytes that are still unread. This call may itself fail and reach end, which clears
        // m_reply, hence the check that follows.
        write();
        if (!m_reply)
            return;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Tested before the reply's error, because abort sets an error too and a cancelled
        // transfer would then be reported with the network's text.
        if (m_cancelled)
            end(QStringLiteral("cancelled"));
        else if (m_reply->error() != QNetworkReply::NoError)
            end(m_reply->errorString());
        else if (status != 200)
            end(QStringLiteral("the server answered %1").arg(status));
        else if (!m_file->commit())
            end(QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString()));
        else
            end(QString());
    });
}

UpdateDownload::~UpdateDownload()
{
    if (m_reply) {
        // abort makes the reply emit finished, so the connection is cut first; otherwise the
        // handler would run on an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

QString UpdateDownload::fileNameFor(const QUrl& url)
{
    // Only the path counts, not the query: "/files/app.apk" gives "app.apk" and "/files/" gives
    // "update". The names "." and ".." stand for folders, so they are replaced as well.
    const QString name = QFileInfo(url.path()).fileName();
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ? QStringLiteral("update")
                                                                                        : name;
}

void UpdateDownload::cancel()
{
    if (!m_reply)
        return;
    m_cancelled = true;
    m_reply->abort();
}

void UpdateDownload::write()
{
    if (!m_reply || !m_file->isOpen())
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_received > kMaxBytes) {
        // Without the disconnect, abort would run the finished handler, and the transfer would be
        // ended there and then again below.
        m_reply->disconnect(this);
        m_reply->abort();
        end(QStringLiteral("the download is larger than %1 bytes").arg(kMaxBytes));
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        m_reply->disconnect(this);
        m_reply->abort();
        end(QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString()));
        return;
    }
    if (!chunk.isEmpty()) {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        emit progressed(m_received, length.isValid() ? length.toLongLong() : -1);
    }
}

void UpdateDownload::end(const QString& problem)
{
    if (m_reply) {
        // Deletion is deferred because end can run inside one of the reply's own signals.
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // Whatever was written goes unless committed.
    if (m_file->isOpen())
        m_file->cancelWriting();
    m_file.reset();
    emit finished(problem);
}

} // namespace fenx
