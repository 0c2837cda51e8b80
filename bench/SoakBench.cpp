// A thousand questions, one after another, through the real chat controller against the local service,
// a tenth of them answered badly: a stalled stream, a dropped connection, HTTP 500, an error in the
// middle of the stream, garbage bytes where the events belong. Every question must end stored in the
// database as an answer or an error text, no process may end abnormally, and the memory held must not
// grow. The questions run in a child process, so that a crash is counted and the run goes on in a new
// child from the next question. The garbage comes from a scripted loopback server in the child: the local
// service's modes send only well-formed variants of the stream.
#include "BenchFigures.h"
#include "conversation/ChatRoad.h"
#include "storage/DbOpenHelper.h"
#include "support/LocalServiceProcess.h"
#include "support/ScriptedHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <random>
#include <unistd.h>

using namespace fenx;
using test::ScriptedHttpServer;

namespace {

constexpr int kQuestions = 1000;
constexpr int kRssFrom = 100;
// The stream time-outs are cut from the deployed 20 s so that the stalls cost seconds, not minutes; the
// stall outlasts them.
constexpr int kStreamTimeoutMs = 1000;
constexpr int kStallMs = 3000;
// A conversation is saved and a new one begun now and then, as a person would; one conversation of
// two thousand messages would measure the list it holds, not what leaks.
constexpr int kQuestionsPerSession = 25;
// A child that reports nothing for this long is stuck and is ended.
constexpr int kSilenceMs = 60000;
// Past this many abnormal ends the run stops; the questions left count as lost.
constexpr int kMostChildren = 20;

QString question(int n)
{
    return QStringLiteral("第%1个问题：请介绍一下你自己").arg(n);
}

enum class Trouble { none, stall, drop, serverError, errorMidstream, garbage };

// Every tenth question, the five troubles in turn; the variant of each changes every fifty questions.
Trouble troubleOf(int n)
{
    if (n % 10 != 7)
        return Trouble::none;
    return Trouble(1 + (n / 10) % 5);
}

int variantOf(int n, int variants)
{
    return (n / 50) % variants;
}

// Garbage where the event stream belongs: after good events, from the first byte, inside an event's
// JSON, and in place of the chunk framing.
QList<ScriptedHttpServer::Step> garbageScript(int n)
{
    std::mt19937 random(n);
    QByteArray noise(512, '\0');
    for (char& byte : noise)
        byte = char(random() & 0xff);
    const QByteArray head = ScriptedHttpServer::head(200, "text/event-stream");
    const QByteArray good = ScriptedHttpServer::contentEvent(QStringLiteral("前面的回答"));
    const QByteArray end = "0\r\n\r\n";
    using Chunk = QByteArray (*)(const QByteArray&);
    const Chunk chunk = &ScriptedHttpServer::chunk;
    switch (variantOf(n, 4)) {
    case 0:
        return {{0, head}, {0, chunk(good)}, {0, chunk(good)}, {0, chunk(noise)}, {0, end, true}};
    case 1:
        return {{0, head}, {0, chunk(noise), true}};
    case 2:
        return {{0, head},
                {0, chunk("data: {\"choices\":[{\"delta\":{\"content\":\"" + noise + "\n\n")},
                {0, chunk("data: [DONE]\n\n")},
                {0, end, true}};
    default:
        return {{0, head + noise, true}};
    }
}

QString baseUrlFor(int n, const QString& origin, const ScriptedHttpServer& garbage)
{
    const auto modes = [&](const QString& text) { return origin + QStringLiteral("/mode/") + text; };
    switch (troubleOf(n)) {
    case Trouble::none:
        return origin;
    case Trouble::stall:
        return modes(QStringLiteral("stall-ms=%1,stall-after=%2").arg(kStallMs).arg(variantOf(n, 2) * 2));
    case Trouble::drop:
        return modes(QStringLiteral("drop-after=%1").arg(QList<int>{0, 1, 3}[variantOf(n, 3)]));
    case Trouble::serverError:
        return modes(QStringLiteral("status=500"));
    case Trouble::errorMidstream:
        return modes(QStringLiteral("error-midstream=%1").arg(variantOf(n, 2) * 2));
    case Trouble::garbage:
        return garbage.baseUrl();
    }
    return origin;
}

// The resident set size of this process in kB.
long residentKb()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The child: asks questions first..kQuestions and prints "ended <n> <resident kB>" once each has ended.
int askQuestions(const QString& origin, const QString& dbPath, int first)
{
    test::ChatRoad road(origin, dbPath, kStreamTimeoutMs);
    if (!road.signIn()) {
        std::fprintf(stderr, "could not sign in on the local service\n");
        return 1;
    }
    int n = first;
    ScriptedHttpServer garbage;
    garbage.setResponder([&n](const ScriptedHttpServer::Request&) { return garbageScript(n); });
    for (; n <= kQuestions; ++n) {
        road.useProxy(baseUrlFor(n, origin, garbage));
        QCoro::waitFor(road.logic.sendMessage(question(n)));
        // The chat page's part: the answer has been written out.
        const QList<Message>& messages = road.chat.state().messages.messages();
        if (!messages.isEmpty() && messages.last().status == MsgStatus::typing)
            road.chat.typeDone();
        std::printf("ended %d %ld\n", n, residentKb());
        std::fflush(stdout);
        if (n % kQuestionsPerSession == 0)
            road.chat.saveSessionAndNewSession(QStringLiteral("浸泡 %1").arg(n));
    }
    return 0;
}

// The growth of the resident set from question kRssFrom on, added up over the children that ran.
class RssGrowth {
public:
    void sample(int n, long kb)
    {
        if (m_fromKb < 0 && n >= kRssFrom)
            m_fromKb = kb;
        m_lastKb = kb;
    }
    void childEnded()
    {
        if (m_fromKb >= 0)
            m_growthKb += m_lastKb - m_fromKb;
        m_fromKb = -1;
    }
    double megabytes() const { return double(m_growthKb) / 1024; }

private:
    long m_fromKb = -1; // none yet in this child
    long m_lastKb = 0;
    long m_growthKb = 0;
};

QByteArray logTail(const QString& path)
{
    QFile log(path);
    return log.open(QIODevice::ReadOnly) ? log.readAll().right(3000) : QByteArray();
}

// How the questions ended, as the database holds them: the row after each question in its session.
struct Endings {
    int answers = 0;
    int errorTexts = 0;
    int lost = 0;
    // Untroubled questions that did not get the service's answer: a trouble that outlived its question.
    int spoiled = 0;
};

Endings readEndings(const QString& dbPath)
{
    const auto db = DbOpenHelper::openDb(dbPath, LocalDb::options());
    QHash<QString, int> numberOf;
    for (int n = 1; n <= kQuestions; ++n)
        numberOf.insert(question(n), n);
    QSet<int> ended;
    Endings endings;
    Query rows = db->query("SELECT session_id, type, content FROM chat_message ORDER BY session_id, id");
    std::optional<int> asked; // the question the previous row asked
    qint64 session = -1;
    while (rows.next()) {
        const int type = int(rows.integer(1));
        const QString content = rows.text(2);
        if (asked && rows.integer(0) == session && !content.isEmpty() &&
            (type == kMessageTypeAnswer || type == kMessageTypeSystem) && !ended.contains(*asked)) {
            ended.insert(*asked);
            ++(type == kMessageTypeAnswer ? endings.answers : endings.errorTexts);
            if (troubleOf(*asked) == Trouble::none &&
                (type != kMessageTypeAnswer || !content.startsWith(QStringLiteral("【本地应答】"))))
                ++endings.spoiled;
        }
        session = rows.integer(0);
        asked = type == kMessageTypeAsk && numberOf.contains(content) ? std::optional(numberOf[content])
                                                                      : std::nullopt;
    }
    endings.lost = kQuestions - int(ended.size());
    return endings;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const QStringList arguments = app.arguments();
    if (arguments.size() == 5 && arguments[1] == QLatin1String("--ask"))
        return askQuestions(arguments[2], arguments[3], arguments[4].toInt());

    QTemporaryDir dir;
    test::LocalServiceProcess service(dir.filePath(QStringLiteral("service")));
    QString problem;
    if (!service.start(&problem)) {
        std::fprintf(stderr, "the local service did not start: %s\n", qPrintable(problem));
        return 1;
    }
    const QString dbPath = dir.filePath(QStringLiteral("fenx.db"));
    const QString logPath = dir.filePath(QStringLiteral("child.log"));
    QElapsedTimer running;
    running.start();
    RssGrowth growth;
    int next = 1;
    int abnormalEnds = 0;
    while (next <= kQuestions && abnormalEnds < kMostChildren) {
        QProcess child;
        child.setStandardErrorFile(logPath, QIODevice::Append);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--ask"), service.origin(), dbPath, QString::number(next)});
        const int first = next;
        bool stuck = false;
        for (;;) {
            while (child.canReadLine()) {
                const QList<QByteArray> words = child.readLine().trimmed().split(' ');
                if (words.size() == 3 && words[0] == "ended") {
                    next = words[1].toInt() + 1;
                    growth.sample(next - 1, words[2].toLong());
                }
            }
            if (child.state() == QProcess::NotRunning)
                break;
            if (!child.waitForReadyRead(kSilenceMs) && child.state() != QProcess::NotRunning) {
                stuck = true;
                child.kill();
                child.waitForFinished();
            }
        }
        growth.childEnded();
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && next > kQuestions)
            break;
        ++abnormalEnds;
        std::fprintf(stderr,
                     "the child asking questions %d.. ended abnormally at question %d (%s, code %d); "
                     "the end of its log:\n%s\n",
                     first, next,
                     stuck                                       ? "stuck"
                     : child.exitStatus() == QProcess::CrashExit ? "crash"
                                                                 : "exit",
                     child.exitCode(), logTail(logPath).constData());
        ++next; // the question it was on is not asked again
    }
    const double seconds = double(running.elapsed()) / 1000;

    const Endings endings = readEndings(dbPath);
    std::printf("%d questions in %.1f s: %d answers, %d error texts; %d untroubled questions not answered\n",
                kQuestions, seconds, endings.answers, endings.errorTexts, endings.spoiled);
    bench::printFigure("soak.lost_answers", endings.lost, "=", 0);
    bench::printFigure("soak.crashes", abnormalEnds, "=", 0);
    bench::printFigure("soak.rss_growth_mb", growth.megabytes(), "<", 10);
    return 0;
}
