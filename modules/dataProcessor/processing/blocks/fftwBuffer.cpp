#include "dataProcessor/processing/blocks/fftwBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <vector>

#include "exceptions.h"

namespace signalAnalyzer {

namespace {

// Every block carries its size in a header of one alignment unit before its first element, so
// that its release knows it.
constexpr std::size_t headerBytes = blockAlignment;

// Large blocks (a measurement's records, a long transform's buffers) come and go at the same
// sizes every measurement. Released ones are kept for the next request of their size: a fresh
// block of that size costs a page fault for every page on first touch, more than the work
// done on it. The cache is bounded; the oldest blocks leave first.
constexpr std::size_t cachedFrom = std::size_t(1) << 20;
constexpr std::size_t cacheLimitBytes = std::size_t(256) << 20;
constexpr std::size_t cacheLimitBlocks = 16;

struct BlockCache
{
    struct Entry
    {
        void *base;
        std::size_t bytes;
    };
    std::mutex mutex;
    std::vector<Entry> entries; // oldest first
    std::size_t bytes = 0;

    void *take(std::size_t size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->bytes == size) {
                void *base = it->base;
                bytes -= size;
                entries.erase(std::next(it).base());
                return base;
            }
        }
        return nullptr;
    }

    void keep(void *base, std::size_t size)
    {
        std::vector<void *> released;
        {
            std::lock_guard<std::mutex> lock(mutex);
            entries.push_back({base, size});
            bytes += size;
            while (bytes > cacheLimitBytes || entries.size() > cacheLimitBlocks) {
                released.push_back(entries.front().base);
                bytes -= entries.front().bytes;
                entries.erase(entries.begin());
            }
        }
        for (void *p : released)
            std::free(p);
    }

    void releaseAll()
    {
        std::vector<Entry> released;
        {
            std::lock_guard<std::mutex> lock(mutex);
            released.swap(entries);
            bytes = 0;
        }
        for (const Entry &entry : released)
            std::free(entry.base);
    }

    std::size_t keptBytes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bytes;
    }
};

BlockCache &blockCache()
{
    // Never destroyed: processor threads may release blocks while static objects are destroyed.
    static BlockCache &cache = *new BlockCache();
    return cache;
}

} // namespace

void *fft_alloc(std::size_t bytes) noexcept
{
    if (bytes == 0 || bytes > SIZE_MAX - headerBytes)
        return nullptr;
    void *base = bytes >= cachedFrom ? blockCache().take(bytes) : nullptr;
    if (!base && posix_memalign(&base, blockAlignment, bytes + headerBytes) != 0)
        return nullptr;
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
        blockCache().keep(base, bytes);
    else
        std::free(base);
}

void fft_release_kept_blocks() noexcept
{
    blockCache().releaseAll();
}

std::size_t fft_kept_bytes() noexcept
{
    return blockCache().keptBytes();
}

void throwBlockAllocationFailure()
{
    throw AllocException();
}

template class FFTWbuffer<float>;
template class FFTWbuffer<std::complex<float>>;

} // namespace signalAnalyzer
