#include "dataProcessor/processing/blocks/fftwBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "dataProcessor/processing/blocks/blockCache.h"
#include "exceptions.h"
#include "measuringThreads.h"
#include "usableCores.h"
#include "workPause.h"

namespace signalAnalyzer {

namespace {

// Every block carries its size in a header of one alignment unit before its first element, so
// that its release knows it.
constexpr std::size_t headerBytes = blockAlignment;

// Blocks from this size on are kept for reuse when released (see BlockCache); beside the
// largest, up to 256 MB and 32 of them. From 128 KiB on the system allocator maps a block
// afresh or gives the top of its heap back on release, so even a short measurement's blocks
// (256 and 512 KiB at 65536 samples) would fault in every page each measurement. The blocks of
// the shortest records (4 KiB at 1024 samples) are kept too: each block of a record of a few
// thousand samples cost the system allocator a merge of its freed chunks at every request,
// about 4 % of the spectrum's work per block at 4096 samples.
constexpr std::size_t cachedFrom = std::size_t(4) << 10;
constexpr std::size_t cacheLimitBytes = std::size_t(256) << 20;
constexpr std::size_t cacheLimitBlocks = 32;

// Fresh blocks from this size on ask for huge pages: a record of tens of millions of samples
// would otherwise fault in hundreds of thousands of small pages on its first pass, which costs
// the processing more than the pass itself. A paced thread (workPause.h) also touches them
// at once, a stretch at a time with its pause before each: their first touch, still costly,
// is then spread like the rest of its work. An unpaced measuring thread (the first result of a
// change, made as fast as the machine allows) has them touched at once by a thread per usable
// core: the system's first touch of the hundreds of megabytes of a long record's buffers takes
// seconds on one core. Allocation throws nothing: a call-off only stops the touching. The
// stretch is the size of a huge page: its first touch, which cannot be called off, may wait
// for the system to compact memory on a busy machine, and a stop waits for no more than that.
constexpr std::size_t hugePagesFrom = std::size_t(4) << 20;
constexpr std::size_t touchedStretch = std::size_t(2) << 20;

void preferHugePages(void *base, std::size_t bytes)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(base) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(base) + bytes) / page * page;
    // Only advice: where the system has no huge pages the block stays as it is.
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

// Makes the pages of bytes [from, to) of a block: each is written as it is, so that the page is
// made and the contents (not yet given) are kept.
void touchPages(void *base, std::size_t from, std::size_t to)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    volatile char *const bytesOf = static_cast<char *>(base);
    for (std::size_t i = from; i < to; i += page)
        bytesOf[i] = bytesOf[i];
}

void touchPaced(void *base, std::size_t bytes)
{
    for (std::size_t stretch = 0; stretch < bytes; stretch += touchedStretch) {
        // A block left untouched after a call-off is as valid as a touched one.
        if (!pauseUnlessCalledOff())
            return;
        touchPages(base, stretch, std::min(bytes, stretch + touchedStretch));
    }
}

// The block's stretches taken in turn by the calling thread and a thread per other usable core,
// each looking at the call-off before its next one. The block is no one else's yet.
void touchInParallel(void *base, std::size_t bytes)
{
    const std::function<bool()> calledOff = workCallOffTest();
    std::atomic<std::size_t> next{0};
    const auto touchStretches = [&] {
        for (std::size_t from = next.fetch_add(touchedStretch); from < bytes;
             from = next.fetch_add(touchedStretch)) {
            if (calledOff && calledOff())
                return;
            touchPages(base, from, std::min(bytes, from + touchedStretch));
        }
    };
    const std::size_t stretches = (bytes + touchedStretch - 1) / touchedStretch;
    const std::size_t others = std::min<std::size_t>(usableCores(), stretches) - 1;
    std::vector<std::thread> threads;
    try {
        for (std::size_t i = 0; i < others; ++i)
            threads.emplace_back(touchStretches);
    } catch (const std::system_error &) {
        // Fewer threads: the calling thread takes what they would have taken.
    }
    touchStretches();
    for (std::thread &thread : threads)
        thread.join();
}

// Blocks taken under an UntouchedBlocks of the thread.
thread_local int t_untouched = 0;

void touchFresh(void *base, std::size_t bytes)
{
    if (t_untouched > 0)
        return;
    if (workIsPaced())
        touchPaced(base, bytes);
    else if (isMeasuringThread())
        touchInParallel(base, bytes);
}

void freeAll(const std::vector<void *> &blocks)
{
    for (void *base : blocks)
        std::free(base);
}

BlockCache &blockCache()
{
    // Never destroyed: processor threads may release blocks while static objects are destroyed.
    static BlockCache &cache = *new BlockCache(cacheLimitBytes, cacheLimitBlocks);
    return cache;
}

} // namespace

void *fft_alloc(std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > SIZE_MAX - headerBytes)
        return nullptr;
    void *base = bytes >= cachedFrom ? blockCache().take(bytes) : nullptr;
    if (!base) {
        if (posix_memalign(&base, blockAlignment, bytes + headerBytes) != 0)
            return nullptr;
        if (bytes >= hugePagesFrom) {
            preferHugePages(base, bytes + headerBytes);
            touchFresh(base, bytes + headerBytes);
        }
    }
    *static_cast<std::size_t *>(base) = bytes;
    return static_cast<char *>(base) + headerBytes;
}

void fft_free(void *p) noexcept
{
    if (!p)
        return;
    void *base = static_cast<char *>(p) - headerBytes;
    const std::size_t bytes = *static_cast<const std::size_t *>(base);
    if (bytes >= cachedFrom)
        freeAll(blockCache().keep(base, bytes));
    else
        std::free(base);
}

void fft_release_kept_blocks() noexcept
{
    freeAll(blockCache().releaseAll());
}

std::size_t fft_kept_bytes() noexcept
{
    return blockCache().keptBytes();
}

UntouchedBlocks::UntouchedBlocks()
{
    ++t_untouched;
}

UntouchedBlocks::~UntouchedBlocks()
{
    --t_untouched;
}

void throwBlockAllocationFailure()
{
    throw AllocException();
}

template class FFTWbuffer<float>;
template class FFTWbuffer<std::complex<float>>;

} // namespace signalAnalyzer
