#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <complex>
#include <cstdint>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

#include "dataProcessor/processing/blocks/accumulator.h"
#include "dataProcessor/processing/blocks/blockCache.h"
#include "dataProcessor/processing/blocks/fftwBuffer.h"
#include "dataProcessor/processing/blocks/parameterAligned.h"
#include "exceptions.h"
#include "instruments/measResult.h"
#include "measuringThreads.h"

using namespace signalAnalyzer;

namespace {

bool isAligned64(const void *p)
{
    return reinterpret_cast<std::uintptr_t>(p) % 64 == 0;
}

MeasResult makeBlock(unsigned n, float first, double x0 = 0.0)
{
    MeasResult b;
    b.alloc(n);
    std::iota(b.buffer(), b.buffer() + n, first);
    b.setX0(x0);
    b.setDx(1e-3);
    b.setChannel({2});
    b.setSample(4);
    return b;
}

// The share of the pages of [p, p + bytes) that the system has made.
double residentShare(const void *p, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) / page * page;
    std::vector<unsigned char> made((end - begin) / page);
    if (made.empty() || mincore(reinterpret_cast<void *>(begin), end - begin, made.data()) != 0)
        return -1.0;
    std::size_t count = 0;
    for (unsigned char m : made)
        count += m & 1u;
    return static_cast<double>(count) / static_cast<double>(made.size());
}

// The share of a fresh block of `bytes` made by its allocation on a thread of its own, enrolled
// as a measuring thread or not, under an UntouchedBlocks or not.
double madeAtAllocation(std::size_t bytes, bool measuring, bool untouched)
{
    double share = -1.0;
    std::thread([&] {
        if (measuring)
            enrolMeasuringThread();
        std::optional<UntouchedBlocks> plannedOnOnly;
        if (untouched)
            plannedOnOnly.emplace();
        void *p = fft_alloc(bytes);
        share = residentShare(p, bytes);
        fft_free(p);
        fft_release_kept_blocks();
    }).join();
    return share;
}

} // namespace

// The first result of a change is made unpaced: a fresh large block that a measuring thread
// takes then is made at once, by a thread per usable core, ahead of its first pass. Other
// threads' blocks, and blocks that are only planned on, are left to their first use.
TEST(FFTWbuffer, AFreshLargeBlockOfAnUnpacedMeasuringThreadIsMadeAtOnce)
{
    // Sizes of their own: no block kept for reuse is taken instead.
    constexpr std::size_t mib = std::size_t(1) << 20;
    EXPECT_EQ(madeAtAllocation(40 * mib + 4096, true, false), 1.0);
    EXPECT_LT(madeAtAllocation(40 * mib + 8192, false, false), 0.5);
    EXPECT_LT(madeAtAllocation(40 * mib + 12288, true, true), 0.5);
}

TEST(FFTWbuffer, StorageIsAlignedForEveryAllocation)
{
    // Many sizes, odd ones among them, so the underlying allocator hands out
    // addresses of every alignment class it has.
    std::vector<FFTWbuffer<float>> keep(64);
    for (unsigned i = 0; i < keep.size(); ++i) {
        keep[i].alloc(1 + 7 * i);
        EXPECT_TRUE(isAligned64(keep[i].get())) << i;
    }
    for (std::size_t bytes : {1u, 3u, 17u, 100u, 4095u}) {
        void *p = fft_alloc(bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(isAligned64(p));
        fft_free(p);
    }
    EXPECT_EQ(fft_alloc(0), nullptr);
    fft_free(nullptr);
    FFTWbuffer<std::complex<float>> c;
    c.alloc(3);
    EXPECT_TRUE(isAligned64(c.get()));
}

// A large block released and asked for again at its size comes back without a page fault per
// page (the records of every measurement have the same sizes).
TEST(FFTWbuffer, LargeBlockOfTheSameSizeIsReused)
{
    constexpr unsigned n = 16u << 20; // 64 MiB of floats
    const auto minorFaults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };
    {
        FFTWbuffer<float> first;
        first.alloc(n);
        std::fill(first.get(), first.get() + n, 1.0f);
    }
    const long before = minorFaults();
    FFTWbuffer<float> second;
    second.alloc(n);
    ASSERT_NE(second.get(), nullptr);
    EXPECT_TRUE(isAligned64(second.get()));
    std::fill(second.get(), second.get() + n, 2.0f);
    EXPECT_LT(minorFaults() - before, 1000); // 16384 pages of 4 KiB
    EXPECT_EQ(second.get()[n - 1], 2.0f);
}

