/*
 * Fixes the rules for building, classifying and comparing instrument addresses. Equality needs the
 * same resource and, when both addresses are mezzanines, the same number; an address that is no
 * mezzanine equals each one on its resource. Equality is therefore not transitive, which shapes
 * both the ordering and the search for duplicates. isSame is a looser comparison that also treats
 * two simulators as one.
 */
#include "instrumentAddress.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace signalAnalyzer {
namespace {

TEST(InstrumentAddress, ConstructorsAndPredicates)
{
    const InstrumentAddress a("oscSim", "simulator_3", 2);
    EXPECT_EQ(a.name, "oscSim");
    EXPECT_EQ(a.resource, "simulator_3");
    EXPECT_EQ(a.mez, 2);
    EXPECT_EQ(a.slot, 0);
    EXPECT_EQ(a.crate, 0);

    // The integers are slot, crate and mezzanine, in that order. The resource stays empty, and the
    // crate number alone makes the address valid.
    const InstrumentAddress c("VSA3", 4, 5, 0);
    EXPECT_TRUE(c.resource.empty());
    EXPECT_EQ(c.slot, 4);
    EXPECT_EQ(c.crate, 5);
    EXPECT_TRUE(c.inCrate());
    EXPECT_TRUE(c.isValid());

    InstrumentAddress slotOnly;
    slotOnly.slot = 3;
    EXPECT_FALSE(slotOnly.inCrate()); // crate decides, not slot
    EXPECT_FALSE(slotOnly.isValid());
    EXPECT_FALSE(InstrumentAddress().isValid());

    EXPECT_TRUE(InstrumentAddress("x", "r", 1).isMez());
    EXPECT_FALSE(InstrumentAddress("x", "r", 0).isMez());
    EXPECT_FALSE(InstrumentAddress("x", "r", -1).isMez());

    EXPECT_EQ(InstrumentAddress("x", "PXI0::5", 0).idMessage(), "PXI0::5");
    // The mezzanine number is added to the text only for a real mezzanine.
    EXPECT_EQ(InstrumentAddress("x", "PXI0::5", 2).idMessage(), "PXI0::5, N 2");
}

TEST(InstrumentAddress, SimulatorAddresses)
{
    // The resource has to start with "simulator"; the match is case-sensitive, and a shorter text
    // such as "simul" fails.
    EXPECT_TRUE(InstrumentAddress("oscSim", "simulator_1", 1).isSim());
    EXPECT_TRUE(InstrumentAddress("oscSim", "simulator", 1).isSim());
    EXPECT_FALSE(InstrumentAddress("oscSim", "simul", 1).isSim());
    EXPECT_FALSE(InstrumentAddress("oscSim", "", 1).isSim());
    EXPECT_FALSE(InstrumentAddress("oscSim", "Simulator", 1).isSim());

    InstrumentAddress a("VSA3", "PXI0::5", 2);
    // Only the resource is replaced, so the address keeps its name and its mezzanine number.
    a.setSim();
    EXPECT_TRUE(a.isSim());
    EXPECT_EQ(a.resource, "simulator");
    EXPECT_EQ(a.name, "VSA3");
    EXPECT_EQ(a.mez, 2);

    const InstrumentAddress s1("oscSim", "simulator_1", 1);
    const InstrumentAddress s2("oscSim", "simulator_2", 1);
    const InstrumentAddress hw("oscSim", "PXI0::5", 1);
    EXPECT_TRUE(s1.isSame(s2));
    // The resources differ as text, so == separates two simulators that isSame takes as one.
    EXPECT_FALSE(s1 == s2);
    EXPECT_FALSE(hw.isSame(s1));
    EXPECT_FALSE(s1.isSame(hw));
    EXPECT_TRUE(hw.isSame(InstrumentAddress("other", "PXI0::5", 0)));
}

TEST(InstrumentAddress, EqualityComparesResourceAndMezzanineOnly)
{
    struct Case
    {
        InstrumentAddress a;
        InstrumentAddress b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {{"x", "r", 0}, {"x", "r", 2}, true}, // not a mezzanine: equals every mezzanine
        {{"x", "r", 1}, {"x", "r", 2}, false},
        {{"x", "r", 2}, {"x", "r", 2}, true},
        {{"VSA3", "r", 2}, {"oscSim", "r", 2}, true}, // names take no part
        {{"x", "r", 0}, {"x", "s", 0}, false},
        {{"x", 1, 1, 0}, {"x", 2, 3, 0}, true}, // slot and crate take no part
        {{"x", "r", -1}, {"x", "r", 5}, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.idMessage() << " / " << c.b.idMessage();
        // Swapping the operands must not change the answer, although the mezzanine exception looks
        // at either side.
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    EXPECT_TRUE(InstrumentAddress("x", "r", 1) < InstrumentAddress("x", "r", 2));
    // The resource is compared first, then the mezzanine number. r/0 is not less than r/2 although
    // 0 < 2, because the two count as equal.
    EXPECT_FALSE(InstrumentAddress("x", "r", 0) < InstrumentAddress("x", "r", 2));
    EXPECT_TRUE(InstrumentAddress("x", "a", 5) < InstrumentAddress("x", "b", 1));
}

TEST(InstrumentAddress, DuplicatesAreFoundWhateverTheOrder)
{
    // r/1 and r/2 differ, but r/0 equals both: an ordered set would miss this
    // depending on the order of insertion.
    const InstrumentAddress m1("x", "r", 1);
    const InstrumentAddress m2("x", "r", 2);
    const InstrumentAddress plain("x", "r", 0);
    const std::vector<std::vector<InstrumentAddress>> orders = {
        {m1, m2, plain}, {m1, plain, m2}, {plain, m1, m2}, {m2, plain, m1}};
    for (const auto &order : orders)
        EXPECT_TRUE(hasDuplicateAddresses(order));

    EXPECT_FALSE(hasDuplicateAddresses({m1, m2, InstrumentAddress("x", "s", 0)}));
    EXPECT_FALSE(hasDuplicateAddresses({}));
    EXPECT_FALSE(hasDuplicateAddresses({m1}));
    // The matching pair is not adjacent and has different names, so comparing neighbours or names
    // would miss it.
    EXPECT_TRUE(hasDuplicateAddresses({m2, InstrumentAddress("y", "s", 0), InstrumentAddress("z", "r", 2)}));
}

} // namespace
} // namespace signalAnalyzer
