#pragma once

#include "conversation/AiChatBloc.h"

#include <QCoreApplication>
#include <QString>
#include <optional>

namespace fenx::test {

// Runs a restore to its end on the event loop; the problem it reports, "" on success.
inline QString importToEnd(AiChatBloc& chat, const QString& file)
{
    std::optional<QString> outcome;
    chat.importData(file, {}, [&outcome](const QString& problem) { outcome = problem; });
    while (!outcome)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return *outcome;
}

} // namespace fenx::test
