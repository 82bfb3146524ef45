/*
 * Checks the blocks that carry results: a header (x0, dx, sample number, channels), a last-block
 * flag and the samples or points. Most tests fill a ParameterY through makeBlock(), copy, move,
 * resize or reset it, and then see which parts survived, with expectHeader() for the header.
 * Buffer addresses are compared to tell reused or handed-over storage from new storage. The
 * visible size and the capacity are separate values throughout, and the tests fix which operation
 * changes which. ParameterXY, the base classes and VectorTable are held to their own rules at the
 * end.
 */
#include "parameters.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>

#include <new>
#include <type_traits>
#include <utility>
#include <vector>

using namespace signalAnalyzer;

namespace {

// A filled block: x0 1000, dx 10, sample 7, channels {2, 5}, `size` samples
// 0, 1, 2, ... in a buffer of `capacity` floats.
ParameterY makeBlock(unsigned capacity, unsigned size)
{
    ParameterY y;
    y.setX0(1000.0);
    y.setDx(10.0);
    y.setSample(7);
    y.setChannel({2, 5});
    y.alloc(capacity);
    // Fills the samples beyond `size` too, so the buffer has known values over its whole capacity.
    for (unsigned i = 0; i < capacity; ++i)
        y.buffer()[i] = static_cast<float>(i);
    // Has to follow alloc(), which sets the size to the full count and without which any size
    // above zero would exceed the capacity and be ignored.
    y.setSize(size);
    return y;
}

// Expects the values set by makeBlock(), so both have to be changed together. channel() is the
// first entry of the channel list.
void expectHeader(const ParameterY &y)
{
    EXPECT_EQ(y.x0(), 1000.0);
    EXPECT_EQ(y.dx(), 10.0);
    EXPECT_EQ(y.sample(), 7);
    EXPECT_EQ(y.channelVector(), (std::vector<int>{2, 5}));
    EXPECT_EQ(y.channel(), 2);
}

} // namespace

// A std::vector moves its elements on growth only if their move cannot throw; otherwise it copies
// copyable ones, here with all their samples.
static_assert(std::is_nothrow_move_constructible<ParameterY>::value, "moves never throw");
static_assert(std::is_nothrow_move_assignable<ParameterY>::value, "moves never throw");
static_assert(std::is_nothrow_move_constructible<ParameterXY>::value, "moves never throw");

TEST(ParameterY, Defaults)
{
    const ParameterY y;
    EXPECT_EQ(y.sample(), -1);
    EXPECT_EQ(y.x0(), 0.0);
    EXPECT_EQ(y.dx(), 0.0);
    EXPECT_EQ(y.size(), 0u);
    EXPECT_EQ(y.bufferCapacity(), 0u);
    EXPECT_EQ(y.buffer(), nullptr);
    EXPECT_TRUE(y.empty());
    EXPECT_EQ(y.x1(), 0.0);
    EXPECT_FALSE(y.isLastScanBlock());
    EXPECT_EQ(y.channel(), 0); // no channel
}

TEST(ParameterY, RightEdgeIsOneStepBeyondTheLastSample)
{
    // 1000 + 5 * 10 = 1050, while the last sample lies at 1040.
    ParameterY y = makeBlock(5, 5);
    EXPECT_EQ(y.x1(), 1050.0);
}

TEST(ParameterY, BufferReuseRule)
{
    ParameterY y = makeBlock(100, 100);
    const float *before = y.buffer();

    y.alloc(100); // same count: same buffer, same contents
    EXPECT_EQ(y.buffer(), before);
    EXPECT_EQ(y.buffer()[42], 42.0f);
    EXPECT_EQ(y.bufferCapacity(), 100u);

    // Shrinking hides samples without giving up storage, so the capacity stays at 100.
    y.setSize(50);
    EXPECT_EQ(y.size(), 50u);
    EXPECT_EQ(y.bufferCapacity(), 100u);
    y.setSize(101); // beyond the capacity: ignored
    EXPECT_EQ(y.size(), 50u);
    y.alloc(100); // back to the full count without a new buffer
    EXPECT_EQ(y.buffer(), before);
    EXPECT_EQ(y.size(), 100u);

    // A smaller count is no exception: 99 floats would fit in the buffer of 100, but the block
    // still gets one of exactly 99.
    y.alloc(99); // any other count: exactly that many floats
    EXPECT_EQ(y.bufferCapacity(), 99u);
    EXPECT_EQ(y.size(), 99u);
    ASSERT_NE(y.buffer(), nullptr);

    y.alloc(0);
    EXPECT_EQ(y.buffer(), nullptr);
    EXPECT_EQ(y.bufferCapacity(), 0u);
    EXPECT_TRUE(y.empty());
}

