/*
 * Exercises the spell gallery in two ways. Some tests open the whole page against the local
 * service, where signing in, sharing, loading, pinning and deleting make real requests; others
 * build the list page straight from a model, which needs no loading. Two clocks are involved:
 * answers arrive in real time and are awaited with the event loop, while the minimum loading time
 * runs on the test's own clock and has to be advanced by hand. A change made on a card shows in
 * the list first and goes to the backend afterwards, so the tests check the list at once and then
 * wait for the notice.
 */
#include "ui/autocode/AutoCodeExamplePage.h"
#include "UserPagesFixture.h"
#include "platform/Clock.h"
#include "remote/GlobalRemoteConfig.h"
#include "storage/PreferenceKeys.h"
#include "support/OpenPanel.h"
#include "ui/autocode/AutoCodeExampleDataPage.h"
#include "ui/autocode/ExampleCard.h"
#include "ui/kit/LoadingBody.h"
#include "ui/kit/NoticePanel.h"
#include "ui/kit/PageLoading.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

namespace {

// Upper limit in real milliseconds for an answer of the local service. The waits end as soon as
// their condition holds, so only a failing test takes this long.
constexpr int kAnswerWaitMs = 10'000;

// The gallery over the local service's backend, on a desktop.
class AutoCodeExamplePageTest : public test::UserPagesTest {
protected:
    void SetUp() override
    {
        UserPagesTest::SetUp();
        services.platform.os = OperatingSystem::Linux;
        // The guide is tested on its own; elsewhere it has been seen.
        guard.preferences->setInt(prefkeys::kAutoCodeExamplePageGuild, 2);
    }

    AutoCodeExamplePage::Holders galleryHolders() { return {services, user, appWriter}; }

    // Shares a spell of the signed-in user.
    void share(const QString& title, const QString& md5)
    {
        // Blocks until the backend has answered, so the spell is stored before a page is opened.
        // The md5 is part of the link as well as a value of its own, so each spell of a test needs
        // a different one.
        const auto answer = QCoro::waitFor(appWriter.autoCodeShare(
            user.state().performance->userId, title, service->origin() + QStringLiteral("/share/") + md5,
            title + QStringLiteral("的咒语"), QStringLiteral("gpt-4"), md5));
        ASSERT_TRUE(answer.status) << answer.msg.toStdString();
    }

    // The list once the minimum loading time is over.
    AutoCodeExampleDataPage* list(AutoCodeExamplePage& page)
    {
        // The page can reach its list in two ways. If the answer comes after the minimum time, the
        // list shows directly; if it comes early, the timer is started for the rest. The first
        // wait accepts either state. Only when the timer is running is the test clock moved on by
        // the full minimum, which is enough for any remainder.
        ClockTimer* timer = page.body()->minimumLoadingTimer();
        static_cast<void>(QTest::qWaitFor(
            [&] {
                return timer->isActive() || qobject_cast<AutoCodeExampleDataPage*>(page.body()->current());
            },
            kAnswerWaitMs));
        if (timer->isActive())
            guard.clock->advanceMs(
                qint64(services.remote.current()->autoCodeParam.loadAutoCodeExampleMinDuration) * 1000);
        static_cast<void>(QTest::qWaitFor(
            [&] { return qobject_cast<AutoCodeExampleDataPage*>(page.body()->current()) != nullptr; },
            kAnswerWaitMs));
        // Null when the body still shows another view, for instance after a timeout. Callers
        // assert on it before they use the list.
        return qobject_cast<AutoCodeExampleDataPage*>(page.body()->current());
    }

    // Titles in the order of the cards, so comparing two results also compares the order.
    static QStringList titles(const AutoCodeExampleDataPage* data)
    {
        QStringList shown;
        for (const ExampleCard* card : data->cards())
            shown << card->example().title;
        return shown;
    }
};

TEST_F(AutoCodeExamplePageTest, AnEarlyAnswerWaitsOnTheLoadingViewForTheMinimum)
{
    signIn();
    // Works on a copy of the current record and installs it whole before the page is built, as the
    // page has to find the one second minimum when it starts loading.
    GlobalRemoteConfig record = *services.remote.current();
    record.autoCodeParam.loadAutoCodeExampleMinDuration = 1;
    services.remote.install(record);
    AutoCodeExamplePage page(galleryHolders(), false);
    guard.clock->advanceMs(200);
    ClockTimer* timer = page.body()->minimumLoadingTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer->isActive(); }, kAnswerWaitMs));
    // The minimum is 1000 ms. The 200 ms spent before the answer count towards it, leaving 800:
    // after 799 the loading view still stands, and one more millisecond brings the list.
    guard.clock->advanceMs(799);
    EXPECT_NE(qobject_cast<PageLoading*>(page.body()->current()), nullptr);
    guard.clock->advanceMs(1);
    EXPECT_NE(qobject_cast<AutoCodeExampleDataPage*>(page.body()->current()), nullptr);
    EXPECT_TRUE(notifier->notices.contains(QStringLiteral("暂无法术，可以使用 'dudo' 功能生成法术!")));
}

