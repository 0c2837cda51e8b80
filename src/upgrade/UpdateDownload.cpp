/*
 * Streams one network reply into a QSaveFile, hashing as it goes, and commits the file only after
 * every check has passed. The constructor starts the request, write() handles each arriving chunk
 * and complete() judges the result. Failures found midway go through stop(), and each outcome
 * reaches end(), which drops the reply and the file before it emits finished. A null m_reply
 * therefore means that nothing is running.
 */
#include "upgrade/UpdateDownload.h"

#include "platform/SavedTextFile.h"
#include "util/SecretSafeUrl.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace fenx {

UpdateDownload::UpdateDownload(QNetworkAccessManager& network, const QUrl& url, const QString& folder,
                               const QString& expectedMd5, QObject* parent)
    : QObject(parent)
    , m_path(QDir(folder).filePath(fileNameFor(url)))
    , m_expectedMd5(expectedMd5.trimmed().toLower().toLatin1())
    , m_file(std::make_unique<QSaveFile>(m_path))
{
    QString problem;
    if (!maySendSecrets(url))
        problem = QStringLiteral("下载地址不安全，只能从 https 地址下载，没有下载任何文件。");
    else if (!QDir().mkpath(folder) || !m_file->open(QIODevice::WriteOnly))
        problem = QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString());
    if (!problem.isEmpty()) {
        // Reported once the caller has connected.
        QTimer::singleShot(0, this, [this, problem] { end(problem); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kStallMs);
    // Under this policy Qt follows a redirect only after redirectAllowed is emitted, so the
    // handler below sees each target first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    m_reply = network.get(request);
    connect(m_reply, &QNetworkReply::redirected, this, [this](const QUrl& target) {
        if (maySendSecrets(target))
            emit m_reply->redirectAllowed();
        else
            stop(QStringLiteral("下载被转到不安全的地址，只能从 https 地址下载，已停止。"));
    });
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateDownload::write);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownload::complete);
}

UpdateDownload::~UpdateDownload()
{
    if (m_reply) {
        // Disconnected first, since abort() can emit finished at once and would run complete()
        // during destruction.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

QString UpdateDownload::fileNameFor(const QUrl& url)
{
    // path() leaves out the query: "/a/app.exe?v=2" gives "app.exe", while "/a/" has no last
    // segment and gives "update".
    const QString name = QFileInfo(url.path()).fileName();
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
               ? QStringLiteral("update")
               : name;
}

void UpdateDownload::cancel()
{
    if (!m_reply)
        return;
    // Set before abort(), which can run complete() within this call; an aborted reply also carries
    // an error, so complete() tests this flag first.
    m_cancelled = true;
    m_reply->abort();
}

void UpdateDownload::write()
{
    if (!m_reply || !m_file->isOpen())
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // Checked before writing, so the excess chunk never reaches the disk; exactly kMaxBytes is
    // still accepted.
    if (m_received > kMaxBytes) {
        stop(QStringLiteral("the download is larger than %1 bytes").arg(kMaxBytes));
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        stop(QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString()));
        return;
    }
    m_md5.addData(chunk);
    if (!chunk.isEmpty()) {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        emit progressed(m_received, length.isValid() ? length.toLongLong() : -1);
    }
}

void UpdateDownload::complete()
{
    // Takes in bytes still buffered, so that the digest covers the whole body. This may itself
    // stop the download, which leaves m_reply null and the outcome already reported.
    write();
    if (!m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_cancelled)
        end(QStringLiteral("cancelled"));
    else if (m_reply->error() != QNetworkReply::NoError)
        end(m_reply->errorString());
    else if (status != 200)
        end(QStringLiteral("the server answered %1").arg(status));
    else if (!m_expectedMd5.isEmpty() && m_md5.result().toHex() != m_expectedMd5)
        end(QStringLiteral("下载的文件与发布的校验值不符，已删除，请重新下载。"));
    else if (!commitWhole(*m_file))
        end(QStringLiteral("cannot write %1: %2").arg(m_path, m_file->errorString()));
    else
        end(QString());
}

void UpdateDownload::stop(const QString& problem)
{
    // Without this, abort() could enter complete() and report a second outcome.
    m_reply->disconnect(this);
    m_reply->abort();
    end(problem);
}

void UpdateDownload::end(const QString& problem)
{
    if (m_reply) {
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
