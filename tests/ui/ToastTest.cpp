/*
 * Tests the notice queue by itself, with times passed in as plain numbers, and then the toast
 * window that shows the notices. The window tests give the toast a host window and a manual clock,
 * so its display time moves just when a test advances it. Fades run in real time and are waited
 * for with qWaitFor.
 */
#include "ui/kit/Toast.h"
#include "platform/Clock.h"
#include "ui/kit/ModalCover.h"
#include "ui/kit/ToastQueue.h"

#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

namespace {

ToastQueue::Notice notice(const QString& text, qint64 durationMs = 2000)
{
    // The tests of the queue share one colour, so their notices differ by text.
    return {text, Toast::successColor(), durationMs};
}

// The lines a label breaks its text into at its width.
QStringList linesOf(const QLabel* label)
{
    // Repeats the label's layout with its font, alignment and content width, since a label does
    // not tell where it broke its text. The result holds as long as these settings match the
    // label's own.
    QTextLayout layout(label->text(), label->font());
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next line is created, because it decides where this
        // line ends and the next one starts.
        line.setLineWidth(label->contentsRect().width());
        lines << label->text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

struct Host {
    Host(QSize size = {900, 660})
    {
        window.resize(size);
        window.show();
        Toast::setHost(&window, clock);
    }
    // This runs before the members are destroyed, so the toast lets go of the window and the clock
    // while both still exist.
    ~Host() { Toast::setHost(nullptr, nullptr); }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QWidget window;
};

} // namespace

TEST(ToastQueue, ShowsNoticesThatComeTogetherInTurn)
{
    ToastQueue queue;
    // Offered at 0 to an empty queue, the notice is shown at once and ends at 0 + 2000.
    ASSERT_TRUE(queue.offer(notice(QStringLiteral("邀请码使用成功！")), 0));
    EXPECT_EQ(queue.endsAtMs(), 2000) << "alone, a notice keeps its own time";

    EXPECT_FALSE(queue.offer(notice(QStringLiteral("首次登录如果无法提问，可以重启应用！")), 100))
        << "the second waits instead of covering the first at once";
    EXPECT_EQ(queue.endsAtMs(), ToastQueue::kMinShownMs) << "the first gives way once it could be read";

    // The second starts when the first gives way and, with nobody waiting behind it, gets its full
    // 2000 ms from there.
    const auto second = queue.next(ToastQueue::kMinShownMs);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->text, QStringLiteral("首次登录如果无法提问，可以重启应用！"));
    EXPECT_EQ(queue.endsAtMs(), ToastQueue::kMinShownMs + 2000);
    // With nothing waiting, next() returns nothing and the queue has no end time any more.
    EXPECT_FALSE(queue.next(4000));
    EXPECT_FALSE(queue.endsAtMs());
}

TEST(ToastQueue, RepeatsRestartTheTimeAndTheWaitingAreBounded)
{
    ToastQueue queue;
    queue.offer(notice(QStringLiteral("请先输入信息!")), 0);
    const auto again = queue.offer(notice(QStringLiteral("请先输入信息!")), 1000);
    ASSERT_TRUE(again) << "the same text again stays on screen";
    // The time restarts from the repeat: 1000 + 2000.
    EXPECT_EQ(queue.endsAtMs(), 3000);

    // Offers two more than can wait, numbered from 0. Numbers 0 and 1 fall out, which makes 2 the
    // next to be shown.
    for (int i = 0; i < ToastQueue::kMaxWaiting + 2; ++i)
        queue.offer(notice(QString::number(i)), 1100);
    // The last number once more, while it is still waiting.
    queue.offer(notice(QString::number(ToastQueue::kMaxWaiting + 1)), 1200);
    EXPECT_EQ(queue.waiting(), ToastQueue::kMaxWaiting) << "a repeat of a waiting text is not queued twice";
    EXPECT_EQ(queue.next(2500)->text, QStringLiteral("2")) << "the oldest waiting ones were dropped";
}

