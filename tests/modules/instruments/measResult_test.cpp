/*
 * Checks the sample block that digitizers return: its starting values, how it counts samples, its
 * flags and frequency, and what copying and moving do to its buffer. Sizes are given in samples
 * while the capacity is in floats, so a complex block needs two floats for a sample.
 */
#include "instruments/measResult.h"

#include <gtest/gtest.h>

#include <utility>

using signalAnalyzer::MeasResult;

TEST(MeasResult, NewBlock)
{
    const MeasResult block;
    EXPECT_EQ(block.RF(), 0.0);
    EXPECT_EQ(block.rightFreq(), 0.0);
    EXPECT_FALSE(block.isDirect());
    EXPECT_FALSE(block.restarted());
    EXPECT_FALSE(block.isLastOscBlock());
    EXPECT_FALSE(block.isFirst());
    EXPECT_TRUE(block.isScalar());
    EXPECT_TRUE(block.isFirstOscBlock());
    EXPECT_EQ(block.sample(), -1);
    EXPECT_EQ(block.size(), 0u);
}

TEST(MeasResult, SizesCountSamples)
{
    MeasResult complex;
    // The type is set before alloc, which turns the count into floats by it: 100 samples take 200
    // floats here and 100 in the real block below.
    complex.setDataType(MeasResult::Complex);
    EXPECT_FALSE(complex.isScalar());
    complex.alloc(100);
    EXPECT_EQ(complex.bufferCapacity(), 200u);
    EXPECT_EQ(complex.size(), 100u);
    complex.setSize(50);
    EXPECT_EQ(complex.size(), 50u);
    // The base class counts floats, so 50 complex samples are 100 there.
    EXPECT_EQ(complex.ParameterY::size(), 100u);
    complex.setSize(101); // 202 floats: beyond the capacity, ignored
    EXPECT_EQ(complex.size(), 50u);

    MeasResult real;
    real.alloc(100);
    EXPECT_EQ(real.bufferCapacity(), 100u);
    EXPECT_EQ(real.size(), 100u);
}

TEST(MeasResult, FlagsAndFrequency)
{
    MeasResult block;
    block.setX0(1e-6);
    EXPECT_FALSE(block.isFirstOscBlock());
    // The first-block test allows for rounding: 1e-19 passes as zero time, 1e-6 does not.
    block.setX0(1e-19);
    EXPECT_TRUE(block.isFirstOscBlock());

    block.setRF(131e6);
    EXPECT_EQ(block.RF(), 131e6);
    EXPECT_EQ(block.rightFreq(), 131e6);
    // setDirect puts RF back to 0, while setFirstScanStep below marks the block direct and keeps
    // its frequency.
    block.setDirect();
    EXPECT_EQ(block.RF(), 0.0);
    EXPECT_TRUE(block.isDirect());
    EXPECT_TRUE(block.isFirst());

    MeasResult step;
    step.setFirstScanStep(2.4e9);
    EXPECT_EQ(step.RF(), 2.4e9);
    EXPECT_TRUE(step.isDirect());
    EXPECT_TRUE(step.isFirst());
    step.setLastOscBlock();
    step.setRestarted();
    EXPECT_TRUE(step.isLastOscBlock());
    EXPECT_TRUE(step.restarted());
}

TEST(MeasResult, CopyIsDeepAndMoveTakesTheSamples)
{
    MeasResult block;
    block.setDataType(MeasResult::Complex);
    block.setChannel({3});
    block.setRF(1e9);
    block.setRestarted();
    block.alloc(4);
    for (unsigned i = 0; i < 8; ++i)
        block.buffer()[i] = static_cast<float>(i);

    const MeasResult copy(block);
    EXPECT_NE(copy.buffer(), block.buffer());
    EXPECT_EQ(copy.buffer()[7], 7.0f);
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_EQ(copy.RF(), 1e9);
    EXPECT_TRUE(copy.restarted());
    EXPECT_EQ(copy.dataType(), MeasResult::Complex);
    EXPECT_EQ(copy.channel(), 3);

    // Kept before the move, to tell a handed-over buffer from a fresh copy.
    const float *samples = block.buffer();
    const MeasResult moved(std::move(block));
    EXPECT_EQ(moved.buffer(), samples);
    EXPECT_EQ(moved.RF(), 1e9);
    EXPECT_EQ(block.buffer(), nullptr); // NOLINT(bugprone-use-after-move)
    // The moved-from block loses its buffer but keeps its channel.
    EXPECT_EQ(block.channel(), 3);
}
