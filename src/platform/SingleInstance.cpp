#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace fenx {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");

} // namespace

SingleInstance::SingleInstance(const QString& lockPath, QObject* parent)
    : QObject(parent)
    , m_lock(lockPath)
    , m_socketPath(lockPath + QStringLiteral(".sock"))
{
    // A lock counts as stale only when the process that wrote it is gone, never by its age.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::claim(int waitMs)
{
    QDir().mkpath(QFileInfo(m_lock.fileName()).absolutePath());
    if (m_lock.tryLock(0)) {
        listen();
        return Role::First;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        // An unwritable folder: the database beside it will fail with a clearer message.
        qWarning().noquote() << "cannot take the instance lock" << m_lock.fileName();
        return Role::First;
    }
    if (!handOver(waitMs))
        qWarning().noquote() << "another copy holds" << m_lock.fileName() << "but does not answer";
    return Role::HandedOver;
}

void SingleInstance::listen()
{
    // A socket file left by a copy that was killed would make listening fail.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Only the one short request is read; anything longer is not ours.
                const QByteArray request = socket->read(kActivate.size());
                socket->disconnectFromServer();
                if (request == kActivate)
                    emit activationRequested();
            });
        }
    });
    if (!m_server->listen(m_socketPath))
        qWarning().noquote() << "later starts cannot reach this copy:" << m_server->errorString();
}

bool SingleInstance::handOver(int waitMs) const
{
    const QDeadlineTimer deadline(waitMs);
    // The first copy listens right after taking the lock; retry briefly while it gets there.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write(kActivate);
            return socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()));
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

} // namespace fenx