TEST(ParameterY, HeaderConstructorThenAlloc)
{
    ParameterY source = makeBlock(8, 8);
    // The cast selects the constructor that takes the header alone; without it this would be a
    // full copy. The result states a size of 8 but owns no samples, so a size above zero does not
    // prove that there is a buffer.
    ParameterY y(static_cast<const ParameterBasePeriodic &>(source));
    EXPECT_EQ(y.size(), 8u);
    EXPECT_EQ(y.buffer(), nullptr);
    EXPECT_EQ(y.bufferCapacity(), 0u);

    // Copying a header-only block must not read samples that do not exist.
    ParameterY copy(y);
    EXPECT_EQ(copy.size(), 8u);
    EXPECT_EQ(copy.bufferCapacity(), 8u);

    // Without an argument the count is the size taken over with the header.
    y.alloc();
    EXPECT_EQ(y.bufferCapacity(), 8u);
    EXPECT_NE(y.buffer(), nullptr);
}

TEST(ParameterY, CopyTakesOnlyTheVisibleSamples)
{
    // 50 of 100 samples are visible, so a copy that went by the capacity would show up below.
    ParameterY source = makeBlock(100, 50);
    source.setLastScanBlock();

    const ParameterY copy(source);
    expectHeader(copy);
    EXPECT_EQ(copy.size(), 50u);
    EXPECT_EQ(copy.bufferCapacity(), 50u);
    EXPECT_NE(copy.buffer(), source.buffer());
    EXPECT_TRUE(copy.isLastScanBlock());
    for (unsigned i = 0; i < 50; ++i)
        ASSERT_EQ(copy.buffer()[i], static_cast<float>(i));

    // Assignment reuses a buffer of exactly the source's size.
    ParameterY target;
    // Matches the 50 visible samples of the source, not its capacity of 100; that is what lets the
    // assignment keep this buffer.
    target.alloc(50);
    const float *kept = target.buffer();
    target = source;
    EXPECT_EQ(target.buffer(), kept);
    EXPECT_EQ(target.buffer()[49], 49.0f);
    expectHeader(target);

    // ... and replaces any other.
    ParameterY other;
    other.alloc(10);
    other = source;
    EXPECT_EQ(other.bufferCapacity(), 50u);
    EXPECT_EQ(other.buffer()[13], 13.0f);

    // Self-assignment keeps the samples.
    ParameterY &self = other;
    // An assignment that released its own buffer before reading the source would lose sample 13
    // here.
    other = self;
    EXPECT_EQ(other.buffer()[13], 13.0f);
    EXPECT_EQ(other.size(), 50u);
}

