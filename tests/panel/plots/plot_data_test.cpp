// Curve stores: where blocks land, gap fill, reallocation, in-place replacement and
// the lookups markers use.
#include "plots/irregular_plot_data.h"
#include "plots/regularplotdata.h"

#include "measureCore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using signalAnalyzer::Point;

// The block gets v's bare pointer, so the vector must live as long as setData() reads it. A braced
// list in the call does, since temporaries last to the end of the full expression.
IPlotData::PlotData block(const std::vector<float> &v, double x0, double dx)
{
    return IPlotData::PlotData(v.data(), static_cast<unsigned>(v.size()), nullptr, x0, dx);
}

// Null samples and a zero step, because each Point brings its own abscissa. An empty vector gives
// a count of 0.
IPlotData::PlotData points(const std::vector<Point> &p)
{
    return IPlotData::PlotData(nullptr, static_cast<unsigned>(p.size()), p.data(), 0.0, 0.0);
}

// Runs to size(), which for the regular store counts filled samples and not the allocated buffer:
// two samples in a buffer of 6 give two values.
std::vector<double> ys(const QwtSeriesData<QPointF> &d)
{
    std::vector<double> out;
    for (size_t i = 0; i < d.size(); ++i)
        out.push_back(d.sample(i).y());
    return out;
}

std::vector<double> xs(const QwtSeriesData<QPointF> &d)
{
    std::vector<double> out;
    for (size_t i = 0; i < d.size(); ++i)
        out.push_back(d.sample(i).x());
    return out;
}

struct PlacementCase
{
    const char *name;
    // Decides the index of the block's first sample: (blockX0 - 100) / 10, rounded, so 120 lands
    // at index 2.
    double blockX0;
    std::vector<float> values;
    std::vector<double> expected; // y of the filled samples after the block
};

// Buffer of 6 at x0 = 100, dx = 10, first filled with two samples {1, 2}.
class RegularPlacement : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(RegularPlacement, PlacesBlockByItsOwnAbscissa)
{
    const PlacementCase &c = GetParam();
    RegularPlotData data;
    data.alloc(6);
    data.setX0(100.0);
    data.setData(block({1, 2}, 100.0, 10.0));
    // True also for the cases whose block is dropped, so the return value does not tell whether
    // anything was stored.
    EXPECT_TRUE(data.setData(block(c.values, c.blockX0, 10.0)));
    EXPECT_EQ(ys(data), c.expected) << c.name;
}

// At 140 the index is 4: indexes 2 and 3 become gaps of -1000, and of four values only two fit
// before the end at 6. The lower limit lies at half a step: 95 gives -0.5, which counts as 0,
// while 94 gives -0.6 and is dropped. A block at index 0 overwrites only its own length, so the 2
// of the first fill survives.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegularPlacement,
    ::testing::Values(PlacementCase{"continues the sweep", 120.0, {3, 4}, {1, 2, 3, 4}},
                      PlacementCase{"gap before the block", 140.0, {5}, {1, 2, -1000, -1000, 5}},
                      PlacementCase{"cut at the buffer end", 140.0, {5, 6, 7, 8}, {1, 2, -1000, -1000, 5, 6}},
                      PlacementCase{"new sweep keeps the rest", 100.0, {9}, {9, 2}},
                      PlacementCase{"half a step before x0 rounds to 0", 95.0, {7}, {7, 2}},
                      PlacementCase{"more than half a step before is dropped", 94.0, {7}, {1, 2}},
                      PlacementCase{"index equal to the buffer length is dropped", 160.0, {7}, {1, 2}}),
    [](const ::testing::TestParamInfo<PlacementCase> &info) { return std::to_string(info.index); });

TEST(RegularPlotData, BlockBeforeAnyX0IsDropped)
{
    RegularPlotData data;
    data.alloc(4);
    // The block is accepted but not stored: without a start there is no index to compute for it.
    EXPECT_TRUE(data.setData(block({1, 2}, 0.0, 1.0)));
    EXPECT_EQ(data.size(), 0u);
}

