#pragma once

#include "conversation/AiChatBloc.h"
#include "storage/BackupFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <optional>

namespace fenx::test {

// Watches for the end of the next backup the controller writes: made before whatever starts it, since
// a small backup may end within the first turn of the event loop.
class BackupEndWatch {
public:
    explicit BackupEndWatch(AiChatBloc& chat)
        : m_ended(&chat, &AiChatBloc::backupEnded)
    {}

    // Turns the event loop until the backup has ended; false should it not end within a bound far past
    // what any backup here needs.
    bool wait()
    {
        QElapsedTimer waited;
        waited.start();
        while (m_ended.isEmpty() && waited.elapsed() < 120'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return !m_ended.isEmpty();
    }

private:
    QSignalSpy m_ended;
};

// Writes a backup through the controller to its end; what done heard.
inline std::optional<BackupResult> backUpToEnd(AiChatBloc& chat, const QString& directory)
{
    BackupEndWatch watch(chat);
    std::optional<BackupResult> outcome;
    chat.backUp(directory, {}, [&outcome](const BackupResult& result) { outcome = result; });
    watch.wait();
    return outcome;
}

} // namespace fenx::test
