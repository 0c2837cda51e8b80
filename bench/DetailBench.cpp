// Opening the message detail page must not grow with the answer: the time from opening the page on a
// code-heavy answer to its first painted frame is measured at 20 KB and at 1 MB and printed with the
// ratio of the two; the first frame after switching markdown on at 1 MB, and the slowest scroll step
// through it (a view's height at a time, each painted, the event loop turning between steps), are
// printed for information.
#include "BenchFigures.h"
#include "remote/Services.h"
#include "ui/chat/MessageDetailPage.h"
#include "ui/kit/Routes.h"
#include "ui/kit/Theme.h"
#include "ui/markdown/MarkdownShow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <vector>

using namespace fenx;

namespace {

// Prose and fenced code in turn, about two thirds code, until the text is bytes long.
QString codeHeavyAnswer(qsizetype bytes)
{
    const QString prose = QStringLiteral("下面的函数把列表排好序，再逐个比较相邻的元素，找出重复的项。\n\n");
    const QString python = QStringLiteral("```python\ndef dedupe(items):\n    seen = set()\n    out = []\n"
                                          "    for item in sorted(items):\n        if item not in seen:\n"
                                          "            seen.add(item)\n            out.append(item)  # keep\n"
                                          "    return out\n```\n\n");
    const QString cpp = QStringLiteral("```cpp\n#include <vector>\nint sum(const std::vector<int>& v) {\n"
                                       "\tint total = 0;\n\tfor (int x : v)\n\t\ttotal += x;\n"
                                       "\treturn total; // \"done\"\n}\n```\n\n");
    QString text;
    for (int i = 0; text.toUtf8().size() < bytes; ++i)
        text += prose + (i % 2 ? cpp : python);
    return text;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from opening the page (fading in, as the lists open it) to its first painted frame;
// with markdown, from switching it on to the next painted frame.
double firstPaintMs(Services& services, const QString& content, bool markdown)
{
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        ui::Navigator navigator;
        navigator.resize(900, 660);
        navigator.push(ui::NoAnimRouter(new QWidget));
        navigator.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        ui::openMessageDetail(services, navigator.top(), Message::answer(MsgStatus::success, content),
                              QStringLiteral("chatpage_online"));
        auto* page = qobject_cast<ui::MessageDetailPage*>(navigator.top());
        if (markdown) {
            navigator.repaint();
            timer.start();
            page->setMarkdown(true);
        }
        navigator.repaint();
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(runs);
}

// The slowest of the scroll steps of a view's height from the top of the markdown view to its end, in
// milliseconds, each step painted: building the blocks that come into view must fit in a frame.
double slowestMarkdownStepMs(Services& services, const QString& content)
{
    ui::Navigator navigator;
    navigator.resize(900, 660);
    navigator.push(ui::NoAnimRouter(new QWidget));
    navigator.show();
    ui::openMessageDetail(services, navigator.top(), Message::answer(MsgStatus::success, content),
                          QStringLiteral("chatpage_online"));
    auto* page = qobject_cast<ui::MessageDetailPage*>(navigator.top());
    page->setMarkdown(true);
    navigator.repaint();
    auto* view = qobject_cast<ui::MarkdownShow*>(page->body());
    QScrollBar* bar = view->verticalScrollBar();
    double slowest = 0;
    for (int step = 0; step < 100000 && bar->value() < bar->maximum(); ++step) {
        // The turns of the event loop between two steps, in which the view builds around itself.
        while (view->buildingAhead())
            QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + view->viewport()->height());
        view->viewport()->repaint();
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    return slowest;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::theme::apply(app, false);
    Services services;

    const QString small = codeHeavyAnswer(20 * 1024);
    const QString large = codeHeavyAnswer(1024 * 1024);
    // Warm up fonts and caches so the first measurement is not charged for them.
    firstPaintMs(services, small, true);

    const double paintSmall = firstPaintMs(services, small, false);
    const double paintLarge = firstPaintMs(services, large, false);
    const double markdownLarge = firstPaintMs(services, large, true);
    const double slowestStep = slowestMarkdownStepMs(services, large);
    std::printf("first paint: %.3f ms (20 KB), %.3f ms (1 MB); markdown on at 1 MB: %.3f ms, slowest scroll "
                "step %.3f ms\n",
                paintSmall, paintLarge, markdownLarge, slowestStep);
    bench::printFigure("detail.first_paint_ms_1mb", paintLarge, "<", 100);
    bench::printFigure("detail.first_paint_growth", paintLarge / paintSmall, "<=", 2);
    bench::printFigure("detail.markdown_first_paint_ms_1mb", markdownLarge, "<", 100);
    bench::printFigure("detail.markdown_slowest_scroll_step_ms_1mb", slowestStep, "<", 16);
    return 0;
}
