#include "util/StateHolder.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

using namespace fenx;

namespace {

struct Counter final : StateHolder<int> {
    Counter()
        : StateHolder<int>(0)
    {}
    void set(int value) { publish(value); }
};

} // namespace

TEST(StateHolder, PublishesEveryStateToListenersThroughTheirFilter)
{
    Counter counter;
    std::vector<int> all;
    std::vector<int> rising;
    auto a = counter.listen([&](const int& s) { all.push_back(s); });
    auto b = counter.listen([&](const int& s) { rising.push_back(s); },
                            [](const int& previous, const int& next) { return next > previous; });
    counter.set(2);
    counter.set(1);
    counter.set(3);
    EXPECT_EQ(all, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(rising, (std::vector<int>{2, 3}));
    EXPECT_EQ(counter.state(), 3);
}

TEST(StateHolder, DroppedSubscriptionsAndDeadContextsHearNothing)
{
    Counter counter;
    int heard = 0;
    {
        auto subscription = counter.listen([&](const int&) { ++heard; });
        counter.set(1);
    }
    counter.set(2);
    EXPECT_EQ(heard, 1);

    auto context = std::make_unique<QObject>();
    counter.listen(context.get(), [&](const int&) { ++heard; });
    counter.set(3);
    context.reset();
    counter.set(4);
    EXPECT_EQ(heard, 2);
}

TEST(StateHolder, ListenersMayUnsubscribeThemselvesWhileBeingTold)
{
    Counter counter;
    int later = 0;
    StateHolder<int>::Subscription first;
    first = counter.listen([&](const int&) { first.cancel(); });
    auto second = counter.listen([&](const int&) { ++later; });
    counter.set(1);
    counter.set(2);
    EXPECT_EQ(later, 2);
}

TEST(StateHolder, SubscriptionOutlivingTheHolderIsHarmless)
{
    // The subscription keeps nothing of the holder: the listener and what it holds go with the holder,
    // and ending the subscription afterwards touches nothing.
    const auto held = std::make_shared<int>(0);
    StateHolder<int>::Subscription subscription;
    {
        Counter counter;
        subscription = counter.listen([held](const int&) {});
        EXPECT_EQ(held.use_count(), 2);
    }
    EXPECT_EQ(held.use_count(), 1);
    subscription.cancel();
}
