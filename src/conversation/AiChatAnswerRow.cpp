// The row of the answer in progress: stored at its first content and rewritten at most once a second
// while it grows, so that a killed program keeps what had arrived; whatever then takes the entry's
// place (the whole answer, the part kept on cancel, an error text) takes over the same row.
#include "conversation/AiChatBloc.h"

#include "platform/AppContext.h"
#include "storage/DbError.h"
#include "storage/LocalDb.h"
#include "storage/MessagePo.h"

#include <QDebug>

namespace fenx {

namespace {

// Between two writes of a growing answer; a write per piece would cost a disk flush per token.
constexpr qint64 kStreamStoreIntervalMs = 1000;

} // namespace

void AiChatBloc::storeStreamed(Message& message)
{
    const bool known =
        m_streamed && m_streamed->generateId == message.generateId && m_streamed->sessionId == m_sessionId;
    if (!known && message.content.isEmpty())
        return;
    const qint64 now = AppContext::instance().platform.clock->nowMs();
    // A clock set back writes at once rather than waiting for the time it had reached.
    if (known && now >= m_streamed->writtenAt && now - m_streamed->writtenAt < kStreamStoreIntervalMs) {
        message.createAt = m_streamed->createAt;
        return;
    }
    MessagePo row = MessagePo::newRow(message, m_sessionId);
    try {
        MessageDao& messages = LocalDb::instance().messageDao();
        if (known) {
            row.createAt = m_streamed->createAt;
            messages.update(row, m_sessionId);
            m_streamed->writtenAt = now;
        } else {
            messages.insert(row);
            m_streamed = StreamedRow{message.generateId, m_sessionId, row.createAt, now};
        }
    } catch (const DbError& error) {
        // Only a safeguard: the answer goes on, and its end is stored as usual.
        qWarning().noquote() << "the answer in progress cannot be stored:" << error.what();
        return;
    }
    message.createAt = row.createAt;
}

void AiChatBloc::storeReplacingLast(Message& message)
{
    const QList<Message>& messages = state().messages.messages();
    const bool streamedIsLast = m_streamed && m_streamed->sessionId == m_sessionId && !messages.isEmpty() &&
                                messages.last().generateId == m_streamed->generateId;
    MessagePo row = MessagePo::newRow(message, m_sessionId);
    if (streamedIsLast) {
        message.generateId = row.generateId = m_streamed->generateId;
        m_streamed.reset();
        LocalDb::instance().messageDao().update(row, m_sessionId);
    } else {
        LocalDb::instance().messageDao().insert(row);
    }
    message.createAt = row.createAt;
}

} // namespace fenx
