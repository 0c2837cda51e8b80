// The history list's first paint must not grow with the number of saved sessions: the time from handing
// the screen the sessions (as the chat state holds them, read from the chat database at start) to the
// list's first painted frame is measured with 100 and with 10,000 sessions, and printed as the ratio.
#include "BenchFigures.h"
#include "storage/LocalDb.h"
#include "ui/history/SessionListView.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace fenx;

namespace {

// A chat database holding count saved sessions besides the current one.
void fill(LocalDb& db, int count)
{
    Database::Transaction transaction(db.database());
    for (int i = 0; i <= count; ++i)
        db.sessionDao().insert(
            SessionPo::newRow(QStringLiteral("第 %1 个会话：快速排序怎么写").arg(i),
                              QStringLiteral("这是会话的第一条消息，内容长短不一。").repeated(1 + i % 5),
                              1'700'000'000'000 + i));
    transaction.commit();
}

// Milliseconds from handing over the sessions to the list's first painted frame, the median of several runs.
double firstPaintMs(const QList<SessionPo>& sessions)
{
    std::vector<double> runs;
    for (int run = 0; run < 9; ++run) {
        ui::SessionListView view;
        view.resize(480, 720);
        view.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        // The screen leaves out the first session, the chat page's own.
        view.setSessions(sessions.mid(1));
        view.viewport()->repaint();
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

double measure(int count)
{
    QTemporaryDir dir;
    LocalDb db;
    db.openDb(dir.filePath(QStringLiteral("chat.db")));
    fill(db, count);
    const double ms = firstPaintMs(db.sessionDao().queryAll());
    db.closeDb();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::theme::apply(app, false);
    measure(100); // warm fonts and caches
    const double small = measure(100);
    const double large = measure(10'000);
    std::printf("history first paint: %.2f ms at 100 sessions, %.2f ms at 10,000\n", small, large);
    bench::printFigure("history.first_paint_growth", large / small, "<=", 2);
    return 0;
}
