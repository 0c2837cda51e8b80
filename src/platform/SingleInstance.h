#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

namespace fenx {

// Keeps one running copy of the program per user: the first start holds a lock file and listens on a
// local socket beside it; a later start hands its window request over that socket and leaves, so two
// copies never write the same chat database.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,     // this process holds the lock and receives later starts' requests
        HandedOver // another copy runs and was asked to show its window; this one should leave
    };

    // lockPath names the lock file; the socket is created beside it as "<lockPath>.sock".
    explicit SingleInstance(const QString& lockPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or asks the copy that holds it to show itself. A copy that cannot be reached in
    // waitMs (still starting, or hung) still counts as running: two writers would be worse than none.
    Role claim(int waitMs = 3000);

signals:
    // A later start asked for the window.
    void activationRequested();

private:
    void listen();
    bool handOver(int waitMs) const;

    QLockFile m_lock;
    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

} // namespace fenx
