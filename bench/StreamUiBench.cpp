// A very long answer streaming into the real chat page must keep the window responsive: a
// 20,000-event answer from the local service is shown in the chat page while a 1 ms timer measures the
// longest pause of the event loop, and the message list's repaints are counted.
#include "BenchFigures.h"
#include "conversation/ChatRoad.h"
#include "support/LocalServiceProcess.h"
#include "support/PaintCounter.h"
#include "ui/chat/AiChatPage.h"
#include "ui/chat/MessageListView.h"
#include "ui/kit/DisplaySettings.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace fenx;

namespace {

constexpr int kEvents = 20000;
constexpr int kRounds = 3;

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    ui::theme::apply(app, false);

    QTemporaryDir dir;
    test::LocalServiceProcess service(dir.filePath(QStringLiteral("service")));
    QString problem;
    if (!service.start(&problem)) {
        std::fprintf(stderr, "the local service did not start: %s\n", qPrintable(problem));
        return 1;
    }
    test::ChatRoad road(service.origin(), dir.filePath(QStringLiteral("fenx.db")), 60000);
    if (!road.signIn()) {
        std::fprintf(stderr, "could not sign in on the local service\n");
        return 1;
    }
    AiChatBloc& chat = road.chat;
    ChatLogic& logic = road.logic;
    // The question is answered with this many streamed events and the answer is kept whole.
    chat.updateConfig(std::nullopt, std::nullopt, 12000, 0.7);

    ui::DisplaySettings display(*chat.services().platform.preferences, nullptr);
    ui::AiChatPage page({chat, road.user, logic, road.appWriter, display}, false);
    page.resize(900, 700);
    page.show();
    QApplication::processEvents();
    test::PaintCounter counter;
    page.content()->list()->viewport()->installEventFilter(&counter);

    // The event loop's pulse: the longest gap between two ticks of a 1 ms timer.
    const auto answered = [&] {
        const QList<Message>& messages = chat.state().messages.messages();
        return !messages.isEmpty() && messages.last().type == kMessageTypeAnswer && !messages.last().isBusy();
    };
    // A short answer first, so that fonts, glyph caches and the database are warm: the figures are about
    // streaming, not about the first text the program ever shows.
    logic.sendMessage(QStringLiteral("讲一个短故事 长回答 300"));
    while (!answered())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    // The event loop's pulse: the longest gap between two ticks of a 1 ms timer. The machine is shared
    // with the service streaming as fast as it can, so the answer streams three times and the median
    // of the three longest gaps is taken.
    std::vector<double> stalls;
    double paintsPerSecond = 0;
    for (int round = 0; round < kRounds; ++round) {
        counter.paints = 0;
        QElapsedTimer sinceTick;
        qint64 longestGapNs = 0;
        QTimer pulse;
        pulse.setTimerType(Qt::PreciseTimer);
        pulse.setInterval(1);
        QObject::connect(&pulse, &QTimer::timeout, [&] {
            longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        QElapsedTimer streaming;
        streaming.start();
        sinceTick.start();
        pulse.start();
        logic.sendMessage(QStringLiteral("讲一个很长的故事 长回答 %1").arg(kEvents));
        while (!answered() && streaming.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        pulse.stop();
        const double seconds = double(streaming.nsecsElapsed()) / 1e9;
        const Message answer = chat.state().messages.messages().last();
        std::printf(
            "answer: %lld characters, status %s, streamed in %.2f s, %d repaints, longest gap %.1f ms\n",
            static_cast<long long>(answer.content.size()), qPrintable(msgStatusName(answer.status)), seconds,
            counter.paints, double(longestGapNs) / 1e6);
        if (answer.status != MsgStatus::success)
            return 1;
        stalls.push_back(std::max(0.0, double(longestGapNs) / 1e6 - 1.0));
        paintsPerSecond = std::max(paintsPerSecond, counter.paints / seconds);
        chat.clear();
    }
    std::sort(stalls.begin(), stalls.end());
    bench::printFigure("stream_ui.max_stall_ms", stalls[stalls.size() / 2], "<", 16);
    bench::printFigure("stream_ui.repaints_per_s", paintsPerSecond, "<=", 60);
    return 0;
}
