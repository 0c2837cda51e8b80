// A very long answer streaming into the real chat page must keep the window responsive: a
// 20,000-event answer from the local service is shown in the chat page while a 1 ms timer measures the
// longest pause of the event loop, and the message list's repaints are counted.
#include "BenchFigures.h"
#include "account/UserBloc.h"
#include "conversation/AiChatBloc.h"
#include "conversation/ChatLogic.h"
#include "platform/AppContext.h"
#include "platform/Clock.h"
#include "platform/MemoryPreferences.h"
#include "remote/AppWriterRepository.h"
#include "remote/BackendClient.h"
#include "remote/GlobalRemoteConfig.h"
#include "remote/RemoteConfigRepository.h"
#include "storage/LocalDb.h"
#include "storage/PreferenceKeys.h"
#include "support/LocalServiceProcess.h"
#include "ui/chat/AiChatPage.h"
#include "ui/chat/MessageListView.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace fenx;

namespace {

constexpr int kEvents = 20000;
constexpr int kRounds = 3;

// Counts the paints of one widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A signed-in account with coins to spare on the local service.
bool signIn(AppWriterRepository& appWriter, UserBloc& user)
{
    const QString phone =
        QStringLiteral("137%1").arg(QCoreApplication::applicationPid() % 100000000, 8, 10, QLatin1Char('0'));
    const AuthState state =
        QCoro::waitFor(appWriter.registerByPhone(QString(), phone, QStringLiteral("secret-123")));
    const auto* success = std::get_if<AuthSuccess>(&state);
    if (!success)
        return false;
    const QStringList queries{BackendClient::equalQuery(QStringLiteral("userId"), success->result.userId)};
    const auto documents = QCoro::waitFor(appWriter.client().listDocuments(
        QStringLiteral("TEST_DATABASE_ID"), QStringLiteral("TEST_COLLECTION_ID_FENX_COIN"), queries));
    if (!documents.ok() || documents.value().empty())
        return false;
    nlohmann::json data;
    data["fenxCoin"] = 10'000'000;
    data["fenxCoinVip"] = 10'000'000;
    const auto id = QString::fromStdString(documents.value()[0]["$id"].get<std::string>());
    if (!QCoro::waitFor(appWriter.client().updateDocument(QStringLiteral("TEST_DATABASE_ID"),
                                                          QStringLiteral("TEST_COLLECTION_ID_FENX_COIN"), id,
                                                          data))
             .ok())
        return false;
    return QCoro::waitFor(user.init(UserState::fromAuthResult(success->result)));
}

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
    AppContext& context = AppContext::instance();
    context.platform.clock = std::make_shared<SystemClock>();
    context.platform.preferences = std::make_shared<MemoryPreferences>();
    context.settings.set(QStringLiteral("backendEndpoint"), service.origin() + QStringLiteral("/v1"));
    GlobalRemoteConfig::resetToDefaults();
    GlobalRemoteConfig config = *GlobalRemoteConfig::current();
    config.proxy = service.origin();
    config.proxyUrlList = QStringList{service.origin()};
    config.networkParam.streamRequestTimeOutMil = 60000;
    config.networkParam.streamReceiveTimeOutMil = 60000;
    GlobalRemoteConfig::install(config);
    context.platform.preferences->setString(prefkeys::kDynamicProxyUrl, service.origin());
    // No periodic refresh falls due while the answer streams.
    const qint64 now = context.platform.clock->nowMs();
    for (const QString& key : {prefkeys::kFullCoinUpdateTimeChat, prefkeys::kRemoteConfigUpdateTime,
                               prefkeys::kDynamicProxyUrlUpdateTime, prefkeys::kAutoEnableSecurityTime,
                               prefkeys::k35KeyUpdateTime, prefkeys::k4KeyUpdateTime})
        context.platform.preferences->setInt(key, now);

    LocalDb::instance().openDb(dir.filePath(QStringLiteral("fenx.db")));
    AppWriterRepository appWriter;
    appWriter.initAppWriter();
    UserBloc user{appWriter};
    AiChatBloc chat{appWriter};
    QNetworkAccessManager network;
    RemoteConfigRepository remoteConfig{network};
    ChatLogic logic{chat, user, appWriter, remoteConfig};
    QCoro::waitFor(chat.init());
    if (!signIn(appWriter, user)) {
        std::fprintf(stderr, "could not sign in on the local service\n");
        return 1;
    }
    // The question is answered with this many streamed events and the answer is kept whole.
    chat.updateConfig(std::nullopt, std::nullopt, 12000, 0.7);

    ui::AiChatPage page({chat, user, logic, appWriter}, false);
    page.resize(900, 700);
    page.show();
    QApplication::processEvents();
    PaintCounter counter;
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
    LocalDb::instance().closeDb();
    return 0;
}