TEST_F(AutoCodeExamplePageTest, OwnSpellsOfferFourActionsAndExamplesTwo)
{
    signIn();
    share(QStringLiteral("番茄钟"), QStringLiteral("md5-a"));
    AutoCodeExamplePage own(galleryHolders(), false);
    AutoCodeExampleDataPage* mine = list(own);
    ASSERT_NE(mine, nullptr);
    // Exactly the spell shared above, since the user's own gallery lists nothing else.
    ASSERT_EQ(mine->cards().size(), 1);
    for (ExampleAction action :
         {ExampleAction::Delete, ExampleAction::Pin, ExampleAction::Preview, ExampleAction::Share})
        EXPECT_NE(mine->cards().first()->actionButton(action), nullptr);

    AutoCodeExamplePage examples(galleryHolders(), true);
    AutoCodeExampleDataPage* recommended = list(examples);
    ASSERT_NE(recommended, nullptr);
    ASSERT_FALSE(recommended->cards().isEmpty());
    const ExampleCard* card = recommended->cards().first();
    // An action that a card does not offer has no button at all, rather than a disabled one, and
    // is reported as null.
    EXPECT_EQ(card->actionButton(ExampleAction::Delete), nullptr);
    EXPECT_EQ(card->actionButton(ExampleAction::Pin), nullptr);
    EXPECT_NE(card->actionButton(ExampleAction::Preview), nullptr);
    EXPECT_NE(card->actionButton(ExampleAction::Share), nullptr);
}

TEST_F(AutoCodeExamplePageTest, DeleteAndPinChangeTheListAtOnceAndTheBackendFollows)
{
    signIn();
    share(QStringLiteral("旧的"), QStringLiteral("md5-old"));
    // Moves the test clock between two shares, so that times taken from it differ and the three
    // spells have a definite order.
    guard.clock->advanceMs(10);
    share(QStringLiteral("中间"), QStringLiteral("md5-mid"));
    guard.clock->advanceMs(10);
    share(QStringLiteral("新的"), QStringLiteral("md5-new"));
    auto page = std::make_unique<AutoCodeExamplePage>(galleryHolders(), false);
    AutoCodeExampleDataPage* data = list(*page);
    ASSERT_NE(data, nullptr);
    const QStringList loaded = titles(data);
    ASSERT_EQ(loaded.size(), 3);

    ExampleCard* last = data->cards().last();
    // The title is copied before the click, because pinning rearranges the list and the card
    // should not be read afterwards. The last card is used since pinning the first would change
    // nothing visible.
    const QString pinned = last->example().title;
    last->actionButton(ExampleAction::Pin)->click();
    EXPECT_EQ(titles(data).first(), pinned) << "at once";
    // Waiting for the notice also keeps the requests apart: the pin has been answered before the
    // delete below is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier->notices.contains(QStringLiteral("置顶成功!")); },
                                kAnswerWaitMs))
        << notifier->notices.join(QLatin1Char('|')).toStdString();

    // Index 1 is the card right behind the pinned one. Removing it leaves the pinned spell and one
    // other, so the reload can still prove the order.
    const QString removed = data->cards().at(1)->example().title;
    data->cards().at(1)->actionButton(ExampleAction::Delete)->click();
    EXPECT_FALSE(titles(data).contains(removed)) << "at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier->notices.contains(QStringLiteral("删除成功!")); },
                                kAnswerWaitMs));

    // The next visit loads what the backend now holds.
    const QStringList kept = titles(data);
    // The old page is destroyed by this assignment and its list with it, so data is dangling until
    // the next line sets it again. The titles to compare were copied before.
    page = std::make_unique<AutoCodeExamplePage>(galleryHolders(), false);
    data = list(*page);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(titles(data), kept);
}

TEST_F(AutoCodeExamplePageTest, ARefusedChangeSaysWhy)
{
    signIn();
    AutoCodeExampleModel model;
    // The fifth value, the md5, is left empty, and that is what the backend refuses.
    model.autoCodeExampleList.append(AutoCodeExample{QString(), QStringLiteral("无名"),
                                                     QStringLiteral("https://x.cn/a"), QStringLiteral("咒语"),
                                                     QString(), QStringLiteral("gpt-4")});
    AutoCodeExampleDataPage data(model, false, services, appWriter, user.state().performance->userId);
    data.cards().first()->actionButton(ExampleAction::Delete)->click();
    // The card goes before the backend has answered. The refusal arrives later and shows only as a
    // notice with its reason.
    EXPECT_TRUE(data.cards().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifier->notices.contains(QStringLiteral("缺少 md5 参数")); },
                                kAnswerWaitMs));
}

