/*
 * Tests the invitation page in three layers: the whole page over a local backend, the data view
 * built straight from a model, and the two text functions that need no widgets. The page tests
 * build the page, which starts its own load, and then watch which view type its body holds:
 * loading, error or data. Two kinds of time are at work: the guard's clock, moved by hand, drives
 * the minimum loading time, while the backend's answer arrives in real time and needs the event
 * loop to turn. The order of building, advancing and waiting therefore decides what each test
 * sees.
 */
#include "ui/user/InvitePage.h"
#include "UserPagesFixture.h"
#include "platform/Clock.h"
#include "remote/GlobalRemoteConfig.h"
#include "ui/kit/LoadingError.h"
#include "ui/kit/PageLoading.h"
#include "ui/user/InviteDataPage.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace fenx;
using namespace fenx::ui;

namespace {

// Real time, unlike the guard's clock. A wait ends as soon as its condition holds, so the full ten
// seconds pass only when a test is about to fail.
constexpr int kAnswerWaitMs = 10000;

// The invitation page over the local backend.
class InvitePageTest : public test::UserPagesTest {
protected:
    // The body is asked for afresh at each check and once more at the end, because the page
    // replaces the body widget when its state changes. A timeout gives null, so callers check the
    // result before using it.
    template <typename View>
    static View* waitForBody(const InvitePage& page)
    {
        return QTest::qWaitFor([&] { return qobject_cast<View*>(page.body()) != nullptr; }, kAnswerWaitMs)
                   ? qobject_cast<View*>(page.body())
                   : nullptr;
    }
    // Opens the page with the minimum loading time already over when the answer comes.
    std::unique_ptr<InvitePage> openPastTheMinimum()
    {
        auto page = std::make_unique<InvitePage>(holders);
        // The clock moves after the page is built, so the load has already noted its start and
        // finds 3000 ms gone when the answer is handled. Advanced before construction, the whole
        // minimum would still lie ahead.
        guard.clock->advanceMs(3000);
        return page;
    }
};

// A complete sample in which the reward text states the number 100 once, equal to fenxCoinVipAdd,
// and the text to copy holds one placeholder. Tests override just the field they are about.
InviteModel modelWith(QList<InviteUser> invited)
{
    InviteModel model;
    model.descript = QStringLiteral("每邀请一位好友注册，你将获得100永久铎值");
    model.inviteDescript = QStringLiteral("我的邀请码");
    model.myInviteCode = QStringLiteral("AB12CD34");
    model.copyDescript = QStringLiteral("注册时填写我的邀请码xxxxx，一起来体验吧！");
    model.inviteUserList = std::move(invited);
    model.fenxCoinVipAdd = 100;
    return model;
}

} // namespace

TEST_F(InvitePageTest, ASignedInUserSeesTheCodeAndCopiesTheInvitationWithIt)
{
    signIn();
    auto page = openPastTheMinimum();
    // The event loop has not turned since the page was built, so the answer cannot have been
    // handled yet.
    EXPECT_NE(qobject_cast<PageLoading*>(page->body()), nullptr);
    auto* data = waitForBody<InviteDataPage>(*page);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(page->minimumLoadingTimer()->isActive());
    const QString code = data->code()->text();
    // The code comes from the backend and is not known beforehand. An empty one would make the
    // clipboard comparison below meaningless.
    ASSERT_FALSE(code.isEmpty());
    ASSERT_NE(data->emptyRecord(), nullptr);
    EXPECT_EQ(data->emptyRecord()->text(), QStringLiteral("暂无邀请成功记录"));
    EXPECT_TRUE(data->recordRows().isEmpty());

    QTest::mouseClick(data->copyButton(), Qt::LeftButton);
    EXPECT_EQ(clipboard->copied,
              QStringLiteral("我正在使用芬铎AI，注册时填写我的邀请码%1，一起来体验吧！").arg(code));
    EXPECT_EQ(notifier->notices.last(), QStringLiteral("复制成功!"));
    EXPECT_EQ(analytics->events, QStringList{QStringLiteral("copy_invitation_code@invite")});
}

