#include <gtest/gtest.h>

#include "instruments/agents/blockSizeCalculator.h"

using signalAnalyzer::BlockSizeCalculator;

namespace {

struct BlockCase
{
    unsigned requested;
    unsigned full;
    unsigned send;
    unsigned block;
};

class BlockSizeCalculatorTest : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(BlockSizeCalculatorTest, Plan)
{
    const BlockCase c = GetParam();
    const BlockSizeCalculator calc(c.requested);
    EXPECT_EQ(calc.fullBlockSize(), c.full);
    EXPECT_EQ(calc.sendBlockSize(), c.send);
    EXPECT_EQ(calc.blockSize(), c.block);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockSizeCalculatorTest,
    ::testing::Values(
        // Below the smallest block: everything is one 1024-sample block.
        BlockCase{0, 1024, 1024, 1024}, BlockCase{1500, 1024, 1024, 1024},
        // Up to the digitizer limit: the largest power-of-two multiple of 1024 not above.
        BlockCase{100000, 65536, 65536, 65536}, BlockCase{0x40000, 0x40000, 0x40000, 0x40000},
        // Above the digitizer limit the digitizer delivers 0x40000-sample pieces.
        BlockCase{1000000, 524288, 524288, 262144}, BlockCase{0x40001, 0x40000, 0x40000, 0x40000},
        BlockCase{0x20000000, 0x20000000, 0x20000000, 0x40000},
        // Beyond the processors' limit the full block is a multiple of it.
        BlockCase{3u * 0x20000000u, 3u * 0x20000000u, 0x20000000, 0x40000}));

} // namespace
