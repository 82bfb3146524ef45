#pragma once

// Large blocks (a measurement's records, a long transform's buffers) come and go at the same
// sizes every measurement. Released ones are kept for the next request of their size: a fresh
// block of that size costs a page fault for every page on first touch, more than the work done
// on it. The cache is bounded: it keeps the largest block released (a long record's storage,
// which the next record takes again) and, beside it, up to a limit of bytes and of blocks of
// the others; the oldest of those leave first. Thread-safe.

#include <cstddef>
#include <mutex>
#include <vector>

namespace signalAnalyzer {

class BlockCache
{
public:
    BlockCache(std::size_t otherBytesLimit, std::size_t blocksLimit);

    // A kept block of exactly `bytes` (the newest), no longer kept; null when there is none.
    void *take(std::size_t bytes);
    // Keeps `base` of `bytes`; returns the blocks that leave to keep the bounds, for the caller
    // to give back.
    std::vector<void *> keep(void *base, std::size_t bytes);
    // Every kept block, no longer kept, for the caller to give back.
    std::vector<void *> releaseAll();
    std::size_t keptBytes() const;

private:
    struct Entry
    {
        void *base;
        std::size_t bytes;
    };

    bool overBounds() const;
    // The newest of the largest entries; entries is not empty.
    std::vector<Entry>::const_iterator largest() const;

    const std::size_t _otherBytesLimit;
    const std::size_t _blocksLimit;
    mutable std::mutex _mutex;
    std::vector<Entry> _entries; // oldest first
    std::size_t _bytes = 0;
};

} // namespace signalAnalyzer
