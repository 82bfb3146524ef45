#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "dataProcessor/subscription/subscriptionOrderImpl.h"
#include "exceptions.h"
#include "subscriptionOrder.h"

using namespace signalAnalyzer;
using namespace std::chrono_literals;

namespace {

// A subscription as the facade makes it: impl(name, channel - 1) with a bounded
// chain; `order` is the client's handle, `engine` an engine-side copy.
struct Subscribed
{
    Subscribed(const std::string &name, int channel, unsigned capacity)
    {
        auto *p = new SubscriptionOrder::impl(name, channel - 1);
        p->setMchain(std::make_shared<actor::Mchain>(capacity));
        engine = std::make_unique<SubscriptionOrder::impl>(*p);
        order = SubscriptionOrder(p);
    }
    void post(float v) const { engine->sendMutable(ParameterValFloat(v)); }

    SubscriptionOrder order;
    std::unique_ptr<SubscriptionOrder::impl> engine;
};

TEST(SubscriptionOrder, DefaultAndMovedFromHandles)
{
    SubscriptionOrder d;
    EXPECT_TRUE(d.isOk());
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(d.channel(), 0);
    EXPECT_EQ(d.name(), "");
    EXPECT_TRUE(d.isEnabled());
    EXPECT_EQ(d.hold(), "Sample");
    ParameterY y;
    EXPECT_THROW(d.receive(y, 0), InvObjectException);
    EXPECT_THROW(d.receiveAll([](ParameterY &) {}), InvObjectException);

    Subscribed s("spectrum", 2, 10);
    SubscriptionOrder b(std::move(s.order));
    EXPECT_TRUE(s.order.isOk());
    EXPECT_TRUE(s.order.isEmpty());
    EXPECT_EQ(b.channel(), 2);
    EXPECT_EQ(b.name(), "spectrum");
}

TEST(SubscriptionOrder, CopiesShareOneChainAndCompareEqual)
{
    Subscribed s("frequency", 1, 10);
    SubscriptionOrder copy = s.order;
    EXPECT_TRUE(copy == s.order);
    Subscribed other("frequency", 1, 10);
    EXPECT_FALSE(other.order == s.order);
    EXPECT_FALSE(SubscriptionOrder() == SubscriptionOrder());
    // impl equality: same chain, name and channels.
    EXPECT_TRUE(*s.engine == *s.order.get());
    EXPECT_FALSE(*other.engine == *s.engine);

    s.post(7.f);
    double a = -1, b = -1;
    EXPECT_TRUE(copy.receive(a, 0));
    EXPECT_FALSE(s.order.receive(b, 0));
    EXPECT_EQ(a, 7.0);
    EXPECT_EQ(b, 0.0);
}

TEST(SubscriptionOrder, EmptyChainAndWaiting)
{
    Subscribed s("spectrum", 1, 10);
    ParameterY y;
    y.setX0(42.0);
    EXPECT_FALSE(s.order.receive(y, 0));
    EXPECT_EQ(y.x0(), 42.0);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.order.receive(y, 200));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 190ms);
}

TEST(SubscriptionOrder, SampleNumbersCountPostsAndRestartAfterReset)
{
    Subscribed s("frequency", 1, 100);
    s.post(1.f);
    s.post(2.f);
    s.engine->send(MsgChannelError(1, "x.cpp-1", BusyException()));
    s.post(3.f);
    EXPECT_EQ(s.engine->lastSample(), 4);
    std::vector<int> samples;
    auto collect = [&](ParameterValFloat &v) { samples.push_back(v.sample()); };
    EXPECT_THROW(s.order.receiveAll(collect), BusyException);
    EXPECT_TRUE(s.order.receiveAll(collect));
    // The channel error took number 2.
    EXPECT_EQ(samples, (std::vector<int>{0, 1, 3}));

    s.post(4.f);
    s.engine->resetSubscription();
    EXPECT_FALSE(s.order.receiveAll(collect)); // stale result drained
    s.post(5.f);
    ParameterValFloat v;
    ASSERT_TRUE(s.order.receive(v, 0));
    EXPECT_EQ(v.sample(), 0);

    // Without chain or mailbox posting is skipped and the counter stays.
    SubscriptionOrder::impl bare("frequency", 0);
    bare.sendMutable(ParameterValFloat(1.f));
    EXPECT_EQ(bare.lastSample(), 0);
}