TEST(ParameterY, MovedFromKeepsHeaderButNoSamples)
{
    ParameterY source = makeBlock(100, 60);
    source.setLastScanBlock();
    const float *samples = source.buffer();

    ParameterY moved(std::move(source));
    // The buffer changes hands whole: same address and a capacity of 100, including the 40 samples
    // that are not visible.
    EXPECT_EQ(moved.buffer(), samples);
    EXPECT_EQ(moved.bufferCapacity(), 100u);
    EXPECT_EQ(moved.size(), 60u);
    EXPECT_TRUE(moved.isLastScanBlock());
    expectHeader(moved);

    EXPECT_EQ(source.buffer(), nullptr); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source.bufferCapacity(), 0u);
    // The size drops to zero along with the buffer, but the header is copied rather than moved
    // out, so the channels of the source remain readable.
    EXPECT_EQ(source.size(), 0u);
    expectHeader(source);

    // The target has a buffer and an x0 of its own, and both must give way to those of the source.
    ParameterY target = makeBlock(3, 3);
    target.setX0(1.0);
    target = std::move(moved);
    EXPECT_EQ(target.buffer(), samples);
    EXPECT_EQ(target.size(), 60u);
    EXPECT_EQ(target.bufferCapacity(), 100u);
    expectHeader(target);
    EXPECT_EQ(moved.buffer(), nullptr); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved.bufferCapacity(), 0u);
    EXPECT_EQ(moved.size(), 0u);
    expectHeader(moved);

    // A vector of results moves its elements when it grows.
    std::vector<ParameterY> blocks;
    blocks.push_back(makeBlock(4, 4));
    // Had the growing vector copied the element, its samples would be at another address.
    const float *first = blocks[0].buffer();
    blocks.push_back(makeBlock(4, 4));
    blocks.push_back(makeBlock(4, 4));
    EXPECT_EQ(blocks[0].buffer(), first);
}

TEST(ParameterY, ResetKeepsHeaderAndFlag)
{
    ParameterY y = makeBlock(10, 10);
    y.setLastScanBlock();
    y.reset();
    EXPECT_EQ(y.buffer(), nullptr);
    EXPECT_EQ(y.bufferCapacity(), 0u);
    EXPECT_EQ(y.size(), 0u);
    expectHeader(y);
    EXPECT_TRUE(y.isLastScanBlock());
}

TEST(ParameterY, AllocationCap)
{
    ParameterY y = makeBlock(10, 10);
    // The old ten floats are gone after the exception: a failed alloc() leaves an empty block, not
    // the previous one, so a caller that catches it cannot go on with the old samples.
    EXPECT_THROW(y.alloc(ParameterY::maxCapacity + 1), std::bad_array_new_length);
    EXPECT_EQ(y.buffer(), nullptr);
    EXPECT_EQ(y.bufferCapacity(), 0u);
    EXPECT_EQ(y.size(), 0u);
    EXPECT_THROW(y.alloc(0xFFFFFFFFu), std::bad_array_new_length);
    EXPECT_EQ(y.bufferCapacity(), 0u);
}

// The spectrum of a long record, made afresh every sweep at the same size, takes the storage of
// the last one again instead of faulting in new pages.
TEST(ParameterY, LargeBufferOfTheSameSizeIsReused)
{
    constexpr unsigned n = 16u << 20; // 64 MiB
    // Counts the page faults of the whole process that needed no disk access; touching a newly
    // mapped page is one of them.
    const auto minorFaults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };
    {
        // The inner scope matters: the storage must be released before `second` asks for the same
        // size. Filling it makes the system provide its pages.
        ParameterY first;
        first.alloc(n);
        std::fill(first.buffer(), first.buffer() + n, 1.0f);
    }
    const long before = minorFaults();
    ParameterY second;
    second.alloc(n);
    ASSERT_NE(second.buffer(), nullptr);
    std::fill(second.buffer(), second.buffer() + n, 2.0f);
    // New storage of 64 MiB would cost about 16384 faults with such pages. The limit of 1000
    // leaves room for unrelated ones.
    EXPECT_LT(minorFaults() - before, 1000); // 16384 pages of 4 KiB
    ParameterY copy(second);
    EXPECT_EQ(copy.buffer()[n - 1], 2.0f);
}

