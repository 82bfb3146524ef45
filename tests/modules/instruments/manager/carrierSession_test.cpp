/*
 * Checks when a carrier session counts as usable and how its copies share a handle. The first
 * setSession creates the shared state, so copies made later see each other's changes, while
 * earlier copies stay separate.
 */
#include "instruments/manager/carrierSession.h"

#include <gtest/gtest.h>

using namespace signalAnalyzer;

TEST(CarrierSession, HandleAndOk)
{
    CarrierSession real(InstrumentAddress("VSA3", "PXI0::3::INSTR", 1));
    EXPECT_EQ(real.session(), 0U);
    EXPECT_FALSE(real.isOk());
    real.openVcarr();
    EXPECT_FALSE(real.isOk());
    real.setSession(17);
    EXPECT_EQ(real.session(), 17U);
    EXPECT_TRUE(real.isOk());
    EXPECT_EQ(real.resource, "PXI0::3::INSTR");
    EXPECT_EQ(real.mez, 1);

    // A simulator needs no handle to be usable.
    CarrierSession sim(InstrumentAddress("oscSim", "simulator", 1));
    EXPECT_TRUE(sim.isOk());
    EXPECT_FALSE(CarrierSession().isOk());
}

TEST(CarrierSession, CopiesShareTheSessionOnceItExists)
{
    CarrierSession original(InstrumentAddress("VSA3", "PXI0::3::INSTR", 1));
    CarrierSession early = original; // before the first setSession: no shared Session
    original.setSession(1);
    CarrierSession late = original;
    CarrierSession assigned;
    assigned = original;

    late.setSession(5);
    EXPECT_EQ(original.session(), 5U);
    EXPECT_EQ(assigned.session(), 5U);
    EXPECT_EQ(early.session(), 0U);

    // This creates a state of its own, so the others keep 5.
    early.setSession(9);
    EXPECT_EQ(original.session(), 5U);
}