TEST_F(AutoCodeExamplePageTest, PreviewShareAndPromptGoToTheBrowserAndTheClipboard)
{
    AutoCodeExampleModel model;
    const AutoCodeExample example{QStringLiteral("u"),
                                  QStringLiteral("贪吃蛇"),
                                  QStringLiteral("https://x.cn/snake"),
                                  QStringLiteral("做一个贪吃蛇"),
                                  QStringLiteral("m1"),
                                  QStringLiteral("gpt-4")};
    model.autoCodeExampleList.append(example);
    // Built directly from the model, so neither a sign-in nor the loading view is involved. The
    // second argument marks the entries as examples rather than the user's own.
    AutoCodeExampleDataPage data(model, true, services, appWriter, QStringLiteral("u"));
    data.resize(600, 800);
    data.show();
    ExampleCard* card = data.cards().first();

    QTest::mouseClick(card->titleArea(), Qt::LeftButton);
    EXPECT_EQ(urlOpener->opened, QStringList{example.contentUrl});
    card->actionButton(ExampleAction::Preview)->click();
    // The tap on the title has already opened the address once, so the preview makes it two.
    EXPECT_EQ(urlOpener->opened.size(), 2);

    card->actionButton(ExampleAction::Share)->click();
    EXPECT_EQ(clipboard->copied,
              QStringLiteral("我用 芬铎APP 做了一个 “贪吃蛇” 应用，快来看看吧：https://x.cn/snake"));
    EXPECT_TRUE(notifier->notices.contains(QStringLiteral("分享链接已复制!")));

    QTest::mouseClick(card->promptArea(), Qt::LeftButton);
    EXPECT_EQ(clipboard->copied, QStringLiteral("做一个贪吃蛇"));
    EXPECT_TRUE(notifier->notices.contains(QStringLiteral("咒语已复制!")));
}

TEST_F(AutoCodeExamplePageTest, AHugeTitleOrPromptIsShownInPartAndCopiedWhole)
{
    // A megabyte of text laid out in a label stalled the window for seconds.
    const QString title(1'000'000, QChar(u'题'));
    const QString prompt(1'000'000, QChar(u'咒'));
    AutoCodeExampleModel model;
    model.autoCodeExampleList.append(AutoCodeExample{QStringLiteral("u"), title,
                                                     QStringLiteral("https://x.cn/big"), prompt,
                                                     QStringLiteral("m1"), QStringLiteral("gpt-4")});
    AutoCodeExampleDataPage data(model, false, services, appWriter, QStringLiteral("u"));
    data.resize(600, 800);
    data.show();
    ExampleCard* card = data.cards().first();
    QStringList shown;
    for (const QLabel* label : card->findChildren<QLabel*>())
        shown << label->text();
    // Allows 2,000 characters and the one-character “…”. The limit is checked on every label of
    // the card, so no other label may carry the long text either.
    for (const QString& text : shown)
        EXPECT_LE(text.size(), 2001);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& text) {
        return text.startsWith(QStringLiteral("题题")) && text.endsWith(QStringLiteral("…"));
    }));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const QString& text) {
        return text.startsWith(QStringLiteral("咒咒")) && text.endsWith(QStringLiteral("…"));
    }));

    QTest::mouseClick(card->promptArea(), Qt::LeftButton);
    // The clipboard gets the prompt of the example, not the shortened text of the label.
    EXPECT_EQ(clipboard->copied, prompt);
    EXPECT_EQ(card->example().title, title);
}

TEST_F(AutoCodeExamplePageTest, ADragToTheLeftRevealsTheActionsOfOneCardAtATime)
{
    AutoCodeExampleModel model;
    for (const char* md5 : {"a", "b"})
        model.autoCodeExampleList.append(AutoCodeExample{
            QStringLiteral("u"), QString::fromLatin1(md5), QStringLiteral("https://x.cn/") + md5,
            QStringLiteral("咒语"), QString::fromLatin1(md5), QStringLiteral("gpt-4")});
    // Left of the primary screen (a second screen there) the pointer's global x is negative.
    for (const QPoint at : {QPoint(0, 0), QPoint(-1200, 0)}) {
        SCOPED_TRACE(at.x());
        // A new page for each position, so both cards start closed and the second round does not
        // depend on the first.
        AutoCodeExampleDataPage data(model, false, services, appWriter, QStringLiteral("u"));
        data.resize(600, 900);
        data.move(at);
        data.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&data));
        const auto drag = [](ExampleCard* card) {
            QWidget* face = card->titleArea();
            const QPoint from = face->rect().center();
            QTest::mousePress(face, Qt::LeftButton, {}, from);
            // Eight moves of 40 pixels make a drag of 320 to the left. Moving in steps lets the
            // card follow the pointer as it would under a hand.
            for (int step = 1; step <= 8; ++step)
                QTest::mouseMove(face, from - QPoint(step * 40, 0));
            QTest::mouseRelease(face, Qt::LeftButton, {}, from - QPoint(320, 0));
        };
        ExampleCard* first = data.cards().at(0);
        ExampleCard* second = data.cards().at(1);
        // Nothing of a closed card's actions shows past its rounded corners.
        const auto actionsShown = [](ExampleCard* card) {
            return card->actionButton(ExampleAction::Delete)->isVisible();
        };
        EXPECT_FALSE(actionsShown(first));
        drag(first);
        EXPECT_TRUE(first->isOpen());
        EXPECT_TRUE(actionsShown(first));
        EXPECT_TRUE(urlOpener->opened.isEmpty()) << "a drag is not a tap";
        drag(second);
        EXPECT_TRUE(second->isOpen());
        // The state changes at once, but the buttons stay visible until the card has slid back, so
        // the next check has to wait for them.
        EXPECT_FALSE(first->isOpen());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !actionsShown(first); }, 2000)) << "hidden once slid back";
    }
}