TEST_F(InvitePageTest, InvitedUsersAreListedInTheOrderTheyRegistered)
{
    signIn();
    // The inviter's code is needed to register the invitees, and they must exist before the page
    // is opened, since the page loads its list when it is built.
    const Result<InviteModel> own =
        QCoro::waitFor(appWriter.queryInviteModel(user.state().performance->userId));
    ASSERT_TRUE(own.status) << own.msg.toStdString();
    QStringList phones;
    for (int i = 0; i < 2; ++i) {
        AppWriterRepository invitee{services};
        phones << freshPhone();
        const AuthState registered = QCoro::waitFor(
            invitee.registerByPhone(own.data->myInviteCode, phones.last(), QStringLiteral("secret-123")));
        ASSERT_TRUE(std::holds_alternative<AuthSuccess>(registered));
    }

    auto page = openPastTheMinimum();
    auto* data = waitForBody<InviteDataPage>(*page);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->emptyRecord(), nullptr);
    const auto rows = data->recordRows();
    ASSERT_EQ(rows.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The backend shows the middle of a phone number masked.
        EXPECT_EQ(rows[i].second->text(), phones[i].left(3) + QStringLiteral("****") + phones[i].right(4));
        EXPECT_FALSE(rows[i].first->text().isEmpty());
    }
}

TEST_F(InvitePageTest, AFailedLoadShowsTheErrorViewAndATapLoadsAgain)
{
    signIn();
    pointAt(QStringLiteral("http://127.0.0.1:1"));
    // Called after each change of address, here and before the retry, so that the repository is
    // set up again for the new one.
    appWriter.initAppWriter();
    auto page = openPastTheMinimum();
    auto* error = waitForBody<LoadingError>(*page);
    ASSERT_NE(error, nullptr);
    // The backend's message stays out of the page.
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("数据加载失败")));

    pointAt(service->origin());
    appWriter.initAppWriter();
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    EXPECT_NE(qobject_cast<PageLoading*>(page->body()), nullptr);
    // The tap begins a second load with its own minimum, so the clock has to move on once more
    // before the data view may appear.
    guard.clock->advanceMs(3000);
    EXPECT_NE(waitForBody<InviteDataPage>(*page), nullptr);
}

TEST_F(InvitePageTest, AnEarlyAnswerWaitsOnTheLoadingViewForTheRestOfTheMinimum)
{
    struct Case {
        int minimumSeconds;
        qint64 elapsedMs; // on the clock while the request runs
        // What is left of the minimum: 3 s less 1200 ms gives 1800, and 5 s less 4999 ms gives 1.
        int restMs;
    };
    const Case cases[] = {{3, 0, 3000}, {3, 1200, 1800}, {5, 4999, 1}};
    signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsedMs);
        GlobalRemoteConfig record = *services.remote.current();
        // The record is changed on a copy and installed before the page is built, so the load runs
        // with this case's minimum.
        record.networkParam.loadInviteDataMinDuration = c.minimumSeconds;
        services.remote.install(record);
        InvitePage page(holders);
        // Added before the event loop turns, so the answer finds exactly this much time gone.
        guard.clock->advanceMs(c.elapsedMs);
        ClockTimer* timer = page.minimumLoadingTimer();
        // The timer runs once the answer is in and the rest of the minimum remains, so its start
        // marks the moment from which restMs counts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return timer->isActive(); }, kAnswerWaitMs));
        // Stops one millisecond short. For a rest of 1800 this is 1799 and the loading view must
        // still be there; for a rest of 1 it advances by nothing.
        guard.clock->advanceMs(c.restMs - 1);
        EXPECT_NE(qobject_cast<PageLoading*>(page.body()), nullptr);
        // The rest of the wait is over.
        guard.clock->advanceMs(1);
        EXPECT_NE(qobject_cast<InviteDataPage*>(page.body()), nullptr);
    }
}

