// A long code-heavy answer streaming into the message list with markdown on must cost the same per
// piece at its end as at its start: a 200 KB answer of prose, lists and code blocks is handed to the
// list piece by piece as the chat controller publishes it, each piece laid out and painted at once.
// The longest piece (the finishing one, which lays the answer out as complete, included) is the stall
// the event loop would see; the ratio of the pieces' median cost at the end and at the start is the
// growth.
#include "BenchFigures.h"
#include "ui/chat/MessageListView.h"
#include "ui/kit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

using namespace fenx;

namespace {

constexpr qsizetype kAnswerBytes = 200 * 1024;
constexpr qsizetype kPiece = 24; // characters per streamed piece, a few tokens
constexpr int kRounds = 3;
constexpr size_t kWindow = 300; // pieces compared at the start and at the end

QString codeHeavyAnswer()
{
    QString answer;
    for (int section = 0; answer.toUtf8().size() < kAnswerBytes; ++section) {
        answer += QStringLiteral(
                      "## 第 %1 步\n\n下面的函数处理第 %1 批数据，**注意**边界条件和 `None` 的情况：\n\n")
                      .arg(section);
        answer += QStringLiteral("```python\n");
        for (int line = 0; line < 40; ++line)
            answer += QStringLiteral("    result_%1 = process(items[%1], limit=%2)  # \"step\" %1\n")
                          .arg(line)
                          .arg(section);
        answer += QStringLiteral("```\n\n- 第一点说明\n- 第二点说明，参见 [文档](https://example.com/%1)\n\n")
                      .arg(section);
    }
    return answer;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Round {
    double longestMs = 0;
    double growth = 0;
};

Round streamOnce(ui::MessageListView& view, const QString& answer)
{
    const Message question = Message::ask(QStringLiteral("写一个很长的程序"));
    Message streaming = Message::answer(MsgStatus::waiting);
    std::vector<double> pieces;
    QElapsedTimer timer;
    for (qsizetype shown = kPiece; shown < answer.size() + kPiece; shown += kPiece) {
        streaming.content = answer.left(shown);
        timer.start();
        view.setMessages({question, streaming});
        view.viewport()->repaint();
        pieces.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The controller stores the answer whole, then the list reports it written out.
    timer.start();
    view.setMessages({question, streaming.copyWith({.status = MsgStatus::typing})});
    view.setMessages({question, streaming.copyWith({.status = MsgStatus::success})});
    view.viewport()->repaint();
    const double finishing = double(timer.nsecsElapsed()) / 1e6;

    Round round;
    round.longestMs = std::max(finishing, *std::max_element(pieces.begin(), pieces.end()));
    // The first pieces warm the caches: the start is taken after them.
    const std::vector<double> start(pieces.begin() + 50, pieces.begin() + 50 + kWindow);
    const std::vector<double> end(pieces.end() - kWindow, pieces.end());
    round.growth = median(end) / median(start);
    std::printf(
        "%zu pieces, start median %.3f ms, end median %.3f ms, longest piece %.2f ms, finishing %.2f ms\n",
        pieces.size(), median(start), median(end), *std::max_element(pieces.begin(), pieces.end()),
        finishing);
    return round;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::theme::apply(app, false);

    const QString answer = codeHeavyAnswer();
    std::printf("answer: %lld characters, %lld bytes\n", static_cast<long long>(answer.size()),
                static_cast<long long>(answer.toUtf8().size()));
    std::vector<double> stalls;
    std::vector<double> growths;
    for (int r = 0; r < kRounds; ++r) {
        ui::MessageListView view{ui::MessageListView::Options{}};
        view.setMarkdown(true);
        view.resize(900, 700);
        view.show();
        QApplication::processEvents();
        const Round round = streamOnce(view, answer);
        stalls.push_back(round.longestMs);
        growths.push_back(round.growth);
    }
    bench::printFigure("stream_ui_md.max_stall_ms", median(stalls), "<", 16);
    bench::printFigure("stream_ui_md.per_piece_growth", median(growths), "<=", 1.5);
    return 0;
}
