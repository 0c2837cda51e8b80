// The history list's first paint must not grow with the number of saved sessions: the time from handing
// the screen the sessions (as the chat state holds them, read from the chat database at start) to the
// list's first painted frame is measured with 100 and with 10,000 sessions, and printed as the ratio.
// And a row costs what it shows: the paint of one whose title and preview are 16 MiB, next to one of
// short texts.
#include "BenchFigures.h"
#include "storage/LocalDb.h"
#include "ui/history/SessionItem.h"
#include "ui/history/SessionListView.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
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

// Milliseconds one paint of the row takes, the median of several.
double rowPaintMs(const SessionPo& session)
{
    QImage image(480, ui::SessionItem::kHeight, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> runs;
    for (int run = 0; run < 9; ++run) {
        QPainter painter(&image);
        QElapsedTimer timer;
        timer.start();
        ui::SessionItem::paint(painter, image.rect(), session, run % 2 == 0);
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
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

    const QString huge =
        QString(8 << 20, QChar(0x957F)) + QString(8 << 20, QLatin1Char('x')); // 16 Mi characters
    const double shortRow = rowPaintMs(SessionPo{
        1, QStringLiteral("快速排序怎么写"), QStringLiteral("这是会话的第一条消息。"), 1'700'000'000'000});
    const double longRow = rowPaintMs(SessionPo{1, huge, huge, 1'700'000'000'000});
    bench::printFigure("history.long_text_paint_ms", longRow, "<", 16);
    std::printf(
        "a row paints in %.3f ms with texts of 16 Mi characters, %.3f ms with short ones (ratio %.1f)\n",
        longRow, shortRow, longRow / shortRow);
    return 0;
}