TEST(Toast, ShowsCentredInTheColourOfItsKindAndHidesAfterItsTime)
{
    Host host;
    Toast::success(QStringLiteral("已保存"));
    Toast* toast = Toast::current();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->isWindow()) << "a window of its own, above sheets and dialogs";
    EXPECT_EQ(toast->text(), QStringLiteral("已保存"));
    EXPECT_EQ(toast->color(), Toast::successColor());
    const QPoint centre = host.window.mapToGlobal(host.window.rect().center());
    // One pixel of tolerance covers the rounding of odd sizes.
    EXPECT_NEAR(toast->geometry().center().x(), centre.x(), 1);
    EXPECT_NEAR(toast->geometry().center().y(), centre.y(), 1);

    Toast::setHost(&host.window, host.clock);
    Toast::toast(QStringLiteral("已保存"), Toast::successColor(), 3);
    // Setting the host again brings a fresh notice window, so the pointer has to be read again.
    toast = Toast::current();
    Toast::toast(QStringLiteral("出错了"), Toast::errorColor(), 3);
    EXPECT_EQ(Toast::current(), toast) << "one notice window";
    EXPECT_EQ(toast->waiting(), 1);
    // One millisecond before the first may give way, then the last one below, to pin the limit
    // exactly.
    host.clock->advanceMs(ToastQueue::kMinShownMs - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(toast->text(), QStringLiteral("已保存")) << "the first stays until it could be read";
    host.clock->advanceMs(1);
    // The fade between the two runs in real time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return toast->text() == QStringLiteral("出错了"); }, 3000));
    EXPECT_EQ(toast->color(), Toast::errorColor());
    // The notice was given 3 seconds, so at 2999 ms it must still be there.
    host.clock->advanceMs(2999);
    QCoreApplication::processEvents();
    EXPECT_TRUE(toast->isVisible()) << "the second keeps its own time";
    host.clock->advanceMs(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast->isVisible(); }, 3000));
}

TEST(Toast, StaysAboveASheetOpenedAfterIt)
{
    struct Cover final : ModalCover {
        explicit Cover(QWidget* window) { coverWindow(window); }
        // The sheet takes the whole area, the worst case for a toast that has to stay visible.
        QRect sheetGeometry(const QSize& area) const override { return QRect(QPoint(), area); }
    };
    Host host;
    Toast::success(QStringLiteral("API 密钥设置成功!"));
    auto* cover = new Cover(&host.window);
    ASSERT_TRUE(cover->isVisible());
    Toast* toast = Toast::current();
    EXPECT_TRUE(toast->isVisible());
    EXPECT_TRUE(toast->isWindow()) << "a sheet raised inside the window cannot cover a window above it";
}

TEST(Toast, FitsItsTextOnOneLineAndWrapsOnlyWhereALineMayBreak)
{
    struct Case {
        QString text;
        bool oneLine;
    };
    const Case cases[] = {
        {QStringLiteral("修改成功!"), true},
        {QStringLiteral("分享链接已复制!"), true},
        {QStringLiteral("点击右下角 “dudo” 按钮，开启功能！"), true},
        {QStringLiteral(
             "正在跳转浏览器，自动下载最新版本应用，请允许浏览器下载。如果下载失败，请到官网下载最新版本："
             "http://127.0.0.1:38080/site/"),
         false},
    };
    Host host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Toast::setHost(&host.window, host.clock); // a fresh notice window, nothing waiting
        Toast::success(c.text);
        auto* label = Toast::current()->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        const QStringList lines = linesOf(label);
        if (c.oneLine) {
            EXPECT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
            continue;
        }
        EXPECT_GT(lines.size(), 1);
        // Two thirds of the 900 pixel host are 600.
        EXPECT_LE(Toast::current()->width(), host.window.width() * 2 / 3);
        // The first line is skipped, since it starts with the text itself and not after a break.
        for (const QString& line : lines.mid(1))
            EXPECT_FALSE(line.startsWith(u'!') || line.startsWith(u'，') || line.startsWith(u'。'))
                << "no line starts with closing punctuation: " << line.toStdString();
        // A label lower than the height its text needs at this width would hide the last lines.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line is cut off";
    }
}

TEST(Toast, LongSuccessNamesTheOfficialSite)
{
    // A host of 600 by 400, smaller than the default one.
    Host host({600, 400});
    Toast::successLong(QStringLiteral("https://example.org/"));
    EXPECT_EQ(Toast::current()->text(),
              QStringLiteral("正在跳转浏览器，自动下载最新版本应用，请允许浏览器下载。如果下载失败，请到官网"
                             "下载最新版本：https://example.org/"));
}
