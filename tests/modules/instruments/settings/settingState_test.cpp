/*
 * Covers the small tagged value that carries a double, long or bool, its text form in both
 * directions, its two notions of equality, and the map that keys such values by channel and name.
 * The tagged text is what fromString() reads back; the plain one does not parse. Text keeps six
 * decimals, so operator==, which compares texts, is coarser for doubles than isEqual(). An unknown
 * tag and a map lookup that finds nothing both give the unset type, whereas settingVal() throws
 * for a missing key.
 */
#include "settingState.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace signalAnalyzer {
namespace {

TEST(SettingState, TextFormsOfEveryType)
{
    struct Case
    {
        SettingState state;
        std::string tagged;
        std::string plain;
    };
    // Doubles are printed without an exponent: -0.0000004 rounds to zero but keeps its sign, and
    // 1e20 comes out with all 21 digits before the point.
    const std::vector<Case> cases = {
        {SettingState(2.5), "d: 2.500000", "2.500000"},
        {SettingState(-0.0000004), "d: -0.000000", "-0.000000"},
        {SettingState(1e20), "d: 100000000000000000000.000000", "100000000000000000000.000000"},
        {SettingState(7L), "l: 7", "7"},
        {SettingState(-3), "l: -3", "-3"},
        {SettingState(true), "b: 1", "1"},
        {SettingState(false), "b: 0", "0"},
        {SettingState(), "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.state.toString(true), c.tagged);
        EXPECT_EQ(c.state.toString(false), c.plain);
    }

    SettingState unknown(1.0);
    // A type outside the known ones gives the same text as unset, so such a state would read back
    // as unset.
    unknown.type = 9;
    EXPECT_EQ(unknown.toString(true), "");
}

TEST(SettingState, ConstructorsSetType)
{
    EXPECT_EQ(SettingState(1.0).type, SettingState::Double);
    EXPECT_EQ(SettingState(1L).type, SettingState::Long);
    // A plain int is stored as long. With constructors for double, long and bool alone this call
    // would be ambiguous.
    EXPECT_EQ(SettingState(1).type, SettingState::Long);
    EXPECT_EQ(SettingState(1).longValue, 1L);
    EXPECT_EQ(SettingState(true).type, SettingState::Bool);
    EXPECT_EQ(SettingState().type, SettingState::Unset);
    EXPECT_EQ(SettingState().doubleValue, 0.0);
    EXPECT_FALSE(SettingState().isValid());
    // Validity depends on the type, not on the value: false and 0 are proper values.
    EXPECT_TRUE(SettingState(false).isValid());
    EXPECT_TRUE(SettingState(0).isValid());
}

TEST(SettingState, TaggedTextsRoundTrip)
{
    // These doubles are exact in six decimals, so nothing is lost on the way; 1e-7 would come back
    // as 0. LONG_MIN tries the edge of the long range.
    const std::vector<SettingState> states = {
        SettingState(2.5),  SettingState(-1234.125), SettingState(0.0),
        SettingState(42L),  SettingState(-7),        SettingState(LONG_MIN),
        SettingState(true), SettingState(false),     SettingState()};
    for (const SettingState &s : states) {
        const SettingState back = SettingState::fromString(s.toString(true));
        EXPECT_TRUE(back.isEqual(s)) << s.toString(true);
        EXPECT_EQ(back, s) << s.toString(true);
    }
}

TEST(SettingState, ParsingOfMalformedAndShortTexts)
{
    struct Case
    {
        std::string text;
        // Holds 0 for double, 1 for long, 2 for bool and 3 for unset.
        int type;
        double d; // for type 0
        long l;   // for types 1 and 2
    };
    // The first character picks the type, and the number is read from the fourth on, up to the
    // first character that does not fit. A known tag without a number gives that type's zero and
    // not unset, so a caller cannot tell "d: abc" from a real 0. Too many digits saturate at
    // LONG_MAX.
    const std::vector<Case> cases = {
        {"d: 2.500000", 0, 2.5, 0},
        {"l: 12", 1, 0, 12},
        {"b: 0", 2, 0, 0},
        {"b: 7", 2, 0, 1},
        {"", 3, 0, 0},
        {"x: 1", 3, 0, 0},
        {"2.5", 3, 0, 0},    // the untagged form does not parse back
        {"D: 2.5", 3, 0, 0}, // tags are case-sensitive
        {"d: abc", 0, 0.0, 0},
        {"b: yes", 2, 0, 0},
        {"l: 12abc", 1, 0, 12},
        {"l:   -5", 1, 0, -5},   // leading blanks are skipped
        {"dxx3.25", 0, 3.25, 0}, // the tag's characters are skipped whatever they hold
        {"l: 2.9", 1, 0, 2},
        // Shorter than the tag: the typed zero, nothing read past the end.
        {"d", 0, 0.0, 0},
        {"l:", 1, 0, 0},
        {"b:", 2, 0, 0},
        {"d: ", 0, 0.0, 0},
        {"l: 99999999999999999999999", 1, 0, LONG_MAX},
    };
    for (const Case &c : cases) {
        const SettingState s = SettingState::fromString(c.text);
        ASSERT_EQ(s.type, c.type) << c.text;
        if (c.type == SettingState::Double)
            EXPECT_EQ(s.doubleValue, c.d) << c.text;
        else if (c.type == SettingState::Long)
            EXPECT_EQ(s.longValue, c.l) << c.text;
        else if (c.type == SettingState::Bool)
            EXPECT_EQ(s.boolValue, c.l != 0) << c.text;
        else
            EXPECT_TRUE(s.isEqual(SettingState())) << c.text;
    }
}

TEST(SettingState, IsEqualUsesAbsoluteToleranceWhileEqualityComparesTexts)
{
    // The gap of 1e-10 is far above the tolerance, which accepts 5e-16 and refuses 1e-15, yet both
    // texts read 1.000000. From 8 upward neighbouring doubles are about 1.8e-15 apart, so there
    // isEqual() amounts to exact equality.
    EXPECT_FALSE(SettingState(1.0).isEqual(SettingState(1.0 + 1e-10)));
    EXPECT_TRUE(SettingState(1.0) == SettingState(1.0 + 1e-10));
    EXPECT_TRUE(SettingState(1.0000001) == SettingState(1.0000004));
    EXPECT_FALSE(SettingState(1.0000001).isEqual(SettingState(1.0000004)));
    EXPECT_TRUE(SettingState(0.0).isEqual(SettingState(5e-16)));
    EXPECT_FALSE(SettingState(0.0).isEqual(SettingState(1e-15)));
    EXPECT_TRUE(SettingState(1.0) != SettingState(1.000001));

    // Different types are never equal, under either comparison.
    EXPECT_FALSE(SettingState(1L).isEqual(SettingState(1.0)));
    EXPECT_FALSE(SettingState(1L) == SettingState(1.0));
    // The tag keeps these apart: both plain texts are 1, but the tagged ones are "b: 1" and "l:
    // 1".
    EXPECT_FALSE(SettingState(true) == SettingState(1));
    EXPECT_TRUE(SettingState(true) != SettingState(1));

    EXPECT_TRUE(SettingState(5).isEqual(SettingState(5L)));
    EXPECT_FALSE(SettingState(5).isEqual(SettingState(6)));
    EXPECT_TRUE(SettingState(true).isEqual(SettingState(true)));
    EXPECT_FALSE(SettingState(true).isEqual(SettingState(false)));

    EXPECT_TRUE(SettingState().isEqual(SettingState()));
    EXPECT_TRUE(SettingState() == SettingState());
    EXPECT_TRUE(SettingState().isEqual(SettingState::fromString("garbage")));
}

TEST(SettingStateMap, OrdersByChannelThenName)
{
    SettingStateMap map;
    // Inserted out of order. Channel outranks name, so window on channel 0 comes first although
    // its name sorts last.
    map[ChannelSetting("RBW", 1)] = SettingState(1.0);
    map[ChannelSetting("Fspan", 2)] = SettingState(2.0);
    map[ChannelSetting("window", 0)] = SettingState(3);
    map[ChannelSetting("Fcenter", 1)] = SettingState(4.0);

    std::vector<std::pair<std::string, int>> keys;
    for (const auto &entry : map)
        keys.emplace_back(entry.first.name, entry.first.channel);
    const std::vector<std::pair<std::string, int>> expected = {
        {"window", 0}, {"Fcenter", 1}, {"RBW", 1}, {"Fspan", 2}};
    EXPECT_EQ(keys, expected);

    // Negative channels compare signed.
    EXPECT_TRUE(ChannelSetting("a", -1) < ChannelSetting("a", 0));
}

TEST(SettingStateMap, GetHasNoChannelFallbackButSettingValReadsChannelZero)
{
    SettingStateMap map;
    map[ChannelSetting("RBW", 0)] = SettingState(1000.0);

    // Unlike a group lookup, the map does not let a channel-0 entry serve channel 2.
    EXPECT_FALSE(map.get("RBW", 2).isValid());
    EXPECT_TRUE(map.get("RBW", 0).isEqual(SettingState(1000.0)));
    EXPECT_TRUE(settingVal(map, "RBW").isEqual(SettingState(1000.0)));

    try {
        settingVal(map, "window");
        FAIL() << "missing key must throw";
    } catch (const InvParameterException &e) {
        EXPECT_EQ(e.parameter(), "window");
    }

    SettingStateMap perChannel;
    perChannel[ChannelSetting("window", 1)] = SettingState(2);
    EXPECT_THROW(settingVal(perChannel, "window"), InvParameterException);
}

} // namespace
} // namespace signalAnalyzer
