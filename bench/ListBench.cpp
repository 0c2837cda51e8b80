// The message list's cost must not grow with the conversation: the time from setting a conversation to
// its first painted frame and the cost of one scroll step are measured with 100 and with 10,000
// messages (mixed lengths, some with code), and printed as the ratio of the two; the resident memory
// with the long conversation open is printed in megabytes. Each figure is taken with answers as plain
// text and again as markdown ("list_md."); the markdown memory in a fresh process of its own.
#include "BenchFigures.h"
#include "ui/chat/MessageListView.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <algorithm>
#include <vector>

using namespace fenx;

namespace {

QList<Message> conversation(int count)
{
    const QString code = QStringLiteral("下面是代码：\n```python\ndef add(a, b):\n    return a + b\n```\n");
    QList<Message> messages;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            messages.append(Message::ask(QStringLiteral("第 %1 个问题：这个函数怎么写？").arg(i)));
            continue;
        }
        QString text = QStringLiteral("这是一段回答，内容长短不一。").repeated(1 + (i * 7) % 60);
        if (i % 5 == 1)
            text += code;
        messages.append(Message::answer(MsgStatus::success, text));
    }
    return messages;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from handing the list a conversation to its first painted frame.
double firstPaintMs(const QList<Message>& messages, bool markdown)
{
    std::vector<double> runs;
    for (int run = 0; run < 7; ++run) {
        ui::MessageListView view{ui::MessageListView::Options{}};
        view.setMarkdown(markdown);
        view.resize(800, 700);
        view.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        view.setMessages(messages);
        view.viewport()->repaint();
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(runs);
}

// Milliseconds per scroll step of 40 pixels upwards from the end, painting each step.
double scrollStepMs(const QList<Message>& messages, bool markdown)
{
    ui::MessageListView view{ui::MessageListView::Options{}};
    view.setMarkdown(markdown);
    view.resize(800, 700);
    view.show();
    view.setMessages(messages);
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    std::vector<double> steps;
    for (int step = 0; step < 300 && bar->value() > 0; ++step) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() - 40);
        view.viewport()->repaint();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(steps);
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The resident memory with the long conversation open, in megabytes.
double openLargeMegabytes(const QList<Message>& large, bool markdown)
{
    ui::MessageListView view{ui::MessageListView::Options{}};
    view.setMarkdown(markdown);
    view.resize(800, 700);
    view.show();
    view.setMessages(large);
    QApplication::processEvents();
    return residentMegabytes();
}

constexpr const char* kMarkdownMemory = "--markdown-memory";

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::theme::apply(app, false);

    const QList<Message> small = conversation(100);
    const QList<Message> large = conversation(10000);
    if (argc > 1 && QByteArray(argv[1]) == kMarkdownMemory) {
        std::printf("%.3f\n", openLargeMegabytes(large, true));
        return 0;
    }

    for (const bool markdown : {false, true}) {
        const QByteArray prefix = markdown ? "list_md." : "list.";
        // Warm up fonts and caches so the first measurement is not charged for them.
        firstPaintMs(small, markdown);
        const double paintSmall = firstPaintMs(small, markdown);
        const double paintLarge = firstPaintMs(large, markdown);
        const double scrollSmall = scrollStepMs(small, markdown);
        const double scrollLarge = scrollStepMs(large, markdown);
        std::printf("%s first paint: %.3f ms (100), %.3f ms (10,000); scroll step: %.3f ms, %.3f ms\n",
                    markdown ? "markdown" : "plain", paintSmall, paintLarge, scrollSmall, scrollLarge);
        bench::printFigure((prefix + "first_paint_growth").constData(), paintLarge / paintSmall, "<=", 2);
        bench::printFigure((prefix + "scroll_step_growth").constData(), scrollLarge / scrollSmall, "<=", 2);
    }

    bench::printFigure("list.rss_mb_10k", openLargeMegabytes(large, false), "<", 150);
    // In a process of its own: this one's memory already holds what the plain list used.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kMarkdownMemory)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the markdown memory run failed\n");
        return 1;
    }
    bench::printFigure("list_md.rss_mb_10k", child.readAllStandardOutput().trimmed().toDouble(), "<", 150);
    return 0;
}