// The blocks of a short measurement (a 65536-sample record's: 256 and 512 KiB) are as large as
// those the system allocator maps afresh and gives back on every release: they are kept too, so
// each measurement of the same configuration takes the blocks of the one before. So are the
// blocks of the shortest records (4 and 16 KiB), which come and go at every block.
TEST(FFTWbuffer, MeasurementSizedBlocksAreKeptForReuse)
{
    for (const std::size_t bytes : {std::size_t(4) << 10, std::size_t(16) << 10, std::size_t(64) << 10,
                                    std::size_t(256) << 10, std::size_t(512) << 10}) {
        fft_release_kept_blocks();
        void *p = fft_alloc(bytes);
        ASSERT_NE(p, nullptr);
        fft_free(p);
        EXPECT_EQ(fft_kept_bytes(), bytes) << bytes;
        EXPECT_EQ(fft_alloc(bytes), p) << bytes;
        EXPECT_EQ(fft_kept_bytes(), 0u) << bytes;
        fft_free(p);
    }
    fft_release_kept_blocks();
}

// A long record's storage is larger than the cache's bound for the other blocks; the smaller
// blocks released after it must not push it out, or every record takes its storage fresh from
// the system, a page fault per page.
TEST(BlockCache, TheLargestBlockStaysWhileTheOthersComeAndGo)
{
    char record = 0, a = 0, b = 0, c = 0;
    BlockCache cache(100, 16);
    EXPECT_TRUE(cache.keep(&record, 1000).empty());
    EXPECT_TRUE(cache.keep(&a, 60).empty());
    EXPECT_EQ(cache.keep(&b, 60), std::vector<void *>{&a}); // the oldest other leaves
    EXPECT_EQ(cache.keptBytes(), 1060u);
    EXPECT_EQ(cache.take(1000), &record);
    EXPECT_EQ(cache.take(1000), nullptr);
    // A new largest takes the place; the former one is then bounded with the others.
    EXPECT_TRUE(cache.keep(&record, 1000).empty());
    EXPECT_EQ(cache.keep(&c, 2000), (std::vector<void *>{&b, &record}));
    EXPECT_EQ(cache.releaseAll(), std::vector<void *>{&c});
    EXPECT_EQ(cache.keptBytes(), 0u);
}

TEST(BlockCache, BlocksAreBoundedInNumber)
{
    std::vector<char> blocks(5);
    BlockCache cache(1000, 3);
    std::vector<void *> left;
    for (char &block : blocks)
        for (void *p : cache.keep(&block, 10))
            left.push_back(p);
    EXPECT_EQ(left, (std::vector<void *>{&blocks[0], &blocks[1]}));
    EXPECT_EQ(cache.take(10), &blocks[4]); // the newest of a size first
    EXPECT_EQ(cache.keptBytes(), 20u);
}

TEST(FFTWbuffer, SameSizeKeepsStorageAndContents)
{
    FFTWbuffer<float> b;
    EXPECT_EQ(b.get(), nullptr);
    b.alloc(8);
    b.get()[3] = 42.0f;
    float *const first = b.get();
    b.alloc(8);
    EXPECT_EQ(b.get(), first);
    EXPECT_EQ(b.get()[3], 42.0f);
    b.alloc(16);
    EXPECT_EQ(b.size(), 16u);
    b.reset();
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.get(), nullptr);
}

TEST(FFTWbuffer, SetValuesCopiesWhatFits)
{
    const float src[] = {1, 2, 3, 4, 5};
    FFTWbuffer<float> none;
    EXPECT_EQ(none.setValues(0, 5, src), 0u);

    FFTWbuffer<float> b;
    b.alloc(4);
    EXPECT_EQ(b.setValues(0, 2, src), 2u);
    EXPECT_EQ(b.setValues(2, 5, src), 2u);
    EXPECT_EQ(b.setValues(4, 1, src), 0u);
    EXPECT_EQ(std::vector<float>(b.get(), b.get() + 4), (std::vector<float>{1, 2, 1, 2}));

    FFTWbuffer<float> moved(std::move(b));
    EXPECT_EQ(moved.size(), 4u);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b.get(), nullptr);
}

TEST(ParameterAligned, AssignTakesTheHeadAndFlagsOfAnAcquiredBlock)
{
    MeasResult m = makeBlock(5, 0.0f, 0.25);
    m.setFirstScanStep(1.5e9);
    m.setLastOscBlock();

    ParameterAligned<float> a;
    a.alloc(3);
    a.setLast(true);
    a.assign(m);
    EXPECT_EQ(a.x0(), 0.25);
    EXPECT_EQ(a.dx(), 1e-3);
    EXPECT_EQ(a.channelVector(), std::vector<int>{2});
    EXPECT_EQ(a.sample(), 4);
    EXPECT_EQ(a.RF(), 1.5e9);
    EXPECT_EQ(a.rightFreq(), 1.5e9);
    EXPECT_TRUE(a.isFirst());
    EXPECT_TRUE(a.isDirect());
    EXPECT_FALSE(a.isLast());
    // The samples and their count belong to the buffer.
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a.ParameterBasePeriodic::size(), 5u);

    // A real block from a complex one.
    ParameterAligned<std::complex<float>> c;
    c.setRF(7.0);
    c.setX0(2.0);
    ParameterAligned<float> r;
    r.assign(c);
    EXPECT_EQ(r.RF(), 7.0);
    EXPECT_EQ(r.x0(), 2.0);
}

