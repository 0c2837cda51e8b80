// Whether writing a backup blocks the UI: a backup of 100,000 messages is written through the chat
// controller while the event loop runs; the longest gap between two turns of the loop is the stall a
// user would feel.
#include "BenchFigures.h"
#include "StallMeter.h"
#include "conversation/AiChatBloc.h"
#include "remote/AppWriterRepository.h"
#include "remote/Services.h"
#include "storage/BackupFile.h"
#include "storage/LocalDb.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cstdio>

using namespace fenx;

namespace {

constexpr int kSessions = 1000;
constexpr int kMessagesPerSession = 100;

// Saved sessions 1..1000 of 100 messages each, with answers of some length; the current conversation
// (the newest) is made by the controller.
void fillHistory(Database& db)
{
    SessionDao sessions(db);
    MessageDao messages(db);
    Database::Transaction transaction(db);
    for (int s = 1; s <= kSessions; ++s) {
        for (int i = 0; i < kMessagesPerSession; ++i) {
            MessagePo row;
            row.sessionId = s;
            row.type = i % 2;
            row.createAt = qint64(s) * 1'000'000 + i;
            row.content =
                i % 2 ? QStringLiteral("好的，下面分步说明：\n1. 检查 \"参数\" 是否为空。\n").repeated(4)
                      : QStringLiteral("第%1个会话的第%2个问题：为什么会返回空值？").arg(s).arg(i);
            row.generateId = QStringLiteral("g-%1-%2").arg(s).arg(i);
            messages.insert(row);
        }
        sessions.insert(SessionPo{s, QStringLiteral("会话 %1").arg(s), QString(), qint64(s) * 1'000'000});
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Services services;
    bench::prepareQuietRun(services);

    QTemporaryDir dir;
    services.database.openDb(dir.filePath(QStringLiteral("fenx.db")));
    fillHistory(services.database.database());
    AppWriterRepository appWriter{services};
    AiChatBloc chat(services, appWriter);
    QCoro::waitFor(chat.init());
    // The search index takes in the new rows in steps of its own first; the backup alone is measured.
    while (!services.database.searchIndex().isComplete())
        QCoreApplication::processEvents();

    bench::StallMeter meter;
    QEventLoop loop;
    BackupResult result;
    meter.start();
    chat.backUp(dir.filePath(QStringLiteral("out")), {}, [&](const BackupResult& written) {
        result = written;
        loop.quit();
    });
    loop.exec();
    meter.stop();
    if (result.status != BackupResult::Status::written) {
        std::fprintf(stderr, "bench failure: the backup was not written: %s\n", qPrintable(result.reason));
        return 1;
    }
    bench::printFigure("backup.write_max_stall_ms", meter.longestMs(), "<", 16);
    services.database.closeDb();
    return 0;
}
