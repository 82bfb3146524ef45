/*
 * Exercises a group of settings that is searched by key and channel, exported as a map of states,
 * updated through typed calls and copied. SetUp fills a fresh group for each test, and the order
 * of its add() calls matters because lookups, maps and name lists follow it. The group takes
 * ownership of a setting with add(), while the owner tag given there is filed under the key alone.
 * Updates report whether anything changed, which depends on the range and the unset flag of the
 * setting concerned.
 */
#include "instruments/settings/settingGroup.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace signalAnalyzer {
namespace {

template <typename T> std::unique_ptr<T> make(const std::string &key, int channel)
{
    auto s = std::make_unique<T>(Setting(key, key, ""));
    s->setChannel(channel);
    return s;
}

// "RBW" on channel 0 (all channels), "Fcenter" on channels 1 and 2.
class SettingGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto rbw = make<SettingDouble>("RBW", 0);
        // The clamping test runs into this upper limit of 1e6; the starting value 1e5 lies inside
        // it and is stored as given.
        rbw->setRange(10.0, 1e6);
        rbw->setValue(1e5);
        group.add(OwnerRules, std::move(rbw));
        auto f1 = make<SettingDouble>("Fcenter", 1);
        f1->setValue(1.0);
        group.add(OwnerRulesProcessing, std::move(f1));
        auto f2 = make<SettingDouble>("Fcenter", 2);
        f2->setValue(2.0);
        group.add(OwnerProcessing, std::move(f2));
    }

    SettingGroup group;
};

TEST_F(SettingGroupTest, ChannelZeroSettingsServeEveryChannel)
{
    const Setting *rbw = group.setting("RBW", 0);
    ASSERT_NE(rbw, nullptr);
    EXPECT_EQ(group.setting("RBW", 2), rbw);
    EXPECT_EQ(group.setting("RBW", 7), rbw);
    EXPECT_EQ(group.setting("Fcenter", 0), nullptr); // channel 0 finds channel-0 settings only
    ASSERT_NE(group.setting("Fcenter", 2), nullptr);
    EXPECT_EQ(group.setting("Fcenter", 2)->channel(), 2);
    EXPECT_EQ(group.setting("Fcenter", 1)->channel(), 1);
    EXPECT_FALSE(group.hasSetting("Fspan", 1));
    EXPECT_FALSE(group.hasSetting("rbw", 0));
    EXPECT_TRUE(group.getValue("Fcenter", 2).isEqual(SettingState(2.0)));
    // Fcenter exists neither for channel 3 nor for channel 0 as a fallback, so the answer is an
    // unset state rather than an exception.
    EXPECT_FALSE(group.getValue("Fcenter", 3).isValid());

    // The first match in insertion order wins.
    group.add(OwnerNone, make<SettingDouble>("Fcenter", 0));
    // The channel-0 Fcenter was added last, so channel 2 still meets its own entry first and
    // channel 3 falls through to the new one. Added before the others, it would have answered for
    // channels 1 and 2 as well.
    EXPECT_EQ(group.setting("Fcenter", 2)->channel(), 2);
    EXPECT_EQ(group.setting("Fcenter", 3)->channel(), 0);
}

TEST_F(SettingGroupTest, MapsKeepEachSettingsOwnChannelAndTheFirstDuplicate)
{
    // RBW appears once, under channel 0, although a lookup would find it for any channel.
    SettingStateMap all = group.get();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all.get("RBW", 0).isEqual(SettingState(1e5)));
    EXPECT_TRUE(all.get("Fcenter", 1).isEqual(SettingState(1.0)));
    EXPECT_TRUE(all.get("Fcenter", 2).isEqual(SettingState(2.0)));

    auto dup = make<SettingDouble>("Fcenter", 2);
    dup->setValue(99.0);
    group.add(OwnerProcessing, std::move(dup));
    EXPECT_TRUE(group.get().get("Fcenter", 2).isEqual(SettingState(2.0)));

    std::vector<std::string> seen;
    // The predicate runs before duplicates are dropped: it sees four settings, the second
    // channel-2 Fcenter included.
    const SettingStateMap filtered = group.get([&seen](const Setting *s) {
        seen.push_back(s->shortName());
        return s->channel() == 0;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"RBW", "Fcenter", "Fcenter", "Fcenter"}));
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered.begin()->first.name, "RBW");
}