TEST(ParameterAligned, MoveTakesBufferHeadAndFlags)
{
    ParameterAligned<float> a;
    a.alloc(4);
    a.setX0(3.0);
    a.setRF(5.0);
    a.setLast(true);
    float *const samples = a.get();
    ParameterAligned<float> b(std::move(a));
    EXPECT_EQ(b.get(), samples);
    EXPECT_EQ(b.x0(), 3.0);
    EXPECT_EQ(b.RF(), 5.0);
    EXPECT_TRUE(b.isLast());
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.get(), nullptr);
}

TEST(Accumulator, AssemblesBlocksWithTheHeadOfTheFirst)
{
    Accumulator<float> acc;
    acc.setSize(8);
    acc.add(makeBlock(4, 0.0f, 0.0));
    EXPECT_FALSE(acc.ready());
    EXPECT_EQ(acc.sizeCurrent(), 4u);
    // Not ready: an empty block, nothing changes.
    EXPECT_TRUE(acc.get().empty());
    EXPECT_EQ(acc.sizeCurrent(), 4u);

    acc.add(makeBlock(4, 4.0f, 0.004));
    ASSERT_TRUE(acc.ready());
    ParameterAligned<float> full = acc.get();
    EXPECT_EQ(full.size(), 8u);
    EXPECT_EQ(full.x0(), 0.0);
    EXPECT_TRUE(isAligned64(full.get()));
    std::vector<float> expected(8);
    std::iota(expected.begin(), expected.end(), 0.0f);
    EXPECT_EQ(std::vector<float>(full.get(), full.get() + 8), expected);

    // Emptied: the next block gets fresh storage.
    EXPECT_TRUE(acc.empty());
    EXPECT_EQ(acc.sizeCurrent(), 0u);
    EXPECT_EQ(acc.getBuffer().get(), nullptr);
    acc.add(makeBlock(8, 100.0f, 1.0));
    ASSERT_TRUE(acc.ready());
    EXPECT_NE(acc.get().get(), full.get());
}

TEST(Accumulator, OverflowFillsTheRoomThenEmptiesAndThrows)
{
    Accumulator<float> acc;
    acc.setSize(4);
    const float data[] = {1, 2, 3, 4, 5};
    acc.addData(3, data);
    try {
        acc.addData(2, data);
        FAIL() << "no exception";
    } catch (const InvParameterException &e) {
        EXPECT_EQ(e.parameter(), "result size (n=1, blockSize=2");
    }
    EXPECT_TRUE(acc.empty());
    EXPECT_FALSE(acc.ready());

    // Exactly the room left makes it ready.
    acc.addData(4, data);
    EXPECT_TRUE(acc.ready());
    acc.addData(0, data);
    acc.addData(3, nullptr);
    EXPECT_EQ(acc.sizeCurrent(), 4u);
}

TEST(Accumulator, ZeroTargetIsReadyAndRefusesTheFirstSample)
{
    Accumulator<float> acc;
    EXPECT_TRUE(acc.ready());
    const float one = 1.0f;
    EXPECT_THROW(acc.addData(1, &one), InvParameterException);
}

TEST(Accumulator, ComplexAssemblyTakesTheHeadOnce)
{
    Accumulator<std::complex<float>> acc;
    acc.setSize(4);
    MeasResult first = makeBlock(1, 0.0f, 0.5);
    first.setRF(9.0);
    acc.assign(first);
    const std::complex<float> data[] = {{1, 1}, {2, 2}};
    acc.addData(2, data);
    MeasResult second = makeBlock(1, 0.0f, 0.7);
    second.setRF(11.0);
    acc.assign(second);
    acc.addData(2, data);
    ASSERT_TRUE(acc.ready());
    auto block = acc.get();
    EXPECT_EQ(block.x0(), 0.5);
    EXPECT_EQ(block.RF(), 9.0);
    EXPECT_EQ(block.get()[3], std::complex<float>(2, 2));
}

TEST(Accumulator, SetSizeDropsWhatIsHeld)
{
    Accumulator<float> acc;
    acc.setSize(4);
    const float data[] = {1, 2};
    acc.addData(2, data);
    acc.setSize(2);
    EXPECT_TRUE(acc.empty());
    EXPECT_EQ(acc.size(), 2u);
    acc.addData(2, data);
    EXPECT_TRUE(acc.ready());
}
