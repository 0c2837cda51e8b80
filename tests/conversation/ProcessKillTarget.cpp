// The chat in a process of its own, for a test that kills it while it writes. It reports on standard
// output, one JSON object a line:
//   answers <service origin> <database> <count>
//     asks count questions, each answered whole ({"answered": n, "question": …, "answer": …} once the
//     answer is stored), then one whose long answer streams slowly ({"streaming": …, "question": …}
//     once it has begun to arrive), and waits for it;
//   import <database> <backup file>
//     imports the backup through the chat controller ({"importing": file} just before,
//     {"imported": reason} after, reason "" on success).
#include "ChatRoad.h"

#include "storage/Message.h"
#include "support/ImportToEnd.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <nlohmann/json.hpp>

using namespace fenx;

namespace {

// Slow enough that the answer is still streaming when the test has read the line and killed us.
const QString kSlowModes = QStringLiteral("/mode/event-delay-ms=50");
const QString kSlowQuestion = QStringLiteral("讲一个很长的故事 长回答 2000");

void report(const nlohmann::json& line)
{
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
}

int answerQuestions(const QString& origin, const QString& dbPath, int count)
{
    test::ChatRoad road(origin, dbPath, 20000);
    if (!road.signIn()) {
        std::fprintf(stderr, "could not sign in on the local service\n");
        return 1;
    }
    for (int n = 1; n <= count; ++n) {
        const QString question = QStringLiteral("第%1个问题：请介绍一下你自己").arg(n);
        QCoro::waitFor(road.logic.sendMessage(question));
        const Message& last = road.chat.state().messages.messages().last();
        if (last.type != kMessageTypeAnswer) {
            std::fprintf(stderr, "question %d was not answered: %s\n", n, qPrintable(last.content));
            return 1;
        }
        report(
            {{"answered", n}, {"question", question.toStdString()}, {"answer", last.content.toStdString()}});
        road.chat.typeDone();
    }
    road.useProxy(origin + kSlowModes);
    auto asking = road.logic.sendMessage(kSlowQuestion);
    const auto arriving = [&] {
        const Message& last = road.chat.state().messages.messages().last();
        return last.status == MsgStatus::waiting && !last.content.isEmpty();
    };
    while (!arriving())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    report({{"streaming", road.chat.state().messages.messages().last().content.toStdString()},
            {"question", kSlowQuestion.toStdString()}});
    QCoro::waitFor(asking);
    return 0;
}

int importBackup(const QString& dbPath, const QString& backup)
{
    Services services;
    services.database.openDb(dbPath);
    AppWriterRepository appWriter{services};
    AiChatBloc chat{services, appWriter};
    report({{"importing", backup.toStdString()}});
    report({{"imported", test::importToEnd(chat, backup).toStdString()}});
    services.database.closeDb();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const QStringList arguments = app.arguments();
    if (arguments.size() == 5 && arguments[1] == QLatin1String("answers"))
        return answerQuestions(arguments[2], arguments[3], arguments[4].toInt());
    if (arguments.size() == 4 && arguments[1] == QLatin1String("import"))
        return importBackup(arguments[2], arguments[3]);
    std::fprintf(stderr, "usage: %s answers <origin> <database> <count> | import <database> <backup>\n",
                 argv[0]);
    return 2;
}
