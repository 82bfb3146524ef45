/*
 * Checks how the hold rules combine successive values: for arrays through ParamHolder, for single
 * numbers through ScalarHolder. Arrays take one of two routes, whole through runArrays or bin by
 * bin through holdElements, and on both the first input comes back unchanged because nothing is
 * held yet. Later inputs meet the state left by earlier ones, so the order of calls decides the
 * expected values. The averages start from 10 followed by 20, which gives 0.9 * 10 + 0.1 * 20 =
 * 11.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dataProcessor/processing/holds/paramHolder.h"
#include "dataProcessor/processing/holds/scalarHolder.h"

using namespace signalAnalyzer;

namespace {

ParameterY makeArray(const std::vector<float> &values)
{
    ParameterY p;
    // The storage must exist before the copy, which writes straight through buffer() without a
    // bounds check.
    p.alloc(static_cast<unsigned>(values.size()));
    std::copy(values.begin(), values.end(), p.buffer());
    return p;
}

std::vector<float> toVector(const ParameterY &p)
{
    return std::vector<float>(p.buffer(), p.buffer() + p.size());
}

// Runs arrays through the array form of a holder and collects what it delivers.
std::vector<std::vector<float>> runArrays(HoldType type, const std::vector<std::vector<float>> &arrays)
{
    ParamHolder holder;
    holder.setHoldType(type);
    std::vector<std::vector<float>> delivered;
    for (const auto &a : arrays) {
        // The result is copied out by toVector before `out` ends with the iteration.
        ParameterY out = holder.hold(makeArray(a));
        delivered.push_back(toVector(out));
    }
    return delivered;
}

// The element form as the FFT calculation drives it: hold per bin, then setInitial.
std::vector<float> holdElements(ParamHolder &holder, std::vector<float> values)
{
    for (unsigned j = 0; j < values.size(); ++j)
        values[j] = holder.hold(j, values[j]);
    // Comes after the loop because hold(j, v) still needs the old held values. It stores the array
    // when none is held or the length differs; at an equal length the held values stay, as the
    // Sample test below shows.
    holder.setInitial(static_cast<unsigned>(values.size()), values.data());
    return values;
}

} // namespace

TEST(ParamHolder, HoldSequencesOfTheArrayForm)
{
    const std::vector<std::vector<float>> input = {{1, 5}, {3, 2}, {0, 7}};
    using Arrays = std::vector<std::vector<float>>;
    EXPECT_EQ(runArrays(HoldType::MaxHold, input), (Arrays{{1, 5}, {3, 5}, {3, 7}}));
    // Each index is held on its own: 1, 3, 0 gives 1, 1, 0, and 5, 2, 7 gives 5, 2, 2.
    EXPECT_EQ(runArrays(HoldType::MinHold, input), (Arrays{{1, 5}, {1, 2}, {0, 2}}));
    EXPECT_EQ(runArrays(HoldType::Sample, input), input);
    const Arrays avg = runArrays(HoldType::AvgHold, {{10, 0}, {20, 0}});
    EXPECT_FLOAT_EQ(avg[1][0], 11.0f);
}

TEST(ParamHolder, AverageConvergesWithTheFloatWeight)
{
    ParamHolder holder;
    holder.setHoldType(HoldType::AvgHold);
    std::vector<float> delivered = holdElements(holder, {10.0f});
    EXPECT_EQ(delivered[0], 10.0f);
    delivered = holdElements(holder, {20.0f});
    EXPECT_EQ(delivered[0], 11.0f);
    for (int i = 0; i < 10; ++i)
        delivered = holdElements(holder, {20.0f});
    // The reference widens 0.9f instead of writing the double 0.9, to use the same weight as the
    // holder. Each input of 20 multiplies the gap to 20 by w; after eleven of them (one above, ten
    // in the loop) it is 10 * 0.3138, which leaves 16.862.
    const double w = 0.9f;
    EXPECT_NEAR(delivered[0], 20.0 - 10.0 * std::pow(w, 11), 1e-4);
    EXPECT_NEAR(delivered[0], 16.86, 0.01);
}

TEST(ParamHolder, ElementFormAcrossALengthChange)
{
    ParamHolder holder;
    holder.setHoldType(HoldType::MaxHold);
    holdElements(holder, {5, 5, 5});
    // A shorter array: the common indices combine, then it replaces the held values.
    EXPECT_EQ(holdElements(holder, {1, 9}), (std::vector<float>{5, 9}));
    EXPECT_EQ(holder.held(), (std::vector<float>{5, 9}));
    // A longer one: the extra index is delivered unchanged.
    EXPECT_EQ(holdElements(holder, {1, 1, 3}), (std::vector<float>{5, 9, 3}));
    EXPECT_EQ(holder.held(), (std::vector<float>{5, 9, 3}));
}

TEST(ParamHolder, NaNReplacesAndIsReplaced)
{
    const float nan = std::nan("");
    for (HoldType type : {HoldType::MinHold, HoldType::MaxHold}) {
        ParamHolder holder;
        holder.setHoldType(type);
        holdElements(holder, {1.0f});
        // The NaN has to enter the held state: if the 1 stayed held, MinHold would answer the next
        // line with min(1, 2) = 1.
        EXPECT_TRUE(std::isnan(holder.hold(0, nan)));
        EXPECT_EQ(holder.hold(0, 2.0f), 2.0f);
    }
}

TEST(ParamHolder, SettingTheTypeResetsEvenToTheSameType)
{
    ParamHolder holder;
    holder.setHoldType(HoldType::MaxHold);
    holdElements(holder, {9});
    EXPECT_EQ(holder.heldCount(), 1u);
    holder.setHoldType(HoldType::MaxHold);
    EXPECT_TRUE(holder.held().empty());
    EXPECT_EQ(holder.heldCount(), 0u);
    // Had the 9 survived the second setHoldType, the maximum would deliver 9 here.
    EXPECT_EQ(holdElements(holder, {1}), (std::vector<float>{1}));
}

TEST(ParamHolder, SampleStillKeepsTheFirstArray)
{
    ParamHolder holder;
    EXPECT_EQ(holder.holdType(), HoldType::Sample);
    EXPECT_EQ(holdElements(holder, {4, 2}), (std::vector<float>{4, 2}));
    EXPECT_EQ(holder.held(), (std::vector<float>{4, 2}));
    EXPECT_EQ(holdElements(holder, {1, 3}), (std::vector<float>{1, 3}));
    EXPECT_EQ(holder.held(), (std::vector<float>{4, 2}));
}

TEST(ParamHolder, CopiedAverageUsesItsOwnState)
{
    // Declared outside the inner block so that it outlasts the original. The 11 at the end needs
    // the held 10 as well as the rule: with nothing held, 20 would come back unchanged.
    auto copy = std::make_unique<ParamHolder>();
    {
        ParamHolder original;
        original.setHoldType(HoldType::AvgHold);
        holdElements(original, {10.0f});
        *copy = original;
    }
    // The original is gone; the copy's rule must not refer to it.
    EXPECT_EQ(copy->hold(0, 20.0f), 11.0f);
}

TEST(ScalarHolder, HoldSequences)
{
    const struct
    {
        HoldType type;
        std::vector<float> expected;
    } cases[] = {
        {HoldType::Sample, {5, 3, 8, 1}},
        {HoldType::MinHold, {5, 3, 3, 1}},
        {HoldType::MaxHold, {5, 5, 8, 8}},
    };
    for (const auto &c : cases) {
        // A new holder for each case, so no held value carries over from the rule before.
        ScalarHolder holder(c.type);
        std::vector<float> delivered;
        for (float v : {5.0f, 3.0f, 8.0f, 1.0f})
            delivered.push_back(holder.hold(v));
        EXPECT_EQ(delivered, c.expected) << static_cast<int>(c.type);
    }
}

TEST(ScalarHolder, AverageAndReset)
{
    ScalarHolder holder(HoldType::AvgHold);
    EXPECT_EQ(holder.hold(10.0f), 10.0f);
    EXPECT_EQ(holder.heldCount(), 1u);
    EXPECT_EQ(holder.hold(20.0f), 11.0f);
    // Without the reset, the 100 below would be averaged in: 0.9 * 11 + 0.1 * 100 = 19.9.
    holder.reset();
    EXPECT_EQ(holder.heldCount(), 0u);
    // The first value after a reset is kept, not combined.
    EXPECT_EQ(holder.hold(100.0f), 100.0f);
    EXPECT_EQ(holder.value(), 100.0f);
}