TEST_F(SettingGroupTest, UpdateSettingWritesBackTheClampedValue)
{
    SettingState s(5e9);
    EXPECT_TRUE(group.updateSetting<SettingDouble>("RBW", s, 1));
    EXPECT_TRUE(s.isEqual(SettingState(1e6)));

    // 2e6 also clamps to 1e6, but that is already the stored value, so no change is reported and
    // the caller's state keeps 2e6. The state can be read as the applied value only after a true
    // result.
    SettingState again(2e6);
    EXPECT_FALSE(group.updateSetting<SettingDouble>("RBW", again, 1));
    EXPECT_TRUE(again.isEqual(SettingState(2e6)));

    // A wrong kind and an unknown key give false just as an unchanged value does, so false alone
    // does not tell a refused update from a needless one.
    SettingState e(1);
    EXPECT_FALSE(group.updateSetting<SettingEnum>("RBW", e, 0));
    EXPECT_TRUE(group.getValue("RBW", 0).isEqual(SettingState(1e6)));
    EXPECT_FALSE(group.updateSetting<SettingDouble>("Fspan", e, 0));

    EXPECT_TRUE(group.updateDoubleSetting("Fcenter", 3.0, 1));
    EXPECT_FALSE(group.updateDoubleSetting("Fcenter", 3.0, 1));
    EXPECT_FALSE(group.updateDoubleSetting("Fcenter", 3.0, 0));

    group.add(OwnerRules, make<SettingBool>("cycle", 0));
    EXPECT_FALSE(group.updateDoubleSetting("cycle", 1.0, 0));
}

TEST_F(SettingGroupTest, OwnersAreKeptPerKey)
{
    EXPECT_EQ(group.getOwner("RBW"), OwnerRules);
    EXPECT_EQ(group.getOwner("Fcenter"), OwnerProcessing); // the later add wins
    EXPECT_EQ(group.getOwner("Fspan"), OwnerNone);
    EXPECT_EQ(static_cast<int>(group.getOwner("Fspan")), 0);
}

TEST_F(SettingGroupTest, ResetMarksEverySettingUnset)
{
    group.add(OwnerRules, make<SettingBool>("cycle", 0));
    group.reset();
    // The holders contain copies, so this also relies on the unset flag being copied with a
    // setting.
    for (const SettingHolder &h : group.settings())
        EXPECT_TRUE(h->isUnset()) << h->shortName();
    EXPECT_TRUE(group.getValue("RBW", 0).isEqual(SettingState(1e5))); // values stay
    EXPECT_TRUE(group.updateDoubleSetting("RBW", 1e5, 0));            // equal value now counts as a change
    SettingState b(false);
    EXPECT_TRUE(group.setting("cycle", 0)->setState(b));
}

TEST_F(SettingGroupTest, ClonesAndHoldersAreDeepCopies)
{
    std::unique_ptr<SettingGroup> copy = group.clone();
    EXPECT_EQ(copy->settingNames(), group.settingNames());
    EXPECT_EQ(copy->getOwner("RBW"), OwnerNone); // owners are not copied
    EXPECT_NE(copy->setting("RBW", 0), group.setting("RBW", 0));
    copy->updateDoubleSetting("RBW", 20.0, 0);
    EXPECT_TRUE(group.getValue("RBW", 0).isEqual(SettingState(1e5)));

    // Appending a group to itself must add just the three settings present at the start; a loop
    // that followed the growing end would not stop.
    copy->append(*copy);
    EXPECT_EQ(copy->settingNames(),
              (std::vector<std::string>{"RBW", "Fcenter", "Fcenter", "RBW", "Fcenter", "Fcenter"}));

    const std::vector<SettingHolder> holders = group.settings();
    ASSERT_EQ(holders.size(), 3u);
    EXPECT_NE(holders[0].get<Setting>(), group.setting("RBW", 0));
    EXPECT_EQ(holders[2]->channel(), 2);
}

} // namespace
} // namespace signalAnalyzer