TEST(SubscriptionOrder, ChannelErrorInTheMiddleOfReceiveAll)
{
    Subscribed s("spectrum", 1, 100);
    for (int i = 0; i < 3; ++i) {
        ParameterY y;
        y.alloc(8);
        s.engine->sendMutable(std::move(y));
    }
    s.engine->send(MsgChannelError(1, "dp.cpp-7", InvParameterException("RBW")));
    {
        ParameterY y;
        y.alloc(16);
        s.engine->sendMutable(std::move(y));
    }
    int calls = 0;
    auto count = [&](ParameterY &) { ++calls; };
    EXPECT_THROW(s.order.receiveAll(count), InvParameterException);
    EXPECT_EQ(calls, 3);
    std::vector<unsigned> sizes;
    EXPECT_TRUE(s.order.receiveAll([&](ParameterY &y) { sizes.push_back(y.size()); }));
    EXPECT_EQ(sizes, std::vector<unsigned>{16u});
}

TEST(SubscriptionOrder, ResultOfAnotherTypeIsDropped)
{
    Subscribed s("spectrum", 1, 10);
    s.post(1.f); // a scalar in an array subscription
    ParameterY y;
    EXPECT_FALSE(s.order.receive(y, 0));
    EXPECT_EQ(s.engine->mchain()->size(), 0u);
}

TEST(SubscriptionOrder, SetHoldChecksTheCatalogue)
{
    Subscribed spectrum("spectrum", 1, 10);
    spectrum.order.setHold("MaxHold");
    EXPECT_EQ(spectrum.order.hold(), "MaxHold");
    EXPECT_THROW(spectrum.order.setHold("Peak"), InvParameterException);
    EXPECT_EQ(spectrum.order.hold(), "MaxHold");

    Subscribed progress("progress", 1, 10);
    EXPECT_THROW(progress.order.setHold("MaxHold"), InvParameterException);
    Subscribed unknown("no such parameter", 1, 10);
    EXPECT_THROW(unknown.order.setHold("Sample"), InvObjectException);
    EXPECT_EQ(unknown.engine->mchain()->size(), 0u); // nothing posted
}

// An enable flag alone in the chain: the receive consumes it, posts it back,
// and reports no result (it used to answer true and 0.0 as if measured).
TEST(SubscriptionOrder, ReceiveAnswersTrueOnlyForAResult)
{
    Subscribed s("frequency", 1, 10);
    s.order.setEnabled(false);
    double d = -1.0;
    EXPECT_FALSE(s.order.receive(d, 0));
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(s.engine->mchain()->size(), 1u); // the bool is back
    EXPECT_FALSE(s.order.receive(d, 0));

    // A result behind the side message is delivered by the same call.
    s.post(3.5f);
    EXPECT_TRUE(s.order.receive(d, 0));
    EXPECT_EQ(d, 3.5);
    // And a waiting receive goes on waiting after a side message.
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.order.receive(d, 100));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 90ms);
}

// The enable flag and the hold reach every copy even when results displaced
// their messages from a full chain.
TEST(SubscriptionOrder, EnableAndHoldChangesAreNeverLost)
{
    Subscribed s("spectrum", 1, 1);
    SubscriptionOrder::impl facadeCopy(*s.order.get());
    s.order.setEnabled(false);
    s.order.setHold("AvgHold");
    ParameterY y;
    y.alloc(4);
    s.engine->sendMutable(std::move(y)); // displaces the hold message
    EXPECT_EQ(s.engine->mchain()->size(), 1u);

    facadeCopy.checkSubscription();
    EXPECT_FALSE(facadeCopy.isEnabled());
    EXPECT_EQ(facadeCopy.holdType(), HoldType::AvgHold);

    // An engine-side copy learns it when it resets, and copies made from the
    // facade's copy carry it.
    s.engine->resetSubscription();
    EXPECT_FALSE(s.engine->isEnabled());
    EXPECT_EQ(s.engine->hold(), "AvgHold");
    SubscriptionOrder::impl managerCopy(facadeCopy);
    EXPECT_FALSE(managerCopy.isEnabled());

    // A copy's own push/pop stays its own until the client changes the flag again.
    managerCopy.pushEnable(true);
    managerCopy.resetSubscription();
    EXPECT_TRUE(managerCopy.isEnabled());
    managerCopy.popEnabled();
    EXPECT_FALSE(managerCopy.isEnabled());
    s.order.setEnabled(true);
    managerCopy.resetSubscription();
    EXPECT_TRUE(managerCopy.isEnabled());

    // Another client copy shows the latest state too.
    SubscriptionOrder clientCopy = s.order;
    s.order.setHold("MinHold");
    EXPECT_EQ(clientCopy.hold(), "MinHold");
}

TEST(SubscriptionOrder, SideMessagesCirculateBetweenReaders)
{
    Subscribed s("frequency", 1, 10);
    s.order.setEnabled(false);
    s.engine->checkSubscription();
    EXPECT_FALSE(s.engine->isEnabled());
    EXPECT_EQ(s.engine->mchain()->size(), 1u); // posted again for the other copies
}

} // namespace