TEST_F(InvitePageTest, AVisitorHasNothingToLoadAndKeepsTheLoadingView)
{
    InvitePage page(holders);
    auto again = page.load();
    // Finished without waiting for anything: no request was made.
    EXPECT_TRUE(again.isReady());
    // Far past the minimum, followed by a turn of the event loop, so that a view change still
    // pending would show.
    guard.clock->advanceMs(10'000);
    QCoreApplication::processEvents();
    EXPECT_NE(qobject_cast<PageLoading*>(page.body()), nullptr);
    EXPECT_FALSE(page.minimumLoadingTimer()->isActive());
}

TEST(InviteTexts, TheNumberIsSetApartOnlyWhenTheRewardTextStatesItOnce)
{
    struct Case {
        QString descript;
        std::optional<std::pair<QString, QString>> parts;
    };
    // The text is split around the number. A number at the very start leaves an empty first part
    // but still counts as split; a text with no 100, or with two, gives no parts at all.
    const Case cases[] = {
        {QStringLiteral("每邀请一位好友注册，你将获得100永久铎值"),
         std::pair{QStringLiteral("每邀请一位好友注册，你将获得"), QStringLiteral("永久铎值")}},
        {QStringLiteral("100永久铎值"), std::pair{QString(), QStringLiteral("永久铎值")}},
        {QStringLiteral("邀请好友获得永久铎值"), std::nullopt},
        {QStringLiteral("邀请1人得100，邀请2人得100"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descript.toStdString());
        const auto parts = splitRewardText(c.descript, 100);
        ASSERT_EQ(parts.has_value(), c.parts.has_value());
        if (parts) {
            EXPECT_EQ(parts->before, c.parts->first);
            EXPECT_EQ(parts->after, c.parts->second);
        }
    }
}

TEST(InviteTexts, TheCopiedTextCarriesTheCodeInItsFirstPlaceholderOnly)
{
    // With two placeholders the second stays as written, and a text with none comes back
    // unchanged, without the code.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("填写邀请码xxxxx，再填xxxxx"), QStringLiteral("填写邀请码AB12CD34，再填xxxxx")},
        {QStringLiteral("快来芬铎"), QStringLiteral("快来芬铎")},
    };
    for (const auto& [copyDescript, expected] : cases) {
        InviteModel model = modelWith({});
        model.copyDescript = copyDescript;
        EXPECT_EQ(invitationText(model), expected);
    }
}

TEST(InviteDataPageView, ATextWithoutTheNumberOnceIsShownWholeAndTheRowsFollowTheList)
{
    test::ContextGuard guard;
    InviteModel model =
        modelWith({{QStringLiteral("u1"), QStringLiteral("2024-05-01"), QStringLiteral("139****0001")},
                   {QStringLiteral("u2"), QStringLiteral("2024-05-02"), QStringLiteral("139****0002")}});
    // States 100 twice, so the text cannot be split around it and has to appear whole in one
    // label.
    model.descript = QStringLiteral("每邀请一位好友注册，奖励100铎值，最多100次");
    InviteDataPage page(model, guard.services);
    EXPECT_EQ(page.rewardText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page.rewardText()->text(), model.descript);
    const auto rows = page.recordRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].first->text(), QStringLiteral("2024-05-02"));
    EXPECT_EQ(rows[1].second->text(), QStringLiteral("139****0002"));
}

TEST(InviteDataPageView, AListOfAnyLengthOpensAtOnceAndGrowsAsItIsScrolled)
{
    test::ContextGuard guard;
    QList<InviteUser> invited;
    // The index doubles as the phone text, which lets the check at the end recognise each row's
    // place in the list.
    for (int i = 0; i < 50'000; ++i)
        invited.append({QString::number(i), QStringLiteral("2024-05-01"), QString::number(i)});
    InviteDataPage page(modelWith(invited), guard.services);
    page.resize(600, 900);
    page.show();
    // The rows made at first depend on the visible height, so they are counted after the window is
    // exposed and its events are handled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QCoreApplication::processEvents();
    const qsizetype first = page.recordRows().size();
    EXPECT_GT(first, 0);
    // A loose bound: it holds for a few screens of rows and fails if a widget is made for each of
    // the 50,000 users.
    EXPECT_LT(first, 500);

    auto* scroll = page.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The maximum covers the rows made so far. Reaching it asks for more, which may arrive with
    // the next turn of the event loop.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const auto rows = page.recordRows();
    ASSERT_GT(rows.size(), first);
    // Row i must show i, so a gap, a repeat or a changed order in the added rows is caught.
    for (int i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i].second->text(), QString::number(i));
}