TEST(ParameterBase, MoveEmptiesChannelsAndAssignCopiesHeader)
{
    ParameterValFloat a(2.5f);
    a.setChannel({3});
    a.setX0(4.0);
    a.setSample(9);
    // Unlike a ParameterY, a moved-from value gives its channel list away.
    ParameterValFloat b(std::move(a));
    EXPECT_EQ(b.channel(), 3);
    EXPECT_EQ(b.value(), 2.5f);
    EXPECT_TRUE(a.channelVector().empty()); // NOLINT(bugprone-use-after-move)

    ParameterBasePeriodic head;
    // The header can come from a parameter of another type; the step is set separately. Assigning
    // from a periodic header, as below, takes dx as well.
    head.assign(b);
    head.setDx(0.5);
    EXPECT_EQ(head.x0(), 4.0);
    EXPECT_EQ(head.sample(), 9);
    EXPECT_EQ(head.channel(), 3);
    ParameterBasePeriodic other;
    other.assign(head);
    EXPECT_EQ(other.dx(), 0.5);
    EXPECT_EQ(other.channel(), 3);

    const ParameterValFloat fresh;
    EXPECT_EQ(fresh.value(), 0.0f);
    EXPECT_EQ(fresh.sample(), -1);
}

TEST(ParameterXY, AllocKeepsOrDropsPoints)
{
    ParameterXY xy;
    xy.addPoint(1.0, 10.0);
    xy.addPoint(2.0, 20.0);
    xy.addPoint(3.0, 30.0);
    // The count equals the points already added, so they all stay.
    xy.alloc(3);
    ASSERT_EQ(xy.size(), 3u);
    EXPECT_EQ(xy.buffer()[2].y, 30.0);

    xy.addPoint(4.0, 40.0);
    xy.addPoint(5.0, 50.0);
    // Two of the five points are cut from the end; the first three keep their places.
    xy.alloc(3);
    ASSERT_EQ(xy.size(), 3u);
    EXPECT_EQ(xy.buffer()[0].x, 1.0);
    EXPECT_EQ(xy.buffer()[2].x, 3.0);

    xy.alloc(4);
    xy.buffer()[3] = Point(7.0, 70.0); // producers write in place
    EXPECT_EQ(xy.buffer()[3].y, 70.0);

    xy.setChannel({1});
    xy.setLastScanBlock();
    ParameterXY moved(std::move(xy));
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_TRUE(moved.isLastScanBlock());
    EXPECT_TRUE(xy.empty()); // NOLINT(bugprone-use-after-move)

    // As with ParameterY, only the data goes; channels and the last-block flag stay.
    moved.reset();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(moved.channel(), 1);
    EXPECT_TRUE(moved.isLastScanBlock());
}

TEST(VectorTable, RowsAndActiveRow)
{
    VectorTable<Point> table;
    table.resize(4);
    table.setActiveRow(2);
    EXPECT_EQ(table.activeRow(), 2u);
    // Resizing selects row 0 again even if the number of rows does not change, so setActiveRow()
    // has to come after it.
    table.resize(4);
    EXPECT_EQ(table.activeRow(), 0u);
    table.setActiveRow(4); // beyond the rows: ignored
    EXPECT_EQ(table.activeRow(), 0u);

    table.resize(3);
    // Elements go to the active row: two into row 0, then one into row 2, while row 1 stays empty.
    // getAll() joins the rows in order of their index.
    table.emplace_back(1.0, 1.5f);
    table.emplace_back(2.0, 2.5f);
    table.setActiveRow(2);
    table.emplace_back(3.0, 3.5f);
    std::vector<Point> all = table.getAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].x, 1.0);
    EXPECT_EQ(all[1].x, 2.0);
    EXPECT_EQ(all[2].x, 3.0);
    EXPECT_EQ(all[2].y, 3.5);

    // Empties row 2 only, which leaves the two elements of row 0.
    table.resetActiveRow();
    EXPECT_EQ(table.getAll().size(), 2u);
    table.resetRow(7); // ignored
    // Clears the contents but keeps the three rows, so the table can be filled again without a
    // resize.
    table.resetAll();
    EXPECT_TRUE(table.getAll().empty());
    EXPECT_EQ(table.rowCount(), 3u);

    // A table that was never resized has no row to add to, and says so with an exception instead
    // of creating one.
    VectorTable<Point> empty;
    EXPECT_THROW(empty.emplace_back(1.0, 1.0f), std::out_of_range);
}