TEST_F(AutoCodeExamplePageTest, TheGuideShowsOnTheFirstTwoVisits)
{
    signIn();
    // Undoes the count of 2 stored by SetUp, which would make even the first visit count as the
    // third.
    guard.preferences->remove(prefkeys::kAutoCodeExamplePageGuild);
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        AutoCodeExamplePage page(galleryHolders(), true);
        ASSERT_NE(list(page), nullptr);
        NoticePanel* guide = test::openPanel<NoticePanel>();
        EXPECT_EQ(guide != nullptr, visit <= 2);
        // The guide is dismissed before the next visit. Left open, it would be found again there
        // and taken for a new one.
        if (guide)
            guide->button()->click();
    }
}

TEST_F(AutoCodeExamplePageTest, TheGuideSpeaksOfASwipeOnPhonesAndOfTheMouseOnDesktops)
{
    const QString swipe = QStringLiteral("列表左滑可以触发更多功能：例如完整预览、分享、删除、置顶等等");
    const QString mouse =
        QStringLiteral("右键点击或向左拖动列表项可以触发更多功能：例如完整预览、分享、删除、置顶等等");
    const struct {
        OperatingSystem os;
        QString text;
    } cases[] = {{OperatingSystem::Android, swipe},
                 {OperatingSystem::IOS, swipe},
                 {OperatingSystem::Linux, mouse},
                 {OperatingSystem::MacOS, mouse},
                 {OperatingSystem::Windows, mouse}};
    for (const auto& c : cases) {
        services.platform.os = c.os;
        EXPECT_EQ(AutoCodeExamplePage::guideText(services), c.text) << int(c.os);
    }
}

} // namespace

// Opens a list of 20,000 entries and checks that cards are made only as they are needed. Each
// title is its own index, so a card that is missing, doubled or out of place shows up as a number
// that differs from its position.
TEST_F(AutoCodeExamplePageTest, ALongListOpensAtOnceAndGrowsAsItIsScrolled)
{
    // Far more entries than a backend's answer may be made into cards at once.
    AutoCodeExampleModel model;
    for (int i = 0; i < 20'000; ++i)
        model.autoCodeExampleList.append(
            AutoCodeExample{QStringLiteral("u"), QString::number(i), QStringLiteral("https://x.cn/"),
                            QStringLiteral("咒语"), QString::number(i), QStringLiteral("gpt-4")});
    AutoCodeExampleDataPage data(model, false, services, appWriter, QStringLiteral("u"));
    data.resize(600, 900);
    data.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&data));
    QCoreApplication::processEvents();
    const auto inOrder = [&] {
        const QStringList shown = titles(&data);
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i] != QString::number(i))
                return false;
        return true;
    };
    const qsizetype first = data.cards().size();
    EXPECT_LT(first, 200);
    EXPECT_GT(data.widget()->height(), data.viewport()->height()) << "the view is filled";
    EXPECT_TRUE(inOrder());

    QScrollBar* bar = data.verticalScrollBar();
    for (int i = 0; i < 3; ++i) {
        // The maximum is read again in each turn, because reaching the end adds cards and so moves
        // the end further down.
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    const qsizetype scrolled = data.cards().size();
    EXPECT_GT(scrolled, first);
    EXPECT_TRUE(inOrder());

    // A change keeps what was shown.
    const AutoCodeExample last = data.cards().last()->example();
    data.act(last, ExampleAction::Pin);
    QCoreApplication::processEvents();
    // Rebuilding the list must not fall back to the first small batch, or the user would lose the
    // place reached by scrolling.
    EXPECT_GE(data.cards().size(), scrolled);
    EXPECT_EQ(titles(&data).first(), last.title);
}
