#pragma once

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;

namespace fenx {

// Downloads an update into a folder, under the last path segment of its address. The file appears
// under its name only once all of it has arrived; a transfer that fails, stalls, grows past the bound,
// is cancelled or does not match the expected MD5 leaves nothing under that name. Only addresses that
// may carry secrets are fetched (https, or http on this machine), at every redirect too: the address
// comes from the remote record, and a local file or a plain-http host must not become "the update".
class UpdateDownload final : public QObject {
    Q_OBJECT
public:
    // Far above any installer of ours.
    static constexpr qint64 kMaxBytes = qint64(2) << 30;
    // A transfer that receives nothing for this long fails.
    static constexpr int kStallMs = 30'000;

    // Starts at once. expectedMd5 is the package's digest in hexadecimal, "" when none is known.
    UpdateDownload(QNetworkAccessManager& network, const QUrl& url, const QString& folder,
                   const QString& expectedMd5 = {}, QObject* parent = nullptr);
    // Stops a transfer still running; nothing is left under the file's name.
    ~UpdateDownload() override;

    // Where the complete file is, or will be.
    QString filePath() const { return m_path; }
    bool isRunning() const { return m_reply != nullptr; }
    // Stops the transfer; finished then reports it.
    void cancel();

    // The name a download from url is stored under: its last path segment, or "update" without one.
    static QString fileNameFor(const QUrl& url);

signals:
    // total is -1 while unknown.
    void progressed(qint64 received, qint64 total);
    // Once, at the end: "" when the whole file is in place, else what went wrong.
    void finished(const QString& problem);

private:
    void write();
    void complete();
    void stop(const QString& problem);
    void end(const QString& problem);

    QString m_path;
    QByteArray m_expectedMd5;
    QCryptographicHash m_md5{QCryptographicHash::Md5};
    std::unique_ptr<QSaveFile> m_file;
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0;
    bool m_cancelled = false;
};

} // namespace fenx