// Only a block at index 0 makes the buffer grow; one further in is cut at the end, as in the
// placement cases. The width of 10 is five steps of 2, one step more than the last abscissa, 8.
TEST(RegularPlotData, BlockAtIndexZeroLongerThanBufferTakesItsLength)
{
    RegularPlotData data;
    data.alloc(3);
    data.setX0(0.0);
    data.setData(block({1, 2, 3, 4, 5}, 0.0, 2.0));
    EXPECT_EQ(data.size(), 5u);
    EXPECT_EQ(ys(data), (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(xs(data), (std::vector<double>{0, 2, 4, 6, 8}));
    EXPECT_DOUBLE_EQ(data.maxWidth(), 10.0);
}

TEST(RegularPlotData, NewX0RestartsAtNextBlockSameX0DoesNot)
{
    RegularPlotData data;
    data.alloc(4);
    data.setX0(0.0);
    data.setData(block({1, 2, 3}, 0.0, 1.0));
    // Asking for the present start again must not begin a new picture: the block at 3 still lands
    // at index 3, behind the three samples already there.
    data.setX0(0.0);
    data.setData(block({7}, 3.0, 1.0));
    EXPECT_EQ(data.size(), 4u);

    data.setX0(10.0);
    EXPECT_EQ(data.size(), 4u); // applied with the next block only
    // The pending start takes effect here. The old samples go, and 11 lies one step past 10, so
    // index 0 is a gap and the 5 sits at index 1.
    data.setData(block({5}, 11.0, 1.0));
    EXPECT_EQ(ys(data), (std::vector<double>{-1000, 5}));
}

// The start asked for last wins, also when it is the present one: a start asked for before and
// left pending would place the next block by another's abscissa (a block a bin below a span's
// start fell before the picture and was dropped).
TEST(RegularPlotData, StartAskedForLastWins)
{
    RegularPlotData data;
    data.alloc(4);
    data.setX0(0.0);
    data.setData(block({1, 2}, 0.0, 1.0));
    data.setX0(10.0);
    data.setX0(0.0);
    // With 10 still pending this block would get index -10 and be lost. The surviving 2 shows that
    // the buffer was not cleared either.
    data.setData(block({3}, 0.0, 1.0));
    EXPECT_DOUBLE_EQ(data.x0(), 0.0);
    EXPECT_EQ(ys(data), (std::vector<double>{3, 2}));
}

// A pass begins where the picture begins. On the step of the picture, the rest of the former pass
// stays behind it until it is drawn over; on another step (a waveform's window changed its length)
// nothing of the former pass stays, as its samples would be drawn stretched on the new step.
TEST(RegularPlotData, PassOnAnotherStepLeavesNothingOfTheFormerOne)
{
    RegularPlotData data;
    data.alloc(4);
    data.setX0(0.0);
    data.setData(block({1, 2, 3, 4}, 0.0, 1.0));
    data.setX0(0.0);
    data.setData(block({5, 6}, 0.0, 1.0));
    EXPECT_EQ(ys(data), (std::vector<double>{5, 6, 3, 4})) << "the same step";

    data.setX0(0.0);
    data.setData(block({7, 8}, 0.0, 0.8));
    EXPECT_EQ(ys(data), (std::vector<double>{7, 8}));
    EXPECT_EQ(xs(data), (std::vector<double>{0.0, 0.8}));
    // 1.6 / 0.8 is index 2, right behind the two samples of this pass; the step now equals the
    // picture's, so nothing is cleared.
    data.setData(block({9}, 1.6, 0.8));
    EXPECT_EQ(ys(data), (std::vector<double>{7, 8, 9})) << "the pass goes on on its step";
}

// The window changed in the middle of a record: the first block on the new step lands past the
// picture's start. Nothing of the former pass stays, before it or beyond its end; the samples
// before it are a gap until the next pass.
TEST(RegularPlotData, BlockOnAnotherStepPastTheStartLeavesNothingOfTheFormerPass)
{
    RegularPlotData data;
    data.alloc(4);
    data.setX0(0.0);
    data.setData(block({1, 2, 3, 4}, 0.0, 1.0));
    // Indexed by its own step, 1.6 / 0.8 = 2; the former step of 1 would also round to 2, but
    // leave the old fourth sample behind it.
    data.setData(block({9}, 1.6, 0.8));
    constexpr double gap = RegularPlotData::gapValue;
    EXPECT_EQ(ys(data), (std::vector<double>{gap, gap, 9}));
    EXPECT_EQ(xs(data), (std::vector<double>{0.0, 0.8, 1.6}));
}

// Without alloc() the length is 0, yet the block is not cut to nothing: at index 0 it sets the
// length itself.
TEST(RegularPlotData, EmptyBufferTakesFirstBlockLength)
{
    RegularPlotData data;
    data.setX0(0.0);
    data.setData(block({1, 2, 3}, 0.0, 1.0));
    EXPECT_EQ(data.size(), 3u);
}

TEST(RegularPlotData, SampleBeyondFilledPartIsZeroOnTheGrid)
{
    RegularPlotData data;
    data.alloc(4);
    data.setX0(10.0);
    data.setData(block({1}, 10.0, 2.0));
    // An index past the one filled sample still gets its grid abscissa, 10 + 3 * 2 = 16, with
    // level 0.
    EXPECT_EQ(data.sample(3), QPointF(16.0, 0.0));
    EXPECT_TRUE(data.boundingRect().isNull());
    IrregularPlotData irregular;
    EXPECT_TRUE(irregular.boundingRect().isNull());
}

struct RegularLookupCase
{
    double x;
    QPointF interpolated;
    // Index for the automatic direction: the nearest filled sample, with halves going up (0.5
    // gives 1) and places outside held to the ends.
    int closeAuto;
};

// Samples {0, 10, 20} at x 0, 1, 2 (buffer of 5, only three filled).
TEST(RegularPlotData, LookupsTable)
{
    RegularPlotData data;
    data.alloc(5);
    data.setX0(0.0);
    data.setData(block({0, 10, 20}, 0.0, 1.0));
    const RegularLookupCase cases[] = {
        {0.5, {0.5, 5.0}, 1},   {1.0, {1.0, 10.0}, 1}, {1.75, {1.75, 17.5}, 2},
        {-3.0, {-3.0, 0.0}, 0}, {2.0, {2.0, 20.0}, 2}, {9.0, {9.0, 20.0}, 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(data.interpolatedPoint({c.x, 0}), c.interpolated) << c.x;
        EXPECT_EQ(data.closePointIndex(Qt::LayoutDirectionAuto, {c.x, 0}), c.closeAuto) << c.x;
        // The directions step one index from the nearest sample without a limit: 9.0 gives 3 and
        // -3.0 gives -1, neither a filled sample, so a caller has to check the range.
        EXPECT_EQ(data.closePointIndex(Qt::LeftToRight, {c.x, 0}), c.closeAuto + 1) << c.x;
        EXPECT_EQ(data.closePointIndex(Qt::RightToLeft, {c.x, 0}), c.closeAuto - 1) << c.x;
    }
    // The tolerance is a distance along the chosen axis: 1.1 is 0.1 from sample 1, but 1.4 is 0.4
    // from it and finds none.
    EXPECT_EQ(data.pointIndex(Qt::XAxis, {1.1, 0}, 0.2), 1);
    EXPECT_EQ(data.pointIndex(Qt::XAxis, {1.4, 0}, 0.2), -1);
    EXPECT_EQ(data.pointIndex(Qt::YAxis, {0, 19.5}, 1.0), 2);
    // Interpolates even where no sample lies within the tolerance.
    EXPECT_EQ(data.precisePointValue({1.4, 0}, 0.2), QPointF(1.4, 14.0));
    // The middle of the three filled samples, index 1; half of the buffer of 5 would be index 2.
    EXPECT_EQ(data.middlePoint(), QPointF(1.0, 10.0));
}

// With no samples the asked x comes back at level 0, and the index is -1 for "none".
TEST(RegularPlotData, EmptyStoreLooksUpNothing)
{
    RegularPlotData data;
    EXPECT_EQ(data.interpolatedPoint({3.0, 1.0}), QPointF(3.0, 0.0));
    EXPECT_EQ(data.closePointIndex(Qt::LayoutDirectionAuto, {3.0, 0}), -1);
    EXPECT_EQ(data.middlePoint(), QPointF());
}

// Either lack is enough to refuse: a count of 3 with no points behind it, or a count of 0.
TEST(IrregularPlotData, RefusesNullAndEmptyBlocks)
{
    IrregularPlotData data;
    EXPECT_FALSE(data.setData(IPlotData::PlotData(nullptr, 3, nullptr, 0, 0)));
    std::vector<Point> none;
    EXPECT_FALSE(data.setData(points(none)));
    EXPECT_EQ(data.size(), 0u);
}

struct ReplaceCase
{
    const char *name;
    std::vector<Point> second;
    std::vector<double> expectedX;
    std::vector<double> expectedY;
};

class IrregularReplace : public ::testing::TestWithParam<ReplaceCase>
{
};

TEST_P(IrregularReplace, ReplacesOverTheBlockSpan)
{
    const ReplaceCase &c = GetParam();
    IrregularPlotData data;
    data.setData(points({{1, 10}, {2, 20}, {3, 30}, {4, 40}}));
    ASSERT_TRUE(data.setData(points(c.second)));
    EXPECT_EQ(xs(data), c.expectedX) << c.name;
    EXPECT_EQ(ys(data), c.expectedY) << c.name;
}

// The span 2 to 3 holds two stored points. Two new ones at the same abscissas overwrite them and
// leave the 4 alone; three do not fit in place, so everything from 2 on is cut, the point at 4
// included, and the block is appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, IrregularReplace,
    ::testing::Values(
        ReplaceCase{"same abscissas in place", {{2, 21}, {3, 31}}, {1, 2, 3, 4}, {10, 21, 31, 40}},
        ReplaceCase{"other count truncates and appends",
                    {{2, 22}, {2.5, 25}, {3, 33}},
                    {1, 2, 2.5, 3},
                    {10, 22, 25, 33}},
        ReplaceCase{"right of all points appends", {{5, 50}}, {1, 2, 3, 4, 5}, {10, 20, 30, 40, 50}}),
    [](const ::testing::TestParamInfo<ReplaceCase> &info) { return std::to_string(info.index); });

TEST(IrregularPlotData, SetX0ClearsAtNextNonEmptyBlock)
{
    IrregularPlotData data;
    data.setData(points({{1, 10}, {2, 20}}));
    data.setX0(123.0);
    std::vector<Point> none;
    // An empty block must not wipe the picture, even with a new start pending: both points remain.
    data.setData(points(none));
    EXPECT_EQ(data.size(), 2u);
    data.setData(points({{1, 11}, {2, 21}}));
    EXPECT_EQ(ys(data), (std::vector<double>{11, 21}));
}

// Left to right finds the first point strictly beyond x, right to left the last one strictly
// before it, and -1 means none; so 2.0 gives 2 and 0, skipping the point it stands on. The
// automatic direction acts as right to left. Outside the points, interpolation returns the end
// point itself, x included, unlike the regular store, which keeps the asked x.
TEST(IrregularPlotData, LookupsTable)
{
    IrregularPlotData data;
    data.setData(points({{1, 10}, {2, 20}, {4, 40}}));
    struct Case
    {
        double x;
        QPointF interpolated;
        int leftToRight, rightToLeft;
    } cases[] = {
        {0.0, {1, 10}, 0, -1}, {1.0, {1, 10}, 1, -1}, {3.0, {3, 30}, 2, 1},
        {2.0, {2, 20}, 2, 0},  {4.0, {4, 40}, -1, 1}, {5.0, {4, 40}, -1, 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(data.interpolatedPoint({c.x, 0}), c.interpolated) << c.x;
        EXPECT_EQ(data.closePointIndex(Qt::LeftToRight, {c.x, 0}), c.leftToRight) << c.x;
        EXPECT_EQ(data.closePointIndex(Qt::RightToLeft, {c.x, 0}), c.rightToLeft) << c.x;
        EXPECT_EQ(data.closePointIndex(Qt::LayoutDirectionAuto, {c.x, 0}), c.rightToLeft) << c.x;
    }
    EXPECT_EQ(data.pointIndex(Qt::XAxis, {3.9, 0}, 0.2), 2);
    EXPECT_EQ(data.pointIndex(Qt::XAxis, {3.0, 0}, 0.5), -1);
    EXPECT_EQ(data.pointIndex(Qt::YAxis, {0, 21}, 1.5), 1);
    EXPECT_EQ(data.precisePointValue({3.0, 0}, 0.5), QPointF(3, 30));
}

// Here alloc() makes points at once, all zero, whereas the regular store's size stays 0 until a
// block is stored.
TEST(IrregularPlotData, AllocSizesAndZeroClears)
{
    IrregularPlotData data;
    data.alloc(3);
    EXPECT_EQ(data.size(), 3u);
    EXPECT_EQ(data.sample(2), QPointF(0, 0));
    data.alloc(0);
    EXPECT_EQ(data.size(), 0u);
    EXPECT_EQ(data.dataType(), 1);
}

} // namespace
