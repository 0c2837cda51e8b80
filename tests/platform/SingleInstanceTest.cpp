/*
 * Runs several SingleInstance objects inside one process against the same lock path, each standing
 * for a separate start of the program. The first to claim the path becomes First, and later ones
 * hand over their request, which reaches the first as the activationRequested signal. The other
 * tests prepare a stale lock, a lock whose holder does not answer, and raw socket clients that
 * send something else.
 */
#include "platform/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace fenx;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString lockPath() const { return dir.filePath(QStringLiteral("fenx.lock")); }
};

// The pid of a process that has ended, for a lock left by a killed copy.
qint64 endedProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"));
    process.waitForStarted();
    // Read while the process is started, because QProcess reports 0 once it has ended.
    const qint64 pid = process.processId();
    // Waiting for the end matters: until then the pid would still name a running process and the
    // lock would not be stale.
    process.waitForFinished();
    return pid;
}

} // namespace

TEST_F(SingleInstanceTest, ASecondStartHandsItsWindowRequestToTheFirst)
{
    SingleInstance first(lockPath());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    for (int start = 1; start <= 2; ++start) {
        SingleInstance later(lockPath());
        EXPECT_EQ(later.claim(), SingleInstance::Role::HandedOver);
        // The signal may already have arrived while claim ran, and wait succeeds only for a new
        // emission, so the count is looked at first.
        ASSERT_TRUE(activations.size() == start || activations.wait(5000)) << "start " << start;
    }
}

TEST_F(SingleInstanceTest, LeftoversOfAKilledCopyDoNotBlockTheNextStart)
{
    // The lock names a process that no longer runs, and its socket file is still there.
    QFile lock(lockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(endedProcessId()) + "\nfenx\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    lock.close();
    // An ordinary file stands where the socket would be, so the path is taken although nobody
    // listens there.
    QFile socketFile(lockPath() + QStringLiteral(".sock"));
    ASSERT_TRUE(socketFile.open(QIODevice::WriteOnly));
    socketFile.close();

    SingleInstance first(lockPath());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);
    SingleInstance later(lockPath());
    EXPECT_EQ(later.claim(), SingleInstance::Role::HandedOver);
    EXPECT_TRUE(activations.wait(5000));
}

TEST_F(SingleInstanceTest, ACopyThatHoldsTheLockButDoesNotAnswerStillCountsAsRunning)
{
    // Holds the lock with no server behind it, so a connection attempt finds nobody and only the
    // lock shows that a copy runs.
    QLockFile hung(lockPath());
    ASSERT_TRUE(hung.tryLock(0));
    SingleInstance later(lockPath());
    EXPECT_EQ(later.claim(200), SingleInstance::Role::HandedOver);
}

TEST_F(SingleInstanceTest, OnlyTheActivationRequestIsHonoured)
{
    SingleInstance first(lockPath());
    ASSERT_EQ(first.claim(), SingleInstance::Role::First);
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    for (const QByteArray& request : {QByteArrayLiteral("open /etc/passwd\n"), QByteArray(4096, 'a')}) {
        QLocalSocket socket;
        socket.connectToServer(lockPath() + QStringLiteral(".sock"));
        ASSERT_TRUE(socket.waitForConnected(5000));
        // Created before the request is sent, so that a quick disconnect is not missed.
        QSignalSpy closed(&socket, &QLocalSocket::disconnected);
        socket.write(request);
        // The first copy reads the request and closes the connection.
        EXPECT_TRUE(closed.wait(5000));
    }
    // Checked after both connections were closed, when the first copy has dealt with both
    // requests.
    EXPECT_TRUE(activations.isEmpty());
}
